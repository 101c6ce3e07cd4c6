// The real program: the operator chooses the calibration in the menu, clicks
// through the wizard with the virtual input as the calibrator's tone, and the new
// calibration is in "Default.obm" and the calibration log when the program ends.

#include "calibration/TCalLog.h"
#include "foundation/TDaten.h"
#include "support/ProgramHarness.h"
#include "support/RootTests.h"
#include "support/SmallDisk.h"
#include "support/ToneWav.h"
#include "support/TreePaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// A 1 kHz sine peaking at -45.5 dBFS against a 94 dB calibrator.
constexpr double kExpectedCalibration = 94.0 + 45.5 + 3.0103;

bool Offers(const QJsonObject& v, const QString& caption)
{
    return v.value("dialog").toObject().value("buttons").toArray().contains(QJsonValue(caption));
}

bool CalibrationProgramReadyWithoutDialog(const QJsonObject& v)
{
    return v.value("windowShown").toBool() && v.value("dialog").isNull();
}

class CalibrationProgram : public ::testing::Test {
protected:
    ProgramHarness p;

    void SetUp() override
    {
        ASSERT_TRUE(p.valid());
        p.setVirtualInput("sine:1000:-45.5");
        p.prepareMeasurementSettings();
        ASSERT_TRUE(p.flushSettings());
        ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }
    // Presses the button once the wizard offers it (and no other button named in
    // notOffered), and waits until the program has taken the click: three pages in a
    // row offer "Next".
    void Press(const QString& caption, const QStringList& notOffered = {}, int guardMs = 30000)
    {
        ASSERT_TRUE(p.waitForView(
            [&](const QJsonObject& v) {
                for (const QString& other : notOffered)
                    if (Offers(v, other))
                        return false;
                return Offers(v, caption);
            },
            guardMs))
            << caption.toStdString() << "\n" << QJsonDocument(p.view()).toJson().toStdString();
        ASSERT_TRUE(p.sendDone("press " + caption)) << caption.toStdString() << "\n" << p.log().toStdString();
    }
    // From the menu to the end of the sampling: the calibrator, the nominal level, the
    // level check, the sampling.
    void CalibrateFromTheMenu()
    {
        p.send("menu KalStart");
        ASSERT_NO_FATAL_FAILURE(Press("Next"));
        ASSERT_NO_FATAL_FAILURE(Press("Next"));
        ASSERT_NO_FATAL_FAILURE(Press("Start Calibration"));
        ASSERT_NO_FATAL_FAILURE(Press("Next", {"Start Calibration"}));
    }
    QString CalLogFile()
    {
        QDirIterator it(p.home(), {"CalLog.OBL"}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }
};

} // namespace

TEST_F(CalibrationProgram, CalibrationFromTheMenuIsStoredAndLogged)
{
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView(CalibrationProgramReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_NO_FATAL_FAILURE(CalibrateFromTheMenu());
    ASSERT_NO_FATAL_FAILURE(Press("Apply", {}, 90000));
    ASSERT_TRUE(p.waitForView(CalibrationProgramReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    EXPECT_TRUE(p.grab(artifacts + "/calibration_program_after.png"));
    ASSERT_TRUE(p.terminate());

    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(QDir(p.dataFolder()).filePath("Default.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_NEAR(stored.calibration().GetCalVal(), kExpectedCalibration, 0.1);
    const QString logFile = CalLogFile();
    ASSERT_FALSE(logFile.isEmpty());
    TCalLog log;
    ASSERT_TRUE(log.LoadData(logFile));
    ASSERT_EQ(log.NumEntries(), 1);
    EXPECT_EQ(log.GetEntryMode(0), kCalKindCalibration);
    EXPECT_DOUBLE_EQ(log.GetEntryVal(0), stored.calibration().GetCalVal());
    IniRegistryStore settings(p.iniPath());
    settings.load();
    EXPECT_EQ(settings.readInteger("KalIOMode"), 0);
    EXPECT_FALSE(settings.readString("KalIODev").value_or(QString()).isEmpty());
}

// The calibrator's tone reaches full scale (a clipped 1 kHz tone from a WAV file): the
// sampling is not evaluated, the wizard says why and offers only Repeat; the stored
// calibration stays as it was.
TEST_F(CalibrationProgram, AClippedToneIsNotAppliedAndTheStoredCalibrationStays)
{
    // One second of a 1 kHz sine of twice full scale, cut at full scale, 16 bit mono.
    std::vector<double> tone(48000);
    for (int i = 0; i < 48000; ++i)
        tone[size_t(i)] = std::clamp(2.0 * std::sin(2.0 * M_PI * 1000.0 * i / 48000.0), -1.0, 1.0);
    const QString file = QDir(p.home()).filePath("clipped-tone.wav");
    ASSERT_TRUE(WriteMonoWav16(file, tone));

    p.setVirtualInput("wav:" + file);
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView(CalibrationProgramReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_NO_FATAL_FAILURE(CalibrateFromTheMenu());
    // After the sampling: the reason, and only Repeat.
    ASSERT_TRUE(p.waitForView(
        [](const QJsonObject& v) {
            return v.value("dialog").toObject().value("text").toString().startsWith("Input overloaded\n")
                && Offers(v, "Repeat");
        },
        90000))
        << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_FALSE(Offers(p.view(), "Apply"));
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    p.send("grab dialog " + artifacts + "/calibration_clipped.png");
    ASSERT_TRUE(p.waitForLog("calibration_clipped.png saved"));
    ASSERT_NO_FATAL_FAILURE(Press("Cancel"));
    ASSERT_TRUE(p.waitForView(CalibrationProgramReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());

    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(QDir(p.dataFolder()).filePath("Default.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_DOUBLE_EQ(stored.calibration().GetCalVal(), 120.0);
    EXPECT_TRUE(CalLogFile().isEmpty());
}

// The operator at the shown wizard and questions: types the calibrator's level into
// its field, cancels, and nothing is asked about the corrections; a calibration made
// to the end asks whether to clear them, with "Clear" and "Keep" to answer.
TEST_F(CalibrationProgram, OnlyATakenCalibrationAsksAboutTheCorrections)
{
    {
        // A correction of 1.5 dB for A: there is something to clear.
        const QString file = QDir(p.dataFolder()).filePath("Default.obm");
        TDaten d;
        ASSERT_EQ(d.file().LoadFromFile(file, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
        d.correction().SetKorrVal(TDaten::kWeightA, 1.5);
        ASSERT_TRUE(d.file().SaveToFile(file));
    }
    p.settings().writeBool("CheckStart", false);
    p.settings().writeBool("offErinnern", false);
    p.settings().writeBool("kalErinnern", false);
    ASSERT_TRUE(p.flushSettings());
    p.environment().insert("ORBALEN_TEST_DIALOGS", "1");
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView(CalibrationProgramReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    QStringList questions; // every message text the view showed
    auto noteQuestions = [&](const QJsonObject& v) {
        const QString text = v.value("dialog").toObject().value("text").toString();
        if (text.startsWith("Valid Correction Data") && !questions.contains(text))
            questions << text;
    };

    p.send("menu KalStart");
    ASSERT_NO_FATAL_FAILURE(Press("Next"));
    ASSERT_TRUE(p.typeInto("Edit_Calibrator_SPL", "93.5"));
    ASSERT_NO_FATAL_FAILURE(Press("Cancel"));
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        noteQuestions(v);
        return CalibrationProgramReadyWithoutDialog(v);
    })) << QJsonDocument(p.view()).toJson().toStdString();
    // The next wizard opens: nothing was left waiting in between.
    p.send("menu KalStart");
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        noteQuestions(v);
        return Offers(v, "Next");
    })) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(questions.isEmpty()) << questions.join(" / ").toStdString();

    // This time to the end, with the calibrator's level typed.
    ASSERT_NO_FATAL_FAILURE(Press("Next"));
    ASSERT_TRUE(p.typeInto("Edit_Calibrator_SPL", "94.0"));
    ASSERT_NO_FATAL_FAILURE(Press("Next"));
    ASSERT_NO_FATAL_FAILURE(Press("Start Calibration"));
    ASSERT_NO_FATAL_FAILURE(Press("Next", {"Start Calibration"}));
    ASSERT_NO_FATAL_FAILURE(Press("Apply", {}, 90000));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("text").toString().startsWith("Valid Correction Data Found.");
    })) << QJsonDocument(p.view()).toJson().toStdString();
    const QJsonArray buttons = p.view().value("dialog").toObject().value("buttons").toArray();
    EXPECT_EQ(buttons, QJsonArray({"Clear", "Keep"}));
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    p.send("grab dialog " + artifacts + "/calibration_corrections_question.png");
    ASSERT_TRUE(p.waitForLog("calibration_corrections_question.png"));
    ASSERT_TRUE(p.answerDialog("Keep"));
    ASSERT_TRUE(p.waitForView(CalibrationProgramReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());

    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(QDir(p.dataFolder()).filePath("Default.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_NEAR(stored.calibration().GetCalVal(), kExpectedCalibration, 0.1);
    // Kept: the correction is still there.
    EXPECT_DOUBLE_EQ(stored.correction().GetKorr(TDaten::kWeightA), 1.5);
}

// The calibration applied when the data and settings disks are full: the calibration,
// its log and the settings cannot be saved, and the operator reads it in one message
// that names each file.
TEST_F(CalibrationProgram, AnApplyOnFullDisksIsToldInOneMessage)
{
    SmallDisk data;
    SmallDisk config;
    QString why = data.mount(p.dataFolder(), 1024 * 1024);
    if (why.isEmpty())
        why = config.mount(p.configFolder(), 1024 * 1024);
    if (!why.isEmpty())
        SKIP_NEEDS_ROOT() << SmallDiskSkip(why).toStdString();
    // The settings and the calibration again, on the new disks.
    p.prepareMeasurementSettings();
    p.settings().writeBool("Grundeinstellung", true);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView(CalibrationProgramReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_NO_FATAL_FAILURE(CalibrateFromTheMenu());
    ASSERT_TRUE(data.fill());
    ASSERT_TRUE(config.fill());
    const int before = p.log().size();
    ASSERT_NO_FATAL_FAILURE(Press("Apply", {}, 90000));
    ASSERT_TRUE(p.waitForLog("message Could not Save!")) << p.log().toStdString();
    ASSERT_TRUE(p.waitForView(CalibrationProgramReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    // With room again the end of the session saves without a word: every message in
    // the log from the Apply on is the Apply's.
    data.release();
    config.release();
    ASSERT_TRUE(p.terminate());
    const QString log = p.log().mid(before);
    EXPECT_EQ(log.count("message Could not Save!"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QDir(p.dataFolder()).filePath("Default.obm"))) << log.toStdString();
}

// The calibration with a sound level meter: the operator types the meter's reading into
// its field by name; a reading out of range is refused (no "Next"), the one typed
// after it is what the calibration is computed from and stored with.
TEST_F(CalibrationProgram, TheTypedMeterReadingIsTheCalibrationsLevel)
{
    {
        // The meter method was used last: the wizard opens with it.
        const QString file = QDir(p.dataFolder()).filePath("Default.obm");
        TDaten d;
        ASSERT_EQ(d.file().LoadFromFile(file, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
        d.calibration().SetCalArt(1);
        ASSERT_TRUE(d.file().SaveToFile(file));
    }
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView(CalibrationProgramReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    p.send("menu KalStart");
    ASSERT_NO_FATAL_FAILURE(Press("Next")); // the method
    ASSERT_NO_FATAL_FAILURE(Press("Next")); // the description
    ASSERT_TRUE(p.typeInto("Edit_SPL_REF", "12.0"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        const QJsonObject d = v.value("dialog").toObject();
        return d.value("edits").toObject().value("Edit_SPL_REF").toString() == "12.0" && !Offers(v, "Next");
    })) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.typeInto("Edit_SPL_REF", "88.5"));
    ASSERT_NO_FATAL_FAILURE(Press("Next"));
    ASSERT_NO_FATAL_FAILURE(Press("Start Calibration"));
    ASSERT_NO_FATAL_FAILURE(Press("Next", {"Start Calibration"}));
    ASSERT_NO_FATAL_FAILURE(Press("Apply", {}, 90000));
    ASSERT_TRUE(p.waitForView(CalibrationProgramReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());

    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(QDir(p.dataFolder()).filePath("Default.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_NEAR(stored.calibration().GetCalVal(), 88.5 + 45.5 + 3.0103, 0.1);
    EXPECT_EQ(stored.calibration().GetCalArt(), 1);
}
