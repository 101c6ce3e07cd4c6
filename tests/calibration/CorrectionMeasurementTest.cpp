/*
 * Tests the measurement steps of the correction wizard: waiting for the start level, the timed
 * measurement and its remaining seconds, aborts on level jumps, broken input, silence, changed
 * noise or volume, and the warnings on the resulting factors. Most tests run the real engine
 * through the Wizard fixture: StartEngine, then Open, then page moves with Right and Memo, then
 * Tick looks that feed levels until the model stops. Where a boundary must be hit exactly, a test
 * builds its own CorrectionWizardModel from Deps around ExactLevels and calls MessTick directly.
 * Parameterised suites run the same checks over several wizard states or retry counts.
 */
#include "CorrectionWizardFixture.h"
#include "foundation/MainCommands.h"

using namespace corrtest;
using namespace CorrectionTexts;
using End = CorrectionWizardModel::End;
using Page = CorrectionWizardModel::Page;
using Colour = CorrectionWizardModel::Colour;

namespace {

// Fixture name for the TEST_F cases; all set-up and helpers come from Wizard.
class Measurement : public Wizard {};

// Levels a sound card cannot be made to give exactly: the slow RMS values and the
// accumulated amplitudes are set by the test. Used only where a boundary must be hit
// to the last bit; every other test runs the real engine.
struct ExactLevels : ICorrectionEngine {
    // Slow RMS per input: GetRMSSlow maps input 1 to index 1 and any other input to index 0.
    double rms[2] = {0.0, 0.0};
    // Amplitudes given back by GetKorrVal and StopGetKorr; GetKorrVal reports data only when all
    // three are above zero.
    double val[3] = {0.0, 0.0, 0.0};
    // Values handed out by GetKorrVgl; a zero entry stands for a weighting with no data on that
    // input.
    double vgl[3] = {0.0, 0.0, 0.0};
    double kalDiv = 0.0;
    // Counts StartGetKorr calls.
    int starts = 0;
    bool HasEngine() const override { return true; }
    void StartGetKorr() override { ++starts; }
    bool GetKorrVal(double& a, double& c, double& z) override
    {
        a = val[0], c = val[1], z = val[2];
        // A zero or negative amplitude in any weighting makes the look count as having no values.
        return a > 0 && c > 0 && z > 0;
    }
    void GetKorrVgl(double& a, double& c, double& z) override { a = vgl[0], c = vgl[1], z = vgl[2]; }
    void StopGetKorr(double& a, double& c, double& z) override { a = val[0], c = val[1], z = val[2]; }
    int KorrBrokenTurns(bool) override { return 0; }
    quint32 InputBreaks(bool) const override { return 0; }
    bool InputSilent(bool) const override { return false; }
    // Always whole, so the start is never held back for a slow level that is still building up.
    bool SlowLevelsWhole() const override { return true; }
    double GetRMSSlow(int input) const override { return rms[input == 1 ? 1 : 0]; }
    double GetKalDiv() const override { return kalDiv; }
};

// A level that first reaches the start level on the 31st waiting look still starts the
// measurement, while LevelLow shows that a 31st look below it ends in an error. TickUntilStopped
// counts 150 looks, matching the 15 s shown at 100 ms per look.
TEST_F(Measurement, StartLevelReachedOnTheLastWaitingTickStillStarts)
{
    StartEngine();
    Open(1);
    ToLoudestOne();
    ASSERT_EQ(model->View().State(), 5);
    // Just under the start level (-60 dBFS RMS) for 30 waiting ticks.
    for (int i = 0; i < 30; ++i)
        Tick(0.0014);
    EXPECT_EQ(model->MessInterval(), 100);
    EXPECT_EQ(model->View().State(), 5);
    EXPECT_EQ(model->View().Progress(), GetTextById(1103));
    Tick(0.0016); // the 31st waiting tick: the slow RMS just passes the start level
    EXPECT_EQ(model->View().State(), 5);
    EXPECT_EQ(model->View().Progress(), FormatText(GetTextById(1144), {"15"}));
    EXPECT_EQ(TickUntilStopped(0.0016), 150);
    EXPECT_EQ(model->View().State(), 16);
}

// An engine set-up during the wait (the input restarted for the test noise) starts the
// slow level from nothing: the measurement starts only once that level is of a whole
// second again, and is not taken for a level that varies.
TEST_F(Measurement, AnEngineSetUpDuringTheWaitHoldsTheStartUntilTheSlowLevelIsWhole)
{
    StartEngine();
    Open(1);
    ToLoudestOne();
    // The wait's first second, with the set-up 0.2 s before its end.
    Feed(800, 0.1);
    // Resetting the calculation mid-wait stands in for the engine set-up that restarts the input.
    ctl.ResetCalculation();
    ctl.Calcer()->turn(now, boot);
    Feed(200, 0.1);
    // One look of the wizard right after the fed second.
    model->MessTick();
    int waited = 0;
    // Bounded at 100 looks so that a start that never comes fails the test and does not hang it.
    while (model->View().Progress() == GetTextById(1103) && waited < 100) {
        Tick(0.1);
        ++waited;
    }
    // 0.8 s until the slow level is whole again, and the clean second after it.
    EXPECT_GE(waited, 17);
    EXPECT_EQ(TickUntilStopped(0.1), 150);
    EXPECT_EQ(model->View().State(), 16);
}

// from is the waiting state that the route reaches and to is the error state expected after the
// silent wait.
struct LowCase {
    int from;
    int to;
};

class LevelLow : public Wizard, public ::testing::WithParamInterface<LowCase> {};

TEST_P(LevelLow, NoStartLevelGivesInputLevelLow)
{
    const LowCase c = GetParam();
    // Only the dual-input route (state 26) starts the engine with its flag set, as the dual-mode
    // test does.
    StartEngine(c.from == 26);
    if (c.from == 5) {
        Open(1);
        ToLoudestOne();
    } else if (c.from == 8) {
        Open(1);
        ToLoudestOne();
        TickUntilStopped(0.1);
        ToPositionOne();
    } else if (c.from == 26) {
        Open(3, true);
        Right(); // 22
        Right(); // 24
        Right(); // 1
        Memo("Front of stage");
        Right(); // 6
        Memo("Mixing desk");
        Right(); // 20
        Right(); // 26
    } else {
        Open(1);
        ToLoudestOne();
        TickUntilStopped(0.1);
        Right();               // 30
        model->MiddleButton(); // 31 -> 32
        Memo("Second place");
        Right(); // 33
        Right(); // 35
    }
    ASSERT_EQ(model->View().State(), c.from);
    // Thirty silent looks keep the wait going; the 31st ends it with the input-level-low error.
    for (int i = 0; i < 30; ++i)
        Tick(0.0, 0.0);
    EXPECT_EQ(model->View().State(), c.from);
    Tick(0.0, 0.0);
    EXPECT_EQ(model->View().State(), c.to);
    EXPECT_EQ(model->View().CurrentPage(), Page::Error);
    EXPECT_EQ(model->View().WarnHeader(), GetTextById(933));
    EXPECT_EQ(model->View().WarnText(), GetTextById(958));
    // An interval of 0 means no further measurement ticks are scheduled.
    EXPECT_EQ(model->MessInterval(), 0);
    EXPECT_FALSE(model->View().MiddleShown());
    // The middle button appears only after one ErrorTick.
    model->ErrorTick();
    EXPECT_TRUE(model->View().MiddleShown()) << "after 3 s";
    EXPECT_EQ(model->View().MiddleCaption(), GetTextById(c.to == 38 ? 1169 : 938));
    // "Repeat" / "Back to list".
    model->MiddleButton();
    // Where the middle button leads back to, per error state: 9 goes to 4, 38 to 30, 15 to 7, and
    // 29 to 20.
    const int next = c.to == 9 ? 4 : c.to == 38 ? 30 : c.to == 15 ? 7 : 20;
    EXPECT_EQ(model->View().State(), next);
}

// One case per route to a level wait: loudest place (5), position (8), dual mode (26), and a
// second place (35).
INSTANTIATE_TEST_SUITE_P(States, LevelLow,
                         ::testing::Values(LowCase{5, 9}, LowCase{8, 15}, LowCase{26, 29}, LowCase{35, 38}));

TEST_F(Measurement, InputTwoMustAlsoReachTheStartLevelInDualMode)
{
    StartEngine(true);
    Open(3, true);
    Right(); // 22
    Right(); // 24
    Right(); // 1
    Memo("Front of stage");
    Right(); // 6
    Memo("Mixing desk");
    Right(); // 20
    Right(); // 26
    ASSERT_EQ(model->View().State(), 26);
    // The reference stays just under the start level (-60 dBFS RMS).
    for (int i = 0; i < 5; ++i)
        Tick(0.0028, 0.0013);
    // The measurement microphone is already above the start level here, so the wait is held only
    // by the reference input.
    EXPECT_EQ(model->View().Progress(), GetTextById(1103)) << "still waiting for the reference microphone";
    int waited = 0;
    // Raises the reference over the start level; bounded at 20 looks so that a missing start fails
    // the test.
    while (model->View().Progress() == GetTextById(1103) && waited < 20) {
        Tick(0.0032, 0.0016);
        ++waited;
    }
    EXPECT_EQ(model->View().Progress(), FormatText(GetTextById(1144), {"15"}));
    for (int i = 0; i < 40; ++i)
        Tick(0.0032, 0.0016);
    // The source gets 10 dB louder for both microphones: no abort.
    for (int i = 0; i < 30; ++i)
        Tick(0.0101, 0.00506);
    EXPECT_EQ(model->View().State(), 26);
    // Field 1 of the web string carries the live difference in tenths of a dB:
    // 20·log10(0.00506/0.0101) ≈ -6.0 dB, shown as -60.
    EXPECT_NEAR(model->Remote().GetWebString().section(';', 1, 1).toInt(), -60, 2) << "live difference A x 10";
    EXPECT_EQ(model->Live(0).colour, Colour::Green);
    TickUntilStopped(0.0101, 0.00506);
    // The reference (place) is 6 dB quieter than the measurement microphone and not
    // louder: the factors come without a warning and go into the list.
    EXPECT_EQ(model->View().State(), 30);
    ASSERT_EQ(locations->GetLocCount(), 1);
    EXPECT_TRUE(locations->IsDualKorr());
    EXPECT_NEAR(locations->GetARef(), -6.02, 0.2);
    Right(); // 10
    EXPECT_NEAR(model->Values().Factor(0), -6.02, 0.2);
    EXPECT_NEAR(model->Values().Factor(2), -6.02, 0.2);
}

TEST_F(Measurement, OneMicrophoneLevelJumpAbortsAndTheErrorPageLeadsBack)
{
    StartEngine();
    Open(1);
    ToLoudestOne();
    // The first look at 0.1 starts the measurement, and the next 20 keep it steady.
    Tick(0.1);
    for (int i = 0; i < 20; ++i)
        Tick(0.1);
    // A jump from 0.1 to 0.2 is 6 dB, over the 3 dB bound of a non-music measurement; the loop
    // stops as soon as the state leaves 5.
    for (int i = 0; i < 20 && model->View().State() == 5; ++i)
        Tick(0.2);
    EXPECT_EQ(model->View().State(), 25);
    EXPECT_EQ(model->View().WarnHeader(), GetTextById(940));
    EXPECT_EQ(model->View().WarnText(), FormatText(GetTextById(934), {"3"}));
    EXPECT_TRUE(model->View().SidebarMarkerRed());
    EXPECT_EQ(model->MessInterval(), 0) << "the abort ends the tick and the measurement";
    // The noise-off command is counted twice: once at the loudest-place page and once at the
    // abort.
    EXPECT_EQ(Count(MainCmd::TestNoise, 0, true), 2) << "noise off at the loudest-place page and at the abort";
    EXPECT_FALSE(model->View().RightShown());
    model->ErrorTick();
    EXPECT_TRUE(model->View().RightShown());
    Right();
    EXPECT_EQ(model->View().State(), 2) << "no places: back to the mode page";
}

// A measurement in which the input broke (here 100 ms of digital silence 5 s into
// it) never becomes a factor: the step is measured again from the wait for the start
// level, and refused after three broken measurements in a row.
class BrokenInput : public Wizard, public ::testing::WithParamInterface<int> {};

TEST_P(BrokenInput, ABrokenMeasurementIsMeasuredAgainAndRefusedWhenItKeepsBreaking)
{
    // Number of measurements in a row that break, from 1 to 3.
    const int brokenRuns = GetParam();
    StartEngine();
    Open(1);
    ToLoudestOne();
    const QString measuring = FormatText(GetTextById(1144), {"15"});
    // The wait until the measurement starts: the start level there, and the slow RMS
    // it is held to (1 s) without a break.
    const auto waitTicks = [&] {
        int ticks = 0;
        // Capped at 40 looks so that a wait that never ends fails the test.
        while (model->View().Progress() != measuring && ticks < 40) {
            Tick(0.1);
            ++ticks;
        }
        return ticks;
    };
    for (int run = 1; run <= brokenRuns; ++run) {
        SCOPED_TRACE(run);
        // After a break the silence was still there when the wait began: a second of
        // the tone from the first look on.
        EXPECT_EQ(waitTicks(), run == 1 ? 1 : 11);
        // Fifty looks of 0.1 s make up the 5 s before the one silent look that breaks the input.
        for (int i = 0; i < 50; ++i)
            Tick(0.1);
        Tick(0.0);
        // Below kMaxBrokenMeasurements the step goes back to waiting, with text 1689 and the
        // first-wait interval.
        if (run < CorrectionWizardModel::kMaxBrokenMeasurements) {
            EXPECT_EQ(model->View().State(), 5);
            EXPECT_EQ(model->View().Progress(), GetTextById(1689));
            EXPECT_EQ(model->MessInterval(), CorrectionWizardModel::kFirstWaitMs) << "waits for the level again";
        }
    }
    // Reaching the limit refuses the step and takes no loudest place.
    if (brokenRuns >= CorrectionWizardModel::kMaxBrokenMeasurements) {
        EXPECT_EQ(model->View().State(), 25);
        EXPECT_EQ(model->View().CurrentPage(), Page::Error);
        EXPECT_EQ(model->View().WarnHeader(), GetTextById(1696));
        EXPECT_EQ(model->View().WarnText(), GetTextById(1697));
        EXPECT_EQ(model->MessInterval(), 0);
        model->ErrorTick();
        Right();
        EXPECT_EQ(model->View().State(), 2) << "no places: back to the mode page";
        EXPECT_EQ(locations->GetLocCount(), 0) << "no loudest place was taken";
        return;
    }
    EXPECT_EQ(waitTicks(), 11);
    EXPECT_EQ(TickUntilStopped(0.1), 150) << "the whole measurement once more";
    EXPECT_EQ(model->View().State(), 16);
    ToPositionOne();
    TickUntilStopped(0.2);
    ASSERT_EQ(model->View().State(), 10);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(model->Values().Factor(i), -6.0206, 0.005) << i;
}

INSTANTIATE_TEST_SUITE_P(Runs, BrokenInput, ::testing::Values(1, 2, 3));

TEST_F(Measurement, StabilityBoundsIncludeTheirEndsAndMusicWidensThem)
{
    ExactLevels exact;
    struct Case {
        bool music;
        int duration;
        double ratio;
        bool aborts;
    };
    const double s2 = std::sqrt(2.0);
    // 10^1.25 as an amplitude ratio is 20 × 1.25 = 25 dB, the bound for a 45 s music measurement;
    // √2 is the 3 dB bound without music.
    const double m = std::pow(10.0, 1.25);
    // The ratios ±√2 sit exactly on the bound and pass, while √2 × 1.0001 and 0.7070 (just under
    // 1/√2 ≈ 0.70711) abort. At 60 s with music, even 40 dB up or 60 dB down does not abort.
    const Case cases[] = {
        {false, 15, s2, false},    {false, 15, 1.0 / s2, false}, {false, 15, s2 * 1.0001, true},
        {false, 15, 0.7070, true}, {true, 60, 100.0, false},      {true, 60, 0.001, false},
        {true, 45, m, false},      {true, 45, m * 1.001, true},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh list with one place and a fresh model, so that the model opens on
        // the list page (30).
        locations->Clear();
        locations->Setup().SetKorrConfig(120.0, 0.0, 1);
        locations->Setup().SetDauer(c.duration);
        locations->Add(0.1, 0.1, 0.1, now, 0.1, 0.1, 0.1, "Place");
        CorrectionWizardModel::Deps d;
        d.engine = &exact;
        d.host = &host;
        d.locations = locations.get();
        d.defaults = &defaults;
        d.now = [this] { return now; };
        model = std::make_unique<CorrectionWizardModel>(d);
        // Scripts the answer to the message prompts that appear while the model is created and
        // shown.
        ScriptedMessagePrompt ask({kMsgRight});
        model->Create();
        model->SetMode(false, -60, c.music);
        model->SetCorrMode(1);
        model->Show();
        ASSERT_EQ(model->View().State(), 30);
        Right(); // 6
        Memo("Mixing desk");
        Right(); // 7
        Right(); // 8
        exact.rms[0] = 0.25;
        exact.val[0] = exact.val[1] = exact.val[2] = 0.1;
        // The level is present and whole on this look, so the measurement starts here.
        model->MessTick(); // starts
        exact.rms[0] = 0.25 * c.ratio;
        model->MessTick();
        EXPECT_EQ(model->View().State() == 25, c.aborts) << c.music << " " << c.duration << " " << c.ratio;
        if (c.aborts)
            EXPECT_EQ(model->View().WarnText(), FormatText(GetTextById(934), {c.music ? "25" : "3"}));
    }
}

TEST_F(Measurement, PositiveFactorsAboveOneDecibelAreWarnedAbout)
{
    ExactLevels exact;
    struct Case {
        double a, c, z; // loudest place over the position, dB
        bool warn;
        int header;
        int lines;
    };
    // A factor of exactly +1.0 dB is not warned about. With +1.2 and +0.4 the warning has two
    // lines under header 959. With a single positive factor, +1.2 or +5.0, it has one line under
    // header 786.
    const Case cases[] = {
        {1.0, 1.0, 1.0, false, 0, 0},
        {1.2, 0.4, -3.0, true, 959, 2},
        {1.2, -0.4, -3.0, true, 786, 1},
        {-2.0, -2.0, 5.0, true, 786, 1},
    };
    for (const Case& c : cases) {
        locations->Clear();
        locations->Setup().SetKorrConfig(120.0, 0.0, 1);
        const double pos = 0.1;
        // For example, amp(1.2) = 0.1 × 10^(0.06) ≈ 0.1148, so with the position measured at 0.1
        // each factor comes out at exactly the case's dB value.
        auto amp = [pos](double dB) { return pos * std::pow(10.0, dB / 20.0); };
        locations->Add(amp(c.a), amp(c.c), amp(c.z), now, amp(c.a), amp(c.c), amp(c.z), "Place");
        CorrectionWizardModel::Deps d;
        d.engine = &exact;
        d.host = &host;
        d.locations = locations.get();
        d.defaults = &defaults;
        d.now = [this] { return now; };
        model = std::make_unique<CorrectionWizardModel>(d);
        ScriptedMessagePrompt ask({kMsgRight});
        model->Create();
        model->SetMode(false, -60, false);
        model->SetCorrMode(1);
        model->Show();
        Right(); // 6
        Memo("Mixing desk");
        Right(); // 7
        Right(); // 8
        exact.rms[0] = 0.1;
        exact.val[0] = exact.val[1] = exact.val[2] = pos;
        // Runs looks until the model stops scheduling them, which means the measurement has ended.
        while (model->MessInterval() > 0)
            model->MessTick();
        if (!c.warn) {
            EXPECT_EQ(model->View().State(), 10) << c.a;
            continue;
        }
        EXPECT_EQ(model->View().State(), 28) << c.a;
        EXPECT_EQ(model->View().CurrentPage(), Page::Error);
        EXPECT_TRUE(model->View().WarnIsInfo());
        EXPECT_EQ(model->View().WarnHeader(), GetTextById(c.header));
        // Strips the trailing text 785 so that only the factor lines, separated by CRLF, are
        // counted.
        const QString lines = model->View().WarnText().left(model->View().WarnText().size() - GetTextById(785).size());
        EXPECT_EQ(lines.split("\r\n").size(), c.lines) << lines.toStdString();
        if (c.a > 0)
            EXPECT_TRUE(lines.startsWith(GetTextById(580) + ": +1.20 dB")) << lines.toStdString();
        EXPECT_TRUE(model->View().MiddleShown());
        EXPECT_TRUE(model->View().RightShown());
        Right(); // ignore: the results
        EXPECT_EQ(model->View().State(), 10);
    }
}

TEST_F(Measurement, DualWeightingWithoutDataGetsZeroAndSaysSo)
{
    ExactLevels exact;
    CorrectionWizardModel::Deps d;
    d.engine = &exact;
    d.host = &host;
    d.locations = locations.get();
    d.defaults = &defaults;
    d.now = [this] { return now; };
    model = std::make_unique<CorrectionWizardModel>(d);
    model->Create();
    model->SetMode(true, -60, false);
    model->SetCorrMode(3);
    model->Show();
    Right(); // 22
    Right(); // 24
    Right(); // 1
    Memo("Front of stage");
    Right(); // 6
    Memo("Mixing desk");
    Right(); // 20
    Right(); // 26
    exact.rms[0] = exact.rms[1] = 0.1;
    exact.val[0] = exact.val[1] = exact.val[2] = 0.2;
    exact.vgl[0] = exact.vgl[1] = 0.1;
    // A zero here makes the Z weighting have no data. Its factor becomes 0, and text 789 is shown.
    exact.vgl[2] = 0.0; // nothing unweighted on the reference input
    exact.kalDiv = 0.5;
    while (model->MessInterval() > 0)
        model->MessTick();
    EXPECT_EQ(model->View().NoDataLine(), GetTextById(789));
    ASSERT_EQ(locations->GetLocCount(), 1);
    // The A factor is 20·log10(0.1/0.2) from vgl over val, plus the kalDiv of 0.5.
    EXPECT_NEAR(locations->GetLocation(0).kFA, -6.0206 + 0.5, 1e-3);
    EXPECT_EQ(locations->GetLocation(0).kFZ, 0.0);
}

TEST_F(Measurement, LiveDifferenceColours)
{
    struct Case {
        double dB;
        Colour colour;
    };
    // The yellow band covers -0.95 to +0.95 dB, including 0. Green runs from -0.96 down to -25 dB.
    // Anything beyond -25 dB, or above +0.95 dB, is red.
    const Case cases[] = {{-0.95, Colour::Yellow}, {-0.96, Colour::Green}, {-25.0, Colour::Green},
                          {-25.1, Colour::Red},    {0.95, Colour::Yellow}, {0.96, Colour::Red},
                          {0.0, Colour::Yellow}};
    for (const Case& c : cases)
        EXPECT_EQ(CorrectionWizardView::DiffColour(c.dB), c.colour) << c.dB;
}

TEST_F(Measurement, RemainingSecondsOfLabelAndWebStatus)
{
    StartEngine();
    struct Case {
        int duration;
        int tick;
        int label;
        int web;
    };
    // The label and web field 4 count down differently. At 15 s the web value drops to 14 on look
    // 10, but the label only on look 11. Near the end, the label shows 2 while the web already
    // shows 1.
    const Case cases[] = {
        {15, 0, 15, 15},  {15, 1, 15, 15},  {15, 10, 15, 14}, {15, 11, 14, 14},
        {15, 140, 2, 1},  {15, 141, 1, 1},  {30, 289, 2, 2},  {30, 290, 2, 1},
        {30, 291, 1, 1},
    };
    int duration = 0;
    int ticks = 0;
    for (const Case& c : cases) {
        // A new duration, or a look count lower than the current one, needs a fresh model and a
        // fresh start; ticks counts looks after the starting one.
        if (c.duration != duration || c.tick < ticks) {
            duration = c.duration;
            model.reset();
            Open(1);
            Right(); // 24
            // The duration is chosen on page 24.
            model->SelectDuration(duration);
            Right(); // 1
            Memo("Front of stage");
            Right(); // 4
            Right(); // 5
            Tick(0.1); // start
            ticks = 0;
        }
        while (ticks < c.tick) {
            Tick(0.1);
            ++ticks;
        }
        ASSERT_EQ(model->View().State(), 5);
        EXPECT_EQ(model->View().Progress(), FormatText(GetTextById(1144), {QString::number(c.label)})) << c.tick;
        EXPECT_EQ(model->Remote().GetWebString().section(';', 4, 4).toInt(), c.web) << c.tick;
    }
}

TEST_F(Measurement, BuiltInNoiseIsRampedToTheStoredLevelBeforeThePositionMeasurement)
{
    SetHasOutput(true);
    host.hasOutput = host.canOut = true;
    StartEngine();
    Open(1);
    Right(); // 24
    Right(); // 1
    Memo("Front of stage");
    Right(); // 4
    EXPECT_TRUE(model->Noise().PinkOptionShown());
    EXPECT_TRUE(model->Noise().PinkSelected()) << "a list with an output uses the built-in noise";
    Right(); // 11: the level page
    ASSERT_EQ(model->View().State(), 11);
    EXPECT_TRUE(model->Noise().LevelControlsEnabled());
    EXPECT_EQ(Count(MainCmd::TestNoise, 1, false), 1);
    // The ramp to -40 takes 20 LevelTicks, and each step is sent as its own NoiseLevel command.
    model->LevelButton(-40);
    int ramps = 0;
    while (model->Noise().LevelRampOn()) {
        model->LevelTick();
        ++ramps;
    }
    EXPECT_EQ(ramps, 20);
    EXPECT_EQ(model->Noise().Level(), -40);
    EXPECT_EQ(Count(MainCmd::NoiseLevel, -41, false), 1) << "each step is sent";
    Right(); // 5
    // Leaving the level page stores the chosen level in the setup.
    EXPECT_EQ(locations->Setup().GetSeV(), -40);
    TickUntilStopped(0.1);
    ASSERT_EQ(model->View().State(), 16);
    EXPECT_EQ(model->View().BottomLine2(), GetTextById(1053));
    Right(); // 30
    Right(); // 6
    Memo("Mixing desk");
    Right(); // 7
    commands.clear();
    // Entering the position measurement restarts the noise at -60 and ramps it back to the stored
    // -40, with the Right button hidden meanwhile.
    Right(); // the ramp from -60
    EXPECT_EQ(model->View().State(), 7);
    EXPECT_FALSE(model->View().RightShown());
    EXPECT_EQ(Count(MainCmd::NoiseLevel, -60, true), 1);
    EXPECT_EQ(Count(MainCmd::TestNoise, 1, true), 1);
    // Nineteen ramp steps keep the page at 7; the 20th reaches the level and starts the
    // measurement at a 1000 ms interval.
    for (int i = 0; i < 19; ++i)
        model->LevelTick();
    EXPECT_EQ(model->View().State(), 7);
    model->LevelTick();
    EXPECT_EQ(model->View().State(), 8) << "the measurement starts when the level is reached";
    EXPECT_EQ(model->MessInterval(), 1000);
    // A changed noise level during the measurement aborts it.
    Tick(0.2);
    // Moving the noise target mid-measurement changes the level on the next LevelTick, and the
    // following look aborts with the volume error.
    model->SetNoiseTarget(-30);
    model->LevelTick();
    Tick(0.2);
    EXPECT_EQ(model->View().CurrentPage(), Page::Error);
    EXPECT_EQ(model->View().WarnHeader(), GetTextById(855));
    EXPECT_EQ(model->View().WarnText(), GetTextById(860));
    EXPECT_EQ(model->View().State(), 8) << "the state stays";
    EXPECT_FALSE(model->View().RightShown());
}

TEST_F(Measurement, ChangedRenderVolumeAbortsThePositionMeasurementInPulseAudioMode)
{
    SetHasOutput(true);
    host.hasOutput = host.canOut = true;
    host.wasAudio = true;
    StartEngine();
    Open(1);
    Right();
    Right();
    Memo("Front of stage");
    Right(); // 4
    Right(); // 11
    Right(); // 5
    TickUntilStopped(0.1);
    Right(); // 30
    Right(); // 6
    Memo("Mixing desk");
    Right(); // 7
    Right();
    while (model->Noise().LevelRampOn())
        model->LevelTick();
    ASSERT_EQ(model->View().State(), 8);
    Tick(0.2);
    Tick(0.2);
    // With wasAudio set, a changed output volume between looks aborts with text 859.
    host.outVol = -20;
    Tick(0.2);
    EXPECT_EQ(model->View().WarnText(), GetTextById(859));
    // Going back returns to the list, which no longer offers Right because its volumes no longer
    // match.
    model->LeftButton();
    EXPECT_EQ(model->View().State(), 30);
    EXPECT_FALSE(model->View().RightShown()) << "the list no longer matches the volumes";
}

TEST_F(Measurement, NoEngineOrNoMainWindowAbortsWithTheVolumeError)
{
    ExactLevels exact;
    for (int which = 0; which < 2; ++which) {
        CorrectionWizardModel::Deps d;
        // Case 0 has no engine and a ready main window; case 1 has an engine but a main window
        // that is not ready. Both must end in the 855/860 error with the ticks stopped.
        d.engine = which == 0 ? nullptr : &exact;
        d.host = &host;
        d.locations = locations.get();
        d.defaults = &defaults;
        model = std::make_unique<CorrectionWizardModel>(d);
        locations->Clear();
        model->Create();
        model->SetMode(false, -60, false);
        model->SetCorrMode(1);
        model->Show();
        ToLoudestOne();
        host.mainReady = which == 0;
        model->MessTick();
        EXPECT_EQ(model->View().WarnHeader(), GetTextById(855)) << which;
        EXPECT_EQ(model->View().WarnText(), GetTextById(860));
        EXPECT_EQ(model->MessInterval(), 0);
        // Restores the ready state for the next case and for the rest of the fixture.
        host.mainReady = true;
    }
}

} // namespace
