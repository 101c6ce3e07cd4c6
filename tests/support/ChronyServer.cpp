/*
 * Starts chronyd as a local NTP server for tests, configured from a temporary directory and
 * stopped when the object goes.
 */
#include "support/ChronyServer.h"

#include <QFile>

#include <unistd.h>

namespace {
const char* kChronyd = "/usr/sbin/chronyd";
}

ChronyServer::ChronyServer() = default;

ChronyServer::~ChronyServer()
{
    if (proc_.state() != QProcess::NotRunning) {
        proc_.terminate();
        // A polite stop first, then a kill if it has not ended within three seconds.
        if (!proc_.waitForFinished(3000)) {
            proc_.kill();
            proc_.waitForFinished(3000);
        }
    }
}

QString ChronyServer::whyUnavailable()
{
    if (!QFile::exists(QString::fromLatin1(kChronyd)))
        return QStringLiteral("chronyd is not installed (scripts/setup installs it)");
    // It refuses any other user ("Not superuser"), even without touching the clock.
    if (::geteuid() != 0)
        return QStringLiteral("chronyd serves only when root starts it");
    return QString();
}

bool ChronyServer::start()
{
    // Port 0 means no port was reserved, and nothing is started.
    if (port() == 0)
        return false;
    const QString conf = dir_.filePath(QStringLiteral("chrony.conf"));
    QFile f(conf);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // cmdport 0 turns off chronyd's command socket; pid and drift files go to the temporary
    // directory.
    f.write(QStringLiteral("local stratum 8\nbindaddress 127.0.0.1\nallow 127.0.0.1\nport %1\ncmdport 0\n"
                           "pidfile %2/chronyd.pid\ndriftfile %2/drift\n")
                .arg(port())
                .arg(dir_.path())
                .toUtf8());
    f.close();
    proc_.setProcessChannelMode(QProcess::MergedChannels);
    // -d keeps chronyd in the foreground, attached to proc_; -x leaves the system clock alone.
    proc_.start(QString::fromLatin1(kChronyd), {QStringLiteral("-d"), QStringLiteral("-x"), QStringLiteral("-u"),
                                                QStringLiteral("root"), QStringLiteral("-f"), conf});
    // True means only that the process started, not that it already answers.
    return proc_.waitForStarted(5000);
}
