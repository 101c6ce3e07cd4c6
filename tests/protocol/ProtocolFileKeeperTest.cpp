#include "ProtocolTestTools.h"
#include "support/ScriptedMessagePrompt.h"

#include "foundation/TDaten.h"
#include "platform/registry/IniRegistryStore.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "protocol/IProtocolFileHost.h"
#include "protocol/IProtocolReports.h"
#include "protocol/ProtocolFileKeeper.h"
#include "support/RootTests.h"
#include "support/SmallDisk.h"
#include "support/UnprivilegedRun.h"

#include "foundation/BackupFiles.h"
#include "support/BackupRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ProtocolFileKeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        basis = QDir(tmp.path()).filePath("basis");
        user = QDir(tmp.path()).filePath("user");
        QDir().mkpath(basis);
        QDir().mkpath(user);
        keeper.SetPaths(basis, user);
        keeper.SetDataObjects(&settingsData, &running);
        keeper.SetClock([this] { return now; });
    }
    QString inUser(const QString& name) const { return QDir(user).filePath(name); }
    QString inBasis(const QString& name) const { return QDir(basis).filePath(name); }
    QStringList userEntries() const { return QDir(user).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

    EnglishTexts english;
    QTemporaryDir tmp;
    QString basis;
    QString user;
    TestFileSystem fs;
    MemoryRegistryStore store;
    ScriptedSaveDialog dialog;
    TDaten settingsData;
    TDaten running;
    TDateTime now = EncodeDateTime(2026, 3, 7, 9, 5, 3);
    ProtocolFileKeeper keeper{fs, store, &dialog};
};

constexpr qint64 kMB = 1024 * 1024;

TEST_F(ProtocolFileKeeperTest, CheckFileSpaceResults)
{
    // Too short a name is refused before anything touches the disk.
    EXPECT_EQ(keeper.CheckFileSpace("a.obm", 300), kFileNameTooShort);
    EXPECT_EQ(fs.probes, 0);

    fs.freeBytes = 300 * kMB;
    EXPECT_EQ(keeper.CheckFileSpace(inUser("exact.obm"), 300), kFileSpaceOk);
    fs.freeBytes = qint64(299.9 * kMB); // whole megabytes, truncated: 299
    EXPECT_EQ(keeper.CheckFileSpace(inUser("low.obm"), 300), kFileSpaceLow);
    fs.freeBytes = -1; // unknown counts as nothing free
    EXPECT_EQ(keeper.CheckFileSpace(inUser("unknown.obm"), 300), kFileSpaceLow);
    fs.freeBytes.reset();
    EXPECT_EQ(keeper.CheckFileSpace(inUser("no/such/folder/p.obm"), 300), kFileNotWritable);
    EXPECT_EQ(keeper.CheckFileSpace(inUser("real.obm"), 1), kFileSpaceOk); // the real drive
}

TEST_F(ProtocolFileKeeperTest, ProbeLeavesNoFileOfItsOwnAndAnExistingOneWhole)
{
    fs.freeBytes = 1000 * kMB;
    // The check tries the folder with the name, but leaves no empty file under it:
    // the save that follows may fail, or the start be refused.
    EXPECT_EQ(keeper.CheckFileSpace(inUser("new.obm"), 300), kFileSpaceOk);
    EXPECT_FALSE(QFileInfo::exists(inUser("new.obm")));

    WriteFile(inUser("old.obm"), "a finished protocol");
    EXPECT_EQ(keeper.CheckFileSpace(inUser("old.obm"), 300), kFileSpaceOk);
    EXPECT_EQ(ReadFile(inUser("old.obm")), "a finished protocol");
    // Nothing of the probe is left behind.
    EXPECT_EQ(userEntries(), QStringList({"old.obm"}));
}

TEST_F(ProtocolFileKeeperTest, BasisPathNeedsItsProbeFileAndRoom)
{
    fs.freeBytes = 301 * kMB;
    EXPECT_EQ(keeper.GetBasisPath(), basis);
    EXPECT_FALSE(QFileInfo::exists(inBasis("BackUp1.ltb")));
    WriteFile(inBasis("BackUp1.ltb"), "left by an older run");
    EXPECT_EQ(keeper.GetBasisPath(), basis);
    EXPECT_EQ(ReadFile(inBasis("BackUp1.ltb")), "left by an older run");
    fs.freeBytes = 299 * kMB;
    EXPECT_EQ(keeper.GetBasisPath(), QString());
    EXPECT_EQ(keeper.GetUserPath(), user);
}

TEST_F(ProtocolFileKeeperTest, AutoFileNameDoublesItsStemOnAClash)
{
    ProtocolFileSettings s;
    s.sRecDir = user;
    keeper.SetSettings(s);
    EXPECT_EQ(keeper.MakeAutoFileName(), inUser("2026-03-07_09-05-03.obm"));
    // The first name is taken (in another letter case): the same stem twice.
    WriteFile(inUser("2026-03-07_09-05-03.OBM"), "x");
    EXPECT_EQ(keeper.MakeAutoFileName(), inUser("2026-03-07_09-05-032026-03-07_09-05-03.obm"));
    WriteFile(inUser("2026-03-07_09-05-032026-03-07_09-05-03.obm"), "x");
    EXPECT_EQ(keeper.MakeAutoFileName(),
        inUser("2026-03-07_09-05-032026-03-07_09-05-032026-03-07_09-05-03.obm"));
    now = EncodeDateTime(2026, 12, 31, 23, 59, 59);
    EXPECT_EQ(keeper.MakeAutoFileName(), inUser("2026-12-31_23-59-59.obm"));
}

// The automatic name is made before the confirmation opens; the measurement starts
// when the operator has answered it. The file tells the start: the name is made again
// from it. A name the operator set or chose stays as it is.
TEST_F(ProtocolFileKeeperTest, AnAutomaticNameTellsTheStart)
{
    ProtocolFileSettings s;
    s.sRecDir = user;
    s.DoAutoFileName = true;
    keeper.SetSettings(s);
    ASSERT_EQ(keeper.AskSaveName(), kSaveNameChosen);
    EXPECT_EQ(settingsData.techTexts().GetSaveName(), inUser("2026-03-07_09-05-03.obm"));
    keeper.NameProtocolAt(EncodeDateTime(2026, 3, 7, 9, 5, 17, 400));
    EXPECT_EQ(settingsData.techTexts().GetSaveName(), inUser("2026-03-07_09-05-17.obm"));
    // Once only: a later call leaves the measurement's name alone.
    keeper.NameProtocolAt(EncodeDateTime(2026, 3, 7, 9, 6, 0));
    EXPECT_EQ(settingsData.techTexts().GetSaveName(), inUser("2026-03-07_09-05-17.obm"));

    // A fixed name, and one chosen in the save dialog, stay.
    s.DoFileName = true;
    s.sRecFileName = inUser("fixed.obm");
    keeper.SetSettings(s);
    ASSERT_EQ(keeper.AskSaveName(), kSaveNameChosen);
    keeper.NameProtocolAt(EncodeDateTime(2026, 3, 7, 9, 5, 17));
    EXPECT_EQ(settingsData.techTexts().GetSaveName(), inUser("fixed.obm"));
    s.DoFileName = false;
    s.DoAutoFileName = false;
    keeper.SetSettings(s);
    dialog.answers = {inUser("chosen.obm")};
    ASSERT_EQ(keeper.AskSaveName(), kSaveNameChosen);
    keeper.NameProtocolAt(EncodeDateTime(2026, 3, 7, 9, 5, 17));
    EXPECT_EQ(settingsData.techTexts().GetSaveName(), inUser("chosen.obm"));
}

TEST_F(ProtocolFileKeeperTest, FixedNameAskedBeforeItIsReplaced)
{
    ProtocolFileSettings s;
    s.DoFileName = true;
    s.sRecFileName = inUser("fixed.obm");
    keeper.SetSettings(s);
    WriteFile(inUser("FIXED.obm"), "old");

    {   // "Replace" takes the name.
        ScriptedMessagePrompt prompt({kMsgRight});
        EXPECT_EQ(keeper.AskSaveName(), kSaveNameChosen);
        EXPECT_EQ(settingsData.techTexts().GetSaveName(), inUser("fixed.obm"));
        ASSERT_EQ(prompt.asked().size(), 1u);
        const MessageRequest& r = prompt.asked()[0];
        EXPECT_EQ(r.text, "The file: \r\n" + inUser("fixed.obm") + "\r\n still exists.\r\n\r\nDo you want to replace it?");
        EXPECT_EQ(r.header, "Existing File Name");
        EXPECT_EQ(r.left, "Cancel");
        EXPECT_EQ(r.right, "Replace");
        EXPECT_TRUE(dialog.requests.empty());
    }
    {   // "Cancel" goes on to the save dialog; cancelling that leaves no name.
        ScriptedMessagePrompt prompt({kMsgLeft});
        EXPECT_EQ(keeper.AskSaveName(), kSaveNameCancelled);
        EXPECT_EQ(settingsData.techTexts().GetSaveName(), QString());
        ASSERT_EQ(dialog.requests.size(), 1u);
        const SaveDialogRequest& d = dialog.requests[0];
        EXPECT_EQ(d.title, "Save the report at");
        EXPECT_EQ(d.filter, "Orbalen Report|*.obm");
        EXPECT_EQ(d.defaultSuffix, "obm");
        EXPECT_EQ(d.folder, user);
        EXPECT_EQ(d.fileName, QString());
        ASSERT_FALSE(dialog.options.empty());
        EXPECT_EQ(dialog.options.back(), (SaveDialogOptions{true, true, true}));
    }
    {   // Closed message, then a name from the dialog.
        ScriptedMessagePrompt prompt;
        dialog.answers = {inUser("chosen.obm")};
        EXPECT_EQ(keeper.AskSaveName(), kSaveNameChosen);
        EXPECT_EQ(settingsData.techTexts().GetSaveName(), inUser("chosen.obm"));
    }
    {   // Without the prompt the existing file is taken silently.
        s.OverWritePrompt = false;
        keeper.SetSettings(s);
        ScriptedMessagePrompt prompt;
        EXPECT_EQ(keeper.AskSaveName(), kSaveNameChosen);
        EXPECT_EQ(settingsData.techTexts().GetSaveName(), inUser("fixed.obm"));
        EXPECT_TRUE(prompt.asked().empty());
        keeper.SetSaveDialogOptions();
        EXPECT_EQ(dialog.options.back(), (SaveDialogOptions{false, true, true}));
    }
}

TEST_F(ProtocolFileKeeperTest, AutomaticNameNeedsItsFolder)
{
    ProtocolFileSettings s;
    s.DoAutoFileName = true;
    s.sRecDir = inUser("Protokolle");
    keeper.SetSettings(s);
    dialog.answers = {inUser("picked.obm")};
    EXPECT_EQ(keeper.AskSaveName(), kSaveNameChosen); // folder missing: the dialog
    EXPECT_EQ(settingsData.techTexts().GetSaveName(), inUser("picked.obm"));
    EXPECT_EQ(dialog.requests.size(), 1u);

    QDir().mkpath(s.sRecDir);
    EXPECT_EQ(keeper.AskSaveName(), kSaveNameChosen);
    EXPECT_EQ(settingsData.techTexts().GetSaveName(), QDir(s.sRecDir).filePath("2026-03-07_09-05-03.obm"));
    EXPECT_EQ(dialog.requests.size(), 1u);
}

TEST_F(ProtocolFileKeeperTest, EmergencyCopiesFillTheFirstGap)
{
    running.eventTexts().SetVeranstaltung("Open Air");
    running.techTexts().SetSaveName(inUser("regular.obm"));
    WriteFile(inUser("Notstop0.obm"), "zero");
    WriteFile(inUser("NOTSTOP2.OBM"), "two");
    EXPECT_EQ(keeper.EmergencySave(), inUser("Notstop1.obm"));
    EXPECT_FALSE(QFileInfo::exists(inUser("regular.obm")));
    // The same measurement brings its copy up to date; the next one gets its own.
    EXPECT_EQ(keeper.EmergencySave(), inUser("Notstop1.obm"));
    keeper.RegMarkMeasuring();
    EXPECT_EQ(keeper.EmergencySave(), inUser("Notstop3.obm"));
    EXPECT_FALSE(QFileInfo::exists(inUser("regular.obm")));
    for (const QString& name : {QString("Notstop1.obm"), QString("Notstop3.obm")}) {
        TDaten back;
        ASSERT_EQ(back.file().LoadFromFile(inUser(name), TDatenFile::kLoadFull), TDatenFile::kLoadOk) << name.toStdString();
        EXPECT_EQ(back.eventTexts().GetVeranstaltung(), "Open Air");
    }
    EXPECT_EQ(ReadFile(inUser("Notstop0.obm")), "zero");
}

TEST_F(ProtocolFileKeeperTest, FailedSaveKeepsAnEmergencyCopyAndRetriesChosenNames)
{
    ScriptedMessagePrompt prompt;
    const QString lost = inUser("gone/away.obm");
    running.techTexts().SetSaveName(lost);
    settingsData.techTexts().SetSaveName(lost);
    dialog.answers = {inUser("x.o").right(3), std::nullopt, inUser("gone/again.obm"), inUser("saved.obm")};
    keeper.SaveRunningProtocol();

    EXPECT_TRUE(QFileInfo(inUser("Notstop0.obm")).isFile());
    ASSERT_EQ(prompt.asked().size(), 1u);
    // The file, the reason, where the emergency copy went, and what comes next.
    const QString text = prompt.asked()[0].text;
    EXPECT_TRUE(text.startsWith("The protocol could not be saved to\r\n" + lost + "\r\n\r\nReason: "))
        << text.toStdString();
    EXPECT_TRUE(text.contains("An emergency copy was written to\r\n" + inUser("Notstop0.obm"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith("Please choose another place for the protocol in the next window."));
    EXPECT_EQ(prompt.asked()[0].header, "Could not Save!");
    EXPECT_EQ(prompt.asked()[0].right, "Got It");
    EXPECT_EQ(prompt.asked()[0].left, QString());
    EXPECT_EQ(dialog.requests.size(), 4u);
    EXPECT_EQ(running.techTexts().GetSaveName(), inUser("saved.obm"));
    EXPECT_EQ(settingsData.techTexts().GetSaveName(), inUser("saved.obm"));
    TDaten back;
    EXPECT_EQ(back.file().LoadFromFile(inUser("saved.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
}

TEST_F(ProtocolFileKeeperTest, FailedSaveNeverAdoptsAFileItDidNotWrite)
{
    ScriptedMessagePrompt prompt;
    const QString lost = inUser("gone/away.obm");
    running.techTexts().SetSaveName(lost);
    settingsData.techTexts().SetSaveName(lost);
    // A name that exists but cannot take the protocol (a folder in its place).
    QDir().mkpath(inUser("taken.obm"));
    for (int i = 0; i < 12; ++i)
        dialog.answers.push_back(inUser("taken.obm"));
    keeper.SaveFailed();
    EXPECT_EQ(dialog.requests.size(), 10u);
    EXPECT_EQ(running.techTexts().GetSaveName(), lost);
    EXPECT_EQ(settingsData.techTexts().GetSaveName(), lost);
    EXPECT_TRUE(QFileInfo(inUser("Notstop0.obm")).isFile());
}

TEST_F(ProtocolFileKeeperTest, TenCancelledAttemptsEndTheSequence)
{
    ScriptedMessagePrompt prompt;
    running.techTexts().SetSaveName(inUser("gone/away.obm"));
    keeper.SaveFailed();
    EXPECT_EQ(dialog.requests.size(), 10u);
    EXPECT_EQ(running.techTexts().GetSaveName(), inUser("gone/away.obm"));
}

TEST_F(ProtocolFileKeeperTest, WithoutASaveDialogEveryNameQuestionIsCancelled)
{
    ProtocolFileKeeper alone{fs, store, nullptr};
    alone.SetPaths(basis, user);
    alone.SetDataObjects(&settingsData, &running);
    ProtocolFileSettings s;
    s.DoAutoFileName = false;
    alone.SetSettings(s);
    alone.SetSaveDialogOptions();
    EXPECT_EQ(alone.AskSaveName(), kSaveNameCancelled);
    EXPECT_EQ(settingsData.techTexts().GetSaveName(), QString());

    ScriptedMessagePrompt prompt;
    running.techTexts().SetSaveName(inUser("gone/away.obm"));
    EXPECT_FALSE(alone.SaveFailed());
    EXPECT_EQ(running.techTexts().GetSaveName(), inUser("gone/away.obm"));
    EXPECT_TRUE(dialog.requests.empty());
    EXPECT_TRUE(dialog.options.empty());
}

TEST_F(ProtocolFileKeeperTest, CrashMarkersFollowTheMeasurement)
{
    const TDateTime start = EncodeDateTime(2026, 3, 7, 20, 0, 0);
    keeper.RegMarkMeasuring();
    EXPECT_EQ(store.readInteger("Messung"), 1);
    keeper.RegMarkStart(start);
    EXPECT_EQ(store.readBool("Laeuft"), true);
    EXPECT_EQ(store.readFloat("Start"), start);
    EXPECT_EQ(store.valueType("Start"), RegistryStore::Type::Binary);
    keeper.RegMarkEnded();
    EXPECT_EQ(store.readBool("Laeuft"), false);
    EXPECT_EQ(store.readInteger("Messung"), 2);
    keeper.RegMarkIdle();
    EXPECT_EQ(store.readInteger("Messung"), 0);
}

TEST(ProtocolFileKeeperMarkers, AreOnDiskAtOnce)
{
    QTemporaryDir tmp;
    const QString file = QDir(tmp.path()).filePath("Orbalen2025.ini");
    IniRegistryStore store(file);
    LocalFileSystem fs;
    ScriptedSaveDialog dialog;
    ProtocolFileKeeper keeper(fs, store, &dialog);
    keeper.RegMarkMeasuring();
    IniRegistryStore other(file);
    ASSERT_EQ(other.load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_EQ(other.readInteger("Messung"), 1);
}

class ArchiveTest : public ProtocolFileKeeperTest {
protected:
    void writeSet()
    {
        // Names as older versions spelled them: the lookup ignores letter case.
        const QStringList names = {"Datenbackup1.obb", "DatenBackup2.obb", "WERTEBACKUP1.OBB", "werteBackup2.obb",
            "BlockBackup1.obb", "BlockBackup2.obb", "SBU1.obb"};
        for (const QString& n : names)
            WriteFile(inBasis(n), n.toLatin1());
        WriteFile(inBasis("BackUp1.ltb"), "");
        store.writeInteger("Messung", 2);
    }
    // The files of the set with that prefix in the backup folder, by their own names.
    QMap<QString, QByteArray> setIn(const QString& folder, const QString& prefix = QString()) const
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : BackupSetNames()) {
            const QString found = FindFileNoCase(folder, prefix + name);
            if (!found.isEmpty())
                files[name] = ReadFile(found);
        }
        return files;
    }
};

TEST_F(ArchiveTest, NextFreeNumberAndTheFixedOrder)
{
    writeSet();
    QDir().mkpath(inUser("Backup_2026_03_07_0001"));
    QDir().mkpath(inUser("backup_2026_03_07_0002"));
    QDir().mkpath(inUser("Backup_2026_03_06_0003")); // another day does not count
    const QString folder = keeper.ArchiveBackups();
    EXPECT_EQ(folder, inUser("Backup_2026_03_07_0003"));
    EXPECT_EQ(keeper.RestorePfad(), folder);
    EXPECT_EQ(fs.moved, QStringList({"Datenbackup1.obb", "DatenBackup2.obb", "WERTEBACKUP1.OBB", "werteBackup2.obb",
                            "BlockBackup1.obb", "BlockBackup2.obb", "SBU1.obb"}));
    EXPECT_EQ(ReadFile(QDir(folder).filePath("SBU1.obb")), "SBU1.obb");
    // The archive waits to be restored, and says so.
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(BackupOfferName())).isFile());
    EXPECT_EQ(QDir(basis).entryList(QDir::Files), QStringList({"BackUp1.ltb"}));
    EXPECT_EQ(store.readInteger("Messung"), 0);
}

TEST_F(ArchiveTest, MissingFilesAreSkipped)
{
    WriteFile(inBasis("DatenBackup1.obb"), "d");
    WriteFile(inBasis("werteBackup2.obb"), "w");
    store.writeInteger("Messung", 1);
    const QString folder = keeper.ArchiveBackups();
    EXPECT_EQ(folder, inUser("Backup_2026_03_07_0001"));
    EXPECT_EQ(fs.moved, QStringList({"DatenBackup1.obb", "werteBackup2.obb"}));
    EXPECT_EQ(store.readInteger("Messung"), 0);
}

// All or nothing: a file that cannot be moved brings the others back, the crash
// marker stays and no archive folder is left, so the next start finds the set whole.
// The set is offered where it lies, with the reason: a user folder with too little
// room for it is full, one that takes no file cannot be written.
TEST_F(ArchiveTest, ASetThatCannotBeMovedStaysWhereItWasAndIsOfferedThereWithTheReason)
{
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full" : "cannot be written");
        writeSet();
        keeper.SetRestorePfad("before");
        fs.failMovesOf = {"werteBackup1.obb"};
        if (full)
            fs.freeBytes = 100;
        EXPECT_EQ(keeper.ArchiveBackups(), QString());
        EXPECT_EQ(QDir(basis).entryList(QDir::Files).size(), 8);
        EXPECT_EQ(ReadFile(inBasis("SBU1.obb")), "SBU1.obb");
        EXPECT_TRUE(userEntries().isEmpty()) << userEntries().join(' ').toStdString();
        EXPECT_EQ(store.readInteger("Messung"), 2);
        EXPECT_EQ(keeper.RestorePfad(), basis);
        EXPECT_EQ(keeper.KeptSet().folder, basis);
        EXPECT_EQ(keeper.KeptSet().prefix, QString());
        EXPECT_EQ(keeper.KeptSet().reason, "the user folder " + user + (full ? " is full" : " cannot be written"));
        fs.freeBytes.reset();
    }
}

// A run killed between the moves leaves the set split between the backup folder
// and the archive's ".partial" folder. The next start completes that archive with
// the rest of the set and offers it.
TEST_F(ArchiveTest, ASetSplitByAKillIsCompletedAtTheNextStart)
{
    writeSet();
    struct Killed {};
    keeper.BackupSets().SetArchiveMoveHook([](int moved) {
        if (moved == 3)
            throw Killed {};
    });
    EXPECT_THROW(keeper.ArchiveBackups(), Killed);
    const QString partial = inUser("Backup_2026_03_07_0001.partial");
    ASSERT_TRUE(QFileInfo(partial).isDir());
    EXPECT_EQ(QDir(partial).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(store.readInteger("Messung"), 2);

    ProtocolFileKeeper next(fs, store, &dialog);
    next.SetPaths(basis, user);
    next.SetClock([this] { return now + 1; }); // the next day
    EXPECT_TRUE(next.HasCrashedSets());
    const QString folder = next.ArchiveBackups();
    EXPECT_EQ(folder, inUser("Backup_2026_03_07_0001"));
    EXPECT_EQ(next.RestorePfad(), folder);
    EXPECT_EQ(QDir(folder).entryList(BackupSetNames(), QDir::Files).size(), 7);
    EXPECT_EQ(ReadFile(QDir(folder).filePath("werteBackup2.obb")), "werteBackup2.obb");
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_EQ(QDir(basis).entryList(QDir::Files), QStringList({"BackUp1.ltb"}));
    EXPECT_EQ(store.readInteger("Messung"), 0);
    // Whole, it waits for its restore.
    ASSERT_EQ(next.BackupSets().Offers().size(), 1);
    EXPECT_EQ(next.BackupSets().Offers()[0].folder, folder);
}

TEST_F(ArchiveTest, NoFolderNoMove)
{
    writeSet();
    const QString blocked = QDir(tmp.path()).filePath("blocked");
    WriteFile(blocked, "a file where the user folder should be");
    keeper.SetPaths(basis, QDir(blocked).filePath("Orbalen_2025"));
    keeper.SetRestorePfad("before");
    EXPECT_EQ(keeper.ArchiveBackups(), QString());
    EXPECT_TRUE(fs.moved.isEmpty());
    EXPECT_EQ(store.readInteger("Messung"), 2);
    EXPECT_EQ(keeper.RestorePfad(), basis);
    EXPECT_TRUE(keeper.KeptSet().reason.endsWith(" cannot be written")) << keeper.KeptSet().reason.toStdString();
}

// The set of an interrupted measurement that was neither archived nor restored is
// moved aside in its own folder before a new measurement starts its set there: the
// new set never replaces it. A finished measurement's set gives way.
TEST_F(ArchiveTest, ANewMeasurementMovesAnInterruptedSetAsideNeverOverIt)
{
    writeSet();
    keeper.RegMarkMeasuring();
    EXPECT_EQ(store.readInteger("Messung"), 1);
    QStringList held = QDir(basis).entryList({"Held1_*"}, QDir::Files);
    held.sort(Qt::CaseInsensitive);
    EXPECT_EQ(held, QStringList({"Held1_BlockBackup1.obb", "Held1_BlockBackup2.obb", "Held1_Datenbackup1.obb",
                        "Held1_DatenBackup2.obb", "Held1_SBU1.obb", "Held1_WERTEBACKUP1.OBB", "Held1_werteBackup2.obb"}));
    EXPECT_EQ(ReadFile(inBasis("Held1_WERTEBACKUP1.OBB")), "WERTEBACKUP1.OBB");
    // The new measurement's own set started beside it, and the move left no journal.
    EXPECT_TRUE(running.backup().HasSet());
    EXPECT_FALSE(running.backup().BackupBroken());
    EXPECT_EQ(BackupSetId(basis), running.backup().MeasurementId());
    EXPECT_TRUE(QDir(basis).entryList({"*Journal*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(keeper.HasCrashedSets());

    // The new measurement was finished: its set is no interrupted one, and the next
    // measurement's takes its place; the held set stays.
    keeper.RegMarkIdle();
    const QByteArray finished = running.backup().MeasurementId();
    keeper.RegMarkMeasuring();
    EXPECT_EQ(QDir(basis).entryList({"Held2_*"}, QDir::Files), QStringList());
    EXPECT_EQ(QDir(basis).entryList({"Held1_*"}, QDir::Files).size(), 7);
    EXPECT_NE(BackupSetId(basis), finished);
    EXPECT_EQ(BackupSetId(basis), running.backup().MeasurementId());
}

// Whatever the crash marker says: a set whose measurement was not finished or restored
// is moved aside, however little of it there is (here the values alone, as a start on
// a full disk left them), and a finished one gives way.
TEST_F(ArchiveTest, TheSetOnDiskDecidesNotTheMarker)
{
    struct Case {
        const char* name;
        std::function<void()> plant;
        bool crashed;
    };
    TDaten earlier;
    const auto plantReal = [&] {
        ASSERT_TRUE(earlier.backup().StartMessung(basis));
        TSaveIT6 w;
        w.id = 1;
        w.TimeStamp = now;
        earlier.lists().AddWert(w);
        ASSERT_TRUE(earlier.backup().SecSave(true));
    };
    const Case cases[] = {
        {"marker 0, never finished", [&] { plantReal(); store.writeInteger("Messung", 0); }, true},
        {"marker absent, never finished", [&] { plantReal(); store.deleteValue("Messung"); }, true},
        {"values alone, marker 0", [&] { WriteFile(inBasis("werteBackup1.obb"), QByteArray(44, '\1')); store.writeInteger("Messung", 0); }, true},
        {"message backups alone", [&] { WriteFile(inBasis("SmsBackup2.obb"), "m"); }, true},
        {"finished, marker 1", [&] {
             plantReal();
             store.writeBinary("BackupDone", earlier.backup().MeasurementId());
             store.writeInteger("Messung", 1);
         }, false},
        {"finished, then its owner file damaged", [&] {
             plantReal();
             store.writeBinary("BackupDone", earlier.backup().MeasurementId());
             WriteFile(inBasis(BackupOwnerName()), QByteArray("0123456789abcdef"));
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(basis).removeRecursively();
        QDir().mkpath(basis);
        store.deleteValue("BackupDone");
        c.plant();
        const QMap<QString, QByteArray> planted = setIn(basis);
        EXPECT_EQ(keeper.BackupSets().CrashedSetInDataFolder(), c.crashed);
        keeper.RegMarkMeasuring();
        const QMap<QString, QByteArray> none;
        EXPECT_EQ(setIn(basis, "Held1_"), c.crashed ? planted : none);
        EXPECT_TRUE(running.backup().HasSet());
        EXPECT_EQ(BackupSetId(basis), running.backup().MeasurementId());
    }
}

// Any file of a measurement's set is the record of a crashed measurement until its
// id is recorded as dealt with: a kill before the first stored value leaves the
// header images, a start on a full disk may leave the values alone.
TEST_F(ArchiveTest, ACrashedSetIsAnyFileOfAMeasurementNotDealtWith)
{
    const BackupSetOwner& sets = keeper.BackupSets();
    EXPECT_FALSE(sets.CrashedSetInDataFolder());
    WriteFile(inBasis("BackUp1.ltb"), "");
    WriteFile(inBasis("Notstop0.obm"), "");
    EXPECT_FALSE(sets.CrashedSetInDataFolder()); // nothing of a set
    WriteFile(inBasis("werteBackup1.obb"), "");
    EXPECT_TRUE(sets.CrashedSetInDataFolder());
    QFile::remove(inBasis("werteBackup1.obb"));
    TDaten earlier;
    ASSERT_TRUE(earlier.backup().StartMessung(basis));
    store.writeInteger("Messung", 0);
    EXPECT_TRUE(sets.CrashedSetInDataFolder()); // the header alone: a measurement was started
    store.writeBinary("BackupDone", QByteArray(16, '\x5a'));
    EXPECT_TRUE(sets.CrashedSetInDataFolder()); // another measurement was dealt with
    store.writeBinary("BackupDone", earlier.backup().MeasurementId());
    EXPECT_FALSE(sets.CrashedSetInDataFolder());
    store.writeInteger("Messung", 1);
    EXPECT_FALSE(sets.CrashedSetInDataFolder()); // whatever the marker says
    // Header images that name two measurements cannot tell whose the set is.
    QByteArray image = ReadFile(inBasis(BackupHeaderName(2)));
    image[TDatenBackupSet::kMeasurementIdOffset] = static_cast<char>(image[TDatenBackupSet::kMeasurementIdOffset] ^ 1);
    WriteFile(inBasis(BackupHeaderName(2)), image);
    EXPECT_TRUE(sets.CrashedSetInDataFolder());
}

// When the set cannot be moved aside it stays whole, and the new measurement starts
// no set over it; once it can be moved, the measurement's set starts there with
// every value stored so far.
TEST_F(ArchiveTest, ASetThatCannotBeMovedAsideIsNotReplaced)
{
    writeSet();
    fs.failMovesOf = {"SBU1.obb"};
    fs.freeBytes = 1000 * kMB; // the space watch stays quiet
    keeper.SetLastBackup(now);
    keeper.RegMarkMeasuring();
    EXPECT_EQ(QDir(basis).entryList({"Held*"}, QDir::Files), QStringList());
    EXPECT_FALSE(running.backup().HasSet());
    EXPECT_TRUE(keeper.BackupSets().HoldFailed());
    EXPECT_EQ(QDir(basis).entryList(QDir::Files).size(), 8);
    EXPECT_EQ(ReadFile(inBasis("WERTEBACKUP1.OBB")), "WERTEBACKUP1.OBB");
    EXPECT_EQ(ReadFile(inBasis("Datenbackup1.obb")), "Datenbackup1.obb");
    // A start made by hand cannot take the folder either.
    EXPECT_FALSE(running.backup().StartMessung(basis));
    EXPECT_EQ(ReadFile(inBasis("WERTEBACKUP1.OBB")), "WERTEBACKUP1.OBB");

    for (int i = 1; i <= 3; ++i) {
        TSaveIT6 w;
        w.id = i;
        w.TimeStamp = now;
        running.lists().AddWert(w);
        now += 11.0 / 86400.0;
        keeper.BackupRunningData(true, 90.0, 90.0, 10);
        EXPECT_EQ(QDir(basis).entryList({"Held*"}, QDir::Files), QStringList());
    }
    fs.failMovesOf.clear();
    now += 11.0 / 86400.0;
    keeper.BackupRunningData(true, 90.0, 90.0, 10);
    EXPECT_EQ(QDir(basis).entryList({"Held1_*"}, QDir::Files).size(), 7);
    EXPECT_EQ(ReadFile(inBasis("Held1_WERTEBACKUP1.OBB")), "WERTEBACKUP1.OBB");
    ASSERT_TRUE(running.backup().HasSet());
    EXPECT_EQ(NewerRecords(basis, BackupValueName, TSaveIT6::kSize), StoredValueBytes(running));
}

// A kill after any rename of the move aside leaves a set the next start finds whole:
// automatic (the next measurement's start ends the move first) or by hand (the
// archive takes the whole set). Every file of it comes back byte for byte.
TEST_F(ArchiveTest, AKillAfterAnyRenameOfTheMoveAsideLeavesTheSetWhole)
{
    TDaten crashed;
    ASSERT_TRUE(crashed.backup().StartMessung(basis));
    for (int i = 1; i <= 5; ++i) {
        TSaveIT6 w;
        w.id = i;
        w.TimeStamp = now + i / 86400.0;
        crashed.lists().AddWert(w);
        crashed.lists().AddSmsAt(QStringLiteral("event %1").arg(i), w.TimeStamp);
        TBlockDaten7 b;
        b.id = i - 1;
        b.start = now;
        b.ende = w.TimeStamp;
        crashed.lists().AddBlock(b);
        crashed.backup().SecSave(true);
    }
    const QMap<QString, QByteArray> planted = setIn(basis);
    ASSERT_EQ(planted.size(), 10);
    struct Killed {};
    for (const bool automatic : {true, false}) {
        for (int killAt = 1; killAt <= 10; ++killAt) {
            SCOPED_TRACE(QStringLiteral("%1, killed after rename %2").arg(automatic ? "automatic" : "by hand").arg(killAt).toStdString());
            QDir(basis).removeRecursively();
            QDir(user).removeRecursively();
            QDir().mkpath(basis);
            QDir().mkpath(user);
            for (auto it = planted.cbegin(); it != planted.cend(); ++it)
                WriteFile(inBasis(it.key()), it.value());
            {
                TDaten killedRun;
                ProtocolFileKeeper first(fs, store, &dialog);
                first.SetPaths(basis, user);
                first.SetDataObjects(&settingsData, &killedRun);
                first.BackupSets().SetRenameHook([killAt](int renamed) {
                    if (renamed == killAt)
                        throw Killed {};
                });
                EXPECT_THROW(first.RegMarkMeasuring(), Killed);
            }
            ProtocolFileKeeper next(fs, store, &dialog);
            next.SetPaths(basis, user);
            next.SetClock([this] { return now; });
            TDaten nextRun;
            next.SetDataObjects(&settingsData, &nextRun);
            if (automatic) {
                next.RegMarkMeasuring();
                EXPECT_EQ(setIn(basis, "Held1_"), planted);
                EXPECT_EQ(BackupSetId(basis), nextRun.backup().MeasurementId());
            } else {
                const QString archive = next.ArchiveBackups();
                ASSERT_FALSE(archive.isEmpty());
                EXPECT_EQ(setIn(archive), planted);
                EXPECT_TRUE(BackupSetFiles(basis).isEmpty());
                EXPECT_TRUE(next.BackupSets().HeldSets().isEmpty());
            }
            EXPECT_TRUE(QDir(basis).entryList({"*Journal*"}, QDir::Files).isEmpty());
        }
    }
}

// A held set is archived at the next start like the interrupted measurement's own, and
// offered; a set cut short by a kill on its way is completed. One that cannot be
// archived is offered where it lies; restored there, it is kept under a name that is
// never offered again.
TEST_F(ArchiveTest, AHeldSetIsArchivedAtTheNextStartOrOfferedWhereItLies)
{
    writeSet();
    keeper.RegMarkMeasuring(); // the measurement after it, finished
    keeper.RegMarkIdle();

    struct Killed {};
    keeper.BackupSets().SetArchiveMoveHook([](int moved) {
        if (moved == 3)
            throw Killed {};
    });
    EXPECT_THROW(keeper.ArchiveBackups(), Killed);
    ASSERT_TRUE(QFileInfo(inUser("Backup_2026_03_07_0001.partial-Held1_")).isDir());

    ProtocolFileKeeper next(fs, store, &dialog);
    next.SetPaths(basis, user);
    next.SetClock([this] { return now; });
    next.SetDataObjects(&settingsData, &running);
    EXPECT_TRUE(next.HasCrashedSets());
    const QString folder = next.ArchiveBackups();
    EXPECT_EQ(folder, inUser("Backup_2026_03_07_0001"));
    EXPECT_EQ(QDir(folder).entryList(BackupSetNames(), QDir::Files).size(), 7);
    EXPECT_EQ(ReadFile(QDir(folder).filePath("WERTEBACKUP1.OBB")), "WERTEBACKUP1.OBB");
    EXPECT_EQ(QDir(basis).entryList({"Held*"}, QDir::Files), QStringList());
    // The finished measurement's set is no interrupted one: it stays for the next start.
    EXPECT_TRUE(HasBackupHeader(basis));
    EXPECT_FALSE(next.BackupSets().CrashedSetInDataFolder());

    // Held again (a crashed one this time), and the user folder takes nothing now.
    TDaten crashed;
    ASSERT_TRUE(QDir().mkpath(QDir(tmp.path()).filePath("elsewhere")));
    for (const QString& file : BackupSetFiles(basis))
        QFile::remove(file);
    writeSet();
    next.RegMarkMeasuring();
    ASSERT_EQ(HeldBackupSets(basis), QList<int>({1}));
    next.RegMarkIdle();
    fs.failMovesOf = {"Held1_SBU1.obb"};
    EXPECT_EQ(next.ArchiveBackups(), QString());
    EXPECT_EQ(next.KeptSet().folder, basis);
    EXPECT_EQ(next.KeptSet().prefix, "Held1_");
    EXPECT_EQ(next.RestorePfad(), basis);
    fs.failMovesOf.clear();
    next.RegMarkRestored(basis, "Held1_");
    EXPECT_EQ(HeldBackupSets(basis), QList<int>());
    EXPECT_EQ(QDir(basis).entryList({"Restored1_*"}, QDir::Files).size(), 7);
    EXPECT_TRUE(QDir(basis).entryList({"*Journal*"}, QDir::Files).isEmpty());
    // The archive of the first start still waits for its restore.
    ASSERT_EQ(next.BackupSets().Offers().size(), 1);
    EXPECT_EQ(next.BackupSets().Offers()[0].folder, folder);
    next.RegMarkRestored(folder, QString());
    EXPECT_TRUE(next.BackupSets().Offers().isEmpty());
    EXPECT_FALSE(next.HasCrashedSets());
    EXPECT_EQ(QDir(folder).entryList(BackupSetNames(), QDir::Files).size(), 7);
}

// Every crashed set never restored waits, at every start, until a restore from it:
// the archives made at earlier starts, newest first.
TEST_F(ArchiveTest, EveryArchiveWaitsForItsRestoreNewestFirst)
{
    QStringList archives;
    for (int i = 0; i < 3; ++i) {
        writeSet();
        archives.prepend(keeper.ArchiveBackups());
        now += 1.0;
    }
    ProtocolFileKeeper next(fs, store, &dialog);
    next.SetPaths(basis, user);
    QStringList offered;
    for (const KeptBackupSet& set : next.BackupSets().Offers())
        offered << set.folder;
    EXPECT_EQ(offered, archives);
    EXPECT_TRUE(next.HasCrashedSets());
    next.RegMarkRestored(archives[1], QString());
    offered.clear();
    for (const KeptBackupSet& set : next.BackupSets().Offers())
        offered << set.folder;
    EXPECT_EQ(offered, QStringList({archives[0], archives[2]}));
}

TEST(LocalFileSystemTest, MoveToAnotherFileSystemKeepsTheTime)
{
    QTemporaryDir disk;
    QTemporaryDir memory(QStringLiteral("/dev/shm/orbalen-test-XXXXXX"));
    if (!memory.isValid() || QStorageInfo(memory.path()).device() == QStorageInfo(disk.path()).device())
        GTEST_SKIP() << "no second file system";
    const QString from = QDir(disk.path()).filePath("DatenBackup1.obb");
    WriteFile(from, "header");
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(from);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    LocalFileSystem fs;
    const QString to = QDir(memory.path()).filePath("DatenBackup1.obb");
    ASSERT_TRUE(fs.MoveFile(from, to));
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(ReadFile(to), "header");
    EXPECT_LE(std::llabs(QFileInfo(to).lastModified().msecsTo(old)), 1000);
    // A taken target is not overwritten, and the source stays.
    WriteFile(from, "again");
    EXPECT_FALSE(fs.MoveFile(from, to));
    EXPECT_EQ(ReadFile(from), "again");
    EXPECT_EQ(ReadFile(to), "header");
}

// Root ignores file permissions: the read-only probes run in this binary again as
// an unprivileged user.
TEST(ProtocolProbePermissions, CheckedAsAnUnprivilegedUser)
{
    RunAsUnprivilegedUser("ProtocolProbeAsUser.*", 1);
}

UNPRIVILEGED_TEST(ProtocolProbeAsUser, ReadOnlyFileOrFolderGivesTwo)
{
    const QString base = UnprivilegedDir();
    ASSERT_NE(::geteuid(), 0u);
    EnglishTexts english;
    TestFileSystem fs;
    fs.freeBytes = 1000 * kMB;
    MemoryRegistryStore store;
    ScriptedSaveDialog dialog;
    ProtocolFileKeeper keeper(fs, store, &dialog);

    const QString locked = QDir(base).filePath("locked.obm");
    WriteFile(locked, "finished");
    ASSERT_TRUE(fs.SetReadOnly(locked, true));
    EXPECT_EQ(keeper.CheckFileSpace(locked, 300), kFileNotWritable);
    EXPECT_EQ(ReadFile(locked), "finished");
    ASSERT_TRUE(fs.SetReadOnly(locked, false));
    EXPECT_EQ(keeper.CheckFileSpace(locked, 300), kFileSpaceOk);

    // A writable file in a folder that takes no new file cannot be saved whole.
    const QString folder = QDir(base).filePath("sealed");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString inside = QDir(folder).filePath("open.obm");
    WriteFile(inside, "kept");
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    EXPECT_EQ(keeper.CheckFileSpace(inside, 300), kFileNotWritable);
    EXPECT_EQ(keeper.CheckFileSpace(QDir(folder).filePath("new.obm"), 300), kFileNotWritable);
    EXPECT_EQ(ReadFile(inside), "kept");
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

} // namespace

namespace {

// Values stored once a minute arrive exactly one storage interval apart: each one
// is in the backup with the step that follows it, and so is a block. (Waiting for
// more than the interval left every second value and the last block out.)
TEST_F(ProtocolFileKeeperTest, EveryStoredValueAndBlockIsBackedUpAtOnce)
{
    const TDateTime start = now;
    fs.freeBytes = 1000 * kMB; // the space watch stays quiet
    keeper.SetLastBackup(start);
    ASSERT_TRUE(running.backup().StartMessung(basis));
    EXPECT_FALSE(keeper.BackupRunningData(false, 91.0, 92.0, 60)); // no measurement runs
    QByteArray stored;
    LeWriter out(stored);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        now = start + i * 60.0 / 86400.0;
        TSaveIT6 w;
        w.id = i;
        w.TimeStamp = now;
        w.leq = 90.0 + i;
        running.lists().AddWert(w);
        w.encode(out);
        if (i == 3) {
            TBlockDaten7 b;
            b.start = start;
            b.ende = now;
            b.leq = 93.0;
            running.lists().AddBlock(b);
        }
        EXPECT_TRUE(keeper.BackupRunningData(true, 91.0 + i, 92.0, 60));
        EXPECT_EQ(NewerRecords(basis, BackupValueName, TSaveIT6::kSize), stored);
        EXPECT_EQ(WholeRecords(inBasis(BackupBlockName(1)), TBlockDaten7::kSize), i >= 3 ? 1 : 0);
    }
    EXPECT_EQ(running.run().GetLEQ120(), 95.0);
    EXPECT_EQ(running.run().GetLeqFull(), 92.0);
    // Without a backup folder nothing can be written, and the measurement goes on.
    TDaten other;
    keeper.SetDataObjects(&settingsData, &other);
    now = start + 300.0 / 86400.0;
    EXPECT_FALSE(keeper.BackupRunningData(true, 91.5, 92.0, 60));
}

// The stop takes over the last values and block after the measurement stopped
// running; the marker that says it stopped is written only once the backups hold them,
// the values in both copies, with the stop's figures.
TEST_F(ProtocolFileKeeperTest, TheStopsLastValueAndBlockAreBackedUpBeforeTheMarker)
{
    fs.freeBytes = 1000 * kMB;
    ASSERT_TRUE(running.backup().StartMessung(basis));
    QByteArray stored;
    LeWriter out(stored);
    for (int i = 1; i <= 6; ++i) {
        TSaveIT6 w;
        w.id = i;
        w.TimeStamp = now + i / 86400.0;
        w.leq = 90.0 + i;
        running.lists().AddWert(w);
        w.encode(out);
        // The sixth comes with the stop, when no measurement runs any more.
        if (i < 6)
            keeper.BackupRunningData(true, 95.0, 96.0, 60);
    }
    TBlockDaten7 last;
    last.ende = now + 6 / 86400.0;
    running.lists().AddBlock(last);
    running.run().SetLeqFull(97.5);
    EXPECT_FALSE(keeper.BackupRunningData(false, 95.0, 97.5, 60));
    keeper.RegMarkEnded();
    EXPECT_EQ(store.readInteger("Messung"), 2);
    for (int n : {1, 2})
        EXPECT_EQ(ReadFileBytes(inBasis(BackupValueName(n))), stored) << n;
    EXPECT_EQ(NewerRecords(basis, BackupBlockName, TBlockDaten7::kSize).size(), TBlockDaten7::kSize);
    TSaveData13 header;
    const QByteArray image = ReadFileBytes(inBasis(BackupHeaderName(1)));
    LeReader in(image);
    header.decode(in);
    TSaveData13 other;
    const QByteArray image2 = ReadFileBytes(inBasis(BackupHeaderName(2)));
    LeReader in2(image2);
    other.decode(in2);
    EXPECT_TRUE(header.LEQFull == 97.5 || other.LEQFull == 97.5);
    EXPECT_EQ(std::max(header.NumWerte, other.NumWerte), 6);
}

} // namespace

namespace {

// The window's side as the tests see it: what is told, what is warned, and whether
// anyone can answer.
class RecordingFileHost : public IProtocolFileHost, public IProtocolReports {
public:
    bool canAsk = true;
    QStringList told;
    QStringList warned;
    bool CanAsk() const override { return canAsk; }
    void Tell(const QString& text, int) override { told << text; }
    void tellOperator(const QString& text, int) override { warned << text; }
    void tellOperatorAtOnce(const QString& text, int) override { warned << text; }
    void reportFileNotSaved(const QString& file, const QString&) override { warned << file; }
};

class KeeperWithHost : public ProtocolFileKeeperTest {
protected:
    void SetUp() override
    {
        ProtocolFileKeeperTest::SetUp();
        keeper.SetHost(&host, &host);
    }
    RecordingFileHost host;
};

// The same failing file is told once per measurement, with one emergency copy that
// the later saves bring up to date; a new measurement is told again.
TEST_F(KeeperWithHost, AFailedSaveIsToldOnceAndKeepsOneEmergencyCopy)
{
    const QString lost = inUser("gone/away.obm");
    running.techTexts().SetSaveName(lost);
    keeper.RegMarkMeasuring();
    keeper.SaveRunningProtocol();
    running.eventTexts().SetVeranstaltung("later");
    keeper.SaveRunningProtocol();
    keeper.ReportSaveFailure(lost, "again");
    ASSERT_EQ(host.told.size(), 1);
    EXPECT_TRUE(host.told[0].contains(lost));
    EXPECT_EQ(QDir(user).entryList({"Notstop*"}), QStringList({"Notstop0.obm"}));
    TDaten back;
    ASSERT_EQ(back.file().LoadFromFile(inUser("Notstop0.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(back.eventTexts().GetVeranstaltung(), "later");

    keeper.RegMarkMeasuring();
    keeper.SaveRunningProtocol();
    EXPECT_EQ(host.told.size(), 2);
    EXPECT_EQ(QDir(user).entryList({"Notstop*"}), QStringList({"Notstop0.obm", "Notstop1.obm"}));
}

// At the end of the session nobody answers: the message is told (the host logs it)
// without the save dialog, and no dialog opens.
TEST_F(KeeperWithHost, NobodyToAnswerNoSaveDialog)
{
    host.canAsk = false;
    running.techTexts().SetSaveName(inUser("gone/away.obm"));
    keeper.SaveRunningProtocol();
    ASSERT_EQ(host.told.size(), 1);
    EXPECT_FALSE(host.told[0].contains("next window"));
    EXPECT_TRUE(dialog.requests.empty());
    EXPECT_TRUE(QFileInfo(inUser("Notstop0.obm")).isFile());
}

// The protocol disk is full and so is the user folder: the emergency copy goes to
// the next folder that takes it, and the message says where.
TEST_F(KeeperWithHost, TheEmergencyCopyGoesWhereThereIsRoom)
{
    SmallDisk disk;
    const QString why = disk.mount(user, 256 * 1024);
    if (!why.isEmpty())
        SKIP_NEEDS_ROOT() << SmallDiskSkip(why).toStdString();
    host.canAsk = false;
    const QString protocol = inUser("2026-03-07_09-05-03.obm");
    WriteFile(protocol, "the probe's empty file of the start");
    ASSERT_TRUE(disk.fill());
    running.techTexts().SetSaveName(protocol);
    EXPECT_FALSE(keeper.SaveRunningProtocol());
    EXPECT_EQ(ReadFile(protocol), "the probe's empty file of the start");
    EXPECT_FALSE(QFileInfo::exists(inUser("Notstop0.obm")));
    ASSERT_TRUE(QFileInfo(inBasis("Notstop0.obm")).isFile());
    ASSERT_EQ(host.told.size(), 1);
    EXPECT_TRUE(host.told[0].contains(inBasis("Notstop0.obm"))) << host.told[0].toStdString();
    EXPECT_TRUE(host.told[0].contains("No space left on device")) << host.told[0].toStdString();
}

// Backups that cannot be written are told at the first failed step, not at every
// one; their end is told once every file that failed was written again (one file of
// a pair working meanwhile does not end it); a new failure after that is told again.
TEST_F(KeeperWithHost, FailingBackupsAreToldOncePerFailureAndSoIsTheirEnd)
{
    SmallDisk disk;
    const QString why = disk.mount(basis, 256 * 1024);
    if (!why.isEmpty())
        SKIP_NEEDS_ROOT() << SmallDiskSkip(why).toStdString();
    fs.freeBytes = 1000 * kMB; // the space watch stays quiet
    keeper.SetLastBackup(now);
    ASSERT_TRUE(running.backup().StartMessung(basis));
    int id = 0;
    const auto step = [&](int values) {
        for (int i = 0; i < values; ++i) {
            TSaveIT6 w;
            w.id = ++id;
            w.TimeStamp = now;
            running.lists().AddWert(w);
        }
        now += 11.0 / 86400.0;
        keeper.BackupRunningData(true, 90.0, 90.0, 10);
    };
    step(1);
    EXPECT_TRUE(host.warned.isEmpty());
    // Full: the value files need room they do not get.
    for (const QString& name : {QStringLiteral("werteBackup1.obb"), QStringLiteral("werteBackup2.obb")})
        QFile::remove(inBasis(name));
    ASSERT_TRUE(disk.fill());
    step(100);
    step(100);
    ASSERT_EQ(host.warned.size(), 1);
    EXPECT_TRUE(host.warned[0].startsWith("The crash-recovery backup could not be written: " + inBasis("werteBackup")))
        << host.warned[0].toStdString();
    disk.release();
    step(1);
    EXPECT_EQ(host.warned.size(), 1); // one value file is written again, the other not yet
    step(1);
    ASSERT_EQ(host.warned.size(), 2);
    EXPECT_EQ(host.warned[1], "The crash-recovery backup is written again: it holds the whole measurement once more.");
    // Both value files are written again from the first value on, the pair a step apart.
    const qint64 one = QFileInfo(inBasis("werteBackup1.obb")).size() / TSaveIT6::kSize;
    const qint64 two = QFileInfo(inBasis("werteBackup2.obb")).size() / TSaveIT6::kSize;
    EXPECT_EQ(std::max(one, two), id);
    EXPECT_EQ(std::min(one, two), id - 1);
    step(1);
    EXPECT_EQ(host.warned.size(), 2);
    ASSERT_TRUE(disk.fill());
    step(100);
    EXPECT_EQ(host.warned.size(), 3);
}

// One value file of the pair cannot be made (a folder stands in its place) while the
// other is written at every second step: that is one failure, told once, however long
// it lasts, and its end once.
TEST_F(KeeperWithHost, ABackupFileThatKeepsFailingBesideAWorkingOneIsOneFailure)
{
    fs.freeBytes = 1000 * kMB;
    keeper.SetLastBackup(now);
    ASSERT_TRUE(running.backup().StartMessung(basis));
    int id = 0;
    const auto step = [&] {
        TSaveIT6 w;
        w.id = ++id;
        w.TimeStamp = now;
        running.lists().AddWert(w);
        now += 11.0 / 86400.0;
        keeper.BackupRunningData(true, 90.0, 90.0, 10);
    };
    step();
    ASSERT_TRUE(QDir(basis).mkdir(QStringLiteral("werteBackup2.obb")));
    for (int i = 0; i < 20; ++i)
        step();
    ASSERT_EQ(host.warned.size(), 1);
    EXPECT_TRUE(host.warned[0].contains(inBasis("werteBackup2.obb"))) << host.warned[0].toStdString();
    ASSERT_TRUE(QDir(basis).rmdir(QStringLiteral("werteBackup2.obb")));
    step();
    step();
    ASSERT_EQ(host.warned.size(), 2);
    EXPECT_EQ(host.warned[1], "The crash-recovery backup is written again: it holds the whole measurement once more.");
}

// Low space is said when a folder falls below what a measurement needs, once per
// crossing; the protocol's folder is not said again at the start when the
// confirmation already showed it.
TEST_F(KeeperWithHost, LowSpaceIsSaidOncePerCrossing)
{
    running.techTexts().SetSaveName(inUser("p.obm"));
    fs.freeBytes = 1000 * kMB;
    keeper.StartSpaceWatch(false, false);
    EXPECT_TRUE(host.warned.isEmpty());
    fs.freeBytes = 200 * kMB;
    keeper.WatchFreeSpace();
    ASSERT_EQ(host.warned.size(), 2); // the protocol's folder and the backup folder
    EXPECT_EQ(host.warned[0], "Low disk space: only 200 MB are free in " + user + ". A measurement needs at least 300 MB.");
    EXPECT_TRUE(host.warned[1].contains(basis));
    fs.freeBytes = 100 * kMB;
    keeper.WatchFreeSpace();
    EXPECT_EQ(host.warned.size(), 2);
    fs.freeBytes = 400 * kMB;
    keeper.WatchFreeSpace();
    fs.freeBytes = 250 * kMB;
    keeper.WatchFreeSpace();
    EXPECT_EQ(host.warned.size(), 4);

    host.warned.clear();
    keeper.StartSpaceWatch(true, false);
    ASSERT_EQ(host.warned.size(), 1);
    EXPECT_TRUE(host.warned[0].contains(basis));
}

} // namespace

// A saved protocol needs no emergency copy; one that cannot be saved gets exactly one.
TEST_F(KeeperWithHost, OnlyAProtocolThatCannotBeSavedGetsAnEmergencyCopy)
{
    host.canAsk = false;
    keeper.RegMarkMeasuring();
    running.techTexts().SetSaveName(inUser("saved.obm"));
    EXPECT_TRUE(keeper.SaveRunningProtocol());
    EXPECT_TRUE(keeper.SaveRunningProtocol());
    EXPECT_TRUE(QDir(user).entryList({"Notstop*"}).isEmpty());
    EXPECT_TRUE(host.told.isEmpty());

    running.techTexts().SetSaveName(inUser("gone/away.obm"));
    EXPECT_FALSE(keeper.SaveRunningProtocol());
    EXPECT_FALSE(keeper.SaveRunningProtocol());
    EXPECT_EQ(QDir(user).entryList({"Notstop*"}), QStringList({"Notstop0.obm"}));
    EXPECT_EQ(host.told.size(), 1);
}

// Every folder of the program is gone or full: the copy goes to the last-resort
// folder, made for it, never to the system's temporary folder.
TEST_F(KeeperWithHost, TheLastResortIsAFolderOfItsOwnNotTheTemporaryFolder)
{
    host.canAsk = false;
    const QString gone = QDir(tmp.path()).filePath("gone");
    keeper.SetPaths(QDir(gone).filePath("basis"), QDir(gone).filePath("user"));
    const QString lastResort = QDir(tmp.path()).filePath("state/Orbalen_2025/Emergency");
    keeper.SetLastResortFolder(lastResort);
    keeper.RegMarkMeasuring();
    running.techTexts().SetSaveName(QDir(gone).filePath("protocols/p.obm"));
    EXPECT_FALSE(keeper.SaveRunningProtocol());
    const QString copy = QDir(lastResort).filePath("Notstop0.obm");
    TDaten back;
    EXPECT_EQ(back.file().LoadFromFile(copy, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    ASSERT_EQ(host.told.size(), 1);
    EXPECT_TRUE(host.told[0].contains(copy)) << host.told[0].toStdString();
    EXPECT_FALSE(host.told[0].contains(QDir::tempPath() + "/Notstop")) << host.told[0].toStdString();
}

// The start after an interrupted measurement names its emergency copies (not the
// copies of earlier measurements) as it archives the backups for the restore.
TEST_F(KeeperWithHost, TheArchiveOfAnInterruptedMeasurementNamesItsEmergencyCopy)
{
    const QString lastResort = QDir(tmp.path()).filePath("state/Emergency");
    QDir().mkpath(lastResort);
    keeper.SetLastResortFolder(lastResort);
    const QDateTime started = QDateTime::currentDateTime().addSecs(-600);
    store.writeFloat("Start", ToTDateTime(started));
    store.writeInteger("Messung", 1);
    WriteFile(inBasis("DatenBackup1.obb"), "d");
    const QString older = inUser("Notstop0.obm");
    WriteFile(older, "an earlier measurement's copy");
    QFile olderFile(older);
    ASSERT_TRUE(olderFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(olderFile.setFileTime(started.addSecs(-3600), QFileDevice::FileModificationTime));
    olderFile.close();
    const QString copy = QDir(lastResort).filePath("Notstop0.obm");
    WriteFile(copy, "this measurement's copy");

    EXPECT_FALSE(keeper.ArchiveBackups().isEmpty());
    ASSERT_EQ(host.told.size(), 1);
    EXPECT_TRUE(host.told[0].contains(copy)) << host.told[0].toStdString();
    EXPECT_FALSE(host.told[0].contains(older)) << host.told[0].toStdString();
}
