// The real program after a crash meets a second fault: a kill while it moves the
// crashed measurement's backups aside, a data folder it cannot write at the start
// and a session end, a full data disk at the start, an owner file of the event lines
// that is damaged or could not be written, three crashed measurements held aside one
// after another. Each time every value and event line the crash left is restored,
// byte for byte, and no file of a crashed measurement is deleted.

#include "foundation/BackupFiles.h"
#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "platform/base/LittleEndian.h"
#include "support/BackupRecords.h"
#include "support/ProgramTest.h"
#include "support/RestoreSteps.h"
#include "support/RootTests.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "support/ToneWav.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The restored protocol holds every value the crash left byte for byte, and its
// event lines first, each with its time.
void ExpectRestored(const QString& file, const CrashLeft& left)
{
    TDaten d;
    ASSERT_EQ(d.file().LoadFromFile(file, TDatenFile::kLoadFull), TDatenFile::kLoadOk) << file.toStdString();
    EXPECT_EQ(StoredValueBytes(d), left.values)
        << d.lists().GetWerteAnzahl() << " of " << left.values.size() / TSaveIT6::kSize << " values";
    ASSERT_GE(d.lists().GetSmsCount(), left.lines.size());
    for (int i = 0; i < left.lines.size(); ++i)
        EXPECT_EQ(d.lists().GetSms(i), left.lines[i]) << i << ": " << left.lines[i].meldung.toStdString();
    ASSERT_GT(d.lists().GetSmsCount(), left.lines.size());
    EXPECT_TRUE(d.lists().GetSms(left.lines.size()).meldung.startsWith("Restored "))
        << d.lists().GetSms(left.lines.size()).meldung.toStdString();
}

class ProgramCrashedSets : public ProgramTest {
protected:
    QString restored(int n = 1) const { return QDir(p.home()).filePath(QStringLiteral("restored%1.obm").arg(n)); }

    // A file where the user folder should be: no archive folder can be made there.
    void blockUserFolder()
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(p.userFolder()).path()));
        ASSERT_TRUE(WriteFileBytes(p.userFolder(), "a file where the user folder should be"));
    }
    void freeUserFolder() { ASSERT_TRUE(QFile::remove(p.userFolder())); }

    // The backup set of a measurement interrupted after its 30th value, 12th event line
    // and 3rd block, written by the measurement's own backup code, in the data folder.
    CrashLeft plantCrashedSet(const QString& event = QStringLiteral("Open Air before the power cut"))
    {
        TDaten m;
        EXPECT_EQ(m.file().LoadFromFile(QDir(p.dataFolder()).filePath("Default.obm"), TDatenFile::kLoadHeaderQuiet),
            TDatenFile::kLoadOk);
        m.eventTexts().SetVeranstaltung(event);
        m.measures().SetLEQDauer(10);
        m.limits().SetDrawInterval(1);
        QTemporaryDir scratch;
        const BackupFileSet files = WriteCrashedSet(m, scratch.path(), NowLocal() - 0.05, 30, 12, 10);
        EXPECT_EQ(files.size(), 10);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            EXPECT_TRUE(WriteFileBytes(QDir(p.dataFolder()).filePath(it.key()), it.value()));
        p.settings().writeInteger("Messung", 1);
        p.settings().writeBool("Laeuft", true);
        EXPECT_TRUE(p.flushSettings());
        return LeftOf(files);
    }

    // The archive folder of the user folder that holds the set byte for byte.
    QString archiveHolding(const BackupFileSet& files) const
    {
        QDirIterator it(p.userFolder(), {"Backup_*"}, QDir::Dirs);
        while (it.hasNext()) {
            const QString folder = it.next();
            if (SetFiles(folder) == files)
                return folder;
        }
        return {};
    }

    // Bursts over the peak limit, one second on and one off: an event line a second.
    void measureWithEventLines()
    {
        ASSERT_TRUE(p.prepareAutomaticMeasurement());
        ASSERT_TRUE(p.plantCalibratedDefaults(140.0));
        const QString bursts = QDir(p.home()).filePath("bursts.wav");
        ASSERT_TRUE(WriteToneSteps(bursts, {{-3.0, 1.0}, {-60.0, 1.0}}));
        p.setVirtualInput("wav:" + bursts);
    }
    bool measuring() { return p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }, 60000); }
    // Killed as a crash kills it, once its backups hold values and event lines.
    CrashLeft killAfterBackups(int values, int lines)
    {
        const bool ready = WaitUntil(
            [&] {
                const CrashLeft now = LeftOf(SetFiles(p.dataFolder()));
                return !p.running() || (now.values.size() >= values * TSaveIT6::kSize && now.lines.size() >= lines);
            },
            60000, 100);
        EXPECT_TRUE(ready) << "no backups to kill";
        p.process().kill();
        EXPECT_TRUE(p.waitForExit());
        return LeftOf(SetFiles(p.dataFolder()));
    }
    void setAutoStart(bool on)
    {
        ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
        p.settings().writeBool("AutoStart", on);
        ASSERT_TRUE(p.flushSettings());
    }
    static QString infoText(const QJsonObject& v)
    {
        return v.value("dialog").toObject().value("placed").toObject().value("pbInfo").toObject().value("text").toString();
    }
    bool offered(const QString& text)
    {
        return p.waitForView([&](const QJsonObject& v) {
            return v.value("dialog").toObject().value("buttons").toArray().contains(QJsonValue("Restore Backup"))
                && infoText(v).contains(text);
        });
    }
    bool told(const QString& text)
    {
        return p.waitForView([&](const QJsonObject& v) {
            for (const QJsonValue& line : v.value("panels").toObject().value("messages").toArray())
                if (line.toString().contains(text))
                    return true;
            return false;
        });
    }
    bool idleWithoutOffer()
    {
        return p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool() && v.value("dialog").isNull(); });
    }
};

} // namespace

class ProgramCrashedSetsRenameKill : public ProgramCrashedSets, public ::testing::WithParamInterface<int> {};

// The user folder takes no archive, so an automatic start moves the crashed set aside
// in the data folder, file by file; the run is killed after one of the ten renames.
// The next automatic start ends the move before its measurement starts its own set,
// and the set is whole under its new names; with the user folder back, a start by
// hand archives and offers it, and everything comes back.
TEST_P(ProgramCrashedSetsRenameKill, AKillAfterARenameOfTheMoveAsideLosesNothing)
{
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    const CrashLeft left = plantCrashedSet();
    ASSERT_NO_FATAL_FAILURE(blockUserFolder());

    p.environment().insert("ORBALEN_TEST_RENAME_KILL_AFTER", QString::number(GetParam()));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForExit(60000));
    EXPECT_EQ(p.exitCode(), 9) << "not killed at the rename";
    p.environment().remove("ORBALEN_TEST_RENAME_KILL_AFTER");
    BackupFileSet both = SetFiles(p.dataFolder());
    const BackupFileSet held = SetFiles(p.dataFolder(), BackupHeldPrefix(1));
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        both[it.key()] = it.value();
    EXPECT_EQ(both, left.files) << "split, not changed, by the kill";

    ASSERT_TRUE(p.start());
    ASSERT_TRUE(measuring()) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForBackedUpValues(2));
    EXPECT_EQ(SetFiles(p.dataFolder(), BackupHeldPrefix(1)), left.files);
    ASSERT_TRUE(p.terminate());
    EXPECT_EQ(SetFiles(p.dataFolder(), BackupHeldPrefix(1)), left.files);

    ASSERT_NO_FATAL_FAILURE(freeUserFolder());
    ASSERT_NO_FATAL_FAILURE(setAutoStart(false));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(offered("Open Air before the power cut")) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(RestoreThroughTheStartDialog(p, restored())) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());
    ExpectRestored(restored(), left);
    EXPECT_FALSE(archiveHolding(left.files).isEmpty()) << "the archive does not hold the set as it was";
}

INSTANTIATE_TEST_SUITE_P(Renames, ProgramCrashedSetsRenameKill, ::testing::Range(1, 11));

// The data folder cannot be written at an automatic start (left to another owner, a
// file system remounted read-only): the crashed set stays where it lies and the
// measurement writes no backup over it. Its session end finishes that measurement,
// yet the set stays the crashed one: the next start by hand offers it where it lies
// and says why; declined, it is archived once the folder can be written again, and
// offered and restored whole at the start by hand after that.
TEST_F(ProgramCrashedSets, AReadOnlyDataFolderKeepsTheSetAcrossSessionEndsUntilItIsRestored)
{
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    const CrashLeft left = plantCrashedSet();
    ASSERT_TRUE(p.runAsUnprivilegedUser());
    ASSERT_EQ(::chmod(QFile::encodeName(p.dataFolder()).constData(), 0555), 0);

    ASSERT_TRUE(p.start());
    ASSERT_TRUE(measuring()) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(told("could not be moved aside")) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());
    EXPECT_EQ(SetFiles(p.dataFolder()), left.files);

    ASSERT_NO_FATAL_FAILURE(setAutoStart(false));
    ASSERT_TRUE(p.runAsUnprivilegedUser());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(offered("the data folder " + p.dataFolder() + " cannot be written"))
        << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.answerDialog("Cancel Restore"));
    ASSERT_TRUE(idleWithoutOffer());
    ASSERT_TRUE(p.terminate());
    EXPECT_EQ(SetFiles(p.dataFolder()), left.files);

    ASSERT_EQ(::chmod(QFile::encodeName(p.dataFolder()).constData(), 0755), 0);
    ASSERT_NO_FATAL_FAILURE(setAutoStart(true));
    ASSERT_TRUE(p.runAsUnprivilegedUser());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(measuring());
    ASSERT_TRUE(told("wait to be restored")) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());
    const QString archive = archiveHolding(left.files);
    EXPECT_FALSE(archive.isEmpty()) << "the set was not archived whole";

    ASSERT_NO_FATAL_FAILURE(setAutoStart(false));
    ASSERT_TRUE(p.runAsUnprivilegedUser());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(offered("Open Air before the power cut")) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(RestoreThroughTheStartDialog(p, restored())) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());
    ExpectRestored(restored(), left);
    EXPECT_EQ(SetFiles(archive), left.files);

    // Restored, it is offered no more.
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(idleWithoutOffer()) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());
}

// A measurement started on a full data disk writes no backup at first: none of its
// values or event lines goes to the disk without the header a restore needs. Once
// there is room its header backup is written with everything measured so far, and
// the operator hears that the backup is whole; a crash after that is restored whole.
TEST_F(ProgramCrashedSets, AStartOnAFullDataDiskWritesItsHeaderBackupOnceThereIsRoom)
{
    ASSERT_NO_FATAL_FAILURE(measureWithEventLines());
    const QByteArray defaults = ReadFileBytes(QDir(p.dataFolder()).filePath("Default.obm"));
    SmallDisk disk;
    const QString why = disk.mount(p.dataFolder(), 2 * 1024 * 1024);
    if (!why.isEmpty())
        SKIP_NEEDS_ROOT() << SmallDiskSkip(why).toStdString();
    ASSERT_TRUE(WriteFileBytes(QDir(p.dataFolder()).filePath("Default.obm"), defaults));
    ASSERT_TRUE(disk.fill());

    ASSERT_TRUE(p.start());
    ASSERT_TRUE(measuring()) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(told("cannot be written in")) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("graph").toObject().value("values").toInt() >= 4; }, 60000));
    EXPECT_TRUE(SetFiles(p.dataFolder()).isEmpty()) << SetFiles(p.dataFolder()).keys().join(' ').toStdString();

    disk.release();
    ASSERT_TRUE(told("holds the whole measurement once more")) << QJsonDocument(p.view()).toJson().toStdString();
    const CrashLeft left = killAfterBackups(8, 3);
    // The regulation's Leq is a fixed half hour: a block file only when the run
    // crossed a half hour of the clock.
    QStringList names = left.files.keys();
    names.removeIf([](const QString& name) { return name == BackupBlockName(1) || name == BackupBlockName(2); });
    ASSERT_EQ(names.size(), 8) << left.files.keys().join(' ').toStdString();
    ASSERT_TRUE(left.values.size() >= 8 * TSaveIT6::kSize);
    EXPECT_EQ(left.values.left(TSaveIT6::kSize).mid(0, 4), QByteArray::fromHex("01000000")) << "not from the first value on";

    ASSERT_NO_FATAL_FAILURE(setAutoStart(false));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(RestoreThroughTheStartDialog(p, restored())) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());
    ExpectRestored(restored(), left);
    EXPECT_FALSE(archiveHolding(left.files).isEmpty());
}

// The owner file of the event lines could not be written at the start (something
// stood in its place): it is written as soon as it can be, and the crash after that
// is restored with every line of the measurement.
TEST_F(ProgramCrashedSets, AnOwnerFileThatFailedAtTheStartIsWrittenAgain)
{
    ASSERT_NO_FATAL_FAILURE(measureWithEventLines());
    const QString owner = QDir(p.dataFolder()).filePath(BackupOwnerName());
    ASSERT_TRUE(QDir().mkpath(owner));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(measuring());
    ASSERT_TRUE(told("cannot be written in")) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForBackedUpValues(3));
    EXPECT_FALSE(QFileInfo(owner).isFile());
    ASSERT_TRUE(QDir().rmdir(owner));
    ASSERT_TRUE(told("holds the whole measurement once more")) << QJsonDocument(p.view()).toJson().toStdString();
    const CrashLeft left = killAfterBackups(6, 3);
    EXPECT_EQ(OwnerFileId(owner), BackupSetId(p.dataFolder()));
    EXPECT_FALSE(OwnerFileId(owner).isEmpty());

    ASSERT_NO_FATAL_FAILURE(setAutoStart(false));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(RestoreThroughTheStartDialog(p, restored())) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());
    ExpectRestored(restored(), left);
}

namespace {

enum class OwnerDamage { Zeros, RandomBytes, CutTo8Bytes, NewerHeaderOfAnother };

class ProgramCrashedSetsOwner : public ProgramCrashedSets, public ::testing::WithParamInterface<OwnerDamage> {};

} // namespace

// The owner file of the event lines damaged, or a header copy naming another
// measurement: the restore judges the lines by the measurement's span and drops none
// of its own.
TEST_P(ProgramCrashedSetsOwner, ADamagedOwnerFileDropsNoLineOfTheMeasurement)
{
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.plantCalibratedDefaults());
    CrashLeft left = plantCrashedSet();
    const QString owner = QDir(p.dataFolder()).filePath(BackupOwnerName());
    switch (GetParam()) {
    case OwnerDamage::Zeros:
        ASSERT_TRUE(WriteFileBytes(owner, QByteArray(16, '\0')));
        break;
    case OwnerDamage::RandomBytes:
        ASSERT_TRUE(WriteFileBytes(owner, QByteArray::fromHex("5be1c0a09e77d3014f26b8aa0c3d9e11")));
        break;
    case OwnerDamage::CutTo8Bytes:
        ASSERT_TRUE(WriteFileBytes(owner, left.files.value(BackupOwnerName()).left(8)));
        break;
    case OwnerDamage::NewerHeaderOfAnother: {
        // A copy of the header names another measurement.
        const QString newer = QDir(p.dataFolder()).filePath(BackupHeaderName(2));
        QByteArray image = ReadFileBytes(newer);
        image[TDatenBackupSet::kMeasurementIdOffset] = static_cast<char>(~image[TDatenBackupSet::kMeasurementIdOffset]);
        ASSERT_TRUE(WriteFileBytes(newer, image));
        break;
    }
    }
    left.files = SetFiles(p.dataFolder());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(RestoreThroughTheStartDialog(p, restored())) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());
    ExpectRestored(restored(), left);
    EXPECT_FALSE(archiveHolding(left.files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Damages, ProgramCrashedSetsOwner,
    ::testing::Values(OwnerDamage::Zeros, OwnerDamage::RandomBytes, OwnerDamage::CutTo8Bytes, OwnerDamage::NewerHeaderOfAnother),
    [](const ::testing::TestParamInfo<OwnerDamage>& info) {
        switch (info.param) {
        case OwnerDamage::Zeros: return std::string("Zeros");
        case OwnerDamage::RandomBytes: return std::string("RandomBytes");
        case OwnerDamage::CutTo8Bytes: return std::string("CutTo8Bytes");
        case OwnerDamage::NewerHeaderOfAnother: return std::string("NewerHeaderOfAnother");
        }
        return std::string();
    });

// Three crashes in a row while the user folder takes no archive: each automatic start
// holds the crashed set aside (Held1_, Held2_, Held3_) and measures anew. With the
// user folder back, the start by hand archives all three and offers them one after
// another, newest first, each saying what becomes of it; each is restored whole, and
// none is offered after that.
TEST_F(ProgramCrashedSets, ThreeHeldSetsAreEachOfferedAndRestoredWhole)
{
    ASSERT_NO_FATAL_FAILURE(measureWithEventLines());
    QList<CrashLeft> crashed{plantCrashedSet()};
    ASSERT_NO_FATAL_FAILURE(blockUserFolder());
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(measuring()) << QJsonDocument(p.view()).toJson().toStdString();
        ASSERT_TRUE(told("could not be archived")) << QJsonDocument(p.view()).toJson().toStdString();
        for (int k = 1; k <= run; ++k)
            EXPECT_EQ(SetFiles(p.dataFolder(), BackupHeldPrefix(k)), crashed[k - 1].files) << "Held" << k;
        if (run < 3)
            crashed << killAfterBackups(4, 2);
        else
            ASSERT_TRUE(p.terminate());
    }

    ASSERT_NO_FATAL_FAILURE(freeUserFolder());
    ASSERT_NO_FATAL_FAILURE(setAutoStart(false));
    ASSERT_TRUE(p.start());
    for (int offer = 1; offer <= 3; ++offer) {
        SCOPED_TRACE(offer);
        ASSERT_TRUE(offered(QStringLiteral("Interrupted measurement %1 of 3").arg(offer)))
            << QJsonDocument(p.view()).toJson().toStdString();
        EXPECT_TRUE(infoText(p.view()).contains("offered again at the next start"));
        ASSERT_TRUE(RestoreThroughTheStartDialog(p, restored(offer))) << QJsonDocument(p.view()).toJson().toStdString();
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(restored(offer)); }, 30000, 50));
    }
    ASSERT_TRUE(idleWithoutOffer());
    ASSERT_TRUE(p.terminate());
    // Newest first: the last crash, the one before, the planted one.
    for (int offer = 1; offer <= 3; ++offer) {
        SCOPED_TRACE(offer);
        ExpectRestored(restored(offer), crashed[3 - offer]);
        EXPECT_FALSE(archiveHolding(crashed[3 - offer].files).isEmpty());
    }
    EXPECT_TRUE(HeldBackupSets(p.dataFolder()).isEmpty());

    ASSERT_TRUE(p.start());
    ASSERT_TRUE(idleWithoutOffer()) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());
}
