// The real program on disks that fill up during an event: a full disk or a damaged
// file never destroys good data, and the operator hears of it. The disks are small
// file systems the test mounts in its own mount namespace.

#include "foundation/BackupFiles.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "support/BackupRecords.h"
#include "support/ProgramTest.h"
#include "support/RestoreSteps.h"
#include "support/RootTests.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kSmall = 1024 * 1024;

class ProgramFullDisk : public ProgramTest {
protected:
    // The user folder: emergency copies and archives go there.
    QString userFolder() const { return QDir(p.home()).filePath("Documents/Orbalen_2025"); }
    QString defaults() const { return QDir(p.dataFolder()).filePath("Default.obm"); }

    // Mounts a small disk over folder; false (the test skips) where that cannot be.
    bool mount(SmallDisk& disk, const QString& folder, qint64 size = kSmall)
    {
        const QString why = disk.mount(folder, size);
        if (!why.isEmpty())
            skip_ = SmallDiskSkip(why);
        return why.isEmpty();
    }
    QString skip_;

    void prepareAutomaticMeasurement() { ASSERT_TRUE(p.prepareAutomaticMeasurement()); }
    bool waitForBackedUpValues(int count) { return p.waitForBackedUpValues(count); }
    // An automatic measurement that runs, with stored values in its backup.
    void measureWithBackups()
    {
        prepareAutomaticMeasurement();
        ASSERT_TRUE(p.flushSettings());
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }));
        ASSERT_TRUE(waitForBackedUpValues(3));
    }

    static QString dialogText(const QJsonObject& v) { return v.value("dialog").toObject().value("text").toString(); }
};

int StoredValues(const QString& file)
{
    TDaten d;
    return d.file().LoadFromFile(file, TDatenFile::kLoadFull) == TDatenFile::kLoadOk ? d.lists().GetWerteAnzahl() : -1;
}

} // namespace

// The protocol disk fills up during the event. The automatic start already said that
// it was low; the stop cannot save the protocol: the operator reads the file, the
// reason and where the emergency copy went, then saves the protocol elsewhere. No
// empty file of the protocol's name is left on the full disk.
TEST_F(ProgramFullDisk, StopOnAFullProtocolDiskKeepsAnEmergencyCopyAndSaysSo)
{
    SmallDisk disk;
    if (!mount(disk, p.protocolsFolder()))
        SKIP_NEEDS_ROOT() << skip_.toStdString();
    prepareAutomaticMeasurement();
    p.environment().insert("ORBALEN_TEST_DIALOGS", "1");
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }));
    // Said before it bites: the automatic start shows no confirmation; the notice and
    // the measurement's event messages do.
    ASSERT_TRUE(p.waitForView([this](const QJsonObject& v) {
        for (const QJsonValue& line : v.value("panels").toObject().value("messages").toArray())
            if (line.toString().contains("Low disk space: only ") && line.toString().contains(p.protocolsFolder()))
                return true;
        return false;
    })) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(waitForBackedUpValues(3));

    // The check before the start left no file of its own.
    EXPECT_TRUE(QDir(p.protocolsFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_TRUE(disk.fill());

    ASSERT_TRUE(p.clickTopBar("stop"));
    ASSERT_TRUE(p.answerDialog("End Measurement"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("title").toString() == "Could not Save!";
    })) << QJsonDocument(p.view()).toJson().toStdString();
    const QString told = dialogText(p.view());
    const QString copy = QDir(userFolder()).filePath("Notstop0.obm");
    EXPECT_TRUE(told.contains("The protocol could not be saved to\r\n" + p.protocolsFolder() + "/")) << told.toStdString();
    EXPECT_TRUE(told.contains("No space left on device")) << told.toStdString();
    EXPECT_TRUE(told.contains(copy)) << told.toStdString();
    ASSERT_TRUE(p.answerDialog("Got It"));

    // The operator saves the protocol where there is room.
    const QString elsewhere = QDir(p.home()).filePath("saved-elsewhere.obm");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("title").toString() == "Save the report at";
    })) << QJsonDocument(p.view()).toJson().toStdString();
    p.send("type fileNameEdit " + elsewhere);
    ASSERT_TRUE(p.answerDialog("Save"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return !v.value("measuring").toBool() && v.value("dialog").isNull();
    })) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.terminate());

    EXPECT_EQ(QDir(p.protocolsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList({".filler"}));
    const int copied = StoredValues(copy);
    EXPECT_GE(copied, 3);
    EXPECT_GE(StoredValues(elsewhere), copied);
}

// The end of the session with only the protocol disk full: the measurement's
// protocol is never written, so the last protocol stays the one finished before (a
// file that holds a protocol), not the name the measurement was to have.
TEST_F(ProgramFullDisk, AProtocolNeverWrittenDoesNotBecomeTheLastOne)
{
    SmallDisk protocols;
    if (!mount(protocols, p.protocolsFolder()))
        SKIP_NEEDS_ROOT() << skip_.toStdString();
    const QString earlier = QDir(p.home()).filePath("earlier.obm");
    {
        TDaten d;
        d.eventTexts().SetVeranstaltung("Earlier event");
        ASSERT_TRUE(d.file().SaveToFile(earlier));
    }
    p.settings().writeString("LastProt", earlier);
    ASSERT_NO_FATAL_FAILURE(measureWithBackups());
    ASSERT_TRUE(protocols.fill());

    ASSERT_TRUE(p.terminate());
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_GE(StoredValues(QDir(userFolder()).filePath("Notstop0.obm")), 3);
    EXPECT_EQ(QDir(p.protocolsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList({".filler"}));
    ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_EQ(p.settings().readString("LastProt").value_or(QString()), earlier);
}

// The end of the session with every disk of the program full: the protocol, the
// default data (the calibration) and the settings on disk stay as they were, the
// emergency copy goes where there is room, and each failure is said. The next start
// finds the settings and the calibration it had.
TEST_F(ProgramFullDisk, TheEndOfTheSessionOnFullDisksDestroysNothing)
{
    SmallDisk config;
    SmallDisk data;
    SmallDisk protocols;
    if (!mount(config, p.configFolder()) || !mount(data, p.dataFolder()) || !mount(protocols, p.protocolsFolder()))
        SKIP_NEEDS_ROOT() << skip_.toStdString();
    ASSERT_NO_FATAL_FAILURE(measureWithBackups());

    for (SmallDisk* disk : {&config, &data, &protocols})
        ASSERT_TRUE(disk->fill());
    const QByteArray settingsBefore = ReadFileBytes(p.iniPath());
    const QByteArray defaultsBefore = ReadFileBytes(defaults());
    ASSERT_GT(settingsBefore.size(), 0);
    ASSERT_GT(defaultsBefore.size(), 0);

    ASSERT_TRUE(p.terminate());
    EXPECT_EQ(p.exitCode(), 0);
    const QString log = p.log();
    EXPECT_EQ(ReadFileBytes(p.iniPath()), settingsBefore);
    EXPECT_EQ(ReadFileBytes(defaults()), defaultsBefore);
    const QString copy = QDir(userFolder()).filePath("Notstop0.obm");
    EXPECT_GE(StoredValues(copy), 3);
    EXPECT_EQ(QDir(userFolder()).entryList({"Notstop*"}), QStringList({"Notstop0.obm"}));
    // Nobody answers at the end of the session: what went wrong is in the log.
    EXPECT_TRUE(log.contains("at the end of the session: The protocol could not be saved to")) << log.toStdString();
    EXPECT_TRUE(log.contains("An emergency copy was written to\r\n" + copy)) << log.toStdString();
    EXPECT_TRUE(log.contains("Orbalen could not save\r\n" + defaults())) << log.toStdString();
    EXPECT_TRUE(log.contains("Orbalen could not save\r\n" + p.iniPath())) << log.toStdString();
    EXPECT_EQ(log.count("Orbalen could not save\r\n" + p.iniPath()), 1);
    // No empty protocol is left, and the last protocol does not name one.
    EXPECT_EQ(QDir(p.protocolsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList({".filler"}));
    IniRegistryStore kept(p.iniPath());
    ASSERT_EQ(kept.load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_FALSE(kept.readString("LastProt").value_or(QString()).startsWith(p.protocolsFolder()));

    // The next start, with room again, works with what was kept.
    for (SmallDisk* disk : {&config, &data, &protocols})
        disk->release();
    ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
    p.settings().writeBool("AutoStart", false);
    ASSERT_TRUE(p.flushSettings());
    p.environment().insert("ORBALEN_QUIT_AFTER_START", "1");
    ASSERT_TRUE(p.start());
    // The protocol on disk is not the finished one: the backups are offered.
    ASSERT_TRUE(p.answerDialog("Cancel Restore")) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForExit());
    const QString second = p.log().mid(log.size());
    EXPECT_FALSE(second.contains("could not be read")) << second.toStdString();
    EXPECT_FALSE(second.contains("The current SPL Calibration is not valid")) << second.toStdString();
}

// The backup folder fills up while the measurement runs: the operator hears of it
// within seconds, and the measurement goes on.
TEST_F(ProgramFullDisk, BackupsThatCannotBeWrittenAreToldWithinSeconds)
{
    SmallDisk data;
    if (!mount(data, p.dataFolder()))
        SKIP_NEEDS_ROOT() << skip_.toStdString();
    prepareAutomaticMeasurement();
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }));
    ASSERT_TRUE(waitForBackedUpValues(2));

    // The value backups need room from now on, and there is none.
    for (int n : {1, 2})
        QFile::remove(QDir(p.dataFolder()).filePath(BackupValueName(n)));
    ASSERT_TRUE(data.fill());
    EXPECT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("notice").toObject().value("text").toString().startsWith(
            "The crash-recovery backup could not be written: ");
    }, 10000)) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.view().value("measuring").toBool());
    // The protocol keeps it among its event messages, once the engine has judged
    // the input up to its time (lines go in in time order).
    EXPECT_TRUE(p.waitForView([](const QJsonObject& v) {
        for (const QJsonValue& line : v.value("panels").toObject().value("messages").toArray())
            if (line.toString().contains("The crash-recovery backup could not be written"))
                return true;
        return false;
    }, 10000)) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.terminate());
}

// A stored regulation with the Leq time 0 (an older code): the program measures with
// what the editor reads it as, and says so.
TEST_F(ProgramFullDisk, ARegulationWithAnOldLeqCodeIsCorrectedAndSaid)
{
    p.prepareMeasurementSettings();
    p.settings().writeBool("AutoStart", true);
    p.settings().writeBool("offErinnern", false);
    TOBPreset zero = TOBPresetHandler::DinPreset();
    zero.vor = "Old club";
    zero.messungen[0].Dauer = 0;
    ASSERT_TRUE(p.setCurrentRegulation(zero));
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForLog("The regulation \"Old club\" held values Orbalen cannot measure with."));
    EXPECT_TRUE(p.waitForLog("Leq averaging time: 0 s -> 30 Minutes, Fixed"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }));
    ASSERT_TRUE(p.terminate());
    IniRegistryStore stored(p.iniPath());
    ASSERT_EQ(stored.load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_EQ(stored.readInteger("Current1Dauer"), 1800);
    const QStringList made = QDir(p.protocolsFolder()).entryList({"*.obm"}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    TDaten d;
    ASSERT_EQ(d.file().LoadFromFile(QDir(p.protocolsFolder()).filePath(made[0]), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(d.GetHeader().theData.DAUERLEQ, 1800);
}

// A regulation the engine cannot set up (a moving Leq longer than its rings) is not
// started into a silent "Measuring": the start is refused with the reason.
TEST_F(ProgramFullDisk, AStartTheEngineCannotSetUpIsRefused)
{
    p.prepareMeasurementSettings();
    p.settings().writeBool("AutoStart", true);
    TOBPreset moving = TOBPresetHandler::DinPreset();
    moving.vor = "Long moving";
    moving.messungen[0].Dauer = -7200;
    ASSERT_TRUE(p.setCurrentRegulation(moving));
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForLog("The regulation \"Long moving\" cannot be measured: Orbalen cannot set up its "
                             "Leq averaging time of 120 Minutes, Moving."));
    ASSERT_TRUE(p.waitForLog("Orbalen: ready"));
    EXPECT_FALSE(p.readView().value_or(QJsonObject()).value("measuring").toBool());
    EXPECT_TRUE(QDir(p.protocolsFolder()).entryList({"*.obm"}, QDir::Files).isEmpty());
    EXPECT_TRUE(p.terminate());
}

// A damaged default data file is kept for recovery by hand, the operator is told
// what was reset, and the save at the end writes a new file beside it.
TEST_F(ProgramFullDisk, ADamagedDefaultDataFileIsKeptAndTheResetSaid)
{
    const QByteArray damaged = QByteArray("\x0d\x00\x00\x00 not a protocol", 19).repeated(10);
    QDir().mkpath(p.dataFolder());
    ASSERT_TRUE(WriteFileBytes(defaults(), damaged));
    p.environment().insert("ORBALEN_QUIT_AFTER_START", "1");
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForExit());
    const QStringList kept = KeptDamagedFiles(defaults());
    ASSERT_EQ(kept.size(), 1) << p.log().toStdString();
    EXPECT_EQ(ReadFileBytes(kept[0]), damaged);
    EXPECT_TRUE(p.log().contains("The calibration, the correction values and the protocol header data were reset."))
        << p.log().toStdString();
    EXPECT_TRUE(p.log().contains(kept[0]));
    TDaten fresh;
    EXPECT_EQ(fresh.file().LoadFromFile(defaults(), TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadOk);
}

// A kill while the backup set of an interrupted measurement is being archived (the
// test run stops dead after the third file) splits the set. The next start
// completes the archive and offers the restore, and every value comes back.
TEST_F(ProgramFullDisk, AKillWhileArchivingLosesNoValue)
{
    prepareAutomaticMeasurement();
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }));
    ASSERT_TRUE(waitForBackedUpValues(4));
    p.process().kill();
    ASSERT_TRUE(p.waitForExit());
    const QByteArray values = NewerRecords(p.dataFolder(), BackupValueName, TSaveIT6::kSize);
    ASSERT_GE(values.size(), 4 * TSaveIT6::kSize);

    // The next start is killed after the third file of the archive.
    ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
    p.settings().writeBool("AutoStart", false);
    ASSERT_TRUE(p.flushSettings());
    p.environment().insert("ORBALEN_TEST_ARCHIVE_KILL_AFTER", "3");
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForExit());
    EXPECT_NE(p.exitCode(), 0);
    QDirIterator split(userFolder(), {"Backup_*.partial"}, QDir::Dirs);
    ASSERT_TRUE(split.hasNext()) << "the archive was not split";
    EXPECT_EQ(QDir(split.next()).entryList(QDir::Files).size(), 3);

    // The start after that offers the restore of the whole set.
    p.environment().remove("ORBALEN_TEST_ARCHIVE_KILL_AFTER");
    ASSERT_TRUE(p.start());
    const QString restored = QDir(p.home()).filePath("restored.obm");
    ASSERT_TRUE(RestoreThroughTheStartDialog(p, restored)) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.terminate());

    TDaten d;
    ASSERT_EQ(d.file().LoadFromFile(restored, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(StoredValueBytes(d), values) << d.lists().GetWerteAnzahl() << " values restored";
    QDirIterator left(userFolder(), {"Backup_*.partial"}, QDir::Dirs);
    EXPECT_FALSE(left.hasNext());
}

// Every folder of the user is full at the end of the session: the emergency copy
// goes to a folder that survives a reboot, and the next start names it as it offers
// the restore.
TEST_F(ProgramFullDisk, WithEveryUserFolderFullTheNextStartSaysWhereTheCopyLies)
{
    SmallDisk config;
    SmallDisk data;
    SmallDisk protocols;
    SmallDisk user;
    if (!mount(config, p.configFolder()) || !mount(data, p.dataFolder()) || !mount(protocols, p.protocolsFolder())
        || !mount(user, userFolder()))
        SKIP_NEEDS_ROOT() << skip_.toStdString();
    ASSERT_NO_FATAL_FAILURE(measureWithBackups());
    for (SmallDisk* disk : {&config, &data, &protocols, &user})
        ASSERT_TRUE(disk->fill());

    ASSERT_TRUE(p.terminate());
    const QString copy = QDir(p.home()).filePath(".local/state/Orbalen_2025/Emergency/Notstop0.obm");
    EXPECT_GE(StoredValues(copy), 3) << p.log().toStdString();
    EXPECT_TRUE(p.log().contains("An emergency copy was written to\r\n" + copy)) << p.log().toStdString();
    QDirIterator temporary(QDir::tempPath(), {"Notstop*.obm"}, QDir::Files);
    while (temporary.hasNext())
        EXPECT_LT(QFileInfo(temporary.next()).lastModified(), QFileInfo(copy).lastModified().addSecs(-60));
    for (SmallDisk* disk : {&protocols, &user})
        EXPECT_EQ(QDir(disk->folder()).entryList(QDir::Files | QDir::Hidden), QStringList({".filler"}));

    // The next start, with room again.
    for (SmallDisk* disk : {&config, &data, &protocols, &user})
        disk->release();
    const int before = p.log().size();
    ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
    p.settings().writeBool("AutoStart", false);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.answerDialog("Cancel Restore")) << QJsonDocument(p.view()).toJson().toStdString();
    const QString second = p.log().mid(before);
    const qsizetype told = second.indexOf("Its emergency copy lies at:\r\n" + copy);
    EXPECT_GE(told, 0) << second.toStdString();
    EXPECT_TRUE(p.terminate());
}

// The protocol disk is nearly full at the start: the confirmation offers no start,
// the operator cancels, and no empty file of the protocol's name is left.
TEST_F(ProgramFullDisk, AStartRefusedOnAFullDiskLeavesNoFile)
{
    SmallDisk protocols;
    if (!mount(protocols, p.protocolsFolder()))
        SKIP_NEEDS_ROOT() << skip_.toStdString();
    ASSERT_TRUE(protocols.fill(64 * 1024));
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("topBar").toArray().contains(QJsonValue("start"))
            && !v.value("meter").toArray().at(0).toObject().value("lit").toArray().isEmpty();
    })) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.clickTopBar("start"));
    // Without room for the protocol the confirmation offers no start.
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("title").toString() == "Current Settings";
    })) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_FALSE(p.view().value("dialog").toObject().value("buttons").toArray().contains(QJsonValue("Measure")));
    ASSERT_TRUE(p.answerDialog("Cancel Measurement")) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); }));
    EXPECT_FALSE(p.view().value("measuring").toBool());
    EXPECT_EQ(QDir(p.protocolsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList({".filler"}));
    EXPECT_TRUE(p.terminate());
}

namespace {

// How the folder of the protocol and its recordings becomes unwritable.
enum class Unwritable { FullDuringTheRecording, ReadOnlyFromTheStart };

struct RecordingFolderCase {
    const char* name;
    Unwritable how;
    const char* told; // what the measurement's event messages say
};

class ProgramRecordingFolder : public ProgramFullDisk, public ::testing::WithParamInterface<RecordingFolderCase> {
protected:
    bool Told(const QJsonObject& v, const QString& text) const
    {
        for (const QJsonValue& line : v.value("panels").toObject().value("messages").toArray())
            if (line.toString().contains(text))
                return true;
        return false;
    }
    // Empty or hidden files (probes, placeholders, temporary siblings) in folder; the
    // test's own filler is not one of them.
    static QStringList LeftOvers(const QString& folder)
    {
        QStringList found;
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
            if (f.fileName() != ".filler" && (f.size() == 0 || f.fileName().startsWith('.')))
                found << f.fileName() + " (" + QString::number(f.size()) + " bytes)";
        return found;
    }
};

} // namespace

// A recording around a limit violation cannot be written where the protocol goes:
// the operator reads why among the event messages, the measurement goes on, and no
// empty or temporary file is left in the folder.
TEST_P(ProgramRecordingFolder, ARecordingThatCannotBeWrittenLeavesNoFileAndIsTold)
{
    const RecordingFolderCase c = GetParam();
    SmallDisk disk;
    if (c.how == Unwritable::FullDuringTheRecording) {
        // Room for the start of a recording, which asks for 300 MB.
        if (!mount(disk, p.protocolsFolder(), 400 * kSmall))
            SKIP_NEEDS_ROOT() << skip_.toStdString();
    } else if (::geteuid() != 0) {
        SKIP_NEEDS_ROOT() << "needs root to run the program as an unprivileged user";
    }
    prepareAutomaticMeasurement();
    // A tone over the peak limit all the time (137 dB with full scale at 140 dB): the
    // first recording runs for up to a minute, so the disk fills while it is written.
    p.setVirtualInput("sine:1000:-3");
    ASSERT_TRUE(p.plantCalibratedDefaults(140.0));
    p.settings().writeBool("recRecordP", true);
    p.settings().writeInteger("recVor", 1);
    p.settings().writeInteger("recNach", 1);
    p.settings().writeInteger("recMax", 60);
    ASSERT_TRUE(p.flushSettings());
    if (c.how == Unwritable::ReadOnlyFromTheStart) {
        ASSERT_TRUE(p.runAsUnprivilegedUser());
        // The folder stays root's: readable, not writable for the program.
        const QByteArray folder = QFile::encodeName(p.protocolsFolder());
        QDir().mkpath(p.protocolsFolder());
        ASSERT_EQ(::chown(folder.constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    }
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }));
    if (c.how == Unwritable::FullDuringTheRecording) {
        ASSERT_TRUE(p.waitForView([this](const QJsonObject& v) { return Told(v, "_REC_1.WAV"); }))
            << QJsonDocument(p.view()).toJson().toStdString();
        ASSERT_TRUE(disk.fill());
    }
    // The recording meets the full disk at its next write, which a busy machine delays.
    // Meanwhile the disk is kept full: on a loaded machine the fill was seen to end
    // with 197 MB still free, and the recording then found room.
    EXPECT_TRUE(p.waitForView([this, &c, &disk](const QJsonObject& v) {
        if (c.how == Unwritable::FullDuringTheRecording)
            disk.fill();
        return Told(v, c.told);
    }, 90000)) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.view().value("measuring").toBool());
    EXPECT_EQ(LeftOvers(p.protocolsFolder()), QStringList());
    if (c.how == Unwritable::FullDuringTheRecording)
        disk.release();

    ASSERT_TRUE(p.terminate());
    EXPECT_EQ(LeftOvers(p.protocolsFolder()), QStringList()) << p.log().toStdString();
    if (c.how == Unwritable::ReadOnlyFromTheStart) {
        // Neither the recordings nor the protocol: the folder stays empty, and the
        // protocol went to the emergency copy.
        EXPECT_EQ(QDir(p.protocolsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_TRUE(p.log().contains("An emergency copy was written to")) << p.log().toStdString();
    } else {
        EXPECT_EQ(QDir(p.protocolsFolder()).entryList({"*.obm"}, QDir::Files).size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramRecordingFolder,
    ::testing::Values(
        RecordingFolderCase{"FullDuringTheRecording", Unwritable::FullDuringTheRecording,
                            "The recording could not be saved to"},
        RecordingFolderCase{"ReadOnlyFromTheStart", Unwritable::ReadOnlyFromTheStart, "Unable to save the file"}),
    [](const ::testing::TestParamInfo<RecordingFolderCase>& info) { return std::string(info.param.name); });
