#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

// Machines on the venue network that hold thousands of connections to
// 127.0.0.1:port at once from one thread: the connections are spread evenly over
// as many loopback addresses as given (127.<net>.0.1 upwards, 250 to each /24), or,
// with kEveryOneNew, each connection (the first and every one made again) comes
// from an address never used before, as a machine that answers for every unused
// address of a large venue network can make them; each either silent
// (a TCP connect that never sends a byte) or a TLS client hello that never goes
// on; whatever the server sends is read and dropped, and a connection
// the server closes (or that fails) is made again at once. Non-blocking sockets
// on one epoll, so the crowd costs the machine one thread. Runs until it is
// destroyed; the descriptors it needs are the caller's to allow
// (RaiseDescriptorLimit).
class HeldCrowd {
public:
    enum class Mode { Silent, Hello };
    static constexpr int kEveryOneNew = 0; // as addresses

    HeldCrowd(int port, int addresses, int connections, Mode mode, int net);
    ~HeldCrowd();
    HeldCrowd(const HeldCrowd&) = delete;
    HeldCrowd& operator=(const HeldCrowd&) = delete;

    int held() const { return held_.load(); }     // connected (and, with Hello, the hello sent) now
    int made() const { return made_.load(); }     // connections made so far
    int closed() const { return closed_.load(); } // of these, ended by the server
    // Why the last connection could not be made (empty while all could).
    QString trouble() const;

    // The source address of the crowd's i-th machine.
    static QString Address(int net, int i);

private:
    struct Slot {
        int fd = -1;
        int address = 0;
        bool connected = false;
    };

    void Run();
    void Open(std::size_t slot);
    void Drop(std::size_t slot, bool byServer);

    const int port_;
    const int net_;
    const QByteArray hello_;
    std::vector<Slot> slots_;
    const bool fresh_;
    int nextFresh_ = 0; // the next address never used (with kEveryOneNew)
    std::vector<std::size_t> retry_; // slots whose socket could not be made; tried again shortly
    int epoll_ = -1;
    int wake_ = -1;
    std::atomic<bool> stop_ {false};
    std::atomic<int> held_ {0};
    std::atomic<int> made_ {0};
    std::atomic<int> closed_ {0};
    std::atomic<int> error_ {0};
    std::thread thread_;
};
