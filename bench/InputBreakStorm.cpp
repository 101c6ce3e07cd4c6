// What an input that breaks costs the running program: starts Orbalen measuring the
// virtual input (a measurement that starts by itself, one stored value a second, no
// test mode) and prints, every period, the CPU time its window thread and the whole
// program took, its resident memory and the values backed up so far; then ends the
// session (SIGTERM) and prints how long the program took to end, the values, the
// lines and the break lines of the protocol it saved.
//   input-break-storm [seconds] [--every SECONDS] [--signal SPEC] [--two] [--program PROGRAM]
// (seconds of measuring, 120 unless given; a sample every 30 s unless given). Without
// --signal the input is a storm of short breaks: a 1 kHz tone at -30 dB full scale
// with 5 ms of digital silence between single samples, about 200 breaks a second, as
// a loose connector or a failing interface gives. --signal takes the virtual input's
// forms (pink:-100, sine:20:-90, wav:PATH), delivered as a 16-bit interface does;
// --two measures with a reference microphone, the measurement microphone on the left
// channel of a stereo WAV file.
// Run it under a display with a window manager (xvfb-run) to measure a real window;
// without DISPLAY the window is painted offscreen.

#include "support/ProcessCpu.h"
#include "support/ProgramHarness.h"
#include "support/ResidentMemory.h"
#include "support/ToneWav.h"

#include "foundation/TDaten.h"
#include "foundation/TDatenLists.h"
#include "foundation/TextTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace {

QString StormWav(const QString& folder)
{
    std::vector<double> v(size_t(10) * 48000);
    const double amplitude = std::pow(10.0, -30.0 / 20.0);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = i % 241 == 0 ? amplitude * std::sin(2.0 * M_PI * 1000.0 * double(i) / 48000.0) : 0.0;
    const QString path = QDir(folder).filePath(QStringLiteral("storm.wav"));
    return WriteMonoWav16(path, v) ? path : QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 120;
    int every = 30;
    QString signal;
    QString program;
    bool two = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--every") && i + 1 < args.size())
            every = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--signal") && i + 1 < args.size())
            signal = args[++i];
        else if (args[i] == QLatin1String("--program") && i + 1 < args.size())
            program = args[++i];
        else if (args[i] == QLatin1String("--two"))
            two = true;
        else
            seconds = std::max(1, args[i].toInt());
    }

    ProgramHarness h;
    if (!program.isEmpty())
        h.setProgram(program);
    if (signal.isEmpty()) {
        const QString wav = StormWav(h.home());
        if (wav.isEmpty()) {
            std::fprintf(stderr, "the storm could not be written\n");
            return 2;
        }
        signal = QStringLiteral("wav:") + wav;
    }
    h.setVirtualInput(signal);
    if (!h.prepareAutomaticMeasurement()) {
        std::fprintf(stderr, "the settings could not be written\n");
        return 2;
    }
    h.settings().writeBool(QStringLiteral("HighRes"), false); // a 16-bit interface
    if (two) {
        h.settings().writeInteger(QStringLiteral("InputAssign"), 3);
        h.settings().writeBool(QStringLiteral("Kanal"), true);
    }
    h.runAsOperator();
    if (!h.flushSettings() || !h.start() || !h.waitForBackedUpValues(1, 120000)) {
        std::fprintf(stderr, "the program did not start measuring\n%s\n", qPrintable(h.log()));
        h.terminate();
        return 2;
    }
    const qint64 pid = h.process().processId();
    const auto backedUp = [&h] { return h.backedUpValues(); };

    std::printf("signal: %s\n", qPrintable(signal));
    std::printf("| s | window thread CPU s | program CPU s | RSS MB | values backed up |\n|---|---|---|---|---|\n");
    QElapsedTimer clock;
    clock.start();
    for (qint64 next = 0; next <= seconds; next += every) {
        while (clock.elapsed() < next * 1000 && h.running()) {
            QCoreApplication::processEvents();
            QThread::msleep(std::min<qint64>(200, next * 1000 - clock.elapsed() + 1));
        }
        if (!h.running()) {
            std::fprintf(stderr, "the program ended after %.1f s\n%s\n", clock.elapsed() / 1000.0, qPrintable(h.log()));
            return 2;
        }
        // The window thread is the program's main thread, whose id is the process's.
        std::printf("| %lld | %.2f | %.2f | %.1f | %lld |\n", static_cast<long long>(next),
            CpuSeconds(QStringLiteral("/proc/%1/task/%1/stat").arg(pid)), CpuSeconds(QStringLiteral("/proc/%1/stat").arg(pid)),
            double(ResidentKb(pid)) / 1024.0, static_cast<long long>(backedUp()));
        std::fflush(stdout);
    }
    QElapsedTimer ending;
    ending.start();
    ::kill(pid_t(pid), SIGTERM);
    const bool ended = h.waitForExit(60000);
    std::printf("\nSIGTERM: the program %s after %lld ms\n", ended ? "ended" : "had not ended",
        static_cast<long long>(ending.elapsed()));

    const QStringList made = QDir(h.protocolsFolder()).entryList({QStringLiteral("*.obm"), QStringLiteral("*.OBM")}, QDir::Files);
    if (made.size() != 1) {
        std::printf("protocols saved: %lld\n", static_cast<long long>(made.size()));
        return ended ? 1 : 2;
    }
    const QString file = QDir(h.protocolsFolder()).filePath(made[0]);
    TDaten d;
    if (d.file().LoadFromFile(file, TDatenFile::kLoadFull) != TDatenFile::kLoadOk) {
        std::printf("the protocol could not be read\n");
        return 2;
    }
    SetCurrentLanguage(kLangEnglish);
    int breakLines = 0;
    for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i) {
        const QString m = d.lists().GetSms(i).meldung;
        if (m.startsWith(QStringLiteral("Input break")) || m.startsWith(QStringLiteral("Eingangsunterbrechung")))
            ++breakLines;
    }
    std::printf("protocol: %d values, %d messages, %d of them break lines, %.1f KB\n", d.lists().GetWerteAnzahl(),
        d.lists().GetSmsCount(), breakLines, QFileInfo(file).size() / 1024.0);
    for (qint32 i = 0; i < d.lists().GetSmsCount() && i < 40; ++i)
        std::printf("  %s\n", qPrintable(d.lists().GetSms(i).meldung));
    return ended ? 0 : 1;
}
