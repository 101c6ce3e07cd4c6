/*
 * Exercises TCalcer through the Engine fixture. A FakeHost supplies the corrections, filters,
 * window lengths and save interval, and Setup applies them. Feed and FeedTimed push samples
 * through turns, and Values returns a copy of the published EngineValues. The tests compare levels
 * with plain dB and energy arithmetic, show that results do not depend on how samples are split
 * into turns, and check grid, save and stop times, event generations and the limits on window
 * sizes. Commands are observed through a CommandRecorder or a custom sink, and they appear here
 * only while MainWindowReady is set.
 */
#include "engine/EngineEventArg.h"
#include "engine/EngineGlobals.h"
#include "engine/EngineTime.h"
#include "engine/EngineValues.h"
#include "engine/ICalcerHost.h"
#include "engine/IValueLayer.h"
#include "engine/LevelEnergy.h"
#include "engine/RecordRing.h"
#include "engine/SampleRings.h"
#include "engine/TCalcer.h"
#include "engine/TdBFilter.h"
#include "foundation/SharedTools.h"
#include "support/CommandRecorder.h"
#include "EngineFixture.h"
#include "foundation/MainCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

using namespace enginetest;

// A constant input c with correction k must read 20·log10|c| + k in every Leq. For example, c =
// 0.5 and k = 0 gives about -6.02 dB, and a negative c reads like its magnitude.
TEST(TCalcer, ConstantInputUnweightedReadsTwentyLogPlusFullScale)
{
    struct Case {
        double c;
        double k;
        qint32 window; // steps: < 0 moving, > 0 fixed grid
    };
    const Case cases[] = {
        {0.5, 0.0, -8},     {-0.25, 94.0, -80}, {1e-3, 120.3, -1}, {0.9, 100.0, -2},
        {0.1, 94.0, 480},   {-0.7, 0.0, 8 * 60 * 2},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(testing::Message() << cs.c << " " << cs.k << " " << cs.window);
        FakeHost host;
        host.korr = {cs.k, cs.k, cs.k};
        host.leqSamples = cs.window;
        host.leqKSamples = 8;
        Engine e(host);
        e.Setup();
        ASSERT_TRUE(e.calcer->ValidSetup());
        // Feeding max(|window|, 8) steps of 6000 samples fills each window. For example, window
        // -80 gets 80 steps (480000 samples), while window -1 still gets 8.
        const size_t steps = std::max<qint32>(std::abs(cs.window), 8);
        e.Feed(Constant(cs.c, steps * 6000));
        const EngineValues v = e.Values();
        const double expected = 20.0 * std::log10(std::fabs(cs.c)) + cs.k;
        EXPECT_NEAR(EnergyToDb(v.leqEnergy), expected, 1e-9);
        EXPECT_NEAR(EnergyToDb(v.leqKEnergy), expected, 1e-9);
        EXPECT_NEAR(EnergyToDb(v.leqFullEnergy), expected, 1e-9);
        EXPECT_EQ(v.leqProgress, 1.0);
        // leq120Energy is the step sum averaged over kLeq120Steps, so scaling by
        // kLeq120Steps/steps turns a partly filled window back into the per-step mean.
        EXPECT_NEAR(EnergyToDb(v.leq120Energy * TCalcer::kLeq120Steps / steps), expected, 1e-9);
        // The RMS values carry no correction, so they read |c| directly.
        EXPECT_NEAR(v.rmsSlow1, std::fabs(cs.c), 1e-12);
        EXPECT_NEAR(v.rmsFast1, std::fabs(cs.c), 1e-12);
    }
}

TEST(TCalcer, UnweightedSineReadsThreePointZeroZeroSixBelowFullScale)
{
    FakeHost host;
    host.korr = {94.0, 94.0, 94.0};
    host.leqSamples = -8;
    Engine e(host);
    e.Setup();
    // Eight steps of 6000 samples exactly fill the 8-step moving window.
    std::vector<double> s(8 * 6000);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = std::sin(2 * std::numbers::pi * 1000.0 * i / 48000.0);
    e.Feed(s);
    EXPECT_NEAR(EnergyToDb(e.Values().leqEnergy), 94.0 - 3.006, 0.0005);
}

TEST(TCalcer, StepEnergiesMatchTheStraightforwardArithmetic)
{
    FakeHost host;
    host.korr = {93.7, 120.0, 0.0};
    host.filter = {1, 2, 4};
    host.leqSamples = -2;
    Engine e(host);
    e.Setup();
    const std::vector<double> in = Noise(5 * 6000, 4, 0.3);
    e.Feed(in);

    // A fresh TdBFilter run over a copy of the same input gives the series compared with step
    // rings 0 and 2.
    std::vector<double> a = in, c(in.size());
    TdBFilter ref;
    ref.DoACFilterNew(a.data(), c.data(), static_cast<qint32>(in.size()));
    for (int step = 0; step < 5; ++step) {
        double ea = 0.0, ec = 0.0;
        for (int i = step * 6000; i < (step + 1) * 6000; ++i) {
            // Each reference step energy averages the per-sample energies of its 6000 samples,
            // with correction 93.7 for ring 0 and 120.0 for ring 2.
            ea += EnergyOfSquareReference(a[i] * a[i], 93.7) * (1.0 / 6000);
            ec += EnergyOfSquareReference(c[i] * c[i], 120.0) * (1.0 / 6000);
        }
        EXPECT_NEAR(EnergyToDb(e.calcer->StepRing(0)[step]), EnergyToDb(ea), 1e-9);
        EXPECT_NEAR(EnergyToDb(e.calcer->StepRing(2)[step]), EnergyToDb(ec), 1e-9);
    }
}

// Results must be bit-identical whether a turn carries 1 sample, part of a step, a whole second or
// more than 20 steps. 20 steps plus 777 samples leaves a partial step unprocessed in every split.
TEST(TCalcer, AnySplitIntoTurnsGivesIdenticalResults)
{
    FakeHost host;
    host.assignment = 3;
    host.filter = {1, 2, 1};
    host.leqSamples = -16;
    host.leqKSamples = 4;
    host.peakSamples = 1680;
    host.saveInterval = 1;
    const std::vector<double> in1 = Noise(20 * 6000 + 777, 1);
    const std::vector<double> in2 = Noise(20 * 6000 + 777, 2, 0.1);

    Engine ref(host);
    ref.Setup();
    // Assignment 3 feeds a second input, in2, alongside in1.
    ref.FeedTimed(in1, 1200, &in2);
    const EngineValues rv = ref.Values();

    for (size_t perTurn : {1u, 999u, 6000u, 48000u, 130000u}) {
        SCOPED_TRACE(perTurn);
        Engine e(host);
        e.Setup();
        e.FeedTimed(in1, perTurn, &in2);
        const EngineValues v = e.Values();
        EXPECT_EQ(v.leqEnergy, rv.leqEnergy);
        EXPECT_EQ(v.leqKEnergy, rv.leqKEnergy);
        EXPECT_EQ(v.leqK2Energy, rv.leqK2Energy);
        EXPECT_EQ(v.leqFullEnergy, rv.leqFullEnergy);
        EXPECT_EQ(v.rmsSlow1, rv.rmsSlow1);
        EXPECT_EQ(v.rmsSlow2, rv.rmsSlow2);
        EXPECT_EQ(v.rmsFastP, rv.rmsFastP);
        for (int ring = 0; ring < 3; ++ring)
            EXPECT_EQ(e.calcer->StepRing(ring), ref.calcer->StepRing(ring)) << ring;
        // Each record closes at the sample its save time falls on, whatever the turns.
        ASSERT_EQ(ref.layer.added.size(), 2u);
        EXPECT_EQ(e.layer.added, ref.layer.added);
    }
}

TEST(TCalcer, SilenceAddsNothing)
{
    FakeHost host;
    host.korr = {94.0, 94.0, 94.0};
    Engine e(host);
    e.Setup();
    e.Feed(Constant(0.0, 10 * 6000));
    const EngineValues v = e.Values();
    EXPECT_EQ(v.leqEnergy, 0.0);
    EXPECT_EQ(v.leqKEnergy, 0.0);
    EXPECT_EQ(v.leqFullEnergy, 0.0);
    EXPECT_EQ(v.peakSum1, 0.0);
    EXPECT_EQ(v.rmsSlow1, 0.0);
    // With the host's default window, leqSteps stops at 8 even though 10 steps were fed.
    EXPECT_EQ(v.leqSteps, 8);
}

TEST(TCalcer, MovingWindowProgressAndReplacement)
{
    FakeHost host;
    host.leqSamples = -4;
    Engine e(host);
    e.Setup();
    for (int k = 1; k <= 4; ++k) {
        e.Feed(Constant(0.5, 6000));
        // After k of 4 steps the moving window is k/4 full.
        EXPECT_DOUBLE_EQ(e.Values().leqProgress, k / 4.0);
        EXPECT_EQ(e.Values().leqSteps, k);
    }
    // Four louder steps replace the four old ones.
    e.Feed(Constant(0.25, 2 * 6000));
    // After two 0.25 steps the window holds two 0.5 steps and two 0.25 steps, so its energy is the
    // mean of the two levels' energies.
    EXPECT_NEAR(EnergyToDb(e.Values().leqEnergy),
                EnergyToDb((DbToEnergy(20 * std::log10(0.5)) + DbToEnergy(20 * std::log10(0.25))) / 2), 1e-9);
    e.Feed(Constant(0.25, 2 * 6000));
    // Two more 0.25 steps push out the last 0.5 steps, leaving 20·log10(0.25), about -12.04 dB.
    EXPECT_NEAR(EnergyToDb(e.Values().leqEnergy), 20 * std::log10(0.25), 1e-9);
    EXPECT_EQ(e.Values().leqProgress, 1.0);
    EXPECT_EQ(e.Values().leqWindowSteps, 4);
}

// Positive leqSamples give a fixed grid: 7200 steps is 15 minutes, 14400 is 30 and 28800 is 60.
// The grid and save times are the next boundaries after the start plus offset.
TEST(TCalcer, GridAndSaveTimes)
{
    struct Case {
        const char* name;
        qint32 leqSamples;
        qint32 saveSec;
        TDateTime start;
        qint32 offsetMs;
        TDateTime grid;     // 0: no grid
        TDateTime save;
    };
    // Builds a local time on one fixed day, so each case differs only in time of day.
    const auto T = [](int h, int m, int s, int ms = 0) { return EncodeDateTime(2024, 5, 1, h, m, s, ms); };
    const Case cases[] = {
        {"30 min grid", 14400, 10, T(12, 7, 20), 0, T(12, 30, 0), T(12, 7, 30)},
        {"second grid block", 14400, 10, T(12, 30, 0), 0, T(13, 0, 0), T(12, 30, 10)},
        {"15 min grid", 7200, 10, T(12, 46, 0), 0, T(13, 0, 0), T(12, 46, 10)},
        {"60 min grid", 28800, 60, T(12, 59, 59, 999), 0, T(13, 0, 0), T(13, 0, 0)},
        {"offset added", 14400, 10, T(12, 29, 55), 10000, T(13, 0, 0), T(12, 30, 10)},
        {"grid over midnight", 14400, 300, T(23, 50, 1), 0, EncodeDateTime(2024, 5, 2, 0, 0, 0), T(23, 55, 0)},
        {"10 s save", -8, 10, T(12, 0, 7, 300), 0, 0, T(12, 0, 10)},
        {"10 s save on the mark", -8, 10, T(12, 0, 10), 0, 0, T(12, 0, 20)},
        {"300 s save", -8, 300, T(12, 7, 33), 0, 0, T(12, 10, 0)},
        {"60 s save", -8, 60, T(12, 7, 33), 0, 0, T(12, 8, 0)},
        {"1 s save", -8, 1, T(12, 7, 33, 999), 0, 0, T(12, 7, 34)},
        {"interval below 1 becomes 1", -8, 0, T(12, 7, 33, 500), 0, 0, T(12, 7, 34)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        host.leqSamples = c.leqSamples;
        host.saveInterval = c.saveSec;
        Engine e(host);
        e.Setup(c.start, c.offsetMs);
        ASSERT_TRUE(e.calcer->ValidSetup());
        // Only a positive leqSamples sets up a grid block.
        EXPECT_EQ(e.calcer->IsLeqBlock(), c.grid != 0);
        if (c.grid != 0) {
            EXPECT_EQ(Ms(e.Values().nextBlockTimeUtc), Ms(c.grid));
            EXPECT_EQ(Ms(e.calcer->BlockNextLocal()), Ms(c.grid));
            // The block start is the start plus offset, not rounded down to the grid. For example,
            // 12:29:55 plus 10 s gives 12:30:05, whose next grid mark is 13:00 and next save is
            // 12:30:10.
            EXPECT_EQ(Ms(e.calcer->BlockStartLocal()), Ms(AddMs(c.start, c.offsetMs)));
        }
        EXPECT_EQ(Ms(e.calcer->NextSaveTime()), Ms(c.save));
        // A save interval of 0 is raised to 1 s, so the next save after 12:07:33.5 is 12:07:34.
        EXPECT_GE(e.calcer->SaveIntervalSec(), 1);
    }
}

TEST(TCalcer, MeasurementDurationSetsTheStopTimeOfAMovingWindow)
{
    FakeHost host;
    host.leqSamples = -14400;
    host.dauerMin = 90;
    Engine e(host);
    const TDateTime start = EncodeDateTime(2024, 5, 1, 12, 0, 7, 300);
    e.Setup(start, 500);
    // The stop time is start + offset + dauerMin minutes. Here that is 500 ms + 90·60000 ms past
    // 12:00:07.300.
    EXPECT_EQ(Ms(e.calcer->StopZeit()), Ms(start) + 500 + 90 * 60000);
    host.dauerMin = 0;
    e.Setup(start);
    // A duration of 0 leaves no stop time, so the value reads 0.0.
    EXPECT_EQ(e.calcer->StopZeit(), 0.0);
}

TEST(TCalcer, FixedGridSetupAnnouncesItsFirstBlock)
{
    CommandRecorder rec;
    FakeHost host;
    host.leqSamples = 14400;
    // Only the first engine has both a fixed grid and MainWindowReady. The other two, a grid
    // without the window and a moving window with it, post nothing, so exactly one message is
    // recorded.
    MainWindowReady.store(true);
    {
        Engine e(host);
        e.Setup();
    }
    MainWindowReady.store(false);
    {
        Engine e(host);
        e.Setup();
    }
    host.leqSamples = -14400;
    MainWindowReady.store(true);
    {
        Engine e(host);
        e.Setup();
    }
    MainWindowReady.store(false);
    const auto msgs = rec.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0], (CommandRecorder::Message{kMsgCommand, MainCmd::LeqBlockFinished, 0, false}));
}

// The first block's announcement comes when the values that hold its end are out: the
// window reads the next block's time as it hears of it.
TEST(TCalcer, TheFirstBlockIsAnnouncedWithItsEndPublished)
{
    class NextBlockAtAnnouncement : public ICommandSink {
    public:
        // Registers itself as the command sink for its lifetime and unregisters in the destructor,
        // so later tests are unaffected.
        explicit NextBlockAtAnnouncement(const EngineValues& values) : values_(values) { SetCommandSink(this); }
        ~NextBlockAtAnnouncement() override { SetCommandSink(nullptr); }
        void post(int, int code, qint64) override
        {
            if (code != MainCmd::LeqBlockFinished)
                return;
            // The calcer writes the values under EngineLock, so the read takes the same lock to
            // see a consistent nextBlockTimeUtc.
            std::lock_guard<std::mutex> lock(EngineLock);
            seen.push_back(values_.nextBlockTimeUtc);
        }
        void send(int, int, qint64) override {}
        std::vector<TDateTime> seen;

    private:
        const EngineValues& values_;
    };
    FakeHost host;
    host.leqSamples = 14400; // 30-minute blocks
    Engine e(host);
    // Created before Setup so that it catches the announcement that Setup posts.
    NextBlockAtAnnouncement sink(*e.values);
    MainWindowReady.store(true);
    e.Setup(EncodeDateTime(2024, 5, 1, 12, 7, 30));
    MainWindowReady.store(false);
    ASSERT_EQ(sink.seen.size(), 1u);
    // A start of 12:07:30 on a 30-minute grid must already show 12:30 when the block is announced.
    EXPECT_EQ(Ms(sink.seen[0]), Ms(EncodeDateTime(2024, 5, 1, 12, 30, 0)));
}

// Record and block events name the set-up that made them, so the main window can
// tell them from those of a later set-up.
TEST(TCalcer, EventsCarryTheGenerationOfTheirSetUp)
{
    CommandRecorder rec;
    FakeHost host;
    host.leqSamples = 480; // one-minute blocks
    host.saveInterval = 1;
    MainWindowReady.store(true);
    Engine e(host);
    // The second argument sets generation 7, which the next Turn applies.
    e.calcer->ResetCalculation(0, 7);
    e.Turn();
    // 61 s of input at a 1 s save interval yields at least 60 saves, and it crosses the first
    // one-minute block boundary.
    e.Feed(Constant(0.1, 61 * 48000));
    e.calcer->ResetCalculation(0, 8);
    e.Turn();
    e.Feed(Constant(0.1, 2 * 48000));
    MainWindowReady.store(false);
    std::map<std::pair<int, quint32>, int> count; // (code, generation) -> events
    for (const auto& m : rec.messages())
        if (m.code == MainCmd::StoreValues || m.code == MainCmd::LeqBlockFinished)
            ++count[{m.code, EngineEventGeneration(m.arg)}];
    EXPECT_GE((count[{47, 7}]), 60);
    EXPECT_EQ((count[{49, 7}]), 2); // the grid's announcement and the closed block
    EXPECT_GE((count[{47, 8}]), 1);
    EXPECT_EQ((count[{49, 8}]), 1);
    // Exactly four keys means no save or block event carries any generation other than 7 or 8.
    EXPECT_EQ(count.size(), 4u);
}

// A reader never sees the values of two set-ups side by side: while a set-up runs
// the published values are still all the last set-up's, afterwards all the new one's.
TEST(TCalcer, ASetUpPublishesItsValuesAtOnce)
{
    struct WatchingHost : FakeHost {
        const EngineValues* values = nullptr;
        mutable std::array<double, 3> seenDuringSetUp{};
        // Setup calls GetLimitCorrected, so this override snapshots the published fullScale while
        // a set-up is under way.
        double GetLimitCorrected(int m) const override
        {
            if (values && m == 2) {
                std::lock_guard<std::mutex> lock(EngineLock);
                seenDuringSetUp = values->fullScale;
            }
            return FakeHost::GetLimitCorrected(m);
        }
    } host;
    host.korr = {100.0, 100.0, 100.0};
    Engine e(host);
    e.Setup();
    // The pointer is set only after the first Setup, so the snapshot comes from the second set-up
    // alone.
    host.values = e.values.get();
    host.korr = {110.0, 111.0, 112.0};
    e.Setup();
    // During the second set-up, readers still see the first set-up's 100 dB on all three channels.
    EXPECT_EQ(host.seenDuringSetUp, (std::array<double, 3> {100.0, 100.0, 100.0}));
    EXPECT_EQ(e.Values().fullScale, (std::array<double, 3> {110.0, 111.0, 112.0}));
}

TEST(TCalcer, InvalidSetupsLeaveTheEngineIdle)
{
    struct Case {
        const char* name;
        void (*change)(FakeHost&);
    };
    // Each case breaks exactly one bound. The peak ring holds 262144 samples and the step rings
    // 30000 steps, and a 240-step grid is only 30 s.
    const Case cases[] = {
        {"N zero", [](FakeHost& h) { h.peakSamples = 0; }},
        {"N negative", [](FakeHost& h) { h.peakSamples = -5; }},
        {"N above the peak ring", [](FakeHost& h) { h.peakSamples = 262145; }},
        {"Leq window 0", [](FakeHost& h) { h.leqSamples = 0; }},
        {"moving window above the step rings", [](FakeHost& h) { h.leqSamples = -30001; }},
        {"grid under a minute", [](FakeHost& h) { h.leqSamples = 240; }},
        {"short window 0", [](FakeHost& h) { h.leqKSamples = 0; }},
        {"short window above the step rings", [](FakeHost& h) { h.leqKSamples = 30001; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        c.change(host);
        Engine e(host);
        e.Setup();
        EXPECT_FALSE(e.calcer->ValidSetup());
        e.Feed(Constant(0.5, 3 * 6000));
        const EngineValues v = e.Values();
        EXPECT_EQ(v.leqEnergy, 0.0);
        EXPECT_EQ(v.leqKEnergy, 0.0);
        EXPECT_EQ(v.rmsSlow1, 0.0);
        EXPECT_EQ(v.peakSum1, 0.0);
        // An invalid set-up measures nothing, not even whole steps, but it still resets the value
        // layer once.
        EXPECT_EQ(e.calcer->LeqSamplesTotal(), 0);
        EXPECT_EQ(e.layer.resets, 1); // the value layer is still reset
    }
    // The largest windows that fit are accepted.
    FakeHost host;
    host.peakSamples = 262144;
    host.leqSamples = -30000;
    host.leqKSamples = 30000;
    Engine e(host);
    e.Setup();
    EXPECT_TRUE(e.calcer->ValidSetup());
}

TEST(TCalcer, WithoutMainWindowNoSetupAndTheThreadEndsAtOnce)
{
    auto rings = std::make_unique<SampleRings>();
    EngineValues values;
    TCalcer calcer(*rings, values);
    // MainWindowReady was left false by earlier tests, so neither ResetCalculation nor turn
    // produces a valid set-up.
    calcer.ResetCalculation(0);
    calcer.turn(EncodeDateTime(2024, 1, 1), 0);
    EXPECT_FALSE(calcer.ValidSetup());
    // With no valid set-up, the started thread ends by itself and WaitFor returns.
    calcer.Start();
    calcer.WaitFor();
    EXPECT_FALSE(calcer.IsRunning());
}

TEST(TCalcer, SetupSkipsEarlierSamplesAndEmptyTurnsChangeNothing)
{
    FakeHost host;
    host.leqSamples = -2;
    Engine e(host);
    // Loud samples written before the set-up are never measured.
    std::vector<double> loud = Constant(0.9, 30000);
    // These 30000 samples lie in the rings before Setup, so the measurement must start after them.
    e.rings->Write(loud.data(), nullptr, 30000);
    e.Setup();
    e.Feed(Constant(0.1, 6000));
    const EngineValues before = e.Values();
    // Only the 6000 samples of 0.1 count, giving 20·log10(0.1) = -20 dB.
    EXPECT_NEAR(EnergyToDb(before.leqFullEnergy), 20 * std::log10(0.1), 1e-9);
    for (int i = 0; i < 5; ++i) {
        // Advancing time by kTurn with no new samples leaves every value and the step count
        // unchanged.
        e.now += kTurn;
        e.Turn();
    }
    const EngineValues after = e.Values();
    EXPECT_EQ(after.leqFullEnergy, before.leqFullEnergy);
    EXPECT_EQ(after.rmsSlow1, before.rmsSlow1);
    EXPECT_EQ(e.calcer->LeqSamplesTotal(), 1);
}

TEST(TCalcer, ATurnCompletesEveryStepItReceives)
{
    FakeHost host;
    Engine e(host);
    e.Setup();
    // One turn of 18100 samples completes all three whole steps, and the leftover 100 samples wait
    // for a later turn.
    e.Feed(Constant(0.5, 3 * 6000 + 100), nullptr, 3 * 6000 + 100);
    EXPECT_EQ(e.calcer->StepsInLastTurn(), 3);
    EXPECT_EQ(e.calcer->LeqSamplesTotal(), 3);
}

TEST(TCalcer, TwoInputsAndTheReferenceInputAlone)
{
    FakeHost host;
    // With assignment 3 two inputs are measured separately: ring 0 from a and ring 1 from b, each
    // with a 10 dB correction.
    host.assignment = 3;
    host.leqKSamples = 2;
    host.korr = {10.0, 10.0, 0.0};
    {
        Engine e(host);
        e.Setup();
        EXPECT_TRUE(e.calcer->DoTwo());
        const std::vector<double> a = Constant(0.5, 2 * 6000), b = Constant(0.25, 2 * 6000);
        e.Feed(a, &b);
        EXPECT_NEAR(EnergyToDb(e.calcer->StepRing(0)[1]), 20 * std::log10(0.5) + 10.0, 1e-9);
        EXPECT_NEAR(EnergyToDb(e.calcer->StepRing(1)[1]), 20 * std::log10(0.25) + 10.0, 1e-9);
        EXPECT_NEAR(EnergyToDb(e.Values().leqK2Energy), 20 * std::log10(0.25) + 10.0, 1e-9);
        // Two steps of the 48000-sample slow window are filled.
        EXPECT_NEAR(e.Values().rmsSlow2, std::sqrt(12000 * 0.0625 / 48000), 1e-12);
        EXPECT_NEAR(e.Values().peakSum2, 2 * 0.0625, 1e-15);
    }
    // useSecond switches off the two-input mode and measures the second input alone, so ring 0
    // reads 0.25 and the second RMS stays 0.
    host.useSecond = true;
    {
        Engine e(host);
        e.Setup();
        EXPECT_FALSE(e.calcer->DoTwo());
        const std::vector<double> a = Constant(0.5, 6000), b = Constant(0.25, 6000);
        e.Feed(a, &b);
        EXPECT_NEAR(EnergyToDb(e.calcer->StepRing(0)[0]), 20 * std::log10(0.25) + 10.0, 1e-9);
        EXPECT_EQ(e.Values().rmsSlow2, 0.0);
    }
}

TEST(TCalcer, PeakSumsAndRmsWindows)
{
    FakeHost host;
    host.peakSamples = 2;
    Engine e(host);
    e.Setup();
    std::vector<double> s = Constant(0.1, 48000);
    // The spikes at 1000 and 1001 fill the 2-sample peak window, whose sum is 0.8² + 0.6² = 1.0.
    s[1000] = 0.8;
    s[1001] = -0.6;
    e.Feed(s, nullptr, 48000);
    EngineValues v = e.Values();
    EXPECT_DOUBLE_EQ(v.peakSum1, 0.64 + 0.36);
    EXPECT_EQ(v.peakSamples, 2);
    // Slow RMS over all 48000 samples, fast over the last 6000.
    EXPECT_NEAR(v.rmsSlow1, std::sqrt((47998 * 0.01 + 0.64 + 0.36) / 48000), 1e-12);
    // The fast window covers only the last 6000 samples, which exclude the spikes, so it reads
    // exactly 0.1.
    EXPECT_NEAR(v.rmsFast1, 0.1, 1e-12);
    // After a single second the slow maximum is the only slow value taken.
    EXPECT_NEAR(v.rmsSlowMax1, v.rmsSlow1, 0.0);
}

TEST(TCalcer, CopiesTheUnweightedInputIntoTheRecordRing)
{
    FakeHost host;
    host.filter = {1, 1, 1};
    // The second argument attaches a record ring. The input is fed in turns of 1000 samples.
    Engine e(host, true);
    e.Setup();
    const std::vector<double> in = Noise(5000, 9);
    e.Feed(in, nullptr, 1000);
    auto buf = e.record.Acquire();
    EXPECT_EQ(buf->Position(), 5000);
    // The record ring receives the unfiltered samples even though filter 1 is set.
    EXPECT_TRUE(std::equal(in.begin(), in.end(), buf->samples.begin()));
}

TEST(TCalcer, LimitsInTheEnergyDomain)
{
    FakeHost host;
    host.peakSamples = 1680;
    host.korr = {0.0, 0.0, 130.0};
    host.limit = {99.0, 0.0, 137.0};
    // The LeqK limit of 0 leaves both of its thresholds at 0 energy, even with a warn value of -3.
    host.warn = {96.0, -3.0, 127.0};
    Engine e(host);
    e.Setup();
    EXPECT_NEAR(EnergyToDb(e.calcer->limits().LeqLimit()), 99.0, 1e-9);
    EXPECT_NEAR(EnergyToDb(e.calcer->limits().LeqWarn()), 96.0, 1e-9);
    EXPECT_EQ(e.calcer->limits().LeqKLimit(), 0.0);
    EXPECT_EQ(e.calcer->limits().LeqKWarn(), 0.0);
    EXPECT_DOUBLE_EQ(e.calcer->limits().PeakLimit(), 1680 * 0.99);
    // The peak warning of 127 dB sits 3 dB under the 130 dB full scale, so it is 1680 samples
    // times 10^-0.3.
    EXPECT_DOUBLE_EQ(e.calcer->limits().PeakWarn(), 1680 * std::pow(10.0, -0.3));
    EXPECT_EQ(e.Values().fullScale[2], 130.0);
}

TEST(TCalcer, FiltersRunOnAcrossSetups)
{
    // A later set-up keeps the filter states: the output after it equals the output
    // of one engine that never restarted.
    FakeHost host;
    host.filter = {1, 1, 1};
    host.leqSamples = -2;
    const std::vector<double> in = Noise(4 * 6000, 5);
    const std::vector<double> first(in.begin(), in.begin() + 2 * 6000);
    const std::vector<double> second(in.begin() + 2 * 6000, in.end());

    Engine e(host);
    e.Setup();
    e.Feed(first);
    // Restarting at the engine's current time clears the step rings, so this engine's steps 0 and
    // 1 match steps 2 and 3 of the engine that never restarted.
    e.Setup(e.now);
    e.Feed(second);

    Engine ref(host);
    ref.Setup();
    ref.Feed(in);
    // Exact equality holds only if the filter states carry over from the first set-up.
    EXPECT_EQ(e.calcer->StepRing(0)[0], ref.calcer->StepRing(0)[2]);
    EXPECT_EQ(e.calcer->StepRing(0)[1], ref.calcer->StepRing(0)[3]);
}

TEST(TCalcer, SetupResetsTheMaximaToTheCorrectedTime)
{
    FakeHost host;
    Engine e(host);
    e.Setup();
    e.Feed(Constant(0.5, 6000));
    {
        std::lock_guard<std::mutex> lock(EngineLock);
        e.values->maxLeq = 5.0;
        e.values->maxPeakSum = 7.0;
    }
    // A 1.5 s time offset moves the reset times of the maxima to 13:00:01.5. The offset is set
    // back to 0 afterwards for later tests.
    SetTimeOffset(1500);
    const TDateTime at = EncodeDateTime(2024, 5, 1, 13, 0, 0);
    e.Setup(at);
    SetTimeOffset(0);
    const EngineValues v = e.Values();
    EXPECT_EQ(v.maxLeq, 0.0);
    EXPECT_EQ(v.maxPeakSum, 0.0);
    EXPECT_EQ(Ms(v.maxLeqTime), Ms(at) + 1500);
    EXPECT_EQ(Ms(v.maxPeakSumTime), Ms(at) + 1500);
    EXPECT_EQ(v.leqFullEnergy, 0.0);
    // One reset comes from each of the two set-ups.
    EXPECT_EQ(e.layer.resets, 2);
}

// The windows the engine can set up: a fixed Leq grid of whole minutes from one
// minute on, a moving window within the step rings (62.5 minutes) or the whole
// measurement, a short Leq within the rings, a peak window within its ring.
TEST(TCalcerWindows, WhatTheEngineCanSetUp)
{
    struct Case {
        qint32 steps;
        bool fits;
    };
    for (const Case c : {Case {0, false}, Case {10 * 8, false}, Case {30 * 8, false}, Case {59 * 8, false},
             Case {60 * 8, true}, Case {7200 * 8, true}, Case {-2, true}, Case {-60 * 8, true},
             Case {-3600 * 8, true}, Case {-7200 * 8, false}}) {
        // 59·8 = 472 steps is 59 s and is rejected, while 480 steps is exactly a minute. -28800
        // steps fits within the 30000-step rings, but -57600 does not.
        EXPECT_EQ(TCalcer::LeqWindowFits(c.steps), c.fits) << c.steps;
    }
    EXPECT_FALSE(TCalcer::ShortLeqWindowFits(0));
    EXPECT_TRUE(TCalcer::ShortLeqWindowFits(1800 * 8));
    // kMaxLeqIndex is the largest short window accepted, and one more step is refused.
    EXPECT_FALSE(TCalcer::ShortLeqWindowFits(TCalcer::kMaxLeqIndex + 1));
    EXPECT_FALSE(TCalcer::PeakWindowFits(0));
    EXPECT_TRUE(TCalcer::PeakWindowFits(48000));
    // kPeakRing is the largest peak window accepted, as the 262144-sample case in the invalid
    // set-up test also shows.
    EXPECT_FALSE(TCalcer::PeakWindowFits(TCalcer::kPeakRing + 1));
}
