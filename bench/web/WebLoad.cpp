// Load on the real program's web server: starts Orbalen with the virtual input and
// its web server on loopback only, then runs wrk (10 threads, 10 connections, 20 s)
// polling GETSTATUS with one session cookie per connection. Prints wrk's report.
// Usage: web-load [seconds]; web-load serve SECONDS only starts the program and
// prints its address, for looking at the served pages with a browser.

#include "remote/TIpHandling.h"
#include "remote/WebServer.h"
#include "support/ProgramHarness.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool serveOnly = argc > 2 && QByteArray(argv[1]) == "serve";
    const QString seconds = QString::fromLocal8Bit(argc > 2 ? argv[2] : argc > 1 ? argv[1] : "20");

    TIpHandling probe;
    probe.FillNetList();
    int loopback = -1;
    for (int i = 0; i < probe.GetNumIps() && i < 32; ++i)
        if (probe.GetIp(i) == QLatin1String("127.0.0.1"))
            loopback = i;
    if (loopback < 0) {
        std::fprintf(stderr, "no loopback entry in the address list\n");
        return 2;
    }
    QTcpServer free;
    free.listen(QHostAddress::LocalHost, 0);
    const int port = free.serverPort();
    free.close();

    ProgramHarness h;
    h.prepareMeasurementSettings();
    h.settings().writeInteger(QStringLiteral("IpPort"), port);
    h.settings().writeInteger(QStringLiteral("UseIps"), int(1u << loopback));
    h.settings().writeBool(QStringLiteral("UseSSL"), false);
    if (!h.flushSettings() || !h.plantCalibratedDefaults() || !h.start()) {
        std::fprintf(stderr, "the program did not start\n");
        return 2;
    }
    // The server listens once the settings were applied.
    bool up = false;
    for (int i = 0; i < 300 && !up; ++i) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                               QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("-H"),
                                               QStringLiteral("Content-Length: 0"),
                                               QStringLiteral("http://127.0.0.1:%1/GETSTATUS").arg(port)});
        curl.waitForFinished(5000);
        up = curl.exitCode() == 0;
        if (!up)
            QThread::msleep(100);
    }
    if (!up) {
        std::fprintf(stderr, "the web server did not answer\n%s\n", qPrintable(h.log()));
        return 2;
    }
    if (serveOnly) {
        std::printf("serving http://127.0.0.1:%d/\n", port);
        std::fflush(stdout);
        QThread::sleep(seconds.toULong());
        h.terminate();
        return 0;
    }
    // The probe's session must have ended, or it would hold one of the 10 places.
    QThread::msleep(WebServer::kSessionTimeoutMs + 2 * WebServer::kCleanIntervalMs);
    QProcess wrk;
    wrk.setProcessChannelMode(QProcess::ForwardedChannels);
    wrk.start(QStringLiteral("wrk"), {QStringLiteral("-t10"), QStringLiteral("-c10"), QStringLiteral("-d") + seconds + "s",
                                         QStringLiteral("--latency"), QStringLiteral("-s"),
                                         QStringLiteral(ORBALEN_WEB_LOAD_SCRIPT),
                                         QStringLiteral("http://127.0.0.1:%1/").arg(port)});
    wrk.waitForFinished(-1);
    h.terminate();
    return wrk.exitCode();
}
