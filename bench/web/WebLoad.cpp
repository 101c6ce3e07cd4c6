// Load on the real program's web server, loopback only. Starts Orbalen with the
// virtual input and its web server on 127.0.0.1, then
//  1. runs wrk (10 connections kept alive, one session that the page started) polling
//     GETSTATUS, over HTTP and then over HTTPS: requests/s and p99 latency;
//  2. over HTTP, ten browsers polling every 500 ms, in turns over kept-alive
//     connections and with "Connection: close": the CPU time of the web
//     server's threads per 1000 polls in each way, and what they use while the
//     program runs without polls;
//  3. over HTTP and then over HTTPS, ten browsers polling every 500 ms over
//     kept-alive connections: the time of their polls alone, beside eight
//     clients that open connections as fast as the server takes them (over
//     HTTPS each a full handshake), and beside forty machines that hold sixteen
//     connections each by trickling their next request.
// Usage: web-load [seconds per stretch, default 20] [--program PATH]; web-load serve
// SECONDS only starts the program and prints its address, for looking at the pages
// in a browser. --program runs another build's binary (e.g. main's before a change).

#include "app/settings/Settings.h"
#include "remote/CertPassword.h"
#include "remote/TIpHandling.h"
#include "remote/WebServer.h"
#include "support/BrowserPolls.h"
#include "support/ProcessCpu.h"
#include "support/ProgramHarness.h"
#include "support/ReservedPort.h"
#include "support/TestCertificates.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void WaitForSessionsToEnd()
{
    QThread::msleep(WebServer::kSessionTimeoutMs + 2 * WebServer::kCleanIntervalMs);
}

struct Program {
    ProgramHarness h;
    ReservedPort reserved; // the program reads its port from its settings
    int port = 0;
    bool tls = false;
};

bool Serve(Program& p, quint32 loopbackBit, bool tls, const QString& program)
{
    p.port = p.reserved.number();
    if (p.port == 0)
        return false;
    if (!program.isEmpty())
        p.h.setProgram(program);
    p.tls = tls;
    p.h.prepareMeasurementSettings();
    p.h.settings().writeInteger(QStringLiteral("UseIps"), int(loopbackBit));
    p.h.settings().writeInteger(tls ? QStringLiteral("SslPort") : QStringLiteral("IpPort"), p.port);
    p.h.settings().writeBool(QStringLiteral("UseSSL"), tls);
    if (tls) {
        const QString pfx = p.h.home() + QStringLiteral("/bench.pfx");
        const QString password = QStringLiteral("bench-password");
        if (!WriteTestPkcs12(pfx, password, {.rsa = false}))
            return false;
        p.h.settings().writeString(QStringLiteral("Certfile"), pfx);
        p.h.settings().writeString(QStringLiteral("KeyData"),
            CertPassword::Encrypt(password, QString::fromLatin1(kDefaultKeyDataPassPhrase)));
    }
    if (!p.h.flushSettings() || !p.h.plantCalibratedDefaults() || !p.h.start())
        return false;
    const QString url = QStringLiteral("%1://127.0.0.1:%2/").arg(tls ? "https" : "http").arg(p.port);
    for (int i = 0; i < 300; ++i) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-skf"), QStringLiteral("-o"), QStringLiteral("/dev/null"), url});
        curl.waitForFinished(5000);
        if (curl.exitCode() == 0) {
            // The probe's session must end, or it would hold one of the 10 places.
            WaitForSessionsToEnd();
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

struct WrkFigures {
    double requestsPerSecond = 0;
    QString p99;
};

// The browsers' polls alone and under the two kinds of pressure.
struct PressureFigures {
    BrowserPollTally quiet;
    BrowserPollTally flooded;
    double connectsPerSecond = 0;
    BrowserPollTally crowded;
    int crowdHeld = 0;
};

PressureFigures Pressure(const Program& p, int seconds)
{
    using Transport = LoopbackHttpClient::Transport;
    const Transport transport = p.tls ? Transport::Tls : Transport::Plain;
    PressureFigures f;
    WaitForSessionsToEnd();
    f.quiet = PollLikeBrowsers(p.port, 10, seconds * 1000, 500, 2000, false, transport);
    WaitForSessionsToEnd();
    {
        ConnectionFlood flood(p.port, 8, transport);
        f.flooded = PollLikeBrowsers(p.port, 10, seconds * 1000, 500, 2000, false, transport);
        f.connectsPerSecond = double(flood.made()) / seconds;
    }
    WaitForSessionsToEnd();
    {
        BrowserPollTally crowded;
        std::atomic<int> admitted {0};
        std::thread browsers([&] {
            crowded = PollLikeBrowsers(p.port, 10, seconds * 1000, 500, 2000, false, transport, {}, &admitted);
        });
        // The crowd asks for the page too: the browsers hold their places first.
        WaitUntil([&] { return admitted.load() == 10; }, seconds * 1000);
        TricklingCrowd crowd(p.port, 40, 16, 20, transport);
        browsers.join();
        f.crowded = crowded;
        f.crowdHeld = crowd.held();
    }
    std::printf("---- pressure over %s: %d connections/s of the floods, %d trickling connections held\n",
        p.tls ? "HTTPS" : "HTTP", int(f.connectsPerSecond), f.crowdHeld);
    return f;
}

QString InTime(const BrowserPollTally& t)
{
    return QStringLiteral("%1 of %2 (%3 %)").arg(t.inTime).arg(t.polls)
        .arg(t.polls ? 100.0 * t.inTime / t.polls : 0.0, 0, 'f', 1);
}

QString Times(const BrowserPollTally& t)
{
    return QStringLiteral("%1 / %2 ms").arg(t.Percentile(0.5), 0, 'f', 2).arg(t.Percentile(0.99), 0, 'f', 2);
}

// The cookie of a session that the page started ("ORBALEN=..."), empty when none.
QByteArray PageSession(const Program& p)
{
    LoopbackHttpClient page(p.port, QStringLiteral("127.0.3.1"),
        p.tls ? LoopbackHttpClient::Transport::Tls : LoopbackHttpClient::Transport::Plain);
    const auto r = page.Request("GET", "/", 5000);
    return r && r->status == 200 ? page.cookie : QByteArray();
}

WrkFigures Wrk(const Program& p, const QString& seconds)
{
    QProcess wrk;
    // wrk's connections come from one machine: they share one session, as a
    // browser's connections do.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORBALEN_COOKIE"), QString::fromLatin1(PageSession(p)));
    wrk.setProcessEnvironment(env);
    wrk.start(QStringLiteral("wrk"), {QStringLiteral("-t10"), QStringLiteral("-c10"), QStringLiteral("-d") + seconds + "s",
                                         QStringLiteral("--latency"), QStringLiteral("-s"),
                                         TreeSourceDir() + QStringLiteral("/bench/web/web_load.lua"),
                                         QStringLiteral("%1://127.0.0.1:%2/").arg(p.tls ? "https" : "http").arg(p.port)});
    wrk.waitForFinished(-1);
    const QString out = QString::fromLocal8Bit(wrk.readAllStandardOutput());
    std::printf("%s\n", qPrintable(out));
    WrkFigures f;
    const QRegularExpressionMatch rps = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(out);
    if (rps.hasMatch())
        f.requestsPerSecond = rps.captured(1).toDouble();
    const QRegularExpressionMatch p99 = QRegularExpression(QStringLiteral("\\n\\s+99%\\s+(\\S+)")).match(out);
    if (p99.hasMatch())
        f.p99 = p99.captured(1);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // --program PATH: another build's binary (beside its Presets/ and htmlDocs/).
    QString program;
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--program" && i + 1 < argc)
            program = QString::fromLocal8Bit(argv[++i]);
        else
            args << argv[i];
    }
    const bool serveOnly = args.size() > 1 && args[0] == "serve";
    const QString seconds = QString::fromLocal8Bit(args.size() > 1 ? args[1] : !args.isEmpty() ? args[0] : "20");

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
    const quint32 bit = 1u << loopback;

    if (serveOnly) {
        Program p;
        if (!Serve(p, bit, false, program)) {
            std::fprintf(stderr, "the web server did not answer\n%s\n", qPrintable(p.h.log()));
            return 2;
        }
        std::printf("serving http://127.0.0.1:%d/\n", p.port);
        std::fflush(stdout);
        QThread::sleep(seconds.toULong());
        p.h.terminate();
        return 0;
    }

    RaiseDescriptorLimit();
    WrkFigures figures[2];
    PressureFigures pressure[2];
    double webPerThousand[2] = {0, 0};     // the web server's threads
    double ioPerThousand[2] = {0, 0};      // its event thread alone
    double baselinePerSecond = 0;
    double idleWebPerSecond = 0;
    for (const bool tls : {false, true}) {
        Program p;
        if (!Serve(p, bit, tls, program)) {
            std::fprintf(stderr, "the web server did not answer\n%s\n", qPrintable(p.h.log()));
            return 2;
        }
        std::printf("---- wrk over %s\n", tls ? "HTTPS" : "HTTP");
        figures[tls ? 1 : 0] = Wrk(p, seconds);
        if (!tls) {
            const qint64 pid = p.h.process().processId();
            const int span = seconds.toInt();
            // The sessions of wrk end first.
            WaitForSessionsToEnd();
            const double cpu = ThreadsCpuMs(pid);
            double web = ThreadsCpuMs(pid, "web-");
            QThread::sleep(ulong(span));
            baselinePerSecond = (ThreadsCpuMs(pid) - cpu) / span;
            idleWebPerSecond = (ThreadsCpuMs(pid, "web-") - web) / span;
            // The two ways take turns, so a change in the machine's other load
            // falls on both alike.
            int polls[2] = {0, 0};
            double webMs[2] = {0, 0};
            double ioMs[2] = {0, 0};
            for (int turn = 0; turn < 6; ++turn) {
                const int k = turn % 2; // 0 kept alive, 1 with Connection: close
                web = ThreadsCpuMs(pid, "web-");
                const double io = ThreadsCpuMs(pid, "web-io");
                polls[k] += PollLikeBrowsers(p.port, 10, span * 1000 / 3, 500, 5000, k == 1).answered;
                webMs[k] += ThreadsCpuMs(pid, "web-") - web;
                ioMs[k] += ThreadsCpuMs(pid, "web-io") - io;
                // The sessions end between the turns, as a browser's would.
                WaitForSessionsToEnd();
            }
            for (int k = 0; k < 2; ++k) {
                webPerThousand[k] = polls[k] > 0 ? webMs[k] * 1000.0 / polls[k] : 0;
                ioPerThousand[k] = polls[k] > 0 ? ioMs[k] * 1000.0 / polls[k] : 0;
                std::printf("---- %d polls %s\n", polls[k], k ? "with Connection: close" : "kept alive");
            }
        }
        pressure[tls ? 1 : 0] = Pressure(p, seconds.toInt());
        p.h.terminate();
    }
    std::printf("\n| | requests/s | p99 |\n|---|---|---|\n");
    std::printf("| HTTP | %.0f | %s |\n| HTTPS | %.0f | %s |\n", figures[0].requestsPerSecond,
        qPrintable(figures[0].p99), figures[1].requestsPerSecond, qPrintable(figures[1].p99));
    std::printf("\nidle program: %.1f ms CPU per second, of which the web server's threads %.2f ms\n",
        baselinePerSecond, idleWebPerSecond);
    std::printf("\n| CPU per 1000 polls | kept alive | Connection: close |\n|---|---|---|\n");
    std::printf("| web server threads | %.1f ms | %.1f ms |\n", webPerThousand[0], webPerThousand[1]);
    std::printf("| of these the event thread | %.1f ms | %.1f ms |\n", ioPerThousand[0], ioPerThousand[1]);

    std::printf("\n| ten browsers' polls, p50 / p99 | HTTP | HTTPS |\n|---|---|---|\n");
    std::printf("| alone | %s | %s |\n", qPrintable(Times(pressure[0].quiet)), qPrintable(Times(pressure[1].quiet)));
    std::printf("| beside 8 connection floods | %s | %s |\n", qPrintable(Times(pressure[0].flooded)),
        qPrintable(Times(pressure[1].flooded)));
    std::printf("| connections (handshakes) of the floods per second | %.0f | %.0f |\n",
        pressure[0].connectsPerSecond, pressure[1].connectsPerSecond);
    std::printf("| beside 40 x 16 trickling connections | %s | %s |\n", qPrintable(Times(pressure[0].crowded)),
        qPrintable(Times(pressure[1].crowded)));
    std::printf("\n| polls answered within 2 s | HTTP | HTTPS |\n|---|---|---|\n");
    std::printf("| alone | %s | %s |\n", qPrintable(InTime(pressure[0].quiet)), qPrintable(InTime(pressure[1].quiet)));
    std::printf("| beside 8 connection floods | %s | %s |\n", qPrintable(InTime(pressure[0].flooded)),
        qPrintable(InTime(pressure[1].flooded)));
    std::printf("| beside 40 x 16 trickling connections | %s | %s |\n", qPrintable(InTime(pressure[0].crowded)),
        qPrintable(InTime(pressure[1].crowded)));

    return 0;
}
