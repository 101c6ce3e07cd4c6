#include "support/ChronyServer.h"

#include <QFile>
#include <QUdpSocket>

#include <QThread>

namespace {
const char* kChronyd = "/usr/sbin/chronyd";
}

ChronyServer::ChronyServer() = default;

ChronyServer::~ChronyServer()
{
    if (proc_.state() != QProcess::NotRunning) {
        proc_.terminate();
        if (!proc_.waitForFinished(3000)) {
            proc_.kill();
            proc_.waitForFinished(3000);
        }
    }
}

bool ChronyServer::available()
{
    return QFile::exists(QString::fromLatin1(kChronyd));
}

bool ChronyServer::start()
{
    // A free UDP port on loopback.
    {
        QUdpSocket probe;
        if (!probe.bind(QHostAddress::LocalHost, 0))
            return false;
        port_ = probe.localPort();
    }
    const QString conf = dir_.filePath(QStringLiteral("chrony.conf"));
    QFile f(conf);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral("local stratum 8\nbindaddress 127.0.0.1\nallow 127.0.0.1\nport %1\ncmdport 0\n"
                           "pidfile %2/chronyd.pid\ndriftfile %2/drift\n")
                .arg(port_)
                .arg(dir_.path())
                .toUtf8());
    f.close();
    proc_.setProcessChannelMode(QProcess::MergedChannels);
    proc_.start(QString::fromLatin1(kChronyd), {QStringLiteral("-d"), QStringLiteral("-x"), QStringLiteral("-u"),
                                                QStringLiteral("root"), QStringLiteral("-f"), conf});
    return proc_.waitForStarted(5000);
}
