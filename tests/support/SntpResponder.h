#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <thread>

// A time server for tests whose clock is off by a chosen offset: a network peer on
// 127.0.0.1 that answers every SNTP request (mode 3) as a synchronised server of
// stratum 2 would, with the machine's clock plus the offset and the request's own
// transmit time echoed. It listens on a port the kernel picks (the program is told
// it in its settings) and runs on a thread of its own until it is destroyed.
class SntpResponder {
public:
    explicit SntpResponder(qint64 offsetMs);
    ~SntpResponder();
    SntpResponder(const SntpResponder&) = delete;
    SntpResponder& operator=(const SntpResponder&) = delete;

    // Each answer leaves this long after its request (a slow network or server).
    void setDelay(int ms) { delayMs_ = ms; }
    bool start();
    int port() const { return port_; }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // The requests answered so far.
    int answered() const { return answered_.load(); }

private:
    void serve();

    qint64 offsetMs_;
    int delayMs_ = 0;
    int fd_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<int> answered_{0};
    std::thread thread_;
};
