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
//   program-clock stops [--stops S,S,...] [--at S] [--after S]
//       a staircase (support/Staircase.h) on the virtual input, the whole program
//       stopped (SIGSTOP) for each stop at --at s, measured --after s more; and a
//       30-s stop killed (SIGKILL) 1.5 s after it went on, the next start restoring it:
//       the values of the stopped stretch, how many steps of 125 ms every other whole
//       second's value holds, and the lines of the loss
//   program-clock servers
//       network time on: a time server answering the year 2000, one answering 2100,
//       and the system clock set back 40 s while the start waits for a slow server's
//       answer: the start against the machine's clock, the protocol's name, the lines
//   program-clock shots FOLDER
//       under an X display with a window manager: pictures of a start that waits for
//       a slow time server and of the event line of a clock step, in both languages
//       and both layouts
//   every command also takes [--signal SPEC] (the virtual input, ORBALEN_VIRTUAL_AUDIO)
// Each row: the values stored, their first and last time after the start, whether
// they follow each other interval by interval, STOP - start, and the event lines with
// their times after the start.

#include "support/ProgramHarness.h"
#include "support/RestoreSteps.h"
#include "support/SntpResponder.h"
#include "support/Staircase.h"

#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "foundation/TDatenLists.h"
#include "foundation/TDatenRun.h"
#include "foundation/TDatenLimits.h"
#include "foundation/TextTable.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include <signal.h>

namespace {

struct Options {
    int seconds = 35;
    int interval = 1;
    int at = 15;
    QList<qint64> offsets{-150000, -30000, 0, 30000};
    QList<double> steps{-30.0, 30.0};
    QList<double> stops{1.5, 30.0, 300.0};
    int after = 15;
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

// Prepared as Prepare does, with network time on against the server (started here).
bool PrepareSynced(ProgramHarness& p, SntpResponder& server, int interval)
{
    if (!server.start() || !Prepare(p, interval))
        return false;
    p.settings().writeBool(QStringLiteral("SyncWebTime"), true);
    p.settings().writeString(QStringLiteral("SntpServer"), server.server());
    return p.flushSettings();
}

// On the X display this tool runs on, in a language and layout, measuring pink noise.
bool OnScreen(ProgramHarness& p, int language, int layout)
{
    p.setVirtualInput(QStringLiteral("pink:-20"));
    p.showOnDisplay(language, layout);
    return p.flushSettings();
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
        if (!PrepareSynced(p, server, o.interval))
            return 1;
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

// What a protocol holds of a stop from `stopped` to `resumed` (the machine's local
// time, which is the program's: network time is off): the values whose seconds the
// stop touched with the steps each holds, the steps of every other whole second's
// value, and the lines of a loss.
void PrintStopRow(const QString& what, const TDaten& d, TDateTime stopped, TDateTime resumed)
{
    const std::vector<std::optional<double>> steps = Staircase::StepsOfEachValue(d);
    const qint64 from = TDateTimeToMs(stopped), to = TDateTimeToMs(resumed);
    QStringList inside;
    std::map<long, int> others;
    int partial = 0;
    for (qint32 i = 0; i < d.lists().GetWerteAnzahl(); ++i) {
        const qint64 at = TDateTimeToMs(d.lists().GetWert(i).TimeStamp);
        const QString held = steps[size_t(i)] ? QString::number(*steps[size_t(i)], 'f', 1) : QStringLiteral("part");
        if (at > from && at < to + 1000)
            inside << QStringLiteral("%1 s: %2").arg((at - from) / 1000.0, 0, 'f', 1).arg(held);
        else if (steps[size_t(i)])
            ++others[std::lround(*steps[size_t(i)])];
        else
            ++partial;
    }
    QStringList counts;
    for (const auto& [n, count] : others)
        counts << QStringLiteral("%1 x %2 steps").arg(count).arg(n);
    counts << QStringLiteral("%1 not whole (start, stop, a gap's edge, the staircase starting again)").arg(partial);
    QStringList lines;
    for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i) {
        const TSMS m = d.lists().GetSms(i);
        lines << QStringLiteral("\"%1\" at %2 s from the stop").arg(m.meldung).arg((TDateTimeToMs(m.zeitpunkt) - from) / 1000.0, 0, 'f', 2);
    }
    std::printf("| %s | %s | %s | %s |\n", qPrintable(what),
                inside.isEmpty() ? "none" : qPrintable(inside.join(QStringLiteral(", "))), qPrintable(counts.join(QStringLiteral(", "))),
                lines.isEmpty() ? "none" : qPrintable(lines.join(QStringLiteral("; "))));
    std::fflush(stdout);
}

// A staircase measured with an automatic start; the program stopped at `at` s for
// `stop` s. kill: 1.5 s after it went on the program is killed and the next start
// restores the measurement.
bool StopRun(double stop, bool kill, const Options& o)
{
    ProgramHarness p;
    if (!p.valid() || !p.prepareAutomaticMeasurement())
        return false;
    const QString wav = QDir(p.home()).filePath(QStringLiteral("staircase.wav"));
    if (!Staircase::Write(wav))
        return false;
    p.setVirtualInput(QStringLiteral("wav:") + wav);
    if (!p.start() || !p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }, 60000))
        return false;
    Pause(o.at * 1000);
    const pid_t pid = pid_t(p.process().processId());
    const TDateTime stopped = NowLocal();
    ::kill(pid, SIGSTOP);
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < qint64(stop * 1000))
        QThread::msleep(10);
    ::kill(pid, SIGCONT);
    const TDateTime resumed = NowLocal();
    TDaten d;
    QString what = QStringLiteral("SIGSTOP %1 s").arg(stop);
    if (!kill) {
        Pause(o.after * 1000);
        if (!p.terminate() || !LoadProtocol(p, d))
            return false;
    } else {
        Pause(1500);
        p.process().kill();
        p.waitForExit();
        p.settings().load();
        p.settings().writeBool(QStringLiteral("AutoStart"), false);
        p.flushSettings();
        const QString restored = QDir(p.protocolsFolder()).filePath(QStringLiteral("restored.obm"));
        if (!p.start() || !RestoreThroughTheStartDialog(p, restored))
            return false;
        p.terminate();
        if (d.file().LoadFromFile(restored, TDatenFile::kLoadFull) != TDatenFile::kLoadOk)
            return false;
        what = QStringLiteral("kill -9 1.5 s after a %1-s stop, restored").arg(stop);
    }
    PrintStopRow(what, d, stopped, resumed);
    return true;
}

int Stops(const Options& o)
{
    std::printf("| case | values of the stopped stretch (seconds after the stop: steps held) | other values | lines |\n"
                "|---|---|---|---|\n");
    bool ok = true;
    for (double stop : o.stops)
        ok = StopRun(stop, false, o) && ok;
    ok = StopRun(30.0, true, o) && ok;
    return ok ? 0 : 1;
}

// An automatic start with network time on against `server`; clockStep: the
// program's clock set back by it while the start waits for the answer.
bool ServerRun(const QString& what, SntpResponder& server, double clockStep)
{
    ProgramHarness p;
    if (!PrepareSynced(p, server, 1))
        return false;
    const TDateTime launched = ToTDateTime(QDateTime::currentDateTime());
    if (!p.start())
        return false;
    if (clockStep != 0.0 && p.waitForLog(QStringLiteral("network time: the start waits for the time server's answer"), 60000))
        p.send(QStringLiteral("clock %1").arg(clockStep));
    TDaten d;
    if (!p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }, 60000))
        return false;
    const QString menu = p.view().value("menu").toObject().value("items").toObject().value("pmTimeWeb").toObject().value("caption").toString();
    Pause(5000);
    if (!p.terminate() || !LoadProtocol(p, d))
        return false;
    const QStringList made = QDir(p.protocolsFolder()).entryList({"*.obm", "*.OBM"}, QDir::Files);
    QStringList lines;
    for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i)
        lines << QStringLiteral("\"%1\"").arg(d.lists().GetSms(i).meldung);
    const qint32 n = d.lists().GetWerteAnzahl();
    std::printf("| %s | %.1f s | %s | %s (%.1f s after the start) | %s | %s |\n", qPrintable(what),
                Sec(launched, d.run().GetStartTime()), qPrintable(made.value(0)),
                n > 0 ? qPrintable(DateTimeText(d.lists().GetWert(0).TimeStamp)) : "none",
                n > 0 ? Sec(d.run().GetStartTime(), d.lists().GetWert(0).TimeStamp) : 0.0, qPrintable(menu),
                qPrintable(lines.join(QStringLiteral("; "))));
    std::fflush(stdout);
    return true;
}

int Servers()
{
    std::printf("| case | start after the launch (machine's clock) | protocol | first value | Sync Time | lines |\n"
                "|---|---|---|---|---|---|\n");
    const auto yearAhead = [](int year) {
        return QDateTime(QDate(year, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch();
    };
    bool ok = true;
    for (int year : {2000, 2100}) {
        SntpResponder server(yearAhead(year));
        ok = ServerRun(QStringLiteral("server answers %1").arg(year), server, 0.0) && ok;
    }
    SntpResponder slow(0);
    slow.setDelay(700);
    ok = ServerRun(QStringLiteral("clock -40 s while the start waits (server on time, 0.7 s to answer)"), slow, -40.0) && ok;
    return ok ? 0 : 1;
}

// Pictures of the running program in one language and layout.
bool ShotsIn(const QString& folder, int language, int layout)
{
    const QString tag = QStringLiteral("%1-%2").arg(language == 1 ? "de" : "en", layout == 1 ? "dark" : "light");
    SntpResponder server(-30000);
    server.setDelay(900); // a slow time server: the start waits for it
    ProgramHarness p;
    if (!PrepareSynced(p, server, 1) || !OnScreen(p, language, layout) || !p.start())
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

// Pictures of a start whose time server answered the year 2100: the measurement's
// line that its times are the PC's own clock, and the clock's menu saying that the
// synchronisation failed (a picture of the whole screen: the menu is a window of its
// own).
bool RefusedShotsIn(const QString& folder, int language, int layout)
{
    const QString tag = QStringLiteral("%1-%2").arg(language == 1 ? "de" : "en", layout == 1 ? "dark" : "light");
    SntpResponder server(QDateTime(QDate(2100, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()
                         - QDateTime::currentMSecsSinceEpoch());
    ProgramHarness p;
    if (!PrepareSynced(p, server, 1) || !OnScreen(p, language, layout) || !p.start() || !p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }, 60000))
        return false;
    Pause(2000);
    // The measurement's event lines, as a click on its messages lists them.
    p.send(QStringLiteral("click InfoMessung 4 4"));
    p.waitForView([](const QJsonObject& v) { return !v.value("notice").isNull(); }, 10000);
    Pause(1000);
    if (QGuiApplication::primaryScreen())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(tag + QStringLiteral("-event-lines.png")));
    p.send(QStringLiteral("press Close"));
    p.waitForView([](const QJsonObject& v) { return v.value("notice").isNull(); }, 10000);
    const QJsonArray bar = p.view().value("boxes").toObject().value("IpInfo").toArray();
    if (bar.size() != 4)
        return false;
    p.send(QStringLiteral("click IpInfo %1 %2 right").arg(bar[2].toInt() - 20).arg(bar[3].toInt() / 2));
    Pause(1500);
    const bool shot = QGuiApplication::primaryScreen()
        && QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(tag + QStringLiteral("-sync-menu.png")));
    const QString caption = p.view().value("menu").toObject().value("items").toObject().value("pmTimeWeb").toObject().value("caption").toString();
    p.terminate();
    std::printf("%s: the start's line and the menu (%s): %s\n", qPrintable(tag), qPrintable(caption), shot ? "taken" : "NOT taken");
    std::fflush(stdout);
    return shot && caption == GetTextByIdLang(1766, language);
}

int Shots(const QString& folder)
{
    QDir().mkpath(folder);
    bool ok = true;
    for (int language : {2, 1})
        for (int layout : {1, 0})
            ok = (qEnvironmentVariableIsSet("PROGRAM_CLOCK_REFUSED_ONLY") || ShotsIn(folder, language, layout))
                && RefusedShotsIn(folder, language, layout) && ok;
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
    // Pictures of the whole screen need the display; the rest needs none.
    const bool shots = argc >= 3 && QByteArray(argv[1]) == "shots" && qEnvironmentVariableIsSet("DISPLAY");
    std::unique_ptr<QCoreApplication> app = shots ? std::make_unique<QGuiApplication>(argc, argv)
                                                  : std::make_unique<QCoreApplication>(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "program-clock table|steps|stops|servers|shots FOLDER [options]\n");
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
        else if (args[i] == QLatin1String("--after"))
            o.after = args[++i].toInt();
        else if (args[i] == QLatin1String("--stops")) {
            o.stops.clear();
            for (const QString& s : args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts))
                o.stops << s.toDouble();
        } else if (args[i] == QLatin1String("--steps")) {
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
    if (args[0] == QLatin1String("stops"))
        return Stops(o);
    if (args[0] == QLatin1String("servers"))
        return Servers();
    if (args[0] == QLatin1String("shots") && args.size() >= 2)
        return Shots(args[1]);
    std::fprintf(stderr, "program-clock table|steps|stops|servers|shots FOLDER [options]\n");
    return 2;
}
