#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <thread>

// A slow network between a browser on this machine and a server on loopback: it
// listens on 127.0.0.1 (a free port), and every connection made to it is carried on
// to 127.0.0.1:serverPort from the source address given (the browser's machine, as
// the server sees it), each way a one-way delay late: bytes, a half-close and a reset
// arrive half a round trip after they were sent, and a new connection's first bytes
// a round trip later still, as the TCP handshake of a real network costs. What the
// browser sends before the server's side is connected waits with its delay. One
// epoll thread; runs until it is destroyed.
class DelayingProxy {
public:
    DelayingProxy(int serverPort, int roundTripMs, const QString& source = QStringLiteral("127.0.0.1"));
    ~DelayingProxy();
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    int port() const { return port_; } // 0 when it could not listen
    int connections() const { return connections_.load(); } // carried so far

private:
    struct Pair;
    void Run();

    const int serverPort_;
    const int oneWayMs_;
    const QString source_;
    int listener_ = -1;
    int epoll_ = -1;
    int wake_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ {false};
    std::atomic<int> connections_ {0};
    std::thread thread_;
};
