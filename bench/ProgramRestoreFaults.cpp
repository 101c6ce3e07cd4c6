#include "ProgramRestoreFaults.h"

#include "support/BackupRecords.h"
#include "support/ProgramHarness.h"
#include "support/RestoreSteps.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "support/ToneWav.h"
#include "support/WaitUntil.h"

#include "foundation/BackupFiles.h"
#include "foundation/TDaten.h"
#include "foundation/DateTime.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "platform/base/LittleEndian.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QMultiMap>

#include <cstdio>
#include <functional>

#include <sys/stat.h>

namespace {

void Wait(int ms)
{
    WaitUntil([] { return false; }, ms, 50);
}

QString Restored(const ProgramHarness& p, int n = 1)
{
    return QDir(p.home()).filePath(QStringLiteral("restored%1.obm").arg(n));
}

bool Say(ProgramHarness& p, const char* what)
{
    std::fprintf(stderr, "program-restore faults: %s\n%s\n", what, qPrintable(p.log()));
    return false;
}

// The program measures with the virtual input playing bursts over the peak limit (an
// event line every second) on a fixed grid of one-minute blocks, started automatically.
bool PrepareMeasurement(ProgramHarness& p)
{
    if (!p.prepareAutomaticMeasurement() || !p.plantCalibratedDefaults(140.0))
        return false;
    TOBPreset minuteBlocks = TOBPresetHandler::DinPreset();
    minuteBlocks.offCheck = false;
    minuteBlocks.endDirect = true;
    minuteBlocks.messungen[0].Dauer = 60;
    const QString bursts = QDir(p.home()).filePath(QStringLiteral("bursts.wav"));
    if (!p.setCurrentRegulation(minuteBlocks) || !WriteToneSteps(bursts, {{-3.0, 1.0}, {-60.0, 1.0}}))
        return false;
    p.setVirtualInput(QStringLiteral("wav:") + bursts);
    return true;
}

bool Measuring(ProgramHarness& p)
{
    return p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }, 60000);
}

bool SetAutoStart(ProgramHarness& p, bool on)
{
    p.settings().load();
    p.settings().writeBool(QStringLiteral("AutoStart"), on);
    return p.flushSettings();
}

// Killed dead after the seconds given; what the crash left in the data folder.
CrashLeft KillAfter(ProgramHarness& p, int seconds)
{
    Wait(seconds * 1000);
    p.process().kill();
    p.waitForExit();
    return LeftOf(SetFiles(p.dataFolder()));
}

void Plant(const ProgramHarness& p, const BackupFileSet& files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        WriteFileBytes(QDir(p.dataFolder()).filePath(it.key()), it.value());
}

bool BlockUserFolder(const ProgramHarness& p)
{
    QDir(p.userFolder()).removeRecursively();
    QDir().mkpath(QFileInfo(p.userFolder()).path());
    return WriteFileBytes(p.userFolder(), "a file where the user folder should be");
}

// The archive folder that holds the set byte for byte; empty when none does.
QString ArchiveHolding(const ProgramHarness& p, const BackupFileSet& files)
{
    QDirIterator it(p.userFolder(), {QStringLiteral("Backup_*")}, QDir::Dirs);
    while (it.hasNext()) {
        const QString folder = it.next();
        if (SetFiles(folder) == files)
            return folder;
    }
    return {};
}

// The files of the crashed set found nowhere in the program's folders byte for byte.
int Deleted(const ProgramHarness& p, const BackupFileSet& files)
{
    QMultiMap<QString, QByteArray> found;
    QDirIterator it(p.home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        for (const QString& name : BackupSetNames())
            if (QFileInfo(file).fileName().endsWith(name, Qt::CaseInsensitive))
                found.insert(name.toLower(), ReadFileBytes(file));
    }
    int deleted = 0;
    for (auto f = files.cbegin(); f != files.cend(); ++f)
        deleted += found.values(f.key().toLower()).contains(f.value()) ? 0 : 1;
    return deleted;
}

QString Counts(const CrashLeft& left)
{
    return QStringLiteral("%1 values, %2 lines").arg(left.values.size() / TSaveIT6::kSize).arg(left.lines.size());
}

// What the restored protocol holds of what the crash left.
QString RestoredCounts(const QString& file, const CrashLeft& left)
{
    TDaten d;
    if (d.file().LoadFromFile(file, TDatenFile::kLoadFull) != TDatenFile::kLoadOk)
        return QStringLiteral("NOTHING (no protocol)");
    int lines = 0;
    for (int i = 0; i < left.lines.size() && i < d.lists().GetSmsCount(); ++i)
        lines += d.lists().GetSms(i) == left.lines[i] ? 1 : 0;
    return QStringLiteral("%1 of %2 values%3, %4 of %5 lines")
        .arg(d.lists().GetWerteAnzahl())
        .arg(left.values.size() / TSaveIT6::kSize)
        .arg(StoredValueBytes(d) == left.values ? QStringLiteral(" byte-identical") : QStringLiteral(" DIFFERENT"))
        .arg(lines)
        .arg(left.lines.size());
}

void Row(const QString& what, const CrashLeft& left, const QString& offered, const QString& restored, int deleted)
{
    std::printf("| %s | %s | %s | %s | %d |\n", qPrintable(what), qPrintable(Counts(left)), qPrintable(offered),
        qPrintable(restored), deleted);
    std::fflush(stdout);
}

// The start by hand restores the set offered into restored file n; what the offer was.
QString RestoreOffered(ProgramHarness& p, const CrashLeft& left, int n = 1)
{
    const bool restored = RestoreThroughTheStartDialog(p, Restored(p, n))
        && WaitUntil([&] { return QFileInfo::exists(Restored(p, n)); }, 30000, 50);
    // A restore changes no file of the set: where it lies now is where it was offered.
    const QString archive = ArchiveHolding(p, left.files);
    const QString from = archive.isEmpty() ? QStringLiteral("from where it lies") : QFileInfo(archive).fileName();
    const CrashLeft offered = LeftOf(archive.isEmpty() ? SetFiles(p.dataFolder()) : SetFiles(archive));
    return restored ? Counts(offered) + QStringLiteral(" (") + from + QLatin1Char(')') : QStringLiteral("NOT offered");
}

// A kill after rename k of the move aside, an automatic start, then a start by hand.
bool RenameKill(const CrashLeft& crash, int k)
{
    ProgramHarness p;
    if (!PrepareMeasurement(p))
        return false;
    Plant(p, crash.files);
    BlockUserFolder(p);
    p.environment().insert(QStringLiteral("ORBALEN_TEST_RENAME_KILL_AFTER"), QString::number(k));
    if (!p.start() || !p.waitForExit(60000))
        return Say(p, "no kill at the rename");
    const int exit = p.exitCode();
    p.environment().remove(QStringLiteral("ORBALEN_TEST_RENAME_KILL_AFTER"));
    if (!p.start() || !Measuring(p) || !p.waitForBackedUpValues(2))
        return Say(p, "the automatic start after the kill did not measure");
    p.terminate();
    QFile::remove(p.userFolder());
    if (!SetAutoStart(p, false) || !p.start())
        return false;
    const QString offered = RestoreOffered(p, crash);
    p.terminate();
    Row(QStringLiteral("killed (exit %1) after rename %2 of %3 of the move aside; an automatic start; by hand")
            .arg(exit).arg(k).arg(crash.files.size()),
        crash, offered, RestoredCounts(Restored(p), crash), Deleted(p, crash.files));
    return true;
}

// The data folder read-only for the program at an automatic start and its session
// end, at a start by hand (declined), then writable at an automatic start; restored
// at the next start by hand.
bool ReadOnlyDataFolder(const CrashLeft& crash)
{
    ProgramHarness p;
    if (!PrepareMeasurement(p))
        return false;
    Plant(p, crash.files);
    const QByteArray folder = QFile::encodeName(p.dataFolder());
    if (!p.runAsUnprivilegedUser() || ::chmod(folder.constData(), 0555) != 0)
        return Say(p, "no unprivileged run");
    if (!p.start() || !Measuring(p))
        return Say(p, "no automatic start on the read-only folder");
    Wait(5000);
    p.terminate();
    SetAutoStart(p, false);
    p.runAsUnprivilegedUser();
    if (!p.start() || !p.answerDialog(QStringLiteral("Cancel Restore"), 60000))
        return Say(p, "not offered where it lies");
    Wait(1000);
    p.terminate();
    ::chmod(folder.constData(), 0755);
    SetAutoStart(p, true);
    p.runAsUnprivilegedUser();
    if (!p.start() || !Measuring(p))
        return false;
    Wait(5000);
    p.terminate();
    SetAutoStart(p, false);
    p.runAsUnprivilegedUser();
    if (!p.start())
        return false;
    const QString offered = RestoreOffered(p, crash);
    p.terminate();
    Row(QStringLiteral("data folder read-only at an automatic start, its session end, a start by hand (declined); "
                       "writable at the next automatic start; by hand"),
        crash, offered, RestoredCounts(Restored(p), crash), Deleted(p, crash.files));
    return true;
}

// The data disk full at the automatic start, room after 11 s, killed after 30 s.
bool FullDataDisk()
{
    ProgramHarness p;
    if (!PrepareMeasurement(p))
        return false;
    const QByteArray defaults = ReadFileBytes(QDir(p.dataFolder()).filePath(QStringLiteral("Default.obm")));
    SmallDisk disk;
    const QString why = disk.mount(p.dataFolder(), 4 * 1024 * 1024);
    if (!why.isEmpty()) {
        std::printf("| data disk full at the start | skipped: %s | | | |\n", qPrintable(why));
        return true;
    }
    WriteFileBytes(QDir(p.dataFolder()).filePath(QStringLiteral("Default.obm")), defaults);
    disk.fill();
    if (!p.start() || !Measuring(p))
        return Say(p, "no start on the full disk");
    Wait(11000);
    disk.release();
    const CrashLeft crash = KillAfter(p, 19);
    if (!SetAutoStart(p, false) || !p.start())
        return false;
    const QString offered = RestoreOffered(p, crash);
    p.terminate();
    Row(QStringLiteral("data disk full at the automatic start, room after 11 s, killed after 30 s"), crash, offered,
        RestoredCounts(Restored(p), crash), Deleted(p, crash.files));
    return true;
}

// The owner file of the event lines damaged, or a header copy naming another measurement.
bool DamagedOwner(const CrashLeft& original, const QString& what, const std::function<void(const QString&)>& damage)
{
    ProgramHarness p;
    if (!PrepareMeasurement(p) || !SetAutoStart(p, false))
        return false;
    Plant(p, original.files);
    damage(p.dataFolder());
    const CrashLeft crash = LeftOf(SetFiles(p.dataFolder()));
    if (!p.start())
        return false;
    const QString offered = RestoreOffered(p, crash);
    p.terminate();
    Row(what, crash, offered, RestoredCounts(Restored(p), crash), Deleted(p, crash.files));
    return true;
}

// The owner file cannot be written at the start for 12 s (a folder stands in its place).
bool OwnerRefused()
{
    ProgramHarness p;
    if (!PrepareMeasurement(p))
        return false;
    const QString owner = QDir(p.dataFolder()).filePath(BackupOwnerName());
    QDir().mkpath(owner);
    if (!p.start() || !Measuring(p))
        return false;
    Wait(12000);
    QDir().rmdir(owner);
    const CrashLeft crash = KillAfter(p, 18);
    if (!SetAutoStart(p, false) || !p.start())
        return false;
    const QString offered = RestoreOffered(p, crash);
    p.terminate();
    Row(QStringLiteral("owner file refused for 12 s at the start, killed after 30 s"), crash, offered,
        RestoredCounts(Restored(p), crash), Deleted(p, crash.files));
    return true;
}

// Three crashes in a row while the user folder takes no archive: each automatic start
// holds the crashed set aside; a start by hand offers all three.
bool ThreeHeld(const CrashLeft& first)
{
    ProgramHarness p;
    if (!PrepareMeasurement(p))
        return false;
    Plant(p, first.files);
    BlockUserFolder(p);
    QList<CrashLeft> crashed{first};
    for (int run = 1; run <= 3; ++run) {
        if (!p.start() || !Measuring(p))
            return Say(p, "no automatic start");
        if (run < 3) {
            crashed << KillAfter(p, 12);
        } else {
            Wait(5000);
            p.terminate();
        }
    }
    QFile::remove(p.userFolder());
    if (!SetAutoStart(p, false) || !p.start())
        return false;
    QStringList offers;
    for (int n = 1; n <= 3; ++n) {
        const CrashLeft& crash = crashed[3 - n];
        const bool offered = p.waitForView([&](const QJsonObject& v) {
            return v.value("dialog").toObject().value("placed").toObject().value("pbInfo").toObject().value("text")
                .toString().contains(QStringLiteral("Interrupted measurement %1 of 3").arg(n));
        }, 60000);
        offers << (offered ? RestoreOffered(p, crash, n) : QStringLiteral("NOT offered"));
    }
    p.terminate();
    for (int n = 1; n <= 3; ++n) {
        const CrashLeft& crash = crashed[3 - n];
        Row(QStringLiteral("three crashes held aside as Held1_* to Held3_*; by hand: offer %1 of 3 (Held%2_*)").arg(n).arg(4 - n),
            crash, offers[n - 1], RestoredCounts(Restored(p, n), crash), Deleted(p, crash.files));
    }
    return true;
}

} // namespace

int SecondFaults()
{
    // One crash of a measurement with two blocks, event lines and values: the set each
    // case that begins from a crash starts with.
    CrashLeft crash;
    {
        ProgramHarness p;
        if (!PrepareMeasurement(p) || !p.start() || !Measuring(p)) {
            Say(p, "the measurement did not start");
            return 1;
        }
        crash = KillAfter(p, 130);
    }
    std::printf("| case | the crash left | offered | restored | files deleted |\n|---|---|---|---|---|\n");
    bool ok = true;
    for (int k = 1; k <= crash.files.size(); ++k)
        ok = RenameKill(crash, k) && ok;
    ok = ReadOnlyDataFolder(crash) && ok;
    ok = FullDataDisk() && ok;
    const auto replaceOwner = [](const QByteArray& bytes) {
        return [bytes](const QString& folder) { WriteFileBytes(QDir(folder).filePath(BackupOwnerName()), bytes); };
    };
    ok = DamagedOwner(crash, QStringLiteral("owner file of zeros"), replaceOwner(QByteArray(16, '\0'))) && ok;
    ok = DamagedOwner(crash, QStringLiteral("owner file of random bytes"),
             replaceOwner(QByteArray::fromHex("5be1c0a09e77d3014f26b8aa0c3d9e11"))) && ok;
    ok = DamagedOwner(crash, QStringLiteral("owner file cut to 8 bytes"),
             replaceOwner(crash.files.value(BackupOwnerName()).left(8))) && ok;
    ok = DamagedOwner(crash, QStringLiteral("a header copy names another measurement"), [](const QString& folder) {
        const QString header = QDir(folder).filePath(BackupHeaderName(2));
        QByteArray image = ReadFileBytes(header);
        image[TDatenBackupSet::kMeasurementIdOffset] = static_cast<char>(~image[TDatenBackupSet::kMeasurementIdOffset]);
        WriteFileBytes(header, image);
    }) && ok;
    ok = OwnerRefused() && ok;
    ok = ThreeHeld(crash) && ok;
    return ok ? 0 : 1;
}

namespace {

// A crashed measurement's set in the data folder; with earlierLines, its message
// backups also hold two lines of an earlier measurement and its owner file is gone.
void PlantShotSet(ProgramHarness& p, const QString& event, bool earlierLines)
{
    TDaten m;
    m.file().LoadFromFile(QDir(p.dataFolder()).filePath(QStringLiteral("Default.obm")), TDatenFile::kLoadHeaderQuiet);
    m.eventTexts().SetVeranstaltung(event);
    m.eventTexts().SetLocationText(QStringLiteral("Stage 2"));
    const TDateTime start = NowLocal() - 0.05;
    if (earlierLines) {
        m.lists().AddSmsAt(QStringLiteral("Exceed LAeq 30 min"), start - 3.0);
        m.lists().AddSmsAt(QStringLiteral("Fall below LAeq 30 min"), start - 2.9);
    }
    QTemporaryDir scratch;
    BackupFileSet files = WriteCrashedSet(m, scratch.path(), start, 30, 6, 0);
    if (earlierLines) {
        // The start empties the lists: the earlier lines go in as a file left behind.
        QByteArray earlier;
        LeWriter out(earlier);
        TDatenFile::WriteMessage(out, TSMS{start - 3.0, QStringLiteral("Exceed LAeq 30 min")});
        TDatenFile::WriteMessage(out, TSMS{start - 2.9, QStringLiteral("Fall below LAeq 30 min")});
        for (int n : {1, 2})
            files[BackupMessageName(n)] = earlier + files.value(BackupMessageName(n));
        files.remove(BackupOwnerName());
    }
    Plant(p, files);
}

// Moves the set just planted into an archive waiting for its restore, as a start does.
void ArchivePlanted(ProgramHarness& p, int number)
{
    const QString archive = QDir(p.userFolder()).filePath(QStringLiteral("Backup_2026_07_04_%1").arg(number, 4, 10, QLatin1Char('0')));
    QDir().mkpath(archive);
    for (const QString& file : BackupSetFiles(p.dataFolder()))
        QFile::rename(file, QDir(archive).filePath(QFileInfo(file).fileName()));
    WriteFileBytes(QDir(archive).filePath(BackupOfferName()), QByteArray());
}

QString InfoText(const QJsonObject& v)
{
    return v.value("dialog").toObject().value("placed").toObject().value("pbInfo").toObject().value("text").toString();
}

bool OfferShot(ProgramHarness& p, const QString& file, const QString& says)
{
    const bool shown = p.waitForView([&](const QJsonObject& v) { return InfoText(v).contains(says); }, 60000);
    Wait(1500);
    // Taken where the program may write (it may run as another user), then kept here.
    const QString taken = QDir(p.home()).filePath(QFileInfo(file).fileName());
    p.sendDone(QStringLiteral("grab dialog ") + taken);
    QFile::remove(file);
    QFile::copy(taken, file);
    std::printf("%s:\n%s\n\n", qPrintable(QFileInfo(file).fileName()), qPrintable(InfoText(p.view())));
    return shown || Say(p, "no offer");
}

// The notice of an automatic start saying text (the first 30 characters), the whole screen.
bool NoticeShot(ProgramHarness& p, const QString& file, const QString& says)
{
    const bool shown = p.waitForView([&](const QJsonObject& v) {
        return v.value("notice").toObject().value("text").toString().contains(says.left(30));
    }, 60000);
    // Soon: a later notice of the start (a file it cannot save) takes its place.
    Wait(300);
    if (QGuiApplication::primaryScreen())
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    std::printf("%s: %s\n\n", qPrintable(QFileInfo(file).fileName()),
        qPrintable(p.view().value("notice").toObject().value("text").toString()));
    return shown || Say(p, "no notice");
}

} // namespace

bool FaultShotsIn(const QString& folder, int language, int layout)
{
    const QString tag = QStringLiteral("%1-%2-").arg(language == 1 ? "de" : "en", layout == 1 ? "dark" : "light");
    const auto shot = [&](const char* name) { return QDir(folder).filePath(tag + QLatin1String(name) + QStringLiteral(".png")); };
    bool ok = true;
    {
        // Three offers, the newest first: its message backups hold an earlier
        // measurement's lines, which it leaves out and names.
        ProgramHarness p;
        p.prepareMeasurementSettings();
        p.plantCalibratedDefaults();
        PlantShotSet(p, QStringLiteral("Stadtfest, Freitag"), false);
        ArchivePlanted(p, 1);
        PlantShotSet(p, QStringLiteral("Stadtfest, Samstag"), false);
        ArchivePlanted(p, 2);
        PlantShotSet(p, QStringLiteral("Stadtfest, Sonntag"), true);
        p.showOnDisplay(language, layout);
        p.environment().insert(QStringLiteral("ORBALEN_TEST_DIALOGS"), QStringLiteral("1"));
        p.flushSettings();
        ok = p.start() && OfferShot(p, shot("offer-1-of-3"), FormatText(GetTextByIdLang(1574, language), {"1", "3", ""}).left(20)) && ok;
        p.terminate();
    }
    {
        // A read-only data folder: offered where it lies, and the automatic start's notice.
        ProgramHarness p;
        p.prepareAutomaticMeasurement();
        p.settings().writeBool(QStringLiteral("AutoStart"), false);
        PlantShotSet(p, QStringLiteral("Open Air am See"), false);
        p.showOnDisplay(language, layout);
        p.environment().insert(QStringLiteral("ORBALEN_TEST_DIALOGS"), QStringLiteral("1"));
        p.flushSettings();
        const QByteArray data = QFile::encodeName(p.dataFolder());
        p.runAsUnprivilegedUser();
        ::chmod(data.constData(), 0555);
        ok = p.start() && OfferShot(p, shot("offer-read-only"), GetTextByIdLang(1575, language).left(20)) && ok;
        if (!p.answerDialog(GetTextByIdLang(814, language)))
            std::fprintf(stderr, "%s\n", qPrintable(p.log()));
        p.terminate();
        p.environment().remove(QStringLiteral("ORBALEN_TEST_DIALOGS"));
        SetAutoStart(p, true);
        p.runAsUnprivilegedUser();
        ok = p.start() && NoticeShot(p, shot("notice-read-only"), GetTextByIdLang(1793, language)) && ok;
        p.terminate();
        ::chmod(data.constData(), 0755);
    }
    {
        // Archives waiting at an automatic start.
        ProgramHarness p;
        p.prepareAutomaticMeasurement();
        PlantShotSet(p, QStringLiteral("Stadtfest, Freitag"), false);
        ArchivePlanted(p, 1);
        p.showOnDisplay(language, layout);
        p.flushSettings();
        ok = p.start() && NoticeShot(p, shot("notice-archives-wait"), GetTextByIdLang(1576, language)) && ok;
        p.terminate();
    }
    {
        // A full data disk at an automatic start.
        ProgramHarness p;
        p.prepareAutomaticMeasurement();
        p.showOnDisplay(language, layout);
        p.flushSettings();
        const QByteArray defaults = ReadFileBytes(QDir(p.dataFolder()).filePath(QStringLiteral("Default.obm")));
        SmallDisk disk;
        if (disk.mount(p.dataFolder(), 2 * 1024 * 1024).isEmpty()) {
            WriteFileBytes(QDir(p.dataFolder()).filePath(QStringLiteral("Default.obm")), defaults);
            disk.fill();
            ok = p.start() && NoticeShot(p, shot("notice-full-data-disk"), GetTextByIdLang(1199, language)) && ok;
            p.terminate();
        }
    }
    return ok;
}
