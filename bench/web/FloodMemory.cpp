// What the program's memory does across rounds of floods on its HTTPS server:
// starts Orbalen (the virtual input, a measurement that starts by itself, the web
// server over HTTPS on 127.0.0.1 only) and runs rounds of what a hostile venue
// network does (full handshakes as fast as eight clients make them, hellos that
// are left waiting and hellos closed at once from forty machines, connections reset
// at every point of an exchange, forty machines trickling their next requests,
// 4,000 connections held at once from a hundred machines, hellos that wait and
// silent ones),
// with ten browsers polling throughout. After each round and a rest it prints the
// program's resident memory, and with --arenas what glibc's allocator holds (the
// program's malloc_stats, read through gdb), so growth that is kept free in the
// allocator can be told from memory in use.
// Usage: web-flood-memory [rounds, default 10] [seconds per flood, default 10]
//        [--program PATH] (another binary, or a wrapper that starts it under a
//        leak checker) [--arenas] [--kill] (at the end the program is killed, so a
//        leak checker reports what it held in use then as never freed) [--trim]
//        (at rest the allocator is made to give its free memory back, through gdb:
//        what it held free shows as the resident memory that goes) [--no-floods]
//        (the browsers alone, for the growth that comes with the measurement's time)

#include "support/BrowserPolls.h"
#include "support/HeldCrowd.h"
#include "support/LoopbackWebServer.h"
#include "support/ReservedPort.h"
#include "support/ResidentMemory.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

QByteArray Command(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? comm.readAll().trimmed() : QByteArray();
}

// The program: the process the harness started, or the one of that name below it
// when a wrapper started it.
qint64 ProgramPid(qint64 started)
{
    if (Command(started) == "orbalen")
        return started;
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(started));
    if (children.open(QIODevice::ReadOnly))
        for (const QByteArray& child : children.readAll().trimmed().split(' '))
            if (!child.isEmpty())
                if (const qint64 found = ProgramPid(child.toLongLong()); Command(found) == "orbalen")
                    return found;
    return started;
}

// glibc's figures as malloc_stats prints them on the program's standard error: the
// arenas (one per thread that allocates, up to a limit) and what they took from the
// system and hold in use, and the same with the large blocks mapped on their own.
void PrintArenas(ProgramHarness& h, qint64 pid)
{
    const qsizetype before = h.log().size();
    QProcess gdb;
    gdb.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"),
                                         QStringLiteral("-ex"), QStringLiteral("call (void)malloc_stats()")});
    gdb.waitForFinished(60000);
    h.process().waitForReadyRead(2000);
    int arenas = 0;
    qint64 arenaSystem = 0, arenaInUse = 0, system = 0, inUse = 0;
    bool total = false;
    QString each; // system/in use of each arena, kB
    for (const QString& line : h.log().mid(before).split(QLatin1Char('\n'))) {
        const qint64 bytes = line.section(QLatin1Char('='), 1).trimmed().toLongLong();
        if (line.startsWith(QLatin1String("Arena"))) {
            ++arenas;
        } else if (line.startsWith(QLatin1String("Total"))) {
            total = true;
        } else if (line.startsWith(QLatin1String("system bytes"))) {
            (total ? system : arenaSystem) += bytes;
            if (!total)
                each += QStringLiteral(" %1").arg(bytes / 1024);
        } else if (line.startsWith(QLatin1String("in use bytes"))) {
            (total ? inUse : arenaInUse) += bytes;
            if (!total)
                each += QStringLiteral("/%1").arg(bytes / 1024);
        }
    }
    if (!total) {
        std::printf("    gdb: %s\n", gdb.readAllStandardError().constData());
        return;
    }
    std::printf("    malloc: %d arenas, %lld kB from the system, %lld kB in use; with mapped blocks %lld kB, %lld kB in use\n"
                "    each arena, kB from the system/in use:%s\n",
        arenas, arenaSystem / 1024, arenaInUse / 1024, system / 1024, inUse / 1024, qPrintable(each));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 10;
    int seconds = 10;
    QString program;
    bool arenas = false;
    bool kill = false;
    bool trim = false;
    bool floods = true;
    int plain = 0;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--program" && i + 1 < argc)
            program = QString::fromLocal8Bit(argv[++i]);
        else if (a == "--arenas")
            arenas = true;
        else if (a == "--kill")
            kill = true;
        else if (a == "--trim")
            trim = true;
        else if (a == "--no-floods")
            floods = false;
        else if (plain++ == 0)
            rounds = a.toInt();
        else
            seconds = a.toInt();
    }
    ProgramHarness h;
    ReservedPort reserved;
    const int port = reserved.number();
    if (!StartMeasuringOverHttps(h, port, program))
        return 2;
    using Transport = LoopbackHttpClient::Transport;
    const qint64 pid = ProgramPid(h.process().processId());
    QThread::sleep(5);
    std::printf("start: %lld kB resident\n", ResidentKb(pid));
    if (arenas)
        PrintArenas(h, pid);
    std::fflush(stdout);
    // One round: each flood for its stretch, the browsers polling throughout.
    const auto floodRound = [&] {
        {
            ConnectionFlood handshakes(port, 8, Transport::Tls);
            QThread::sleep(ulong(seconds));
        }
        {
            HelloFlood waiting(port, 40, 4, HelloFlood::Mode::Wait);
            QThread::sleep(ulong(seconds));
        }
        {
            HelloFlood closing(port, 40, 4, HelloFlood::Mode::Close);
            QThread::sleep(ulong(seconds));
        }
        ResetTlsConnections(port, 8, 50, "/index.html");
        {
            TricklingCrowd crowd(port, 40, 16, 20, Transport::Tls);
            QThread::sleep(ulong(seconds));
        }
        for (const HeldCrowd::Mode mode : {HeldCrowd::Mode::Hello, HeldCrowd::Mode::Silent}) {
            HeldCrowd held(port, 100, 4000, mode, 100);
            QThread::sleep(ulong(seconds));
        }
    };
    for (int round = 1; round <= rounds && h.running(); ++round) {
        std::thread browsers([&] { PollLikeBrowsers(port, 10, 7 * seconds * 1000, 500, 2000, false, Transport::Tls); });
        if (floods)
            floodRound();
        browsers.join();
        QThread::sleep(10); // the sessions end, the connections close
        std::printf("round %d: %lld kB resident\n", round, ResidentKb(pid));
        if (arenas)
            PrintArenas(h, pid);
        std::fflush(stdout);
    }
    QThread::sleep(30);
    std::printf("at rest 30 s later: %lld kB resident\n", ResidentKb(pid));
    if (arenas)
        PrintArenas(h, pid);
    if (trim) {
        QProcess gdb;
        gdb.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"),
                                             QStringLiteral("-ex"), QStringLiteral("call (int)malloc_trim(0)")});
        gdb.waitForFinished(60000);
        std::printf("after malloc_trim: %lld kB resident\n", ResidentKb(pid));
        if (arenas)
            PrintArenas(h, pid);
    }
    if (kill) {
        ::kill(pid_t(pid), SIGKILL);
        h.waitForExit(120000);
        return 0;
    }
    h.terminate(120000);
    return h.running() ? 1 : 0;
}
