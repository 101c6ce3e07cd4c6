// What the running program costs the machine: starts Orbalen measuring pink noise
// from the virtual input (a measurement that starts by itself, no test mode) with
// its web server on loopback, at two window sizes
// (990 x 720 and 1920 x 1080), with no browser and with ten browser clients that
// poll GETSTATUS every 500 ms over keep-alive, and prints the CPU of the whole
// program and of its GUI thread over the measured time, in per cent of one core,
// for each of these runs; with --before, the same runs of another build's binary
// (e.g. main's before a change) take turns with this build's, so that both
// columns of the table meet the same load of the machine. Run it under a display
// of 1920 x 1080 with a window manager:
//   xvfb-run -a -s "-screen 0 1920x1080x24" program-cpu [seconds] [--before PROGRAM] [--after PROGRAM]
// (seconds per run, 30 unless given; --after: a binary other than this build's).

#include "support/LoopbackAddress.h"
#include "support/ProcessCpu.h"
#include "support/ProgramHarness.h"
#include "support/ReservedPort.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <QSize>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

struct ThreadTicks {
    QString name;
    qint64 ticks = 0;
};

// utime + stime of every thread of pid, by thread id.
std::map<int, ThreadTicks> ReadThreads(qint64 pid)
{
    std::map<int, ThreadTicks> out;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        const qint64 ticks = CpuTicks(tasks.filePath(tid + QStringLiteral("/stat")));
        if (ticks < 0 || !comm.open(QIODevice::ReadOnly))
            continue;
        out[tid.toInt()] = {QString::fromUtf8(comm.readAll()).trimmed(), ticks};
    }
    return out;
}

// One browser tab of the remote display on a machine of its own (127.0.2.<n>):
// one keep-alive connection, the page first, which gives the session cookie, then
// one poll every 500 ms.
class Browser {
public:
    Browser(int port, int n) : port_(port), source_(QStringLiteral("127.0.2.%1").arg(n)) {}

    bool poll()
    {
        if (socket_.state() != QAbstractSocket::ConnectedState) {
            socket_.abort();
            socket_.bind(QHostAddress(source_));
            socket_.connectToHost(QHostAddress::LocalHost, quint16(port_));
            if (!socket_.waitForConnected(3000))
                return false;
        }
        QByteArray request = cookie_.isEmpty() ? QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n")
                                               : QByteArray("POST /GETSTATUS HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n");
        if (!cookie_.isEmpty())
            request += "Cookie: " + cookie_ + "\r\n";
        socket_.write(request + "\r\n");
        QByteArray reply;
        qsizetype headerEnd = -1;
        qint64 length = -1;
        QElapsedTimer guard;
        guard.start();
        while (guard.elapsed() < 3000) {
            if (!socket_.waitForReadyRead(3000))
                break;
            reply += socket_.readAll();
            if (headerEnd < 0 && (headerEnd = reply.indexOf("\r\n\r\n")) >= 0) {
                for (const QByteArray& h : reply.left(headerEnd).split('\n')) {
                    const QByteArray t = h.trimmed();
                    if (t.toLower().startsWith("content-length:"))
                        length = t.mid(15).trimmed().toLongLong();
                    if (t.toLower().startsWith("set-cookie:") && cookie_.isEmpty())
                        cookie_ = t.mid(11).trimmed().split(';').first();
                }
            }
            if (headerEnd >= 0 && length >= 0 && reply.size() >= headerEnd + 4 + length)
                return true;
        }
        socket_.abort();
        return false;
    }

private:
    int port_;
    QTcpSocket socket_;
    QString source_;
    QByteArray cookie_;
};

struct RunSetup {
    QString program; // empty: this build's
    QSize window;
    int browsers = 0;
};

struct RunResult {
    bool started = false;
    double total = 0.0; // % of one core
    double gui = 0.0;
    int polls = 0;
    int failed = 0;
    std::vector<std::pair<double, QString>> threads;
};

QString LoadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

RunResult Measure(const RunSetup& setup, int seconds, std::optional<quint32> loopback)
{
    RunResult result;
    const ReservedPort reserved; // the program reads its port from its settings
    const int port = reserved.number();

    ProgramHarness h;
    if (!setup.program.isEmpty())
        h.setProgram(setup.program);
    h.setVirtualInput(QStringLiteral("pink:-20"));
    // A measurement that starts by itself: the program runs as an operator runs it,
    // without the test mode and its view file, which would cost CPU of their own.
    if (!h.prepareAutomaticMeasurement()) {
        std::fprintf(stderr, "the settings could not be written\n");
        return result;
    }
    h.environment().remove(QStringLiteral("ORBALEN_TEST_MODE"));
    h.environment().remove(QStringLiteral("ORBALEN_TEST_VIEW"));
    // The program takes its window's rectangle from these.
    h.settings().writeInteger(QStringLiteral("Left"), 0);
    h.settings().writeInteger(QStringLiteral("Top"), 0);
    h.settings().writeInteger(QStringLiteral("Right"), setup.window.width());
    h.settings().writeInteger(QStringLiteral("Bottom"), setup.window.height());
    if (loopback && port > 0) {
        h.settings().writeInteger(QStringLiteral("IpPort"), port);
        h.settings().writeInteger(QStringLiteral("UseIps"), int(*loopback));
        h.settings().writeBool(QStringLiteral("UseSSL"), false);
    }
    // A real window on the display the tool runs under.
    if (qEnvironmentVariableIsSet("DISPLAY")) {
        h.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        for (const char* name : {"DISPLAY", "XAUTHORITY"})
            h.environment().insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
    if (!h.flushSettings() || !h.start() || !h.waitForBackedUpValues(2, 60000)) {
        std::fprintf(stderr, "the program did not start measuring\n%s\n", qPrintable(h.log()));
        h.terminate();
        return result;
    }
    result.started = true;
    std::vector<std::unique_ptr<Browser>> tabs;
    if (loopback && port > 0) {
        for (int i = 0; i < setup.browsers; ++i)
            tabs.push_back(std::make_unique<Browser>(port, i + 1));
    }
    const qint64 pid = h.process().processId();
    const long hz = sysconf(_SC_CLK_TCK);
    std::map<int, ThreadTicks> before;
    QElapsedTimer clock;
    const int warmUp = 5;
    for (int tick = 0; tick < 2 * (warmUp + seconds); ++tick) {
        if (tick == 2 * warmUp) {
            before = ReadThreads(pid);
            clock.start();
            result.polls = result.failed = 0;
        }
        QElapsedTimer turn;
        turn.start();
        for (auto& tab : tabs) {
            ++result.polls;
            result.failed += tab->poll() ? 0 : 1;
        }
        QThread::msleep(std::max<qint64>(0, 500 - turn.elapsed()));
    }
    const std::map<int, ThreadTicks> after = ReadThreads(pid);
    const double wall = clock.elapsed() / 1000.0;
    h.terminate();

    // The program's own threads share its name; the GUI thread is the one whose id
    // is the process's.
    for (const auto& [tid, t] : after) {
        const auto it = before.find(tid);
        const qint64 used = t.ticks - (it != before.end() ? it->second.ticks : 0);
        const double percent = 100.0 * double(used) / double(hz) / wall;
        result.threads.emplace_back(percent, tid == pid ? QStringLiteral("GUI (main)") : t.name + QStringLiteral(" %1").arg(tid));
        result.total += percent;
        if (tid == pid)
            result.gui = percent;
    }
    std::sort(result.threads.rbegin(), result.threads.rend());
    return result;
}

QString Cell(const RunResult& r, double RunResult::*field)
{
    return r.started ? QString::number(r.*field, 'f', 2) : QStringLiteral("failed");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 30;
    QString beforeProgram;
    QString afterProgram;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--before") && i + 1 < args.size())
            beforeProgram = args[++i];
        else if (args[i] == QLatin1String("--after") && i + 1 < args.size())
            afterProgram = args[++i];
        else
            seconds = std::max(5, args[i].toInt());
    }

    const std::optional<quint32> loopback = LoopbackBit();
    if (!loopback)
        std::fprintf(stderr, "no loopback address: the browsers cannot poll\n");

    struct Row {
        QSize window;
        int browsers;
        RunResult before, after;
    };
    std::vector<Row> rows;
    for (const QSize window : {QSize(990, 720), QSize(1920, 1080)})
        for (const int browsers : {0, 10})
            rows.push_back({window, browsers, {}, {}});

    const QString loadAtStart = LoadAverage();
    for (Row& row : rows) {
        // Before and after take turns, so that both meet the same load.
        for (const bool isBefore : {true, false}) {
            if (isBefore && beforeProgram.isEmpty())
                continue;
            const RunSetup setup{isBefore ? beforeProgram : afterProgram, row.window, row.browsers};
            RunResult& r = isBefore ? row.before : row.after;
            r = Measure(setup, seconds, loopback);
            std::printf("%s %dx%d, %d browsers (%d polls, %d failed):\n", isBefore ? "before" : "after",
                row.window.width(), row.window.height(), row.browsers, r.polls, r.failed);
            for (const auto& [percent, name] : r.threads)
                if (percent >= 0.05)
                    std::printf("  %-24s %6.2f %%\n", qPrintable(name), percent);
            std::printf("  %-24s %6.2f %% of one core\n", "whole program", r.total);
            std::fflush(stdout);
        }
    }
    const QString loadAtEnd = LoadAverage();

    std::printf("\nprogram CPU in %% of one core, %d s per run; load average %s at the start, %s at the end\n\n",
        seconds, qPrintable(loadAtStart), qPrintable(loadAtEnd));
    const bool both = !beforeProgram.isEmpty();
    if (both) {
        std::printf("| window | browsers | whole program before | whole program after | GUI thread before | GUI thread after |\n");
        std::printf("|---|---|---|---|---|---|\n");
    } else {
        std::printf("| window | browsers | whole program | GUI thread |\n");
        std::printf("|---|---|---|---|\n");
    }
    for (const Row& row : rows) {
        const QString size = QStringLiteral("%1x%2").arg(row.window.width()).arg(row.window.height());
        if (both)
            std::printf("| %s | %d | %s | %s | %s | %s |\n", qPrintable(size), row.browsers,
                qPrintable(Cell(row.before, &RunResult::total)), qPrintable(Cell(row.after, &RunResult::total)),
                qPrintable(Cell(row.before, &RunResult::gui)), qPrintable(Cell(row.after, &RunResult::gui)));
        else
            std::printf("| %s | %d | %s | %s |\n", qPrintable(size), row.browsers,
                qPrintable(Cell(row.after, &RunResult::total)), qPrintable(Cell(row.after, &RunResult::gui)));
    }
    bool allStarted = true;
    for (const Row& row : rows)
        allStarted = allStarted && row.after.started && (!both || row.before.started);
    return allStarted ? 0 : 2;
}
