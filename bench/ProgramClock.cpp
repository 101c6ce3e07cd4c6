// What the real program makes of a clock that is off or changes, read back from the
// protocols it saves: each run starts Orbalen with an automatic start on the virtual
// input (a 1 kHz tone about 20 dB over the Leq limit unless --signal says otherwise,
// one stored value a second unless told), lets it measure for the seconds given,
// ends it as at the end of the session (SIGTERM) and reads the protocol.
//   program-clock table [--seconds S] [--offsets MS,MS,...] [--interval SECONDS]
//       network time on, a local time server whose clock is off by each offset (ms)
//   program-clock steps [--seconds S] [--at S] [--steps S,S,...]
//       network time off, the program's clock stepped by each step (s) at --at s
//       (every further step --at s later)
//   program-clock shots FOLDER
//       under an X display with a window manager: pictures of a start that waits for
//       a slow time server and of the event line of a clock step, in both languages
//       and both layouts
//   every command also takes [--signal SPEC] (the virtual input, ORBALEN_VIRTUAL_AUDIO)
// Each row: the values stored, their first and last time after the start, whether
// they follow each other interval by interval, STOP - start, and the event lines with
// their times after the start.

#include "support/ProgramHarness.h"
#include "support/SntpResponder.h"

#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "foundation/TDatenLists.h"
#include "foundation/TDatenRun.h"
#include "foundation/TDatenLimits.h"
#include "foundation/TextTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct Options {
    int seconds = 35;
    int interval = 1;
    int at = 15;
    QList<qint64> offsets{-150000, -30000, 0, 30000};
    QList<double> steps{-30.0, 30.0};
    QString signal = QStringLiteral("sine:1000:-10");
};

Options options;

double Sec(TDateTime from, TDateTime to) { return (TDateTimeToMs(to) - TDateTimeToMs(from)) / 1000.0; }

// Lets the harness's events run for ms.
void Pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

bool LoadProtocol(const ProgramHarness& p, TDaten& d)
{
    const QStringList made = QDir(p.protocolsFolder()).entryList({"*.obm", "*.OBM"}, QDir::Files);
    return made.size() == 1
        && d.file().LoadFromFile(QDir(p.protocolsFolder()).filePath(made[0]), TDatenFile::kLoadFull)
        == TDatenFile::kLoadOk;
}

// The row of one saved protocol.
void PrintRow(const QString& what, const TDaten& d, int interval)
{
    const TDateTime start = d.run().GetStartTime();
    const TDateTime stop = d.run().GetStopTime();
    const qint32 n = d.lists().GetWerteAnzahl();
    bool contiguous = n > 0;
    for (qint32 i = 1; i + 1 < n; ++i)
        contiguous = contiguous
            && TDateTimeToMs(d.lists().GetWert(i).TimeStamp) - TDateTimeToMs(d.lists().GetWert(i - 1).TimeStamp)
                == 1000LL * interval;
    const QString values = n == 0 ? QStringLiteral("0")
                                  : QStringLiteral("%1 (%2 to %3 s)")
                                        .arg(n)
                                        .arg(Sec(start, d.lists().GetWert(0).TimeStamp), 0, 'f', 1)
                                        .arg(Sec(start, d.lists().GetWert(n - 1).TimeStamp), 0, 'f', 1);
    QStringList events;
    bool inside = true;
    for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i) {
        const TSMS m = d.lists().GetSms(i);
        inside = inside && m.zeitpunkt >= start && m.zeitpunkt <= stop;
        events << QStringLiteral("\"%1\" at %2 s").arg(m.meldung).arg(Sec(start, m.zeitpunkt), 0, 'f', 1);
    }
    std::printf("| %s | %s | %s | %.1f s | %s | %s |\n", qPrintable(what), qPrintable(values),
                contiguous ? "yes" : "no", Sec(start, stop), inside ? "yes" : "NO",
                qPrintable(events.join(QStringLiteral("; "))));
    std::fflush(stdout);
}

void PrintHeader()
{
    std::printf("| run | values stored (first to last after the start) | one an interval, no gap | STOP - start | "
                "events inside | event lines |\n|---|---|---|---|---|---|\n");
}

bool Prepare(ProgramHarness& p, int interval)
{
    // Calibrated so that the tone lies about 20 dB over the regulation's Leq limit: its
    // limit events come within the first seconds.
    if (!p.valid() || !p.prepareAutomaticMeasurement() || !p.plantCalibratedDefaults(135.0))
        return false;
    p.setVirtualInput(options.signal);
    if (interval != 1) {
        // The default data keep the interval of the stored values.
        TDaten defaults;
        const QString file = QDir(p.dataFolder()).filePath(QStringLiteral("Default.obm"));
        if (defaults.file().LoadFromFile(file, TDatenFile::kLoadFull) != TDatenFile::kLoadOk)
            return false;
        defaults.limits().SetDrawInterval(interval);
        if (!defaults.file().SaveToFile(file))
            return false;
    }
    return true;
}

bool Measure(ProgramHarness& p, int seconds, const std::function<void(int)>& everySecond = {})
{
    if (!p.start() || !p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }, 60000))
        return false;
    for (int s = 0; s < seconds; ++s) {
        if (everySecond)
            everySecond(s);
        Pause(1000);
    }
    return p.terminate();
}

int Table(const Options& o)
{
    PrintHeader();
    for (qint64 offset : o.offsets) {
        SntpResponder server(offset);
        ProgramHarness p;
        if (!server.start() || !Prepare(p, o.interval))
            return 1;
        p.settings().writeBool(QStringLiteral("SyncWebTime"), true);
        p.settings().writeString(QStringLiteral("SntpServer"), server.server());
        p.flushSettings();
        const TDateTime launched = ToTDateTime(QDateTime::currentDateTime());
        TDaten d;
        if (!Measure(p, o.seconds) || !LoadProtocol(p, d)) {
            std::fprintf(stderr, "%s\n", qPrintable(p.log()));
            return 1;
        }
        PrintRow(QStringLiteral("server %1%2 s, %3-s interval (start %4 s from the launch on the machine's clock, "
                                "%5 answers)")
                     .arg(offset > 0 ? "+" : "")
                     .arg(offset / 1000)
                     .arg(o.interval)
                     .arg(Sec(launched, d.run().GetStartTime()), 0, 'f', 1)
                     .arg(server.answered()),
                 d, o.interval);
    }
    return 0;
}

int Steps(const Options& o)
{
    PrintHeader();
    ProgramHarness p;
    if (!Prepare(p, o.interval))
        return 1;
    int next = 0;
    TDaten d;
    const bool ok = Measure(p, o.seconds, [&](int s) {
        if (next < o.steps.size() && s == o.at * (next + 1)) {
            p.sendDone(QStringLiteral("clock %1").arg(o.steps[next]));
            ++next;
        }
    });
    if (!ok || !LoadProtocol(p, d)) {
        std::fprintf(stderr, "%s\n", qPrintable(p.log()));
        return 1;
    }
    QStringList steps;
    for (double s : o.steps)
        steps << QStringLiteral("%1%2 s").arg(s > 0 ? "+" : "").arg(s);
    PrintRow(QStringLiteral("clock steps %1, every %2 s, %3 s measured").arg(steps.join(", ")).arg(o.at).arg(o.seconds),
             d, o.interval);
    return 0;
}

// Pictures of the running program in one language and layout.
bool ShotsIn(const QString& folder, int language, int layout)
{
    const QString tag = QStringLiteral("%1-%2").arg(language == 1 ? "de" : "en", layout == 1 ? "dark" : "light");
    SntpResponder server(-30000);
    server.setDelay(900); // a slow time server: the start waits for it
    ProgramHarness p;
    if (!server.start() || !Prepare(p, 1))
        return false;
    p.setVirtualInput(QStringLiteral("pink:-20"));
    const QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty()) {
        p.environment().insert(QStringLiteral("DISPLAY"), display);
        p.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    p.settings().writeBool(QStringLiteral("SyncWebTime"), true);
    p.settings().writeString(QStringLiteral("SntpServer"), server.server());
    p.settings().writeInteger(QStringLiteral("Lang"), language);
    p.settings().writeInteger(QStringLiteral("DisplayLayout"), layout);
    p.flushSettings();
    if (!p.start())
        return false;
    // Pictures while the start waits, until the measurement shows.
    QStringList waiting;
    for (int i = 0; i < 40 && !p.view().value("measuring").toBool(); ++i) {
        const QString file = QDir(folder).filePath(QStringLiteral("%1-start-%2.png").arg(tag).arg(i, 2, 10, QLatin1Char('0')));
        p.send(QStringLiteral("grab ") + file);
        p.waitForView([](const QJsonObject&) { return true; }, 200);
        Pause(150);
        waiting << file;
    }
    if (!p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }, 60000))
        return false;
    Pause(3000);
    p.sendDone(QStringLiteral("clock 30"));
    const QString line = GetTextByIdLang(925, language);
    const bool told = p.waitForView([&](const QJsonObject& v) {
        for (const QJsonValue& m : v.value("panels").toObject().value("messages").toArray())
            if (m.toString().contains(line))
                return true;
        for (const QJsonValue& m : v.value("eventLines").toArray())
            if (m.toString().contains(line))
                return true;
        return false;
    }, 10000);
    // At once: the time server's answer to the synchronisation the step started
    // follows as the next line.
    p.grab(QDir(folder).filePath(tag + QStringLiteral("-clock-step.png")));
    Pause(2000);
    p.grab(QDir(folder).filePath(tag + QStringLiteral("-clock-step-answer.png")));
    p.terminate();
    // Which pictures the program took while the start waited for the time server,
    // and whether the window changed between them (the meter moves while it paints).
    const QString log = p.log();
    const int waitBegan = log.indexOf(QStringLiteral("network time: the start waits"));
    const int answered = log.indexOf(QStringLiteral("network time: measured offset"), std::max(waitBegan, 0));
    int before = 0;
    QImage first, last;
    for (const QString& f : waiting) {
        const int at = log.indexOf(QStringLiteral("test input: grab ") + f);
        if (waitBegan >= 0 && at > waitBegan && (answered < 0 || at < answered)) {
            ++before;
            const QImage img(f);
            if (first.isNull())
                first = img;
            last = img;
        }
    }
    std::printf("%s: %d pictures while the start waited (%s), event line of the step %s\n", qPrintable(tag), before,
                first.isNull() || first == last ? "unchanged" : "the window changed between them",
                told ? "shown" : "NOT shown");
    std::fflush(stdout);
    return told;
}

int Shots(const QString& folder)
{
    QDir().mkpath(folder);
    bool ok = true;
    for (int language : {2, 1})
        for (int layout : {1, 0})
            ok = ShotsIn(folder, language, layout) && ok;
    return ok ? 0 : 1;
}

QList<qint64> Longs(const QString& list, double factor)
{
    QList<qint64> out;
    for (const QString& s : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << static_cast<qint64>(s.toDouble() * factor);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "program-clock table|steps|shots FOLDER [options]\n");
        return 2;
    }
    Options& o = options;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--seconds"))
            o.seconds = args[++i].toInt();
        else if (args[i] == QLatin1String("--interval"))
            o.interval = args[++i].toInt();
        else if (args[i] == QLatin1String("--at"))
            o.at = args[++i].toInt();
        else if (args[i] == QLatin1String("--signal"))
            o.signal = args[++i];
        else if (args[i] == QLatin1String("--offsets"))
            o.offsets = Longs(args[++i], 1.0);
        else if (args[i] == QLatin1String("--steps")) {
            o.steps.clear();
            for (const QString& s : args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts))
                o.steps << s.toDouble();
        }
    }
    SetCurrentLanguage(kLangEnglish);
    if (args[0] == QLatin1String("table"))
        return Table(o);
    if (args[0] == QLatin1String("steps"))
        return Steps(o);
    if (args[0] == QLatin1String("shots") && args.size() >= 2)
        return Shots(args[1]);
    std::fprintf(stderr, "program-clock table|steps|shots FOLDER [options]\n");
    return 2;
}
