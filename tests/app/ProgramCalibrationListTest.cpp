// The real program opens the calibration list from its protocol menu over the log it
// keeps in the documents folder, seen through its view file.

#include "calibration/TCalLog.h"
#include "support/ProgramTest.h"

#include <QDir>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

class ProgramCalibrationList : public ProgramTest {
protected:
    QString logFile() const { return QDir(p.home()).filePath("Documents/Orbalen_2025/CalLog.OBL"); }
    static QJsonObject Item(const QJsonObject& view, const char* name)
    {
        return view.value("menu").toObject().value("items").toObject().value(name).toObject();
    }
};

} // namespace

TEST_F(ProgramCalibrationList, TheProtocolMenuOpensTheListOfTheStoredLog)
{
    // Thirteen entries of an earlier session: twelve calibrations, then a check.
    TCalLog log;
    for (int i = 0; i < 12; ++i)
        log.AddOff(124.5678 - i, QStringLiteral("CA-%1").arg(i), "", "hw:0", kCalKindCalibration, 65551, 46000.5 + i);
    log.AddOff(0.26, "Checker V-2", "after the show", "USB mic", kCalKindVerificationAfter, 65551, 46013.5);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(logFile()).path()));
    ASSERT_TRUE(log.SaveData(logFile()));

    p.prepareMeasurementSettings();
    p.settings().writeBool("ShowMenu", true);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("windowShown").toBool() && Item(v, "miShowCalList").value("visible").toBool();
    })) << "the menu offers no calibration list";

    p.send("menu miShowCalList");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("calList").isObject(); }));
    const QJsonObject list = p.view().value("calList").toObject();
    EXPECT_EQ(list.value("title").toString(), "Calibration & Verification");
    EXPECT_EQ(list.value("count").toInt(), 13);
    EXPECT_TRUE(list.value("strip").toBool());
    // Newest first: the check, then the newest calibration.
    const QJsonArray rows = list.value("rows").toArray();
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.at(0).toObject().value("kind").toString(), "V");
    EXPECT_EQ(rows.at(0).toObject().value("deviation").toString(), "0.3 dB");
    EXPECT_EQ(rows.at(0).toObject().value("reference").toString(), "");
    EXPECT_EQ(rows.at(1).toObject().value("kind").toString(), "C");
    EXPECT_EQ(rows.at(1).toObject().value("calibrator").toString(), "CA-11");
    EXPECT_EQ(rows.at(11).toObject().value("calibrator").toString(), "CA-1");
    EXPECT_EQ(rows.at(11).toObject().value("reference").toString(), "123.57 dB");
    // The oldest entry is selected as the list opens: its device is named below.
    EXPECT_EQ(list.value("selected").toInt(), 0);
    EXPECT_EQ(list.value("deviceLine").toString(), "I/O used hw:0");

    EXPECT_TRUE(p.terminate());
    EXPECT_EQ(p.exitCode(), 0);
    // The log the program saved at the end holds every entry.
    TCalLog after;
    ASSERT_TRUE(after.LoadData(logFile()));
    EXPECT_EQ(after.NumEntries(), 13);
}
