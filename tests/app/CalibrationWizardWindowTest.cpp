// The calibration wizard over the program's own window and services: the real
// engine threads measure the virtual input, and the wizard reads them through the
// program's level source, calibration log and regulation while a person clicks
// through a calibration and the web server's side sends a remote code. Network
// time is off and points at loopback.

#include "app/AppServices.h"
#include "app/hub/PowerHelpers.h"
#include "app/ui/TOBProMaster.h"
#include "calibration/TCalLog.h"
#include "calibration/ui/TKalibrierung.h"
#include "engine/EngineControl.h"
#include "foundation/SharedTools.h"
#include "foundation/TColorScheme.h"
#include "TestStartOptions.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/MainCommands.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TextFit.h"
#include "platform/audio/WaveDeviceNames.h"
#include "platform/registry/IniRegistryStore.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int kCalibrationWizardWindowGuardMs = 60000; // failure guard only: the waits end on their condition
// A 1 kHz sine peaking at -45.5 dBFS against a 94 dB calibrator: full scale is
// reached at 139.5 dB, and its Leq of -48.51 dBFS gives the calibration value
// 142.51 dB. (The engine's short-Leq energies already carry its 3-dB-per-doubling
// scale, so the wizard's factor turns them into plain dBFS.)
constexpr double kCalibrationWizardWindowExpectedCalibration = 94.0 + 45.5 + 3.0103;

bool CalibrationWizardWindowWait(const std::function<bool()>& done)
{
    return WaitUntil(done, kCalibrationWizardWindowGuardMs);
}

void CalibrationWizardWindowClick(PaintBox* b)
{
    ASSERT_TRUE(b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
}

class CalibrationWizardWindow : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<IniRegistryStore> store;
    std::unique_ptr<TOBProMaster> window;

    QString config() const { return dir.filePath("config"); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
        ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-45.5", 1);
        SetPowerStatusReader([](SystemPowerStatus& s) {
            s.acLineStatus = 1;
            return true;
        });
        QDir().mkpath(config());
        const QString ini = IniRegistryStore::FilePathForKey("Orbalen2025", config());
        IniRegistryStore seed(ini);
        seed.writeBool("SyncWebTime", false);
        seed.writeString("SntpServer", "127.0.0.1");
        seed.writeBool("Grundeinstellung", true);
        seed.writeInteger("InputAssign", 1);
        seed.writeInteger("IoMode", 0);
        seed.writeString("WaveInName", GetWaveInDeviceName(0));
        ASSERT_TRUE(seed.flush());

        // A microphone calibrated a day ago, with a logged calibration.
        const QString basis = dir.filePath("data/Orbalen_2025");
        QDir().mkpath(basis);
        TDaten d;
        d.calibration().SetCalVal(142.0);
        d.calibration().SetCalTime(NowLocal() - 1);
        d.techTexts().SetCalText("Calibrator CA-1, class 1");
        d.correction().SetKorrArt(0);
        ASSERT_TRUE(d.file().SaveToFile(QDir(basis).filePath("Default.obm")));

        store = std::make_unique<IniRegistryStore>(ini);
        store->load();
        window = std::make_unique<TOBProMaster>(*store, config());
        window->FormCreate(TestStartOptions(dir.path()));
        AppServices& services = window->services();
        services.engineServices().SetEngineThreadsEnabled(true);
        services.engineServices().StartVuThread();
        services.engineServices().StartCalcer();
        ASSERT_TRUE(CalibrationWizardWindowWait([] { return IsInputRunning(); })) << "the virtual input did not start";
        ASSERT_TRUE(CalibrationWizardWindowWait([&] { return services.engineServices().engine().live().GetCPeak() > 0 && services.engineServices().engine().live().GetRMSSlow(false) > 0; }))
            << "the engine publishes no levels";
    }
    void TearDown() override
    {
        if (window)
            window->FormDestroy();
        window.reset();
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
        SetPowerStatusReader({});
        MainWindowReady = false;
    }
};

} // namespace

TEST_F(CalibrationWizardWindow, CalibratesTheVirtualInputWithTheProgramsLevels)
{
    AppServices& services = window->services();
    TCalLog* log = services.calibrationServices().calLog();
    ASSERT_TRUE(log);
    log->AddKal(142.0, "Calibrator CA-1, class 1", "", "virtual", kCalKindCalibration, 65551, NowLocal() - 1);
    const TDaten* defaults = services.protocolServices().defaultData();
    CalibrationWebHolder& web = services.calibrationServices().calibrationWeb();
    EXPECT_FALSE(web.Snapshot().has_value());

    // As the main window's calibration procedure prepares the engine for the
    // wizard: levels relative to full scale, the calculation started anew.
    for (int measure = 0; measure < 3; ++measure)
        services.engineServices().engine().live().SetFullScale(measure, 0.0);
    services.engineServices().ResetEngineCalculation();

    auto wizard = std::make_unique<TKalibrierung>(window.get(), services.calibrationServices().calibrationEnv(), &web);
    wizard->SetCalibratorText(defaults->techTexts().GetCalText());
    wizard->SetRefVol(kNoCaptureVolume);
    wizard->SetMode(0, 94.0, defaults->calibration().GetCalTime(), 0, defaults->calibration().GetCalVal(), 1, false, 0, 0);
    wizard->EnableModeSelect(true);
    wizard->EnableCalibratorEdit(true);
    wizard->show();
    const CalibrationView& v = wizard->Model().View();
    ASSERT_EQ(v.page, CalPage::Beschreibung);
    EXPECT_EQ(wizard->CalibratorMemo()->toPlainText(), "Calibrator CA-1, class 1");

    // The web side presses Next on the description page, as a browser would.
    ASSERT_TRUE(web.Snapshot().has_value());
    ASSERT_TRUE(web.PostToWizard(kCalRemoteRight));
    ASSERT_TRUE(CalibrationWizardWindowWait([&] { return v.page == CalPage::Kalibrierung; }));
    EXPECT_EQ(wizard->NominalEdit()->text(), "94.0");
    CalibrationWizardWindowClick(wizard->RightButton());
    ASSERT_EQ(v.page, CalPage::VGL);
    EXPECT_EQ(v.rightCaption, "Start Calibration");
    // The button names its new caption at once, before it has been painted again.
    EXPECT_EQ(wizard->RightButton()->accessibleName(), "Start Calibration");

    // The level check on the real timer.
    CalibrationWizardWindowClick(wizard->RightButton());
    ASSERT_TRUE(wizard->LevelTimerActive());
    ASSERT_TRUE(CalibrationWizardWindowWait([&] { return wizard->RightButton()->isVisible(); })) << v.bigText.toStdString();
    EXPECT_EQ(wizard->BigLabel()->text(), "139 dB");
    EXPECT_EQ(v.crestText, "3.0");
    EXPECT_EQ(v.crestColour, CrestColour::Text);
    // The regulation's highest limit is its peak limit of 135 dB: the tone reaches
    // full scale within 5 dB above it.
    EXPECT_EQ(v.squares[3], SquareColour::Yellow);
    EXPECT_NEAR(web.Snapshot()->maxDb, 139.5, 0.2);
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    wizard->grab().save(artifacts + "/calibration_program_levelcheck.png");

    // The sampling on the real timer, 25 s.
    CalibrationWizardWindowClick(wizard->RightButton());
    ASSERT_TRUE(wizard->SampleTimerActive());
    ASSERT_TRUE(CalibrationWizardWindowWait([&] { return web.Snapshot()->seconds <= 20; }));
    EXPECT_EQ(web.Snapshot()->micId, 1);
    // The sampling's big line shows whole within the page.
    const QLabel* big = wizard->BigLabel();
    EXPECT_EQ(big->text(), GetTextById(501));
    EXPECT_LE(TextRoom(big->font(), big->text()), big->contentsRect().width());
    EXPECT_LE(big->mapTo(wizard.get(), QPoint(big->width(), 0)).x(), wizard->width());
    wizard->grab().save(artifacts + "/calibration_program_sampling.png");
    ASSERT_TRUE(CalibrationWizardWindowWait([&] { return !wizard->SampleTimerActive(); }));
    ASSERT_EQ(v.page, CalPage::Ende) << v.warningHeader.toStdString() << ": " << v.warningText.toStdString();
    EXPECT_EQ(wizard->RightButton()->accessibleName(), v.rightCaption);
    EXPECT_EQ(v.rightCaption, "Apply");
    EXPECT_EQ(v.label13, GetTextById(527) + "139 dB.");
    wizard->grab().save(artifacts + "/calibration_program_result.png");
    // The newest logged calibration was 142.0 dB: the note names the difference.
    EXPECT_TRUE(v.resultInfoVisible);
    EXPECT_NEAR(wizard->Model().Results().GetCalLogDif(), kCalibrationWizardWindowExpectedCalibration - 142.0, 0.1);

    CalibrationWizardWindowClick(wizard->RightButton()); // Apply
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_NEAR(wizard->Model().Results().GetCalM(), kCalibrationWizardWindowExpectedCalibration, 0.1);
    EXPECT_NEAR(wizard->Model().Results().GetCTM(), NowLocal(), 1.0 / 86400 * 5);
    EXPECT_EQ(wizard->Model().Mode().GetKalArtId(), 0);
    EXPECT_FALSE(wizard->Model().Mode().OnlyRef());

    // Once the wizard is gone the web side finds nothing to read or to press.
    wizard.reset();
    EXPECT_FALSE(web.Snapshot().has_value());
    EXPECT_FALSE(web.PostToWizard(kCalRemoteRight));
}

// The level check has found the calibrator's tone and offers Next. The window fetches
// the engine's values once for every step the engine reports; reports that piled up
// while it was busy arrive together, and the second fetch finds no turn of the engine
// since the first. The tone goes on all the while: Next stays, and no low input is
// shown.
TEST_F(CalibrationWizardWindow, TheLevelChecksNextStaysWhenTwoFetchesMeetNoTurnBetween)
{
    AppServices& services = window->services();
    for (int measure = 0; measure < 3; ++measure)
        services.engineServices().engine().live().SetFullScale(measure, 0.0);
    services.engineServices().ResetEngineCalculation();
    TKalibrierung wizard(window.get(), services.calibrationServices().calibrationEnv(), &services.calibrationServices().calibrationWeb());
    wizard.SetCalibratorText("Calibrator CA-1, class 1");
    wizard.SetRefVol(kNoCaptureVolume);
    wizard.SetMode(0, 94.0, NowLocal() - 1, 0, 142.0, 1, false, 0, 0);
    wizard.EnableCalibratorEdit(true);
    wizard.show();
    const CalibrationView& v = wizard.Model().View();
    ASSERT_EQ(v.page, CalPage::Beschreibung);
    ASSERT_NO_FATAL_FAILURE(CalibrationWizardWindowClick(wizard.RightButton()));
    ASSERT_EQ(v.page, CalPage::Kalibrierung);
    ASSERT_NO_FATAL_FAILURE(CalibrationWizardWindowClick(wizard.RightButton()));
    ASSERT_EQ(v.rightCaption, "Start Calibration");
    ASSERT_NO_FATAL_FAILURE(CalibrationWizardWindowClick(wizard.RightButton()));
    ASSERT_TRUE(CalibrationWizardWindowWait([&] { return wizard.RightButton()->isVisible(); })) << v.bigText.toStdString();
    ASSERT_EQ(v.rightCaption, "Next");

    SendMainCommand(MainCmd::RefreshValues, MainCmd::RefreshFetchArg);
    SendMainCommand(MainCmd::RefreshValues, MainCmd::RefreshFetchArg);
    wizard.LevelTimerTick();
    EXPECT_TRUE(wizard.RightButton()->isVisible()) << v.bigText.toStdString();
    EXPECT_EQ(v.rightCaption, "Next");
    EXPECT_FALSE(v.lowInputVisible);
    EXPECT_EQ(v.bigText.toStdString(), "139 dB");
}

// The description page's instruction ("Beschreiben Sie den verwendeten Kalibrator
// (Hersteller, Typ, Seriennummer):") wraps at the page's width: its box takes every
// line, so nothing of it is cut, and the memo below begins under it. Both languages,
// both layouts, calibrator and sound level meter.
TEST_F(CalibrationWizardWindow, TheDescriptionShowsItsInstructionWhole)
{
    AppServices& services = window->services();
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    for (const int language : {kLangGerman, kLangEnglish})
        for (const int layout : {kLayoutDark, kLayoutLight})
            for (const int method : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "language " << language << ", layout " << layout << ", method " << method);
                SetCurrentLanguage(language);
                SetColorScheme(layout);
                TKalibrierung wizard(window.get(), services.calibrationServices().calibrationEnv(), &services.calibrationServices().calibrationWeb());
                wizard.SetCalibratorText("Calibrator CA-1, class 1");
                wizard.SetMode(0, 94.0, NowLocal() - 1, method, 142.0, 1, false, 0, 0);
                wizard.EnableModeSelect(true);
                wizard.EnableCalibratorEdit(true);
                wizard.show();
                // The sound level meter's way begins on the method page.
                if (wizard.Model().View().page == CalPage::Art)
                    CalibrationWizardWindowClick(wizard.RightButton());
                ASSERT_EQ(wizard.Model().View().page, CalPage::Beschreibung);
                const QString instruction = GetTextById(method == 1 ? 515 : 514);
                QList<PaintedText> painted;
                SetPaintedTextSink([&](const PaintedText& t) { painted << t; });
                const QImage picture = wizard.grab().toImage();
                SetPaintedTextSink({});
                picture.save(artifacts + QStringLiteral("/calibration_description_%1_%2_%3.png").arg(language).arg(layout).arg(method));
                const auto shown = std::find_if(painted.cbegin(), painted.cend(), [&](const PaintedText& t) { return t.text == instruction; });
                ASSERT_NE(shown, painted.cend()) << "the instruction was not painted";
                EXPECT_EQ(shown->shown.toStdString(), instruction.toStdString());
                EXPECT_TRUE(shown->box.contains(shown->ink)) << "ink below or beside its box";
                ASSERT_TRUE(shown->widget);
                const QRect box(shown->widget->mapTo(&wizard, QPoint(0, 0)), shown->widget->size());
                const QWidget* memo = wizard.CalibratorMemo();
                EXPECT_LT(box.bottom(), memo->mapTo(&wizard, QPoint(0, 0)).y()) << "the memo lies over the instruction";
            }
    SetCurrentLanguage(kLangEnglish);
    SetColorScheme(kLayoutDark);
}
