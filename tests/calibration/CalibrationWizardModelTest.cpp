#include "calibration/CalibrationWizardModel.h"

#include "calibration/TCalLog.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/DateTime.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"
#include "support/CommandRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The wizard's steps, level check, sampling and evaluation, driven tick by tick
// with a level source standing for the sound card.
namespace {

constexpr TDateTime kNow = 46000.5;
constexpr TDateTime kStoredCal = 45990.25;

struct FakeLevels : ICalibrationLevelSource {
    double peak1 = std::sqrt(0.02), peak2 = std::sqrt(0.02);
    double rms1 = 0.1, rms2 = 0.1;
    double leq1 = 0.01, leq2 = 0.01;
    qint32 volume = kNoCaptureVolume;
    double GetCPeak() const override { return peak1; }
    double GetCPeakV() const override { return peak2; }
    double GetRMSSlow(int input) const override { return input == 2 ? rms2 : rms1; }
    double GetLEQCal(int input) const override { return input == 2 ? leq2 : leq1; }
    qint32 CaptureVolume() const override { return volume; }
    quint64 clipped1 = 0, clipped2 = 0;
    quint64 ClippedSamples(int input) const override { return input == 2 ? clipped2 : clipped1; }
    // Of input 1, and of input 2 (the reference microphone).
    quint32 breaks = 0, refBreaks = 0;
    bool silent = false, refSilent = false;
    quint32 InputBreaks(int input) const override { return input == 2 ? refBreaks : breaks; }
    bool InputSilent(int input) const override { return input == 2 ? refSilent : silent; }
};

using Msg = CommandRecorder::Message;

class CalWizard : public ::testing::Test {
protected:
    FakeLevels levels;
    TCalLog log;
    double limit = 99.0;
    int active = 1;
    int listed = 2;
    std::vector<std::pair<int, qint64>> selfPosts;
    std::unique_ptr<CommandRecorder> recorder;

    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
        MainWindowReady = true;
        recorder = std::make_unique<CommandRecorder>();
    }
    void TearDown() override
    {
        recorder.reset();
        MainWindowReady = false;
    }

    std::unique_ptr<CalibrationWizardModel> make()
    {
        CalibrationWizardEnv env;
        env.levels = &levels;
        env.log = &log;
        env.highestLimit = [this] { return limit; };
        env.storedCalibrationTime = [] { return kStoredCal; };
        env.activeAddresses = [this] { return active; };
        env.listedAddresses = [this] { return listed; };
        env.now = [] { return kNow; };
        env.postToSelf = [this](int code, qint64 arg) { selfPosts.emplace_back(code, arg); };
        return std::make_unique<CalibrationWizardModel>(env);
    }

    // A calibration before a measurement with the calibrator and one microphone.
    std::unique_ptr<CalibrationWizardModel> calibration(double refVal = 94.0, int kalArt = 0)
    {
        auto m = make();
        m->SetMode(kalArt, refVal, kStoredCal, 0, 120.0, 1, false, 0, 0);
        m->EnableModeSelect(true);
        m->Calibrator().EnableCalibratorEdit(true);
        m->WindowShown();
        return m;
    }
    std::unique_ptr<CalibrationWizardModel> verification(int kalPos = 3)
    {
        auto m = make();
        m->SetMode(0, 94.0, kStoredCal, 0, 113.9316, kalPos, false, 0, 0);
        m->EnableModeSelect(false);
        m->Calibrator().EnableCalibratorEdit(kalPos == 3);
        m->WindowShown();
        return m;
    }

    // From the description page to the running level check.
    static void toLevelCheck(CalibrationWizardModel& m)
    {
        while (m.Step() != 9 && m.Step() != 20 && m.View().page != CalPage::VGL)
            m.PressRight();
        ASSERT_EQ(m.View().modeRight, 3);
        m.PressRight();
        ASSERT_TRUE(m.View().levelTimer);
        ASSERT_EQ(m.Step(), 21);
    }
    static void ticks(CalibrationWizardModel& m, int n)
    {
        for (int i = 0; i < n; ++i)
            m.LevelTick();
    }
    static void samples(CalibrationWizardModel& m, int n)
    {
        for (int i = 0; i < n; ++i)
            m.SampleTick();
    }
    // Level check until Next, then the whole sampling.
    void measure(CalibrationWizardModel& m)
    {
        toLevelCheck(m);
        ticks(m, 8);
        ASSERT_TRUE(m.View().rightVisible);
        ASSERT_EQ(m.View().modeRight, 2);
        m.PressRight();
        ASSERT_TRUE(m.View().sampleTimer);
        samples(m, m.IsVerification() ? 75 : 100);
    }
    // A warning page after the sampling that offers only Repeat: neither the remote
    // Apply nor Enter applies anything, Enter goes back to the level check.
    static void repeatOnly(CalibrationWizardModel& m)
    {
        const CalibrationView& v = m.View();
        m.RemoteCode(kCalRemoteApply, 0);
        m.ShowNextElapsed();
        EXPECT_TRUE(v.rightVisible);
        EXPECT_EQ(v.modeRight, 4);
        EXPECT_FALSE(v.middleVisible);
        m.RemoteCode(kCalRemoteApply, 0);
        EXPECT_EQ(m.Result(), CalibrationWizardModel::Closed::No);
        EXPECT_EQ(m.Results().GetCalM(), 120.0);
        m.EnterKey();
        EXPECT_EQ(v.page, CalPage::VGL);
        EXPECT_EQ(v.rightCaption, "Start Calibration");
    }
    std::vector<qint64> statuses() const
    {
        std::vector<qint64> s;
        for (const Msg& msg : recorder->messages())
            if (msg.code == MainCmd::CalibrationStep)
                s.push_back(msg.arg);
        return s;
    }
};

} // namespace

TEST_F(CalWizard, FakeTonesLevelCheckSamplingAndResult)
{
    auto m = calibration();
    EXPECT_EQ(m->Step(), 2);
    EXPECT_EQ(m->View().page, CalPage::Beschreibung);
    toLevelCheck(*m);
    ticks(*m, 2);
    const CalibrationView& v = m->View();
    // Peak -16.99 dBFS against 94 dB: the input reaches full scale at 110.99 dB.
    EXPECT_EQ(v.bigText, "110 dB");
    EXPECT_EQ(v.crestText, "3.0");
    EXPECT_EQ(v.crestColour, CrestColour::Text);
    EXPECT_TRUE(v.crestVisible);
    const std::array<SquareColour, 6> fiveGreen = {SquareColour::White, SquareColour::White, SquareColour::White,
        SquareColour::White, SquareColour::Green, SquareColour::White};
    EXPECT_EQ(v.squares, fiveGreen);
    EXPECT_NEAR(m->WebSnapshot().maxDb, 110.9897, 1e-4);

    ticks(*m, 6);
    ASSERT_EQ(v.modeRight, 2);
    m->PressRight();
    EXPECT_EQ(v.remainingSeconds, 25);
    samples(*m, 99);
    EXPECT_TRUE(v.sampleTimer);
    EXPECT_EQ(v.remainingSeconds, 1);
    samples(*m, 1);
    EXPECT_FALSE(v.sampleTimer);
    EXPECT_EQ(v.page, CalPage::Ende);
    EXPECT_EQ(m->Step(), 15);
    EXPECT_EQ(m->WebSnapshot().maxDb, 110);
    EXPECT_NEAR(m->WebSnapshot().crest, 2.9419, 1e-4);
    EXPECT_EQ(v.label13, GetTextById(527) + "110 dB.");
    EXPECT_EQ(v.label14, GetTextById(528) + "2.9 dB.");
    EXPECT_EQ(v.modeRight, 1);
    EXPECT_EQ(v.modeMiddle, 4);
    EXPECT_TRUE(v.rightVisible);
    // The sampling's sampling-tick repaints reached the wizard's own window.
    ASSERT_EQ(selfPosts.size(), 100u);
    EXPECT_EQ(selfPosts.back(), std::make_pair(kCalSampleDone, qint64(100)));

    m->PressRight();
    EXPECT_EQ(m->Result(), CalibrationWizardModel::Closed::Ok);
    // -19.9316 dBFS Leq: 94 + 19.9316.
    EXPECT_NEAR(m->Results().GetCalM(), 113.9316, 1e-4);
    EXPECT_EQ(m->Results().GetCTM(), kNow);
    EXPECT_EQ(m->Results().GetRefVal(), 94.0);
    EXPECT_FALSE(m->Results().GetMCG());
}

TEST_F(CalWizard, ToneBelowTheLimitStillOffersNextAndEndsWithMaximumNotReached)
{
    // Peak at -16.99 dBFS gives 110.99 dB; a limit of 114 puts it 3 dB below.
    limit = 114.0;
    auto m = calibration();
    toLevelCheck(*m);
    ticks(*m, 2);
    const std::array<SquareColour, 6> threeRed = {SquareColour::White, SquareColour::White, SquareColour::Red,
        SquareColour::White, SquareColour::White, SquareColour::White};
    EXPECT_EQ(m->View().squares, threeRed);
    ticks(*m, 6);
    ASSERT_TRUE(m->View().rightVisible);
    m->PressRight();
    samples(*m, 100);
    const CalibrationView& v = m->View();
    EXPECT_EQ(v.page, CalPage::Warnung);
    EXPECT_EQ(v.warningHeader, GetTextById(559));
    EXPECT_TRUE(v.warningIsInfo);
    EXPECT_TRUE(v.warningText.startsWith("The input can handle a max sine level of 110 dB.\r\n")) << v.warningText.toStdString();
    EXPECT_TRUE(v.warningText.contains("114 dB")) << v.warningText.toStdString();
    EXPECT_TRUE(v.warningText.endsWith(GetTextById(528) + "2.9"));
    // A result warning shows its buttons at once: Apply and Repeat.
    EXPECT_TRUE(v.rightVisible);
    EXPECT_EQ(v.modeRight, 1);
    EXPECT_EQ(v.rightCaption, "Apply");
    EXPECT_EQ(v.modeMiddle, 4);
    m->RemoteCode(kCalRemoteApply, 0);
    EXPECT_EQ(m->Result(), CalibrationWizardModel::Closed::Ok);
    EXPECT_NEAR(m->Results().GetCalM(), 113.9316, 1e-4);
}

TEST_F(CalWizard, GoodTicksBeforeNext)
{
    // A calibration: seven good ticks after the first (which only fills the ring).
    {
        auto m = calibration();
        toLevelCheck(*m);
        ticks(*m, 7);
        EXPECT_FALSE(m->View().rightVisible);
        ticks(*m, 1);
        EXPECT_TRUE(m->View().rightVisible);
        EXPECT_EQ(m->View().rightCaption, "Next");
        ticks(*m, 3);
        EXPECT_TRUE(m->View().rightVisible);
        // A later low tick hides Next again and starts the count anew.
        levels.peak1 = 0.0001; // -80 dBFS
        ticks(*m, 2);
        EXPECT_FALSE(m->View().rightVisible);
        EXPECT_EQ(m->View().bigText, GetTextById(1034));
        EXPECT_TRUE(m->View().lowInputVisible);
        EXPECT_EQ(m->WebSnapshot().maxDb, -100);
        // The first tick after them already counts: the ring still holds a low
        // peak, but the newest one decides.
        levels.peak1 = std::sqrt(0.02);
        ticks(*m, 6);
        EXPECT_FALSE(m->View().rightVisible);
        ticks(*m, 1);
        EXPECT_TRUE(m->View().rightVisible);
    }
    // A verification: six good ticks after a bad one; a later bad tick leaves Next.
    {
        // The newest calibration lies 20 dB away from 111 dB: far.
        log.AddKal(90.0, "", "", "", kCalKindCalibration, 0, kStoredCal);
        auto m = verification();
        EXPECT_EQ(m->View().rightCaption, "Start Verification");
        toLevelCheck(*m);
        ticks(*m, 3);
        EXPECT_FALSE(m->View().rightVisible);
        EXPECT_EQ(m->WebSnapshot().maxDb, 0); // the level status: not near
        log.AddKal(110.0, "", "", "", kCalKindCalibration, 0, kStoredCal);
        ticks(*m, 5);
        EXPECT_FALSE(m->View().rightVisible);
        ticks(*m, 1);
        EXPECT_TRUE(m->View().rightVisible);
        EXPECT_EQ(m->WebSnapshot().maxDb, 100);
        log.AddKal(90.0, "", "", "", kCalKindCalibration, 0, kStoredCal);
        ticks(*m, 1);
        EXPECT_TRUE(m->View().rightVisible);
        EXPECT_TRUE(m->View().lowInputVisible);
        EXPECT_EQ(m->View().lowInput, GetTextById(1115));
        // Only the first two squares in a verification.
        EXPECT_EQ(m->View().squareVisible, (std::array<bool, 6>{true, true, false, false, false, false}));
    }
}

TEST_F(CalWizard, StabilityWindowFromTickNine)
{
    const double off16 = 0.1 * std::pow(10.0, 1.6 / 20); // 1.6 dB above
    const double off14 = 0.1 * std::pow(10.0, 1.4 / 20);
    // Changes before tick 9 only move the window; 1.4 dB later stays inside.
    {
        auto m = calibration();
        toLevelCheck(*m);
        ticks(*m, 8);
        m->PressRight();
        levels.rms1 = 0.5;
        samples(*m, 8);
        levels.rms1 = 0.1;
        samples(*m, 11);
        levels.rms1 = off14;
        samples(*m, 1);
        EXPECT_TRUE(m->View().sampleTimer);
        levels.rms1 = 0.1;
        samples(*m, 80);
        EXPECT_EQ(m->View().page, CalPage::Ende);
    }
    // 1.6 dB off at tick 20 stops the sampling.
    {
        recorder->clear();
        auto m = calibration();
        m->ClickUseIp();
        toLevelCheck(*m);
        ticks(*m, 8);
        m->PressRight();
        samples(*m, 19);
        levels.rms1 = off16;
        samples(*m, 1);
        const CalibrationView& v = m->View();
        EXPECT_FALSE(v.sampleTimer);
        EXPECT_EQ(v.page, CalPage::Warnung);
        EXPECT_EQ(v.warningHeader, "SPL varies too much");
        EXPECT_FALSE(v.warningIsInfo);
        EXPECT_EQ(v.markerColour, ColorScheme().redColor32);
        EXPECT_EQ(m->Step(), 258);
        EXPECT_EQ(statuses().back(), 4);
        // Repeat after the delay, acting as Next: the level check runs again.
        EXPECT_FALSE(v.rightVisible);
        m->RemoteCode(kCalRemoteRight, 0);
        EXPECT_EQ(v.page, CalPage::Warnung);
        m->ShowNextElapsed();
        EXPECT_TRUE(v.rightVisible);
        EXPECT_EQ(v.rightCaption, "Repeat");
        EXPECT_FALSE(v.middleVisible);
        levels.rms1 = 0.1;
        m->PressRight();
        EXPECT_EQ(v.page, CalPage::VGL);
        EXPECT_TRUE(v.levelTimer);
        EXPECT_EQ(m->Step(), 21);
    }
}

TEST_F(CalWizard, VerificationSamplesSeventyFiveTicksAndCountsTheLastFifteenLeqs)
{
    auto m = verification(4);
    EXPECT_EQ(m->View().page, CalPage::VGL);
    EXPECT_EQ(m->Step(), 20);
    toLevelCheck(*m);
    ticks(*m, 8);
    m->PressRight();
    EXPECT_EQ(m->View().remainingSeconds, 19);
    EXPECT_EQ(m->View().bigText, GetTextById(1099));
    // Ticks 1..60 carry another energy; only 61..75 count.
    levels.leq1 = 0.5;
    samples(*m, 60);
    levels.leq1 = 0.01;
    samples(*m, 14);
    EXPECT_TRUE(m->View().sampleTimer);
    samples(*m, 1);
    const CalibrationView& v = m->View();
    EXPECT_EQ(v.page, CalPage::Warnung);
    EXPECT_EQ(v.warningHeader, GetTextById(556));
    // 113.9316 found, 113.9316 stored.
    EXPECT_TRUE(v.warningText.startsWith(GetTextById(557) + " 0.0 dB \r\n")) << v.warningText.toStdString();
    EXPECT_TRUE(v.warningText.contains(DateText(kStoredCal)));
    EXPECT_NEAR(m->WebSnapshot().maxDb, 0.0, 1e-4);
    EXPECT_EQ(m->WebSnapshot().micId, 257);
    EXPECT_EQ(v.modeRight, 1);
    m->PressRight();
    EXPECT_NEAR(m->Results().GetCalM(), 113.9316, 1e-4);
    EXPECT_EQ(m->Result(), CalibrationWizardModel::Closed::Ok);
}

TEST_F(CalWizard, DeviationFromTheNewestLoggedCalibration)
{
    const double calRes = 94.0 - 3.0 / std::log10(2.0) * std::log10(0.01);
    struct Case {
        double logged;
        bool note;
    };
    const Case cases[] = {{calRes - 0.25, false}, {calRes + 0.25, false}, {calRes - 0.26, true}, {calRes + 0.26, true}};
    for (const Case& c : cases) {
        log.ClearAll();
        log.AddKal(80.0, "", "", "", kCalKindCalibration, 0, kStoredCal - 20);
        log.AddKal(c.logged, "", "", "", kCalKindCalibration, 0, kStoredCal);
        auto m = calibration();
        measure(*m);
        EXPECT_EQ(m->View().resultInfoVisible, c.note) << c.logged;
        EXPECT_NEAR(m->Results().GetCalLogDif(), calRes - c.logged, 1e-9);
        if (c.note) {
            // Signed with two decimals, as the program says a level difference.
            const QString dif = FormatSignedDb(calRes - c.logged, 2);
            EXPECT_EQ(m->View().resultInfo,
                "The calibration value differs by " + dif + " from the last calibration of "
                    + DateText(kStoredCal) + ".");
            EXPECT_TRUE(dif == "+0.26 dB" || dif == "-0.26 dB") << dif.toStdString();
        }
    }
}

TEST_F(CalWizard, OpeningPages)
{
    // Calibrator, one microphone: the description page.
    {
        auto m = calibration(94.0, 0);
        EXPECT_EQ(m->Step(), 2);
        EXPECT_EQ(m->View().page, CalPage::Beschreibung);
        EXPECT_EQ(m->View().descriptionHeader, GetTextById(514));
        EXPECT_EQ(m->View().caption, GetTextById(516));
        EXPECT_EQ(m->View().rightCaption, "Next");
        EXPECT_FALSE(m->View().middleVisible);
        EXPECT_FALSE(m->View().stepVisible[0]);
        EXPECT_TRUE(m->View().stepVisible[1]);
        EXPECT_FALSE(m->View().stepVisible[11]);
    }
    // Two microphones available: the mode page with both selected.
    {
        auto m = calibration(94.0, 1);
        EXPECT_EQ(m->Step(), 1);
        EXPECT_EQ(m->View().page, CalPage::Art);
        EXPECT_EQ(m->Mode().DualMode(), 2);
        EXPECT_TRUE(m->Mode().BoxDBoth().GetIsSelected());
        EXPECT_FALSE(m->Mode().BoxDMic().GetIsSelected());
        EXPECT_TRUE(m->View().micRowsVisible);
        EXPECT_FALSE(m->View().methodRowsVisible);
        EXPECT_TRUE(m->View().statusSplit);
        EXPECT_EQ(m->View().statusR, GetTextById(506));
        EXPECT_TRUE(m->View().stepVisible[12]);
        // Reference microphone only.
        m->ClickMics(false, true);
        EXPECT_TRUE(m->Mode().OnlyRef());
        EXPECT_TRUE(m->Mode().BoxDRef().GetIsSelected());
        EXPECT_FALSE(m->View().stepVisible[6]);
        EXPECT_TRUE(m->View().stepVisible[11]);
        m->PressRight(); // description
        m->PressRight(); // nominal level
        m->PressRight(); // level check of input 2
        EXPECT_EQ(m->View().page, CalPage::VGL);
        EXPECT_EQ(m->View().label3, GetTextById(524));
        EXPECT_EQ(m->View().markerIndex, 10);
    }
    // A verification: the level-check page with "Start Verification", the
    // measurement microphone only, with the calibrator.
    for (int kalPos : {3, 4}) {
        auto m = make();
        m->SetMode(1, 94.0, kStoredCal, 1, 113.0, kalPos, false, 0, 0);
        m->EnableModeSelect(false);
        m->WindowShown();
        EXPECT_EQ(m->Step(), 20);
        EXPECT_EQ(m->View().page, CalPage::VGL);
        EXPECT_EQ(m->View().rightCaption, "Start Verification");
        EXPECT_EQ(m->View().label6, GetTextById(1101));
        EXPECT_EQ(m->Mode().DualMode(), 1);
        EXPECT_EQ(m->Mode().CurrentMic(), 1);
        EXPECT_EQ(m->View().caption, GetTextById(kalPos == 3 ? 1080 : 66));
        EXPECT_EQ(m->View().stepLabels[7], GetTextById(1087));
        // No verification in the log yet: it says so, and never shows the
        // calibration's time as one.
        EXPECT_EQ(m->View().statusL, GetTextById(1091));
    }
    // With verifications in the log: the newest one's time, though calibrations
    // came after it.
    {
        const TDateTime verified = kStoredCal - 1.5;
        log.AddOff(113.2, "CA-1", "", "hw:0", kCalKindVerificationBefore, 65551, verified - 2.0);
        log.AddOff(113.1, "CA-1", "", "hw:0", kCalKindVerificationAfter, 65551, verified);
        log.AddOff(113.0, "CA-1", "", "hw:0", kCalKindCalibration, 65551, kStoredCal);
        auto m = make();
        m->SetMode(1, 94.0, kStoredCal, 1, 113.0, 3, false, 0, 0);
        m->WindowShown();
        EXPECT_EQ(m->View().statusL, GetTextById(1094) + ": " + DateTimeText(verified));
    }
    // The sound-level-meter method opens on the mode page.
    {
        auto m = make();
        m->SetMode(0, 94.0, 0, 1, 113.0, 1, false, 0, 0);
        m->WindowShown();
        EXPECT_EQ(m->View().page, CalPage::Art);
        EXPECT_TRUE(m->View().methodRowsVisible);
        EXPECT_EQ(m->Mode().GetKalArtId(), 1);
        EXPECT_EQ(m->View().statusL, GetTextById(504));
        EXPECT_EQ(m->View().statusR, "---");
    }
}

TEST_F(CalWizard, TypedReferenceLevels)
{
    auto m = calibration();
    m->PressRight();
    ASSERT_EQ(m->View().page, CalPage::Kalibrierung);
    EXPECT_EQ(m->View().nominalText, "94.0");
    EXPECT_FALSE(m->LastUsedOffered());
    EXPECT_EQ(m->LastUsedCaption(), "Last used: 94.0 dB");

    struct Case {
        const char* text;
        bool valid;
    };
    const Case typed[] = {{"150", true}, {"180", true}, {"180,1", false}, {"69.9", false}, {"70", true},
        {"114,0", true}, {"abc", false}, {"", false}, {"94.0.1", false}, {" 94 ", true}};
    for (const Case& c : typed) {
        m->NominalTextEdited(c.text);
        EXPECT_EQ(m->View().rightVisible, c.valid) << c.text;
        EXPECT_EQ(m->View().nominalRed, !c.valid) << c.text;
        bool number = false;
        const double parsed = ParseDecimal(c.text, &number);
        EXPECT_EQ(m->Results().GetRefVal(), number ? parsed : -100.0) << c.text;
    }
    m->NominalTextEdited("150");
    EXPECT_TRUE(m->LastUsedOffered());
    // Next with 150: the level-check page, but the step stays (outside 70..140).
    m->PressRight();
    EXPECT_EQ(m->View().page, CalPage::VGL);
    EXPECT_EQ(m->Step(), 3);
    EXPECT_FALSE(m->View().ipBoxVisible);
    // Reopening the page with 150 hides the button.
    m->EditNominalLevel();
    EXPECT_EQ(m->View().page, CalPage::Kalibrierung);
    EXPECT_FALSE(m->View().rightVisible);
    EXPECT_TRUE(m->View().nominalRed);
    m->ChooseNominal(114);
    EXPECT_EQ(m->View().nominalText, "114.0");
    EXPECT_TRUE(m->View().rightVisible);
    m->ChooseLastUsed();
    EXPECT_EQ(m->View().nominalText, "94.0");
    EXPECT_FALSE(m->LastUsedOffered());
    m->PressRight();
    EXPECT_EQ(m->Step(), 9);
    EXPECT_TRUE(m->View().ipBoxVisible);

    // The meter reading: 70..120.
    auto meter = make();
    meter->SetMode(0, 94.0, 0, 1, 113.0, 1, false, 0, 0);
    meter->WindowShown();
    meter->PressRight(); // description of the meter
    EXPECT_EQ(meter->Step(), 4);
    EXPECT_EQ(meter->View().descriptionHeader, GetTextById(515));
    meter->PressRight();
    ASSERT_EQ(meter->View().page, CalPage::Ref);
    EXPECT_EQ(meter->View().meterText, "94.0");
    EXPECT_TRUE(meter->View().rightVisible);
    const Case readings[] = {{"120", true}, {"120,5", false}, {"70", true}, {"69", false}, {"x", false}};
    for (const Case& c : readings) {
        meter->MeterTextEdited(c.text);
        EXPECT_EQ(meter->View().rightVisible, c.valid) << c.text;
        EXPECT_EQ(meter->View().meterRed, !c.valid) << c.text;
    }
}

TEST_F(CalWizard, TwoMicrophones)
{
    auto m = calibration(94.0, 1);
    m->PressRight(); // description
    m->PressRight(); // nominal level
    measure(*m);
    const CalibrationView& v = m->View();
    ASSERT_EQ(v.page, CalPage::Ende);
    EXPECT_EQ(v.modeRight, 2);
    EXPECT_EQ(v.label16, GetTextById(530));
    EXPECT_EQ(v.micInfo, GetTextById(539));
    m->PressRight();
    EXPECT_TRUE(m->Results().GetMCG());
    EXPECT_NEAR(m->Results().GetCalM(), 113.9316, 1e-4);
    EXPECT_EQ(m->Results().GetCTM(), kNow);
    EXPECT_EQ(m->Mode().CurrentMic(), 2);
    EXPECT_EQ(m->Step(), 9);
    EXPECT_EQ(v.caption, GetTextById(517));
    EXPECT_FALSE(v.ipBoxVisible);

    // The reference microphone reads 3 dB less, the same tone (crest factor 2.9 dB).
    levels.leq2 = 0.005;
    levels.peak2 = std::sqrt(0.01);
    levels.rms2 = 0.05;
    measure(*m);
    ASSERT_EQ(v.page, CalPage::Ende);
    EXPECT_EQ(v.micInfo, GetTextById(540));
    EXPECT_EQ(v.markerIndex, 13);
    EXPECT_EQ(v.modeRight, 1);
    EXPECT_EQ(m->Result(), CalibrationWizardModel::Closed::No);
    m->PressRight();
    EXPECT_EQ(m->Result(), CalibrationWizardModel::Closed::Ok);
    EXPECT_NEAR(m->Results().GetCalR(), 94.0 - 3.0 / std::log10(2.0) * std::log10(0.005), 1e-9);
    EXPECT_EQ(m->Results().GetCTR(), kNow);
    EXPECT_NEAR(m->Results().GetCalM(), 113.9316, 1e-4);
}

TEST_F(CalWizard, StatusReportsOnlyWithRemoteControl)
{
    // Off: only the level-check page's 0 (calibrator) or 6 (meter).
    {
        auto m = calibration();
        m->PressRight();
        m->PressRight();
        EXPECT_TRUE(m->View().ipBoxVisible);
        measure(*m);
        m->PressMiddle(); // Repeat
        // The page shown, and shown again by the Repeat.
        EXPECT_EQ(statuses(), (std::vector<qint64>{0, 0}));
        EXPECT_EQ(m->View().page, CalPage::VGL);
        EXPECT_EQ(m->View().rightCaption, "Start Calibration");
    }
    // No active address: not even that, and no box.
    {
        recorder->clear();
        active = 0;
        auto m = calibration();
        m->PressRight();
        m->PressRight();
        EXPECT_FALSE(m->View().ipBoxVisible);
        EXPECT_TRUE(statuses().empty());
        active = 1;
    }
    // On: every change of state.
    {
        recorder->clear();
        auto m = calibration();
        m->PressRight();
        m->PressRight();
        m->ClickUseIp();
        EXPECT_TRUE(m->IpEnabled());
        toLevelCheck(*m);
        levels.peak1 = 0.0;
        ticks(*m, 2);
        levels.peak1 = std::sqrt(0.02);
        ticks(*m, 8);
        m->PressRight();
        samples(*m, 100);
        m->PressMiddle();
        const std::vector<Msg> msgs = recorder->messages();
        ASSERT_GE(msgs.size(), 2u);
        EXPECT_EQ(msgs[0], (Msg{kMsgCommand, MainCmd::CalibrationStep, 0, false}));
        EXPECT_EQ(msgs[1], (Msg{kMsgCommand, MainCmd::CalibrationRemote, 1, false}));
        EXPECT_EQ(statuses(), (std::vector<qint64>{0, 1, 9, 1, 8, 2, 3, 3, 0, 0}));
        m->ClickUseIp();
        EXPECT_EQ(recorder->messages().back(), (Msg{kMsgCommand, MainCmd::CalibrationRemote, 0, false}));
    }
}

TEST_F(CalWizard, NoSignalEndsWithRepeatOnly)
{
    auto m = calibration();
    toLevelCheck(*m);
    ticks(*m, 8);
    m->PressRight();
    levels.leq1 = 0.0;
    levels.peak1 = 0.0;
    levels.rms1 = 0.0;
    samples(*m, 100);
    const CalibrationView& v = m->View();
    EXPECT_EQ(v.page, CalPage::Warnung);
    EXPECT_EQ(v.warningHeader, GetTextById(604));
    EXPECT_FALSE(v.warningIsInfo);
    repeatOnly(*m);
}

// A tone that clipped during the sampling, or whose crest factor is not a sine's,
// gives no result: the wizard says why and offers only Repeat; nothing is applied.
TEST_F(CalWizard, ClippedOrNonSineToneIsNotApplied)
{
    struct Case {
        const char* name;
        double peakSquare;       // crest = 10 log10(peakSquare) + 19.93 dB against the Leq
        quint64 clipsInSampling; // full-scale samples counted while sampling
        quint64 clipsBefore;     // counted during the level check
        int header;              // 0: the result is offered
        QString crestInText;
    } cases[] = {
        {"clipped sine", 0.02, 3, 0, 1333, {}},
        {"clipped square-like tone", 0.01371, 0, 0, 1335, "1.3"},
        {"peaky tone", 0.032, 0, 0, 1335, "5.0"},
        {"clipping before the sampling only", 0.02, 0, 40, 0, {}},
        {"crest just inside the accepted range", 0.0162, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levels.peak1 = std::sqrt(c.peakSquare);
        levels.clipped1 = c.clipsBefore;
        auto m = calibration();
        toLevelCheck(*m);
        ticks(*m, 8);
        ASSERT_EQ(m->View().modeRight, 2);
        m->PressRight();
        samples(*m, 50);
        levels.clipped1 += c.clipsInSampling;
        samples(*m, 50);
        const CalibrationView& v = m->View();
        if (c.header == 0) {
            EXPECT_EQ(v.page, CalPage::Ende);
            EXPECT_EQ(v.modeRight, 1);
            continue;
        }
        EXPECT_EQ(v.page, CalPage::Warnung);
        EXPECT_EQ(v.warningHeader, GetTextById(c.header));
        EXPECT_FALSE(v.warningIsInfo);
        EXPECT_EQ(v.bigText, GetTextById(1034));
        if (!c.crestInText.isEmpty())
            EXPECT_TRUE(v.warningText.contains(c.crestInText + " dB")) << v.warningText.toStdString();
        repeatOnly(*m);
        levels.clipped1 = 0;
    }
    levels.peak1 = std::sqrt(0.02);
}

// A sampling in which the input broke never becomes a calibration: it is measured
// again, and after three broken samplings in a row the step is refused. A break
// before the sampling (during the level check) is none of its business, and neither
// is a break of the other microphone's input.
TEST_F(CalWizard, ABrokenSamplingIsMeasuredAgainAndRefusedWhenItKeepsBreaking)
{
    struct Case {
        const char* name;
        bool breakInLevelCheck;
        std::vector<int> breakAtTick; // per sampling, the tick at which the input breaks
        int silentTicks;              // after each break its silence lasts so many ticks
        bool applied;
        bool reference = false;       // the breaks are the reference microphone's
    } cases[] = {
        {"a break during the level check only", true, {}, 0, true},
        {"one broken sampling", false, {30}, 0, true},
        {"one break whose silence lasts 0.6 s", false, {30}, 3, true},
        {"a break at the first and at the last tick", false, {1, 100}, 0, true},
        {"three broken samplings in a row", false, {50, 1, 100}, 0, false},
        {"a silence that does not end", false, {30}, 1000, false},
        {"the reference microphone breaks again and again", false, {50, 1, 100}, 0, true, true},
        {"the reference microphone's silence does not end", false, {30}, 1000, true, true},
    };
    const CalibrationView* v = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levels.breaks = 7;
        levels.silent = false;
        auto m = calibration();
        v = &m->View();
        toLevelCheck(*m);
        ticks(*m, 8);
        if (c.breakInLevelCheck)
            ++levels.breaks;
        ASSERT_EQ(v->modeRight, 2);
        m->PressRight();
        int sampling = 0;
        quint32& broke = c.reference ? levels.refBreaks : levels.breaks;
        bool& silent = c.reference ? levels.refSilent : levels.silent;
        for (const int tick : c.breakAtTick) {
            ++sampling;
            samples(*m, tick - 1);
            ++broke;
            silent = c.silentTicks > 0;
            samples(*m, 1);
            if (c.reference) {
                EXPECT_NE(v->bigText, GetTextById(1689)) << "not measured again";
                continue;
            }
            if (sampling < 3) {
                // Measured again from its start, and the operator sees why.
                EXPECT_TRUE(v->sampleTimer);
                EXPECT_EQ(v->remainingSeconds, 25);
                EXPECT_EQ(v->bigText, GetTextById(1689));
            }
            // While the silence lasts the sampling waits for the signal.
            for (int t = 0; t < c.silentTicks && v->sampleTimer; ++t)
                samples(*m, 1);
            silent = false;
        }
        if (v->sampleTimer)
            samples(*m, 100);
        if (c.applied) {
            ASSERT_EQ(v->page, CalPage::Ende);
            m->PressRight();
            EXPECT_EQ(m->Result(), CalibrationWizardModel::Closed::Ok);
            EXPECT_NEAR(m->Results().GetCalM(), 113.9316, 1e-4);
            continue;
        }
        EXPECT_FALSE(v->sampleTimer);
        EXPECT_EQ(v->page, CalPage::Warnung);
        EXPECT_EQ(v->warningHeader, GetTextById(1696));
        EXPECT_EQ(v->warningText, GetTextById(1697));
        EXPECT_FALSE(v->warningIsInfo);
        repeatOnly(*m);
    }
    levels.breaks = levels.refBreaks = 0;
    levels.silent = levels.refSilent = false;
}

// The stored calibrator text "Not done" (in either language) is a placeholder: the
// memo opens empty with it as the hint, so what is typed replaces it instead of
// following it; left empty, the memo gives the placeholder back.
TEST_F(CalWizard, NotDoneOpensAsTheCalibratorMemosHint)
{
    for (int language : {kLangEnglish, kLangGerman}) {
        const QString notDone = GetTextByIdLang(739, language);
        auto m = calibration();
        m->Calibrator().SetCalibratorText(notDone);
        EXPECT_EQ(m->View().calibratorText, "");
        EXPECT_EQ(m->View().calibratorHint, notDone);
        EXPECT_EQ(m->Calibrator().GetCalibratorText(), notDone);
        m->Calibrator().CalibratorTextEdited("Class 1 calibrator");
        EXPECT_EQ(m->Calibrator().GetCalibratorText(), "Class 1 calibrator");
    }
    auto m = calibration();
    m->Calibrator().SetCalibratorText("Class 1 calibrator");
    EXPECT_EQ(m->View().calibratorText, "Class 1 calibrator");
    EXPECT_EQ(m->View().calibratorHint, "");
    m->Calibrator().CalibratorTextEdited("");
    EXPECT_EQ(m->Calibrator().GetCalibratorText(), "");
}

TEST_F(CalWizard, RemoteCodesActOnVisibleButtons)
{
    auto m = calibration();
    // Any code in any step: on the description page only Next (267) moves.
    for (int code = 255; code <= 270; ++code)
        if (code != kCalRemoteCancel && code != kCalRemoteRight)
            m->RemoteCode(code, 12345);
    EXPECT_EQ(m->Step(), 2);
    m->RemoteCode(kCalRemoteRight, 0);
    EXPECT_EQ(m->Step(), 3);
    m->RemoteCode(kCalRemoteRight, 0);
    ASSERT_EQ(m->View().modeRight, 3);
    m->RemoteCode(kCalRemoteStart, 0);
    ASSERT_TRUE(m->View().levelTimer);
    // The level check hides Next until the level is good: a remote Next does not
    // start the sampling.
    ticks(*m, 3);
    m->RemoteCode(kCalRemoteRight, 0);
    m->RemoteCode(kCalRemoteMiddle, 0);
    EXPECT_TRUE(m->View().levelTimer);
    EXPECT_FALSE(m->View().sampleTimer);
    ticks(*m, 5);
    ASSERT_TRUE(m->View().rightVisible);
    // The sampling starts at a capture volume of -12 dB.
    levels.volume = -120;
    m->RemoteCode(kCalRemoteRight, 0);
    EXPECT_TRUE(m->View().sampleTimer);

    // The input volume changes during the sampling: that tick adds nothing, and a
    // remote Repeat within the delay already repeats.
    samples(*m, 5);
    ASSERT_TRUE(m->View().sampleTimer);
    selfPosts.clear();
    levels.volume = -100;
    samples(*m, 1);
    EXPECT_TRUE(selfPosts.empty());
    const CalibrationView& v = m->View();
    EXPECT_EQ(v.page, CalPage::Warnung);
    EXPECT_EQ(v.warningHeader, GetTextById(855));
    EXPECT_FALSE(v.rightVisible);
    m->RemoteCode(kCalRemoteApply, 0);
    EXPECT_EQ(v.page, CalPage::Warnung);
    m->RemoteCode(kCalRemoteRight, 0);
    EXPECT_EQ(v.page, CalPage::VGL);
    EXPECT_EQ(v.modeRight, 3);
    m->RemoteCode(kCalRemoteCancel, 0);
    EXPECT_EQ(m->Result(), CalibrationWizardModel::Closed::Cancel);
    EXPECT_FALSE(v.levelTimer || v.sampleTimer || v.showNextTimer);
}

TEST_F(CalWizard, EveryRemoteCodeInEveryStateKeepsTheWizardConsistent)
{
    // A run of two microphones, stopped at each state it passes; every code is
    // sent to a copy of the wizard in that state, with timer ticks in between.
    auto m = calibration(94.0, 1);
    std::vector<CalibrationWizardModel> states;
    auto keep = [&] { states.push_back(*m); };
    keep();
    m->PressRight();
    keep();
    m->PressRight();
    keep();
    m->PressRight();
    keep();
    m->PressRight();
    for (int i = 0; i < 8; ++i) {
        m->LevelTick();
        keep();
    }
    m->PressRight();
    for (int i = 0; i < 100; i += 7) {
        keep();
        samples(*m, 7);
    }
    keep();
    m->PressRight(); // the reference microphone
    keep();
    for (CalibrationWizardModel& s : states) {
        for (int code = 255; code <= 270; ++code) {
            CalibrationWizardModel c = s;
            c.RemoteCode(code, code * 7);
            c.LevelTick();
            c.SampleTick();
            c.ShowNextElapsed();
            c.RemoteCode(code, -1);
            const CalibrationView& v = c.View();
            EXPECT_TRUE(!v.rightVisible || v.modeRight != 0) << code;
            EXPECT_TRUE(!v.middleVisible || v.modeMiddle != 0) << code;
            EXPECT_FALSE(v.levelTimer && v.sampleTimer) << code;
            if (c.Result() != CalibrationWizardModel::Closed::No) {
                EXPECT_TRUE(code == kCalRemoteCancel || code == kCalRemoteApply || code == kCalRemoteRight) << code;
                EXPECT_FALSE(v.levelTimer || v.sampleTimer || v.showNextTimer) << code;
            }
        }
    }
}

TEST_F(CalWizard, DisabledMethodRowsIgnoreClicks)
{
    auto m = make();
    m->SetMode(0, 94.0, 0, 0, 113.0, 1, true, 0, 0);
    m->EnableModeSelect(false);
    m->WindowShown();
    ASSERT_EQ(m->View().page, CalPage::Art);
    m->ClickMethod(1);
    EXPECT_EQ(m->Mode().Method(), 0);
    EXPECT_EQ(m->Mode().GetKalArtId(), 0);
    EXPECT_FALSE(m->Mode().BoxCalSpl().GetIsEnabled());
    m->EnableModeSelect(true);
    m->ClickMethod(1);
    EXPECT_EQ(m->Mode().Method(), 1);
    EXPECT_EQ(m->Mode().GetKalArtId(), 1);
    EXPECT_TRUE(m->View().stepVisible[4]);
    EXPECT_FALSE(m->View().stepVisible[2]);
}

TEST_F(CalWizard, WebSnapshotFollowsTheRun)
{
    auto m = calibration();
    m->PressRight();
    m->PressRight();
    m->ClickUseIp();
    toLevelCheck(*m);
    ticks(*m, 8);
    CalibrationWebSnapshot s = m->WebSnapshot();
    EXPECT_TRUE(s.ipEnabled);
    EXPECT_NEAR(s.crest, 3.0103, 1e-3);
    EXPECT_NEAR(s.maxDb, 110.9897, 1e-4);
    EXPECT_EQ(s.micId, 1);
    m->PressRight();
    samples(*m, 40);
    EXPECT_EQ(m->WebSnapshot().seconds, 15);
    levels.rms1 = 0.2;
    samples(*m, 1);
    s = m->WebSnapshot();
    EXPECT_EQ(s.infoText, GetTextById(935));
}

TEST_F(CalWizard, HolderPostsOnlyWhileAWizardIsRegistered)
{
    CalibrationWebHolder holder;
    EXPECT_FALSE(holder.Snapshot().has_value());
    EXPECT_FALSE(holder.PostToWizard(kCalRemoteRight));
    CommandRecorder target;
    holder.SetTarget(&target);
    CalibrationWebSnapshot s;
    s.maxDb = 111;
    holder.Publish(s);
    EXPECT_TRUE(holder.PostToWizard(kCalRemoteRight, 0));
    EXPECT_EQ(holder.Snapshot()->maxDb, 111);
    holder.Clear();
    EXPECT_FALSE(holder.PostToWizard(kCalRemoteRight, 0));
    EXPECT_FALSE(holder.Snapshot().has_value());
    EXPECT_EQ(target.messages(), (std::vector<Msg>{{kMsgCommand, kCalRemoteRight, 0, false}}));
}
