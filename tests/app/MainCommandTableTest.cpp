#include "app/RecordingHooks.h"
#include "app/hub/CommandDispatcher.h"
#include "app/hub/MainCommandTable.h"
#include "app/hub/MainState.h"
#include "engine/EngineEventArg.h"

#include <gtest/gtest.h>

namespace {

struct Table {
    MainState state;
    RecordingHooks services;
    CommandDispatcher dispatcher;
    TDateTime now = EncodeDateTime(2026, 5, 1, 20, 0, 0);
    Table()
    {
        services.attach(&state, nullptr);
        BindMainCommands(dispatcher, state, services.mode, services.hooks(), [this] { return now; });
    }
    ~Table() { MeasurementRunning = false; }
};

} // namespace

TEST(MainCommandTable, EveryCodeOfTheTableHasAnAction)
{
    Table t;
    for (int code : {0, 2, 3, 4, 5, 8, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25, 26, 27, 28, 29, 31, 32, 40, 42, 43, 45,
                     46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 70, 71, 72, 74, 256, 257, 258, 259, 264, 265, 293, 294,
                     295, 296, 297, 298, 301, 321, 322, 323, 512, 513, MainCmd::ResetPeakHold})
        EXPECT_TRUE(t.dispatcher.hasAction(code)) << code;
    EXPECT_FALSE(t.dispatcher.hasAction(1));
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
    const std::vector<Case> cases = {
        {0, false, true, 1, 0, {}},
        {6, false, true, 1, 6, {}},
        {2, false, true, 1, 2, {}},
        {1, false, true, 1, 4, {"NoiseOn", "RepaintPeakDisplay"}},
        {1, false, false, 1, 1, {"NoiseOff", "RepaintPeakDisplay"}},
        {4, false, true, 0, 1, {"NoiseOff", "RepaintPeakDisplay"}},
        {4, false, true, 2, 1, {"NoiseOff", "RepaintPeakDisplay"}},
        {5, true, true, 1, 5, {"NoiseOn", "RepaintPeakDisplay"}},
        {0, true, true, 0, 0, {"NoiseOff", "RepaintPeakDisplay"}},
    };
    for (const Case& c : cases) {
        Table t;
        t.services.mode.statusMessung = c.status;
        t.services.mode.korrOn = c.korrOn;
        t.services.outputAvailable = c.output;
        t.dispatcher.handle(18, c.arg);
        EXPECT_EQ(t.services.mode.statusMessung, c.statusAfter) << c.status << " " << c.arg;
        EXPECT_EQ(t.services.calls, c.calls) << c.status << " " << c.arg;
    }
}

TEST(MainCommandTable, PeakHoldResetOnlyWhileTheSpotSearchStillRuns)
{
    for (int status : {0, 1, 2, 3, 4, 5, 6}) {
        Table t;
        t.services.mode.statusMessung = status;
        t.dispatcher.handle(MainCmd::ResetPeakHold, 0);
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
    const std::vector<Case> cases = {
        {22, 1, {}},
        {22, 2, {"CloseProt"}},
        {22, 3, {"ForgetProt"}},
        {32, 0, {"BlockPeakBalloon"}},
        {32, 1, {"MaxPeakBalloon"}},
        {32, 2, {}},
        {49, 0, {"ShowNextBlockTime"}},
        {49, 7, {"LeqBlockFinished 7"}},
        {293, 1, {"CloseKorrTextEditor take"}},
        {293, 0, {"CloseKorrTextEditor"}},
        {293, -1, {"CloseKorrTextEditor"}},
        {47, -1, {"StoreNewValues -1"}},
        {26, 0, {"ResetDataValues"}},
        {26, kResetArgFailedEvaluation, {}}, // a failed evaluation keeps the stored data
        {40, 0, {}},
        {70, 0, {}},
        {321, 0, {}},
        {513, 254, {"SetArtNetSetupMode 254"}},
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
    CommandDispatcher d;
    MainState state;
    RecordingHooks services;
    ON_CALL(services.measurementEvents, EngineEventCurrent(::testing::_)).WillByDefault([](quint32 generation) {
        return generation >= 4;
    });
    BindMainCommands(d, state, services.mode, services.hooks(), [] { return 0.0; });
    d.handle(47, EngineEventArg(3, 12));
    d.handle(49, EngineEventArg(3, 2));
    EXPECT_TRUE(services.calls.isEmpty()) << services.calls.join(", ").toStdString();
    d.handle(47, EngineEventArg(4, 12));
    d.handle(49, EngineEventArg(5, 2));
    d.handle(49, EngineEventArg(4, 0));
    EXPECT_EQ(services.calls, (QStringList {"StoreNewValues 12", "LeqBlockFinished 2", "ShowNextBlockTime"}));
}

TEST(MainCommandTable, StopOnlyWhileMeasuring)
{
    Table t;
    t.dispatcher.handle(52, 1);
    EXPECT_TRUE(t.services.calls.isEmpty());
    MeasurementRunning = true;
    t.dispatcher.handle(52, 1);
    t.dispatcher.handle(52, 1); // already stopped: nothing more
    EXPECT_EQ(t.services.calls, QStringList{"StopMessung 1"});
    EXPECT_FALSE(MeasurementRunning);
}

TEST(MainCommandTable, StateCodes)
{
    Table t;
    t.dispatcher.handle(14, 1);
    EXPECT_DOUBLE_EQ(t.state.zeitSpeicher, t.now);
    EXPECT_EQ(t.services.calls, QStringList{"ClockTick"});
    t.dispatcher.handle(264, 5);
    EXPECT_EQ(t.services.mode.kalStatus, 5);
    t.dispatcher.handle(265, 1);
    EXPECT_TRUE(t.services.mode.calOn);
    t.dispatcher.handle(265, 0);
    EXPECT_FALSE(t.services.mode.calOn);
    // The wizard's remote-control state never switches the correction mode, which
    // lets its own test-noise commands through.
    t.services.mode.korrOn = true;
    t.dispatcher.handle(301, 0);
    EXPECT_TRUE(t.services.mode.korrOn);
    t.services.mode.korrOn = false;
    t.dispatcher.handle(301, 2);
    EXPECT_FALSE(t.services.mode.korrOn);
    t.state.fileToOpen = "/data/a.obm";
    t.dispatcher.handle(20, 0);
    EXPECT_EQ(t.services.calls.last(), "ShowProt /data/a.obm");
}
