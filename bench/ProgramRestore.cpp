// What the real program restores after a crash, case by case: each run measures with
// Orbalen on the virtual input (1 kHz bursts over the peak limit, so an event line
// comes every second),
// kills it (SIGKILL), prepares what the case needs, starts it again and restores the
// protocol through the restore dialog, then compares the restored protocol with what
// the killed measurement had stored.
//   program-restore cases
//       one row per case: a user folder that is a file (start by hand, automatic
//       start), a user folder on a full disk (automatic start; needs root), a header
//       backup whose version byte is damaged, a kill while the end window is open, a
//       partial restore of value backups damaged before their end
//   program-restore faults
//       a measurement killed, then a second fault before its restore: a kill after
//       each rename of the move aside, a read-only data folder across a session end,
//       a full data disk at the start, an owner file damaged or refused, three
//       crashes held aside; per case what the crash left, what was offered and
//       restored, and the crashed set's files deleted
//   program-restore shots FOLDER
//       under an X display with a window manager: the restore offer of backups that
//       could not be archived and of a measurement whose protocol was saved, the save
//       dialog it opens and what it says after, and the notice of an automatic start
//       that moved such backups aside; the first of three offers, the offer from a
//       read-only data folder, and the notices of an automatic start on a read-only
//       data folder, with archives waiting for their restore, and on a full data
//       disk; in both languages and both layouts (PROGRAM_RESTORE_FAULTS_ONLY: only
//       the pictures of the second faults)

#include "ProgramRestoreFaults.h"
#include "support/BackupRecords.h"
#include "support/ProgramHarness.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "support/ToneWav.h"
#include "support/WaitUntil.h"

#include "foundation/BackupFiles.h"
#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Lets the harness's events run for ms.
void Pause(int ms)
{
    WaitUntil([] { return false; }, ms, 50);
}

bool Fail(const ProgramHarness& p, const char* what)
{
    std::fprintf(stderr, "program-restore: %s\n%s\n", what, qPrintable(const_cast<ProgramHarness&>(p).log()));
    return false;
}

// The event lines the window shows, oldest first, without their times.
QStringList Events(const QJsonObject& view)
{
    QStringList events;
    for (const QJsonValue& line : view.value("panels").toObject().value("messages").toArray())
        events.prepend(line.toString().section(QStringLiteral(": "), 1, -1));
    return events;
}

// What a killed measurement left: its values as the newer value backup holds them,
// and its event lines as the window last showed them.
struct Left {
    QByteArray values;
    QStringList events;
};

// Measures for the seconds given (automatic start) and kills the program.
bool MeasureAndKill(ProgramHarness& p, int seconds, Left& left)
{
    if (!p.prepareAutomaticMeasurement() || !p.plantCalibratedDefaults(140.0))
        return false;
    // Bursts over the peak limit (137 dB with full scale at 140 dB), one second on and
    // one off: an event line every second.
    const QString bursts = QDir(p.home()).filePath(QStringLiteral("bursts.wav"));
    if (!WriteToneSteps(bursts, {{-3.0, 1.0}, {-60.0, 1.0}}))
        return false;
    p.setVirtualInput(QStringLiteral("wav:") + bursts);
    if (!p.start() || !p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }, 60000))
        return Fail(p, "the measurement did not start");
    Pause(seconds * 1000);
    const QJsonObject seen = p.readView().value_or(QJsonObject());
    p.process().kill();
    p.waitForExit();
    left.values = NewerRecords(p.dataFolder(), BackupValueName, TSaveIT6::kSize);
    left.events = Events(seen);
    return true;
}

// The start by hand after the crash: "Restore Backup", the file typed into the save
// dialog, "Save" (and "Yes" when it asks to replace a file). Returns what the program
// said, or an empty text.
QString RestoreThroughTheDialog(ProgramHarness& p, const QString& file, QString* info = nullptr)
{
    if (!p.answerDialog(QStringLiteral("Restore Backup"), 60000))
        return {};
    if (info)
        *info = p.view().value("dialog").toObject().value("placed").toObject().value("pbInfo").toObject().value("text").toString();
    const bool asked = p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("title").toString() == QStringLiteral("Choose where to save the restored report");
    });
    if (!asked)
        return {};
    const int before = p.log().size();
    p.send(QStringLiteral("type fileNameEdit ") + file);
    p.answerDialog(QStringLiteral("Save"));
    if (QFileInfo::exists(file))
        p.answerDialog(QStringLiteral("Yes"));
    const QString header = QStringLiteral("message Orbalen - Restore Log | ");
    if (!p.waitForLog(header))
        return {};
    QString said = p.log().mid(before);
    said = said.mid(said.indexOf(header) + header.size());
    // The message's own line breaks are "\r\n"; the log's next line follows a bare "\n".
    for (qsizetype i = 0; i < said.size(); ++i)
        if (said[i] == QLatin1Char('\n') && (i == 0 || said[i - 1] != QLatin1Char('\r')))
            return said.left(i).trimmed();
    return said.trimmed();
}

// Where a restore beside the program's folders goes.
QString RestoredFile(const ProgramHarness& p)
{
    return QDir(p.home()).filePath(QStringLiteral("restored.obm"));
}

// The restore through the dialog into RestoredFile; the program ends after it.
// Returns what the program said, or an empty text.
QString RestoreAside(ProgramHarness& p, QString* info = nullptr)
{
    const QString said = RestoreThroughTheDialog(p, RestoredFile(p), info);
    p.terminate();
    return said;
}

// The restored protocol against what the killed measurement left.
QString Compare(const QString& file, const Left& left)
{
    TDaten d;
    if (d.file().LoadFromFile(file, TDatenFile::kLoadFull) != TDatenFile::kLoadOk)
        return QStringLiteral("the restored protocol does not load");
    int events = 0;
    for (int i = 0; i < d.lists().GetSmsCount() && i < left.events.size(); ++i)
        events += d.lists().GetSms(i).meldung == left.events[i] ? 1 : 0;
    const bool values = StoredValueBytes(d) == left.values;
    return QStringLiteral("%1 of %2 values%3, %4 of %5 event lines")
        .arg(d.lists().GetWerteAnzahl())
        .arg(left.values.size() / TSaveIT6::kSize)
        .arg(values ? QStringLiteral(" byte-identical") : QStringLiteral(" DIFFERENT"))
        .arg(events)
        .arg(left.events.size());
}

void Row(const QString& what, const QString& left, const QString& start, const QString& restored)
{
    std::printf("| %s | %s | %s | %s |\n", qPrintable(what), qPrintable(left), qPrintable(start), qPrintable(restored));
    std::fflush(stdout);
}

QString LeftText(const Left& left)
{
    return QStringLiteral("%1 values, %2 event lines").arg(left.values.size() / TSaveIT6::kSize).arg(left.events.size());
}

// The next start is by hand, as after a crash the operator starts the program.
bool StartByHandNext(ProgramHarness& p)
{
    p.settings().load();
    p.settings().writeBool(QStringLiteral("AutoStart"), false);
    return p.flushSettings() && p.start();
}

// The user folder cannot take the archive; started by hand or automatically.
bool UnarchivableCase(bool automatic, bool fullDisk)
{
    ProgramHarness p;
    Left left;
    if (!MeasureAndKill(p, 40, left))
        return false;
    SmallDisk disk;
    if (fullDisk) {
        const QString why = disk.mount(p.userFolder(), 12 * 1024 * 1024);
        if (!why.isEmpty()) {
            Row(QStringLiteral("user folder on a full disk"), LeftText(left), QStringLiteral("skipped: ") + why, QString());
            return true;
        }
        QDir().mkpath(QDir(p.userFolder()).filePath(QStringLiteral("OB_PRESETS")));
        disk.fill();
    } else {
        QDir().mkpath(QDir(p.userFolder()).filePath(QStringLiteral("OB_PRESETS")));
        QDir(p.userFolder()).removeRecursively();
        WriteFileBytes(p.userFolder(), "a file where the user folder should be");
    }
    const QString what = QStringLiteral("user folder %1, %2").arg(fullDisk ? "on a full 12-MB disk" : "a file")
                             .arg(automatic ? "automatic start" : "start by hand");
    QString start;
    if (automatic) {
        if (!p.start() || !p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }, 60000))
            return Fail(p, "the automatic start did not measure");
        Pause(5000);
        const QStringList told = Events(p.readView().value_or(QJsonObject()));
        const bool said = std::any_of(told.begin(), told.end(), [](const QString& l) {
            return l.contains(QStringLiteral("could not be archived"));
        });
        p.terminate();
        const QByteArray held = NewerRecords(p.dataFolder(), [](int n) { return BackupHeldPrefix(1) + BackupValueName(n); },
            TSaveIT6::kSize);
        start = QStringLiteral("measured, the set moved aside whole (%1 values as Held1_*), %2; ")
                    .arg(held == left.values ? QStringLiteral("%1").arg(held.size() / TSaveIT6::kSize) : QStringLiteral("NOT"))
                    .arg(said ? QStringLiteral("told among its messages") : QStringLiteral("NOT told"));
        // Room again for the next start, by hand.
        if (fullDisk)
            disk.release();
        else
            QFile::remove(p.userFolder());
    }
    if (!StartByHandNext(p))
        return Fail(p, "the start after the crash failed");
    QString info;
    const QString said = RestoreAside(p, &info);
    if (said.isEmpty())
        return Fail(p, "no restore");
    if (automatic)
        start += QStringLiteral("the next start by hand archived it and offered it");
    else
        start = QStringLiteral("offered where it lies: \"") + info.left(info.indexOf(QStringLiteral(". They stay"))).simplified()
            + QStringLiteral("\"");
    Row(what, LeftText(left), start, Compare(RestoredFile(p), left));
    return true;
}

// The newer header backup's version byte damaged (0x0D to 0x05).
bool VersionByteCase()
{
    ProgramHarness p;
    Left left;
    if (!MeasureAndKill(p, 20, left))
        return false;
    QString newer;
    qint64 newest = -1;
    for (int n : {1, 2}) {
        const QString f = QDir(p.dataFolder()).filePath(BackupHeaderName(n));
        const qint64 at = QFileInfo(f).lastModified().toMSecsSinceEpoch();
        if (at >= newest) {
            newest = at;
            newer = f;
        }
    }
    QByteArray image = ReadFileBytes(newer);
    image[0] = '\x05';
    WriteFileBytes(newer, image);
    if (!StartByHandNext(p))
        return false;
    const QString said = RestoreAside(p);
    if (said.isEmpty())
        return Fail(p, "no restore");
    Row(QStringLiteral("the newer header backup's version byte 0x0D -> 0x05"), LeftText(left),
        QStringLiteral("the other header copy taken; says: \"%1\"").arg(said.simplified().left(160)), Compare(RestoredFile(p), left));
    return true;
}

// Killed while the end window is open.
bool EndWindowCase()
{
    ProgramHarness p;
    p.prepareMeasurementSettings();
    p.settings().writeBool(QStringLiteral("offErinnern"), false);
    p.flushSettings();
    p.plantCalibratedDefaults();
    p.environment().insert(QStringLiteral("ORBALEN_TEST_DIALOGS"), QStringLiteral("1"));
    if (!p.start() || !p.startByHand())
        return Fail(p, "no start by hand");
    p.waitForView([](const QJsonObject& v) { return v.value("graph").toObject().value("values").toInt() >= 6; }, 60000);
    p.clickTopBar(QStringLiteral("stop"));
    p.answerDialog(QStringLiteral("End Measurement"));
    if (!p.waitForView([](const QJsonObject& v) {
            return !ProgramHarness::windowIn(v, QStringLiteral("End of Measurement")).isEmpty();
        }))
        return Fail(p, "no end window");
    const QStringList made = QDir(p.protocolsFolder()).entryList({QStringLiteral("*.obm")}, QDir::Files);
    if (made.size() != 1)
        return Fail(p, "no saved protocol");
    const QString saved = QDir(p.protocolsFolder()).filePath(made[0]);
    p.process().kill();
    p.waitForExit();
    const QByteArray savedBytes = ReadFileBytes(saved);
    TDaten stopped;
    stopped.file().LoadFromFile(saved, TDatenFile::kLoadFull);
    Left left{NewerRecords(p.dataFolder(), BackupValueName, TSaveIT6::kSize), {}};
    p.environment().remove(QStringLiteral("ORBALEN_TEST_DIALOGS"));
    if (!p.start())
        return false;
    QString info;
    const QString said = RestoreThroughTheDialog(p, saved, &info);
    p.terminate();
    const bool untouched = ReadFileBytes(saved) == savedBytes;
    Row(QStringLiteral("kill -9 with the end window open (protocol saved, %1 values)").arg(stopped.lists().GetWerteAnzahl()),
        QStringLiteral("backups: %1 values%2").arg(left.values.size() / TSaveIT6::kSize)
            .arg(left.values == StoredValueBytes(stopped) ? QStringLiteral(", the saved protocol's own") : QStringLiteral(", NOT the saved protocol's")),
        QStringLiteral("the offer says \"%1\"; restored onto the saved protocol's name: \"%2\"")
            .arg(info.mid(info.indexOf(QStringLiteral("The report of this measurement"))).simplified(), said.simplified()),
        untouched ? QStringLiteral("the saved protocol untouched (%1 values)").arg(stopped.lists().GetWerteAnzahl())
                  : QStringLiteral("the saved protocol CHANGED"));
    return true;
}

// Both value backups damaged before their last record: the last 16 bytes of one value
// and everything behind it written over.
bool PartialCase()
{
    ProgramHarness p;
    Left left;
    if (!MeasureAndKill(p, 40, left))
        return false;
    const qint64 records = left.values.size() / TSaveIT6::kSize;
    const qint64 from = (records - 8) * TSaveIT6::kSize - 16;
    for (int n : {1, 2}) {
        const QString f = QDir(p.dataFolder()).filePath(BackupValueName(n));
        QByteArray bytes = ReadFileBytes(f);
        if (bytes.size() > from)
            bytes.replace(from, bytes.size() - from, QByteArray(bytes.size() - from, '\x80'));
        WriteFileBytes(f, bytes);
    }
    if (!StartByHandNext(p))
        return false;
    const QString said = RestoreAside(p);
    TDaten d;
    if (said.isEmpty() || d.file().LoadFromFile(RestoredFile(p), TDatenFile::kLoadFull) != TDatenFile::kLoadOk)
        return Fail(p, "no restore");
    double highest = 0;
    for (int i = 0; i < d.lists().GetWerteAnzahl(); ++i)
        highest = std::max(highest, d.lists().GetWert(i).leq);
    // The measurement's own event lines come first, as many as it logged.
    TDateTime lastEvent = 0;
    QString missing;
    for (int i = 0; i < d.lists().GetSmsCount(); ++i) {
        const TSMS m = d.lists().GetSms(i);
        if (i < left.events.size() && m.meldung == left.events[i])
            lastEvent = std::max(lastEvent, m.zeitpunkt);
        if (m.meldung.contains(QStringLiteral("stored values the last")))
            missing = m.meldung;
    }
    const TMaxInfo max = d.run().GetMaxData();
    double peak = 0;
    for (int i = 0; i < d.lists().GetWerteAnzahl(); ++i)
        peak = std::max(peak, d.lists().GetWert(i).Peak);
    Row(QStringLiteral("both value backups written over from 16 bytes before the end of value %1").arg(records - 8),
        LeftText(left),
        QStringLiteral("restored in part: \"%1\"").arg(missing),
        QStringLiteral("%1 values (the one written over not taken); LEQ of the whole %2 dB with the missing span named; "
                       "highest Leq %3 dB, LCpeak maximum %4 dB = highest restored %5 dB; end %6, last event %7 (%8)")
            .arg(d.lists().GetWerteAnzahl())
            .arg(d.run().GetLeqFull(), 0, 'f', 1)
            .arg(highest, 0, 'f', 1)
            .arg(max.maxPeakVal, 0, 'f', 1)
            .arg(peak, 0, 'f', 1)
            .arg(TimeText(d.run().GetStopTime()), TimeText(lastEvent))
            .arg(d.run().GetStopTime() >= lastEvent ? QStringLiteral("not before it") : QStringLiteral("BEFORE IT")));
    return true;
}

int Cases()
{
    std::printf("| case | the crash left | the next start | restored |\n|---|---|---|---|\n");
    bool ok = UnarchivableCase(false, false);
    ok = UnarchivableCase(true, false) && ok;
    ok = UnarchivableCase(true, true) && ok;
    ok = VersionByteCase() && ok;
    ok = EndWindowCase() && ok;
    ok = PartialCase() && ok;
    return ok ? 0 : 1;
}

// A crashed measurement's set in the data folder, its protocol saved or not.
bool PlantSet(ProgramHarness& p, bool saved)
{
    TDaten m;
    if (m.file().LoadFromFile(QDir(p.dataFolder()).filePath(QStringLiteral("Default.obm")), TDatenFile::kLoadHeaderQuiet)
        != TDatenFile::kLoadOk)
        return false;
    const TDateTime start = NowLocal() - 0.05;
    m.run().SetStartTime(start);
    m.eventTexts().SetVeranstaltung(QStringLiteral("Open Air am See"));
    m.eventTexts().SetLocationText(QStringLiteral("Stage 2"));
    const QString protocol = QDir(p.protocolsFolder()).filePath(QStringLiteral("2026-07-04_20-00-00.obm"));
    m.techTexts().SetSaveName(protocol);
    if (!m.backup().StartMessung(p.dataFolder()))
        return false;
    for (int i = 0; i < 30; ++i) {
        m.lists().AddWert(PlantedValue(i, start));
        m.backup().SecSave(true);
    }
    if (saved) {
        QDir().mkpath(p.protocolsFolder());
        if (!m.file().SaveToFile(protocol))
            return false;
    }
    p.settings().writeInteger(QStringLiteral("Messung"), saved ? 2 : 1);
    p.settings().writeBool(QStringLiteral("Laeuft"), !saved);
    return p.flushSettings();
}

bool ShotsIn(const QString& folder, int language, int layout)
{
    const QString tag = QStringLiteral("%1-%2").arg(language == 1 ? "de" : "en", layout == 1 ? "dark" : "light");
    const QString restoreButton = GetTextByIdLang(813, language);
    bool ok = true;
    for (const bool saved : {false, true}) {
        ProgramHarness p;
        p.prepareMeasurementSettings();
        p.plantCalibratedDefaults();
        if (!PlantSet(p, saved))
            return false;
        if (!saved) {
            QDir().mkpath(QFileInfo(p.userFolder()).path());
            WriteFileBytes(p.userFolder(), "a file where the user folder should be");
        }
        p.showOnDisplay(language, layout);
        p.environment().insert(QStringLiteral("ORBALEN_TEST_DIALOGS"), QStringLiteral("1"));
        p.flushSettings();
        const QString name = tag + (saved ? QStringLiteral("-saved") : QStringLiteral("-kept"));
        if (!p.start() || !p.waitForView([&](const QJsonObject& v) {
                return v.value("dialog").toObject().value("buttons").toArray().contains(QJsonValue(restoreButton));
            }, 60000)) {
            ok = Fail(p, "no restore offer");
            continue;
        }
        Pause(1500);
        const QString offer = QDir(folder).filePath(name + QStringLiteral("-offer.png"));
        p.sendDone(QStringLiteral("grab dialog ") + offer);
        const QString info = p.view().value("dialog").toObject().value("placed").toObject().value("pbInfo").toObject().value("text").toString();
        std::printf("%s: the offer says:\n%s\n\n", qPrintable(name), qPrintable(info));
        p.send(QStringLiteral("press ") + restoreButton);
        p.waitForView([&](const QJsonObject& v) { return v.value("dialog").toObject().value("title").toString() == GetTextByIdLang(1330, language); });
        Pause(1000);
        p.sendDone(QStringLiteral("grab dialog ") + QDir(folder).filePath(name + QStringLiteral("-save.png")));
        std::printf("%s: the save dialog proposes %s\n", qPrintable(name),
                    qPrintable(p.view().value("dialog").toObject().value("edits").toObject().value("fileNameEdit").toString()));
        const QString target = saved ? QDir(p.protocolsFolder()).filePath(QStringLiteral("2026-07-04_20-00-00.obm"))
                                     : RestoredFile(p);
        p.send(QStringLiteral("type fileNameEdit ") + target);
        p.answerDialog(language == 1 ? QStringLiteral("Speichern") : QStringLiteral("Save"));
        if (saved)
            p.answerDialog(language == 1 ? QStringLiteral("Ja") : QStringLiteral("Yes"));
        p.waitForView([&](const QJsonObject& v) { return v.value("dialog").toObject().value("title").toString() == GetTextByIdLang(812, language); });
        Pause(1000);
        p.sendDone(QStringLiteral("grab dialog ") + QDir(folder).filePath(name + QStringLiteral("-said.png")));
        std::printf("%s: then: %s\n\n", qPrintable(name), qPrintable(p.view().value("dialog").toObject().value("text").toString()));
        p.terminate();
    }
    return ok;
}

// An automatic start while the set cannot be archived: the measurement moves it aside
// and says so in a notice and its event lines.
bool HeldShotIn(const QString& folder, int language, int layout)
{
    const QString tag = QStringLiteral("%1-%2").arg(language == 1 ? "de" : "en", layout == 1 ? "dark" : "light");
    ProgramHarness p;
    if (!p.prepareAutomaticMeasurement() || !PlantSet(p, false))
        return false;
    QDir().mkpath(QFileInfo(p.userFolder()).path());
    WriteFileBytes(p.userFolder(), "a file where the user folder should be");
    p.showOnDisplay(language, layout);
    p.flushSettings();
    const QString held = GetTextByIdLang(1792, language).left(30);
    const bool told = p.start() && p.waitForView([&](const QJsonObject& v) {
        return v.value("measuring").toBool() && v.value("notice").toObject().value("text").toString().contains(held);
    }, 60000);
    Pause(1500);
    // The notice is a window of its own beside the main window: the whole screen.
    if (QGuiApplication::primaryScreen())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(tag + QStringLiteral("-held-notice.png")));
    std::printf("%s: the automatic start says: %s\n\n", qPrintable(tag),
                qPrintable(p.view().value("notice").toObject().value("text").toString()));
    p.terminate();
    return told || Fail(p, "the hold was not told");
}

int Shots(const QString& folder)
{
    QDir().mkpath(folder);
    bool ok = true;
    for (int language : {2, 1})
        for (int layout : {1, 0})
            ok = (qEnvironmentVariableIsSet("PROGRAM_RESTORE_FAULTS_ONLY")
                     || ((qEnvironmentVariableIsSet("PROGRAM_RESTORE_HELD_ONLY") || ShotsIn(folder, language, layout))
                         && HeldShotIn(folder, language, layout)))
                && FaultShotsIn(folder, language, layout) && ok;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Pictures of the whole screen need the display; the cases need none.
    const bool shots = argc >= 3 && QByteArray(argv[1]) == "shots" && qEnvironmentVariableIsSet("DISPLAY");
    std::unique_ptr<QCoreApplication> app = shots ? std::make_unique<QGuiApplication>(argc, argv)
                                                  : std::make_unique<QCoreApplication>(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    SetCurrentLanguage(kLangEnglish);
    if (!args.isEmpty() && args[0] == QLatin1String("cases"))
        return Cases();
    if (!args.isEmpty() && args[0] == QLatin1String("faults"))
        return SecondFaults();
    if (args.size() >= 2 && args[0] == QLatin1String("shots"))
        return Shots(args[1]);
    std::fprintf(stderr, "program-restore cases|faults|shots FOLDER\n");
    return 2;
}
