// What the running program costs the machine: starts Orbalen measuring pink noise
// from the virtual input with its window at 1920 x 1080 and its web server on
// loopback, lets ten browser clients poll GETSTATUS every 500 ms over keep-alive,
// and prints the CPU of each of the program's threads over the measured time, in
// per cent of one core. Run it under a display of that size:
//   xvfb-run -a -s "-screen 0 1920x1080x24" program-cpu [seconds] [browsers] [program]
// (program: another build's binary, e.g. the one before a change).

#include "remote/TIpHandling.h"
#include "support/ProgramHarness.h"
#include "support/ReservedPort.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <memory>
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
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // Fields after the command's closing parenthesis: state is field 3.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() < 13)
            continue;
        out[tid.toInt()] = {QString::fromUtf8(comm.readAll()).trimmed(), f[11].toLongLong() + f[12].toLongLong()};
    }
    return out;
}

// One browser tab of the remote display: one keep-alive connection, one poll
// every 500 ms, the session cookie of the first answer.
class Browser {
public:
    explicit Browser(int port) : port_(port) {}

    bool poll()
    {
        if (socket_.state() != QAbstractSocket::ConnectedState) {
            socket_.abort();
            socket_.connectToHost(QHostAddress::LocalHost, quint16(port_));
            if (!socket_.waitForConnected(3000))
                return false;
        }
        QByteArray request = "POST /GETSTATUS HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n";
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
    QByteArray cookie_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 30;
    const int browsers = argc > 2 ? std::clamp(atoi(argv[2]), 0, 10) : 10;

    TIpHandling probe;
    probe.FillNetList();
    int loopback = -1;
    for (int i = 0; i < probe.GetNumIps() && i < 32; ++i)
        if (probe.GetIp(i) == QLatin1String("127.0.0.1"))
            loopback = i;
    const ReservedPort reserved; // the program reads its port from its settings
    const int port = reserved.number();

    ProgramHarness h;
    if (argc > 3)
        h.setProgram(QString::fromLocal8Bit(argv[3]));
    h.setVirtualInput(QStringLiteral("pink:-20"));
    h.prepareMeasurementSettings();
    h.settings().writeInteger(QStringLiteral("Left"), 0);
    h.settings().writeInteger(QStringLiteral("Top"), 0);
    h.settings().writeInteger(QStringLiteral("Right"), 1920);
    h.settings().writeInteger(QStringLiteral("Bottom"), 1080);
    if (loopback >= 0 && port > 0) {
        h.settings().writeInteger(QStringLiteral("IpPort"), port);
        h.settings().writeInteger(QStringLiteral("UseIps"), int(1u << loopback));
        h.settings().writeBool(QStringLiteral("UseSSL"), false);
    }
    // A real window on the display the tool runs under.
    if (qEnvironmentVariableIsSet("DISPLAY")) {
        h.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        for (const char* name : {"DISPLAY", "XAUTHORITY"})
            h.environment().insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
    if (!h.flushSettings() || !h.plantCalibratedDefaults() || !h.start() || !h.startByHand()) {
        std::fprintf(stderr, "the program did not start measuring\n%s\n", qPrintable(h.log()));
        return 2;
    }
    std::vector<std::unique_ptr<Browser>> tabs;
    if (loopback >= 0 && port > 0) {
        for (int i = 0; i < browsers; ++i)
            tabs.push_back(std::make_unique<Browser>(port));
    }
    const qint64 pid = h.process().processId();
    const long hz = sysconf(_SC_CLK_TCK);
    std::map<int, ThreadTicks> before;
    QElapsedTimer clock;
    int polls = 0, failed = 0;
    const int warmUp = 5;
    for (int tick = 0; tick < 2 * (warmUp + seconds); ++tick) {
        if (tick == 2 * warmUp) {
            before = ReadThreads(pid);
            clock.start();
            polls = failed = 0;
        }
        QElapsedTimer turn;
        turn.start();
        for (auto& tab : tabs) {
            ++polls;
            failed += tab->poll() ? 0 : 1;
        }
        QThread::msleep(std::max<qint64>(0, 500 - turn.elapsed()));
    }
    const std::map<int, ThreadTicks> after = ReadThreads(pid);
    const double wall = clock.elapsed() / 1000.0;
    h.terminate();

    // The threads by their CPU; the program's own threads share its name, the GUI
    // thread is the one whose id is the process's.
    std::vector<std::pair<double, QString>> rows;
    double total = 0.0;
    for (const auto& [tid, t] : after) {
        const auto it = before.find(tid);
        const qint64 used = t.ticks - (it != before.end() ? it->second.ticks : 0);
        const double percent = 100.0 * double(used) / double(hz) / wall;
        rows.emplace_back(percent, tid == pid ? QStringLiteral("GUI (main)") : t.name + QStringLiteral(" %1").arg(tid));
        total += percent;
    }
    std::sort(rows.rbegin(), rows.rend());
    std::printf("program CPU over %.1f s, %d browsers polling every 500 ms (%d polls, %d failed):\n", wall,
                int(tabs.size()), polls, failed);
    for (const auto& [percent, name] : rows) {
        if (percent >= 0.05)
            std::printf("  %-24s %6.2f %%\n", qPrintable(name), percent);
    }
    std::printf("  %-24s %6.2f %% of one core\n", "whole program", total);
    return 0;
}
