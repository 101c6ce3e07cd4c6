// The real program with the calibration log and the location list of an earlier
// run: the start asks about the stored locations, a damaged list is reported and
// kept aside, and a log of the previous release reaches this release's folder.

#include "calibration/TCalLog.h"
#include "calibration/TKorrLocation.h"
#include "foundation/TextTable.h"
#include "support/ProgramHarness.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <iostream>

namespace {

class CalibrationFilesProgram : public ::testing::Test {
protected:
    ProgramHarness p;

    void SetUp() override
    {
        ASSERT_TRUE(p.valid());
        p.prepareMeasurementSettings();
        p.settings().writeBool("CheckStart", true);
        ASSERT_TRUE(p.flushSettings());
        ASSERT_TRUE(p.plantCalibratedDefaults());
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }
    static QString correctionQuestion() { return GetTextByIdLang(266, kLangEnglish).section('\r', 0, 0); }
    QString documents(const QString& release) const { return QDir(p.home()).filePath("Documents/" + release); }
};

} // namespace

TEST_F(CalibrationFilesProgram, StoredLocationIsAskedAboutAndKept)
{
    {
        TKorrLocation list(p.dataFolder());
        list.Setup().SetKorrConfig(120.0, 0.0, 1);
        list.Add(0.2, 0.3, 0.4, 46000.5, 0.2, 0.3, 0.4, "Front of house");
        ASSERT_TRUE(list.SaveValues());
    }
    const QString file = QDir(p.dataFolder()).filePath("locInfo.ond");
    const QByteArray before = ReadFileBytes(file);
    ASSERT_TRUE(p.start());
    // The test run closes every question: the operator kept the data.
    ASSERT_TRUE(p.waitForLog(correctionQuestion()));
    ASSERT_TRUE(p.waitForLog("Orbalen: ready"));
    ASSERT_TRUE(p.terminate());
    EXPECT_EQ(p.exitCode(), 0);
    TKorrLocation after(p.dataFolder());
    EXPECT_EQ(after.GetLocCount(), 1);
    EXPECT_EQ(after.GetLocText(0, false), "Front of house");
}

TEST_F(CalibrationFilesProgram, DamagedListIsReportedAndKeptAside)
{
    const QString file = QDir(p.dataFolder()).filePath("locInfo.ond");
    ASSERT_TRUE(WriteFileBytes(file, QByteArray("\xfe\xff\xff\xff not a list", 16)));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForLog("Orbalen: ready"));
    ASSERT_TRUE(p.terminate());
    EXPECT_TRUE(p.log().contains(GetTextByIdLang(816, kLangEnglish) + ":")) << p.log().toStdString();
    const QStringList kept = KeptDamagedFiles(file);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(p.log().contains(kept[0]));
    EXPECT_EQ(ReadFileBytes(kept[0]), QByteArray("\xfe\xff\xff\xff not a list", 16));
    // Nothing was asked about corrections: the list is empty and the corrections 0.
    EXPECT_FALSE(p.log().contains(correctionQuestion()));
}

TEST_F(CalibrationFilesProgram, LogOfThePreviousReleaseIsTakenOver)
{
    ASSERT_TRUE(QDir().mkpath(documents("Orbalen_2023")));
    {
        TCalLog old;
        old.AddKal(113.9, "KL 94", "Stage left", "Mic A", 1, 65551, 46000.5);
        old.AddOff(0.3, "KL 94", "", "Mic A", 16, 65551, 46000.9);
        ASSERT_TRUE(old.SaveData(documents("Orbalen_2023") + "/CalLog.OBL"));
    }
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForLog("Orbalen: ready"));
    ASSERT_TRUE(p.terminate());
    TCalLog now;
    ASSERT_TRUE(now.LoadData(documents("Orbalen_2025") + "/CalLog.OBL")) << p.log().toStdString();
    ASSERT_EQ(now.NumEntries(), 2);
    EXPECT_EQ(now.GetEntryRemark(0), "Stage left");
    EXPECT_EQ(now.GetEntryMode(1), 16);
}
