#pragma once

#include "support/ReservedPort.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A local NTP server for tests: chronyd on loopback, serving its own clock only
// (local stratum 8), never setting the machine's clock (-x), never asking the network.
class ChronyServer {
public:
    ChronyServer();
    ~ChronyServer();
    // Why no server can be started here; empty when one can.
    static QString whyUnavailable();
    bool start();
    int port() const { return port_.number(); }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

private:
    QTemporaryDir dir_;
    QProcess proc_;
    ReservedPort port_;
};
