// The calibration as an operator runs it in the program's own window: the real
// engine threads measure the virtual input, a person clicks through the wizard the
// procedure opens, and the results land in the default data, "Default.obm", the
// calibration log on disk and the status. Then the check after a measurement from
// the end-of-measurement dialog, and its remark. Network time is off and points at
// loopback.

#include "app/AppServices.h"
#include "app/hub/MainState.h"
#include "app/hub/PowerHelpers.h"
#include "app/ui/TOBProMaster.h"
#include "calibration/TCalLog.h"
#include "calibration/ui/TCalLogEdit.h"
#include "calibration/ui/TKalibrierung.h"
#include "engine/EngineControl.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "platform/audio/WaveDeviceNames.h"
#include "platform/registry/IniRegistryStore.h"
#include "protocol/ui/TEndOfMeasurement.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"
#include "InProcessProgram.h"
#include "PersonAtWizard.h"
#include "calibration/CalibrationControl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int kCalibrationRunGuardMs = 90000; // failure guard only: the waits end on their condition
// A 1 kHz sine peaking at -45.5 dBFS against a 94 dB calibrator: its Leq of
// -48.51 dBFS gives the calibration value 142.51 dB.
constexpr double kCalibrationRunExpectedCalibration = 94.0 + 45.5 + 3.0103;
// 86400 is the number of seconds in a day, so this is one second in the day units that NowLocal()
// and the calibration times use. The time checks below allow this much slack on either side of the
// interval they measure.
constexpr double kCalibrationRunSecond = 1.0 / 86400;

// Waits for done under the shared 90000 ms guard. The bool it returns is what each ASSERT checks,
// so a timeout fails the test and does not hang it.
bool CalibrationRunWait(const std::function<bool()>& done)
{
    return WaitUntil(done, kCalibrationRunGuardMs);
}

void CalibrationRunClick(QWidget* b)
{
    // Clicks at the centre of the widget, so the click lands inside the button whatever its size.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
}

// The readiness with a valid calibration of the input in use (with or without corrections).
bool CalibrationAccepted(int statusId)
{
    // Only status ids 1, 3 and 5 count as accepted. Any other id, 0 included, means no valid
    // calibration; the first test relies on this before it calibrates.
    return statusId == 1 || statusId == 3 || statusId == 5;
}

TKalibrierung* OpenWizard()
{
    // Returns the wizard that is open, or null. The check wait uses the null to see that the
    // second wizard has closed.
    return PersonAtWizard::OpenWizard();
}

using WizardOperator = PersonAtWizard;

class CalibrationRun : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<InProcessProgram> program;

    QString basis() const { return program->basis(); }

    // The language and the '.' decimal separator are set before the program is built. This is what
    // makes the wizard texts compare as "139 dB" and "3.0".
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
        ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-45.5", 1);
        // The virtual-audio variable is set before InProcessProgram is constructed. It is unset
        // only after TearDown has destroyed the program.
        program = std::make_unique<InProcessProgram>(dir.path());
    }
    void start(double plantedCalibration = 0.0)
    {
        // With the default of 0 nothing is planted, so the program starts without a calibration. A
        // positive value writes a Default.obm with that value, dated 1 before now, and correction
        // kind 0.
        if (plantedCalibration > 0) {
            TDaten d;
            d.calibration().SetCalVal(plantedCalibration);
            d.calibration().SetCalTime(NowLocal() - 1);
            d.techTexts().SetCalText("Calibrator CA-1");
            d.correction().SetKorrArt(0);
            ASSERT_TRUE(d.file().SaveToFile(QDir(basis()).filePath("Default.obm")));
        }
        // The seed puts the settings on IoMode 0 and the name of wave-in device 0 before the
        // program reads them.
        ASSERT_TRUE(program->Start(
            [](IniRegistryStore& seed) {
                seed.writeInteger("IoMode", 0);
                seed.writeString("WaveInName", GetWaveInDeviceName(0));
            },
            kCalibrationRunGuardMs))
            << "the virtual input did not start";
        // Waits until the engine publishes a C peak above zero. This proves the virtual sine is
        // flowing before any calibration samples it.
        ASSERT_TRUE(CalibrationRunWait([&] { return services().engineServices().engine().live().GetCPeak() > 0; })) << "the engine publishes no levels";
    }
    void TearDown() override
    {
        // The program is destroyed before the variable is removed, so it never runs without its
        // virtual input.
        program.reset();
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
    }
    AppServices& services() { return program->services(); }
    MainWindowParts& windowParts() { return program->windowParts(); }
    // The check after the measurement, asked for in the end-of-measurement dialog.
    TEndOfMeasurement* CheckFromEndDialog()
    {
        // Shows the end-of-measurement dialog and clicks its calibration button. It returns null
        // if no dialog came up, and callers assert on that.
        windowParts().protocolWindows().ShowEndOfMeasurement();
        TEndOfMeasurement* eom = windowParts().protocolWindows().EndOfMeasurementDialog();
        if (eom)
            CalibrationRunClick(eom->KalButton());
        return eom;
    }
};

} // namespace

TEST_F(CalibrationRun, CalibrationThenCheckAfterTheMeasurement)
{
    start();
    services().measurementRun().EvaluateStatus();
    EXPECT_FALSE(CalibrationAccepted(services().measurementRun().status().statusId)) << "a program without a calibration must report it";

    WizardOperator person;
    const TDateTime started = NowLocal();
    // The call returns only after the person has worked through the wizard, which is why runs is
    // already 1 on the next line. The peak is -45.5 dBFS and a sine's crest factor is 3.01 dB,
    // giving the "3.0", so the Leq is -48.51 dBFS. With a 94 dB calibrator that gives 94 + 48.51 =
    // 142.51.
    services().calibrationServices().calibration().RunCalibration(true, false);
    EXPECT_EQ(person.runs, 1);
    EXPECT_EQ(person.levelText, "139 dB");
    EXPECT_EQ(person.crestText, "3.0");

    const TDaten& d = *services().protocolServices().defaultData();
    EXPECT_NEAR(d.calibration().GetCalVal(), kCalibrationRunExpectedCalibration, 0.1);
    EXPECT_GE(d.calibration().GetCalTime(), started - kCalibrationRunSecond);
    EXPECT_LE(d.calibration().GetCalTime(), NowLocal() + kCalibrationRunSecond);
    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(QDir(basis()).filePath("Default.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_DOUBLE_EQ(stored.calibration().GetCalVal(), d.calibration().GetCalVal());
    EXPECT_DOUBLE_EQ(stored.calibration().GetCalTime(), d.calibration().GetCalTime());

    TCalLog onDisk;
    ASSERT_TRUE(onDisk.LoadData(services().calibrationServices().calLogFile()));
    ASSERT_EQ(onDisk.NumEntries(), 1);
    EXPECT_EQ(onDisk.GetEntryMode(0), kCalKindCalibration);
    EXPECT_DOUBLE_EQ(onDisk.GetEntryVal(0), d.calibration().GetCalVal());
    // The device name from the audio status must appear in both the log entry and the KalIODev
    // setting.
    const QString device = services().engineServices().audioDevice().AudioStatusSnapshot().deviceName;
    EXPECT_FALSE(device.isEmpty());
    EXPECT_EQ(onDisk.GetEntryDevice(0), device);
    EXPECT_EQ(services().settings().KalIODev, device);

    services().measurementRun().EvaluateStatus();
    EXPECT_TRUE(CalibrationAccepted(services().measurementRun().status().statusId)) << services().measurementRun().status().calibrationHint.toStdString();
    for (int m = 0; m < 3; ++m)
        EXPECT_NEAR(services().engineServices().engine().live().Display().fullScale[m], d.calibration().GetCalVal() + 0.0, 1e-9);
    EXPECT_EQ(program->StatusMessung(), 0);

    // The check after a measurement, from the end-of-measurement dialog.
    const TDateTime checkStarted = NowLocal();
    // A QPointer reads as null if the dialog is deleted, instead of dangling.
    QPointer<TEndOfMeasurement> eom = CheckFromEndDialog();
    ASSERT_TRUE(eom);
    // Three things must hold together: the second wizard run has happened, no wizard is open, and
    // the model reports the check as done.
    ASSERT_TRUE(CalibrationRunWait([&] { return person.runs == 2 && !OpenWizard() && eom->Model().CalDone(); }))
        << "runs " << person.runs << ", wizard open " << (OpenWizard() != nullptr) << ", check done "
        << eom->Model().CalDone();
    EXPECT_GE(d.calibration().GetOffTimeNach(), checkStarted - kCalibrationRunSecond);
    // The check measures the same tone that was calibrated, so the offset after the measurement is
    // about 0.
    EXPECT_NEAR(d.calibration().GetOffValNach(), 0.0, 0.1);
    EXPECT_NEAR(d.calibration().GetCalVal(), kCalibrationRunExpectedCalibration, 0.1);
    ASSERT_TRUE(onDisk.LoadData(services().calibrationServices().calLogFile()));
    ASSERT_EQ(onDisk.NumEntries(), 2);
    EXPECT_EQ(onDisk.GetEntryMode(1), kCalKindVerificationAfter);
    // Within 1 dB: no remark is asked for.
    EXPECT_EQ(windowParts().calibrationWindows().CalLogEditor(), nullptr);
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    eom->grab().save(artifacts + "/calibration_check_done.png");
}

TEST_F(CalibrationRun, DeviatingCheckAfterTheMeasurementAsksForARemark)
{
    // The microphone's logged calibration, 1.2 dB below what the check finds.
    start(kCalibrationRunExpectedCalibration - 1.2);
    // A prior calibration is logged 1.2 dB below what the tone gives. The check therefore deviates
    // by 1.2 dB, more than 1 dB, and the remark editor opens.
    services().calibrationServices().calLog()->AddKal(kCalibrationRunExpectedCalibration - 1.2, "Calibrator CA-1", "", "virtual", kCalKindCalibration,
        65551, NowLocal() - 1);
    WizardOperator person;
    QPointer<TEndOfMeasurement> eom = CheckFromEndDialog();
    ASSERT_TRUE(eom);
    ASSERT_TRUE(CalibrationRunWait([&] { return windowParts().calibrationWindows().CalLogEditor() != nullptr; }));
    TCalLogEdit* editor = windowParts().calibrationWindows().CalLogEditor();
    EXPECT_EQ(editor->Mode(), 3);
    EXPECT_TRUE(editor->IsOff());
    // The end dialog is minimized while the remark editor is open. It comes back once the editor
    // closes, as checked at 521.
    EXPECT_TRUE(eom->isMinimized());
    EXPECT_NEAR(services().protocolServices().defaultData()->calibration().GetOffValNach(), 1.2, 0.1);
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    editor->grab().save(artifacts + "/calibration_remark_editor.png");

    editor->Memo()->setFocus();
    // Two leading spaces are typed, but the stored remark at 519 is "Calibrator dropped" without
    // them.
    QTest::keyClicks(editor->Memo(), "  Calibrator dropped");
    QTest::keyClick(editor->Memo(), Qt::Key_Return);
    CalibrationRunClick(editor->OkButton());
    ASSERT_TRUE(CalibrationRunWait([&] { return windowParts().calibrationWindows().CalLogEditor() == nullptr; }));
    TCalLog* log = services().calibrationServices().calLog();
    ASSERT_EQ(log->NumEntries(), 2);
    EXPECT_EQ(log->GetEntryMode(1), kCalKindVerificationAfter);
    EXPECT_EQ(log->GetEntryRemark(1), "Calibrator dropped");
    // Only the verification entry takes the remark; the planted calibration keeps its empty one.
    EXPECT_EQ(log->GetEntryRemark(0), "");
    EXPECT_FALSE(eom->isMinimized());
    EXPECT_EQ(program->StatusMessung(), 0);
}
