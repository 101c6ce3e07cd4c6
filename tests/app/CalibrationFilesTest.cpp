/*
 * Tests CalibrationFiles, which owns the location list and the calibration log and reports
 * problems through a callback that receives a text and a header id. The location list is written
 * from the idle loop, and only after a change. The log is written at once on every change, and it
 * can be taken over from a previous release's folder. Damaged files are reported once and, for the
 * list, kept aside. Failed saves are reported once per failure and leave the earlier files
 * untouched, until a later change saves everything.
 */
#include "calibration/CalibrationFiles.h"

#include "calibration/TCalLog.h"
#include "calibration/TKorrLocation.h"
#include "support/IdleLoop.h"
#include "foundation/TextTable.h"
#include "support/TestFiles.h"
#include "support/UnprivilegedRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

// The calibration log and the location list as the main window keeps them: saved
// when they change, problems reported to the operator once.
namespace {

// One fixed timestamp for every entry, so the tests never depend on the clock.
constexpr TDateTime kWhen = 46000.5;

struct Reported {
    QString text;
    int header;
};

// reports is declared before files, so the vector exists before the callback that captures this
// can push into it.
struct Files {
    Files() { SetCurrentLanguage(kLangEnglish); }
    std::vector<Reported> reports;
    // Records every report in order, so the tests can count them and check their texts and
    // headers.
    CalibrationFiles files{[this](const QString& text, int header) { reports.push_back({text, header}); }};
};

// Runs the idle processing in which CalibrationFiles writes a changed location list.
void idle()
{
    RunIdleLoop();
}

// Adds a location whose only varying field is its text; the other values are fixed.
void addLocation(TKorrLocation& list, const QString& text)
{
    list.Add(0, 0, 0, kWhen, 0.1, 0.2, 0.3, text);
}

} // namespace

TEST(CalibrationFiles, IdleSaveWritesOnlyAfterAChange)
{
    QTemporaryDir dir;
    Files f;
    f.files.CreateLocationList(dir.path());
    TKorrLocation* list = f.files.locations();
    ASSERT_TRUE(list);
    const QString file = list->FilePath();
    idle();
    // A new, unchanged list writes no file.
    EXPECT_FALSE(QFile::exists(file));

    addLocation(*list, "Front of house");
    EXPECT_TRUE(list->NeedsSave());
    idle();
    EXPECT_FALSE(list->NeedsSave());
    ASSERT_TRUE(QFile::exists(file));

    // Without a change the file is left as it is.
    ASSERT_TRUE(WriteFileBytes(file, "not written by the list"));
    idle();
    EXPECT_EQ(ReadFileBytes(file), "not written by the list");

    // A setup change alone counts as a change: the reloaded list shows the volume as not set.
    list->Setup().InVolInvalid();
    idle();
    TKorrLocation back(dir.path());
    EXPECT_EQ(back.GetLocCount(), 1);
    EXPECT_EQ(back.Setup().GetInVol(), kLocationVolumeNotSet);
    EXPECT_TRUE(f.reports.empty());

    // The end saves whatever is there and frees the list.
    list->Clear();
    f.files.EndLocationList();
    EXPECT_EQ(f.files.locations(), nullptr);
    // Ending with an empty list leaves no file on disk.
    EXPECT_FALSE(QFile::exists(file));
}

TEST(CalibrationFiles, DamagedFilesAreReportedOnceAndKeptAside)
{
    QTemporaryDir dir;
    const QString list = dir.filePath("locInfo.ond");
    const QString log = dir.filePath("CalLog.OBL");
    ASSERT_TRUE(WriteFileBytes(list, QByteArray(20, '\x7f')));
    QByteArray badLog(8, '\0');
    badLog[0] = 1;
    badLog[4] = 5; // five entries announced, none there
    ASSERT_TRUE(WriteFileBytes(log, badLog));

    Files f;
    f.files.CreateLocationList(dir.path());
    f.files.InitCalLog(log, QString());
    // One report for each damaged file, the list's first.
    ASSERT_EQ(f.reports.size(), 2u);
    EXPECT_EQ(f.reports[0].header, 101);
    ASSERT_EQ(KeptDamagedFiles(list).size(), 1);
    EXPECT_TRUE(f.reports[0].text.contains(KeptDamagedFiles(list)[0])) << f.reports[0].text.toStdString();
    EXPECT_EQ(ReadFileBytes(KeptDamagedFiles(list)[0]), QByteArray(20, '\x7f'));
    // The log announces five entries and holds none: nothing to keep aside, the
    // operator is told the count does not fit.
    EXPECT_TRUE(f.reports[1].text.contains(log)) << f.reports[1].text.toStdString();
    EXPECT_TRUE(KeptDamagedFiles(log).isEmpty());
    EXPECT_EQ(f.files.locations()->GetLocCount(), 0);
    EXPECT_EQ(f.files.calLog()->NumEntries(), 0);
    idle();
    // Later idle passes repeat nothing.
    EXPECT_EQ(f.reports.size(), 2u);
}

TEST(CalibrationFiles, LogFromThePreviousReleaseIsSavedHereAtEveryChange)
{
    QTemporaryDir dir;
    const QString previous = dir.filePath("Orbalen_2023/CalLog.OBL");
    const QString current = dir.filePath("Orbalen_2025/CalLog.OBL");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Orbalen_2023")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Orbalen_2025")));
    {
        TCalLog old;
        old.AddKal(113.9, "KL", "", "Mic A", 1, 65551, kWhen);
        ASSERT_TRUE(old.SaveData(previous));
    }
    Files f;
    f.files.InitCalLog(current, previous);
    TCalLog* log = f.files.calLog();
    ASSERT_TRUE(log);
    EXPECT_EQ(log->NumEntries(), 1);
    // Loading the previous release's log does not yet write the current one.
    EXPECT_FALSE(QFile::exists(current));

    // The next settings application only saves the same log.
    f.files.InitCalLog(current, previous);
    EXPECT_EQ(f.files.calLog(), log);
    TCalLog copy;
    ASSERT_TRUE(copy.LoadData(current));
    EXPECT_EQ(copy.NumEntries(), 1);

    // Every change is on disk at once.
    log->AddOff(0.4, "KL", "", "Mic A", 8, 65551, kWhen + 1);
    ASSERT_TRUE(copy.LoadData(current));
    EXPECT_EQ(copy.NumEntries(), 2);
    log->SetEntryRemark(1, "after the rain");
    ASSERT_TRUE(copy.LoadData(current));
    EXPECT_EQ(copy.GetEntryRemark(1), "after the rain");
    log->RemoveEntry(0);
    ASSERT_TRUE(copy.LoadData(current));
    EXPECT_EQ(copy.NumEntries(), 1);
    f.files.EndCalLog();
    EXPECT_EQ(f.files.calLog(), nullptr);
    EXPECT_TRUE(f.reports.empty());
}

TEST(CalibrationFilesPermissions, CheckedAsAnUnprivilegedUser)
{
    RunAsUnprivilegedUser("CalibrationFilesAsUser.*", 1);
}

UNPRIVILEGED_TEST(CalibrationFilesAsUser, FailedSavesAreReportedOnceAndKeepThePreviousFiles)
{
    const QString base = UnprivilegedDir();
    const QString folder = QDir(base).filePath("data");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString logFile = QDir(folder).filePath("CalLog.OBL");
    Files f;
    f.files.CreateLocationList(folder);
    f.files.InitCalLog(logFile, QString());
    TKorrLocation& list = *f.files.locations();
    TCalLog& log = *f.files.calLog();
    addLocation(list, "first");
    log.AddKal(114.0, "KL", "", "Mic A", 1, 65551, kWhen);
    idle();
    const QByteArray listBefore = ReadFileBytes(list.FilePath());
    const QByteArray logBefore = ReadFileBytes(logFile);
    ASSERT_FALSE(listBefore.isEmpty());
    ASSERT_FALSE(logBefore.isEmpty());

    const QFile::Permissions writable = QFile::permissions(folder);
    // A read-only folder makes every save fail, for the list as well as the log.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    addLocation(list, "second");
    log.AddKal(114.2, "KL", "", "Mic A", 1, 65551, kWhen + 1);
    idle();
    // One report per file, both with header 918.
    ASSERT_EQ(f.reports.size(), 2u);
    for (const Reported& r : f.reports)
        EXPECT_EQ(r.header, 918);
    // The file and the reason, once each.
    EXPECT_TRUE(f.reports[0].text.contains(logFile) || f.reports[1].text.contains(logFile));
    EXPECT_TRUE(f.reports[0].text.startsWith("Orbalen could not save\r\n"));
    EXPECT_EQ(ReadFileBytes(list.FilePath()), listBefore);
    EXPECT_EQ(ReadFileBytes(logFile), logBefore);

    // Still failing: nothing new to say.
    addLocation(list, "third");
    log.AddKal(114.3, "KL", "", "Mic A", 1, 65551, kWhen + 2);
    idle();
    // A failure that continues produces no new report.
    EXPECT_EQ(f.reports.size(), 2u);

    // Writable again: the next change saves everything.
    ASSERT_TRUE(QFile::setPermissions(folder, writable));
    addLocation(list, "fourth");
    log.AddKal(114.4, "KL", "", "Mic A", 1, 65551, kWhen + 3);
    idle();
    EXPECT_EQ(f.reports.size(), 2u);
    // All four locations are saved, including those added while saving failed, because they stayed
    // in memory.
    EXPECT_EQ(TKorrLocation(folder).GetLocCount(), 4);
    TCalLog back;
    ASSERT_TRUE(back.LoadData(logFile));
    EXPECT_EQ(back.NumEntries(), 4);
}
