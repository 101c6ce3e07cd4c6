/*
 * Tests the command table that BindMainCommands fills into a CommandDispatcher. It checks which
 * codes have an action, and what each action does to the session status, the mode flags, the
 * shared MainState and the call log of RecordingHooks. Each test posts codes with arguments
 * through handle and compares the recorded calls and state afterwards. MeasurementRunning is a
 * global shared by all tests, so the fixture resets it when it is destroyed.
 */
#include "app/RecordingHooks.h"
#include "app/hub/CommandDispatcher.h"
#include "app/hub/MainCommandTable.h"
#include "app/hub/MainState.h"
#include "engine/EngineEventArg.h"

#include <gtest/gtest.h>

namespace {

// Bundles the state, the recording services and a dispatcher bound to them. Each test or case
// builds a fresh one, so no call log or status carries over.
struct Table {
    MainState state;
    RecordingHooks services;
    CommandDispatcher dispatcher;
    // A fixed clock value, so ClockTick's stored time can be compared exactly.
    TDateTime now = EncodeDateTime(2026, 5, 1, 20, 0, 0);
    Table()
    {
        services.attach(&state, nullptr);
        // The clock lambda captures this, so a test that changes now changes what the bound
        // actions read.
        BindMainCommands(dispatcher, state, services.session, services.mode, services.hooks(), [this] { return now; });
    }
    // StopOnlyWhileMeasuring sets the global to true. Clearing it here keeps later tests from
    // starting inside a measurement.
    ~Table() { MeasurementRunning = false; }
};

} // namespace

TEST(MainCommandTable, EveryCodeOfTheTableHasAnAction)
{
    Table t;
    for (int code : {MainCmd::RestartGraphTimer, MainCmd::RedrawGraph, MainCmd::StopAudioForRateChange,
                     MainCmd::BringToFrontByMode, MainCmd::BringToFrontIfAllowed, MainCmd::InputMode,
                     MainCmd::UpdateMaxValuesMemo, MainCmd::ClockTick, MainCmd::EvaluateStatus,
                     MainCmd::RepaintLevelMeter, MainCmd::AudioDeviceLost, MainCmd::TestNoise, MainCmd::NoiseLevel,
                     MainCmd::OpenProtocol, MainCmd::InfoWindowResult, MainCmd::ProtocolViewer,
                     MainCmd::LevelMeterLayout, MainCmd::ResetData, MainCmd::ReevaluateStatus,
                     MainCmd::HintsCancelled, MainCmd::HintsTaken, MainCmd::UpdateSoundLabel, MainCmd::PeakBalloon,
                     MainCmd::AddBlockSummary, MainCmd::RefreshValues,
                     MainCmd::FetchMaxPeak, MainCmd::StoreValues, MainCmd::FetchMaxLeq, MainCmd::LeqBlockFinished,
                     MainCmd::RepaintInfoPanel, MainCmd::RepaintGraphForCursor, MainCmd::Stop,
                     MainCmd::UpdateServerLines, MainCmd::LeqEvent, MainCmd::StatusPeak, MainCmd::StatusLeqK,
                     MainCmd::StatusLeq, MainCmd::Language, MainCmd::ThreadProblem, MainCmd::RecordingEnded,
                     MainCmd::ResetPeakHold, MainCmd::RepaintGraph, MainCmd::TopTexts, MainCmd::Backup,
                     MainCmd::InputVolumeChanged, MainCmd::CalibrationStep, MainCmd::CalibrationRemote,
                     MainCmd::CorrectionTextEditorClosed, MainCmd::EditHints, MainCmd::EndOfMeasurementClosed,
                     MainCmd::CalibrationAfterMeasurement, MainCmd::CalLogEditClosed, MainCmd::CalTableClosed,
                     MainCmd::CorrectionRemote, MainCmd::SelectDisplayResult, MainCmd::RepaintStatusLine,
                     MainCmd::SwitchArtNet, MainCmd::ArtNetSetupMode})
        EXPECT_TRUE(t.dispatcher.hasAction(code)) << code;
    // Codes nobody posts any more: a measurement-option file on the command line, the
    // menu state change, the options dialog's destruction.
    for (int code : {1, 40, 70, 321})
        EXPECT_FALSE(t.dispatcher.hasAction(code)) << code;
    // 324 must stay unbound even though it is near the command codes.
    EXPECT_FALSE(t.dispatcher.hasAction(324)); // its own message, not a command code
}

TEST(MainCommandTable, TestNoiseOnlyInSpotSearchOrCorrection)
{
    struct Case {
        int status;
        bool korrOn;
        bool output;
        int arg;
        int statusAfter;
        QStringList calls;
    };
    // Traced examples: from status 1 with output and argument 1 the status becomes 4 and noise
    // goes on. Without output it stays 1 and noise goes off. Arguments 0 and 2 turn noise off and
    // set status 1. With korrOn set, argument 1 turns noise on and moves the status to 5. Status 6
    // is left alone with no calls.
    const std::vector<Case> cases = {
        {MainCmd::RestartGraphTimer, false, true, 1, 0, {}},
        {6, false, true, 1, 6, {}},
        {MainCmd::RedrawGraph, false, true, 1, 2, {}},
        {1, false, true, 1, 4, {"NoiseOn", "RepaintPeakDisplay"}},
        {1, false, false, 1, 1, {"NoiseOff", "RepaintPeakDisplay"}},
        {MainCmd::BringToFrontByMode, false, true, 0, 1, {"NoiseOff", "RepaintPeakDisplay"}},
        {MainCmd::BringToFrontByMode, false, true, 2, 1, {"NoiseOff", "RepaintPeakDisplay"}},
        {MainCmd::BringToFrontIfAllowed, true, true, 1, 5, {"NoiseOn", "RepaintPeakDisplay"}},
        {MainCmd::RestartGraphTimer, true, true, 0, 0, {"NoiseOff", "RepaintPeakDisplay"}},
    };
    for (const Case& c : cases) {
        Table t;
        t.services.session.SetStatusMessung(c.status);
        t.services.mode.korrOn = c.korrOn;
        t.services.outputAvailable = c.output;
        t.dispatcher.handle(MainCmd::TestNoise, c.arg);
        EXPECT_EQ(t.services.session.StatusMessung(), c.statusAfter) << c.status << " " << c.arg;
        // The order of calls matters: the noise switch comes before the peak display repaint.
        EXPECT_EQ(t.services.calls, c.calls) << c.status << " " << c.arg;
    }
}

TEST(MainCommandTable, PeakHoldResetOnlyWhileTheSpotSearchStillRuns)
{
    for (int status : {0, 1, 2, 3, 4, 5, 6}) {
        Table t;
        t.services.session.SetStatusMessung(status);
        t.dispatcher.handle(MainCmd::ResetPeakHold, 0);
        // Only statuses 1 and 4 reset the hold, once each. Every other status records no call.
        EXPECT_EQ(t.services.count("ResetFindPeakHold"), status == 1 || status == 4 ? 1 : 0) << status;
    }
}

TEST(MainCommandTable, ArgumentSelectsTheAction)
{
    struct Case {
        int code;
        qint64 arg;
        QStringList calls;
    };
    // The same code maps to different service calls by argument. Arguments with no mapping, such
    // as PeakBalloon 2, and the unbound codes 40, 70 and 321 record nothing.
    const std::vector<Case> cases = {
        {MainCmd::ProtocolViewer, 1, {}},
        {MainCmd::ProtocolViewer, MainCmd::ProtocolViewerClose, {"CloseProt"}},
        {MainCmd::PeakBalloon, 0, {"BlockPeakBalloon"}},
        {MainCmd::PeakBalloon, 1, {"MaxPeakBalloon"}},
        {MainCmd::PeakBalloon, 2, {}},
        {MainCmd::LeqBlockFinished, 0, {"ShowNextBlockTime"}},
        {MainCmd::LeqBlockFinished, 7, {"LeqBlockFinished 7"}},
        {MainCmd::CorrectionTextEditorClosed, 1, {"CloseKorrTextEditor take"}},
        {MainCmd::CorrectionTextEditorClosed, 0, {"CloseKorrTextEditor"}},
        {MainCmd::CorrectionTextEditorClosed, -1, {"CloseKorrTextEditor"}},
        {MainCmd::StoreValues, -1, {"StoreNewValues -1"}},
        {MainCmd::ResetData, 0, {"ResetDataValues"}},
        {40, 0, {}},
        {70, 0, {}},
        {321, 0, {}},
        {MainCmd::ArtNetSetupMode, 254, {"SetArtNetSetupMode 254"}},
    };
    for (const Case& c : cases) {
        Table t;
        t.dispatcher.handle(c.code, c.arg);
        EXPECT_EQ(t.services.calls, c.calls) << c.code << " " << c.arg;
    }
}

// The engine's record and block events carry their set-up generation; those the
// services no longer count as current do nothing.
TEST(MainCommandTable, EngineEventsOfAnOlderSetUpAreDropped)
{
    // Built without Table so the fake's generation rule can be set on these services before the
    // commands are bound to them.
    CommandDispatcher d;
    MainState state;
    RecordingHooks services;
    // Generations 4 and up count as current. The events tagged 3 must record nothing, while those
    // tagged 4 and 5 go through.
    ON_CALL(services.measurementEvents, EngineEventCurrent(::testing::_)).WillByDefault([](quint32 generation) {
        return generation >= 4;
    });
    BindMainCommands(d, state, services.session, services.mode, services.hooks(), [] { return 0.0; });
    d.handle(MainCmd::StoreValues, EngineEventArg(3, 12));
    d.handle(MainCmd::LeqBlockFinished, EngineEventArg(3, 2));
    EXPECT_TRUE(services.calls.isEmpty()) << services.calls.join(", ").toStdString();
    d.handle(MainCmd::StoreValues, EngineEventArg(4, 12));
    d.handle(MainCmd::LeqBlockFinished, EngineEventArg(5, 2));
    d.handle(MainCmd::LeqBlockFinished, EngineEventArg(4, 0));
    // Block 0 of a current event still maps to ShowNextBlockTime, as with an untagged argument.
    EXPECT_EQ(services.calls, (QStringList {"StoreNewValues 12", "LeqBlockFinished 2", "ShowNextBlockTime"}));
}

TEST(MainCommandTable, StopOnlyWhileMeasuring)
{
    Table t;
    t.dispatcher.handle(MainCmd::Stop, 1);
    // With no measurement running, Stop records nothing.
    EXPECT_TRUE(t.services.calls.isEmpty());
    MeasurementRunning = true;
    t.dispatcher.handle(MainCmd::Stop, 1);
    // The first Stop clears MeasurementRunning, so this one finds nothing to stop.
    t.dispatcher.handle(MainCmd::Stop, 1); // already stopped: nothing more
    EXPECT_EQ(t.services.calls, QStringList{"StopMessung 1"});
    EXPECT_FALSE(MeasurementRunning);
}

TEST(MainCommandTable, StateCodes)
{
    Table t;
    t.dispatcher.handle(MainCmd::ClockTick, 1);
    // ClockTick stores the value of the injected clock in zeitSpeicher, then calls the ClockTick
    // hook.
    EXPECT_DOUBLE_EQ(t.state.zeitSpeicher, t.now);
    EXPECT_EQ(t.services.calls, QStringList{"ClockTick"});
    t.dispatcher.handle(MainCmd::CalibrationStep, 5);
    // The argument is stored as the calibration status unchanged.
    EXPECT_EQ(t.services.mode.kalStatus, 5);
    t.dispatcher.handle(MainCmd::CalibrationRemote, 1);
    // A nonzero argument turns calibration on and 0 turns it off.
    EXPECT_TRUE(t.services.mode.calOn);
    t.dispatcher.handle(MainCmd::CalibrationRemote, 0);
    EXPECT_FALSE(t.services.mode.calOn);
    // The wizard's remote-control state never switches the correction mode, which
    // lets its own test-noise commands through.
    t.services.mode.korrOn = true;
    t.dispatcher.handle(MainCmd::CorrectionRemote, 0);
    EXPECT_TRUE(t.services.mode.korrOn);
    t.services.mode.korrOn = false;
    // Argument 2 leaves korrOn false too, so CorrectionRemote touches the flag for neither value.
    t.dispatcher.handle(MainCmd::CorrectionRemote, 2);
    EXPECT_FALSE(t.services.mode.korrOn);
    t.state.fileToOpen = "/data/a.obm";
    t.dispatcher.handle(MainCmd::OpenProtocol, 0);
    // OpenProtocol takes its path from state.fileToOpen, not from the argument.
    EXPECT_EQ(t.services.calls.last(), "ShowProt /data/a.obm");
}
