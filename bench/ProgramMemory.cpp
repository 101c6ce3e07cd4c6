// What a long measurement costs in memory: starts Orbalen measuring the virtual input
// (pink noise, one stored value a second, a measurement that starts by itself, no test
// mode) and prints the program's resident memory (RSS) and its heap as the kernel
// sees it, once a sample period, with the stored values backed up so far; at the
// end the growth per minute over the first and over the second half of the run.
//   program-memory [minutes] [--every SECONDS] [--signal SPEC] [--program PROGRAM]
//                  [--test-view]
// (minutes of measuring, 120 unless given; a sample every 60 s unless given;
// --test-view: with the test mode and its view file, as the program-level tests run it).
// Run it under a display with a window manager (xvfb-run) to measure a real window;
// without DISPLAY the window is painted offscreen.

#include "support/ProgramHarness.h"


#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Sample {
    double minute = 0.0;
    double rssMb = 0.0;
    double heapMb = 0.0; // anonymous memory: the heap and the threads' stacks
    qint64 values = 0;
};

// VmRSS and RssAnon of pid in MB; 0 when it is gone.
Sample ReadMemory(qint64 pid)
{
    Sample s;
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return s;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const auto kb = [&line] { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble(); };
        if (line.startsWith("VmRSS:"))
            s.rssMb = kb() / 1024.0;
        else if (line.startsWith("RssAnon:"))
            s.heapMb = kb() / 1024.0;
    }
    return s;
}

double Slope(const std::vector<Sample>& samples, double fromMinute, double toMinute, double Sample::*field)
{
    const Sample* first = nullptr;
    const Sample* last = nullptr;
    for (const Sample& s : samples) {
        if (s.minute + 1e-9 < fromMinute || s.minute > toMinute + 1e-9)
            continue;
        if (!first)
            first = &s;
        last = &s;
    }
    if (!first || last == first)
        return 0.0;
    return (last->*field - first->*field) / (last->minute - first->minute);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int minutes = 120;
    int every = 60;
    bool testView = false;
    QString signal = QStringLiteral("pink:-20");
    QString program;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--every") && i + 1 < args.size())
            every = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--signal") && i + 1 < args.size())
            signal = args[++i];
        else if (args[i] == QLatin1String("--program") && i + 1 < args.size())
            program = args[++i];
        else if (args[i] == QLatin1String("--test-view"))
            testView = true;
        else
            minutes = std::max(1, args[i].toInt());
    }

    ProgramHarness h;
    if (!program.isEmpty())
        h.setProgram(program);
    h.setVirtualInput(signal);
    if (!h.prepareAutomaticMeasurement()) {
        std::fprintf(stderr, "the settings could not be written\n");
        return 2;
    }
    if (!testView) {
        h.runAsOperator();
    } else if (qEnvironmentVariableIsSet("DISPLAY")) {
        h.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        for (const char* name : {"DISPLAY", "XAUTHORITY"})
            h.environment().insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
    if (!h.flushSettings() || !h.start() || !h.waitForBackedUpValues(1, 120000)) {
        std::fprintf(stderr, "the program did not start measuring\n%s\n", qPrintable(h.log()));
        h.terminate();
        return 2;
    }
    const qint64 pid = h.process().processId();
    const auto backedUp = [&h] { return h.backedUpValues(); };

    std::printf("| minute | RSS MB | heap MB | values stored |\n|---|---|---|---|\n");
    std::vector<Sample> samples;
    QElapsedTimer clock;
    clock.start();
    for (qint64 next = 0; next <= qint64(minutes) * 60; next += every) {
        while (clock.elapsed() < next * 1000 && h.running()) {
            QCoreApplication::processEvents();
            QThread::msleep(std::min<qint64>(500, next * 1000 - clock.elapsed() + 1));
        }
        if (!h.running()) {
            std::fprintf(stderr, "the program ended after %.1f min\n%s\n", clock.elapsed() / 60000.0, qPrintable(h.log()));
            return 2;
        }
        Sample s = ReadMemory(pid);
        s.minute = clock.elapsed() / 60000.0;
        s.values = backedUp();
        samples.push_back(s);
        std::printf("| %.1f | %.1f | %.1f | %lld |\n", s.minute, s.rssMb, s.heapMb, static_cast<long long>(s.values));
        std::fflush(stdout);
    }
    h.terminate();

    const double half = minutes / 2.0;
    std::printf("\nRSS %.1f MB at the start, %.1f MB after %d min; growth %.3f MB/min in the first half, %.3f MB/min "
                "in the second (heap %.3f and %.3f MB/min)\n",
        samples.front().rssMb, samples.back().rssMb, minutes, Slope(samples, 0, half, &Sample::rssMb),
        Slope(samples, half, minutes, &Sample::rssMb), Slope(samples, 0, half, &Sample::heapMb),
        Slope(samples, half, minutes, &Sample::heapMb));
    return 0;
}
