#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A local NTP server for tests: chronyd on loopback, serving its own clock only
// (local stratum 8), never setting the machine's clock (-x), never asking the network.
class ChronyServer {
public:
    ChronyServer();
    ~ChronyServer();
    static bool available();
    bool start();
    int port() const { return port_; }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

private:
    QTemporaryDir dir_;
    QProcess proc_;
    int port_ = 0;
};
