#include "EngineFixture.h"

#include "engine/EngineGlobals.h"
#include "engine/LevelEnergy.h"
#include "engine/TWertCreate.h"
#include "foundation/SharedTools.h"
#include "support/CommandRecorder.h"
#include "foundation/MainCommands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

using namespace enginetest;
using Msg = CommandRecorder::Message;

void PrintTo(const Msg& m, std::ostream* os)
{
    *os << "{" << m.code << ", " << m.arg << (m.sync ? ", sent" : "") << "}";
}

namespace {

TDateTime T(int h, int m, int s, int ms = 0) { return EncodeDateTime(2024, 5, 1, h, m, s, ms); }

std::vector<double> CalcerResultsSine(double amp, size_t n, double hz = 1000.0)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = amp * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 48000.0);
    return v;
}

Msg Cmd(int code, qint64 arg) { return Msg{kMsgCommand, code, arg, false}; }

// Sets the ready flag for one test.
struct CalcerResultsReady {
    explicit CalcerResultsReady(bool on = true) { MainWindowReady.store(on); }
    ~CalcerResultsReady() { MainWindowReady.store(false); }
};

bool StopAnswered() { return CalcStopEvent.Wait(std::chrono::milliseconds(0)); }

} // namespace

TEST(TCalcerResults, EventOrderOfAScriptedSignal)
{
    CommandRecorder rec;
    CalcerResultsReady ready;
    FakeHost host;
    host.korr = {100.0, 100.0, 100.0};
    host.peakSamples = 2;
    host.leqSamples = 480; // one-minute grid
    host.leqKSamples = 8;
    host.saveInterval = 1;
    host.limit = {75.0, 90.0, 99.0};
    host.warn = {70.0, 85.0, 95.0};
    Engine e(host);
    e.Setup(T(12, 0, 58));
    std::vector<Msg> expected = {Cmd(MainCmd::LeqBlockFinished, 0)};
    const auto stepDone = [&] {
        expected.push_back(Cmd(MainCmd::FetchMaxLeq, 0));
        expected.push_back(Cmd(MainCmd::RefreshValues, MainCmd::RefreshFetchArg));
    };

    // 60 dB for one second: the first turn posts every state once.
    e.FeedTimed(Constant(0.01, 8 * 6000), 6000);
    expected.insert(expected.end(), {Cmd(MainCmd::FetchMaxPeak, 0), Cmd(MainCmd::StatusLeq, 0),
                                     Cmd(MainCmd::StatusLeqK, 0), Cmd(MainCmd::StatusPeak, 0)});
    for (int i = 0; i < 7; ++i)
        stepDone();
    expected.push_back(Cmd(MainCmd::StoreValues, 1)); // 12:00:59.000
    stepDone();

    // 100 dB: the peak and short Leq go over their limits at once, the block Leq
    // passes the warning level, one step later its limit. The second of one value
    // before it, left with a jump, was a break of the input (a converter that stuck):
    // the turn that takes the jump says so first.
    e.FeedTimed(Constant(1.0, 6000), 6000);
    expected.insert(expected.end(), {Cmd(MainCmd::InputBreak, 0), Cmd(MainCmd::FetchMaxPeak, 0), Cmd(MainCmd::StatusLeq, 1),
                                     Cmd(MainCmd::StatusLeqK, 2), Cmd(MainCmd::StatusPeak, 2)});
    stepDone();
    e.FeedTimed(Constant(1.0, 6000), 6000);
    expected.insert(expected.end(), {Cmd(MainCmd::LeqEvent, 2), Cmd(MainCmd::StatusLeq, 2)});
    stepDone();
    e.FeedTimed(Constant(1.0, 6 * 6000), 6000); // up to 12:01:00.000, a record then
    for (int i = 0; i < 5; ++i)
        stepDone();
    expected.push_back(Cmd(MainCmd::StoreValues, 2));
    stepDone();
    // The grid time has passed: the block ends after its maxima were taken.
    e.FeedTimed(Constant(1.0, 6000), 6000);
    expected.push_back(Cmd(MainCmd::LeqBlockFinished, 1));
    stepDone();
    // The new block starts from nothing: its Leq is back under the limit.
    e.FeedTimed(Constant(1.0, 6000), 6000);
    expected.insert(expected.end(), {Cmd(MainCmd::StatusLeq, 1), Cmd(MainCmd::RefreshValues,
                                     MainCmd::RefreshFetchArg)});
    // A stop: the block over its limit again, closed without event 49, a record at once.
    e.calcer->StopIt();
    e.FeedTimed(Constant(1.0, 6000), 6000);
    expected.insert(expected.end(), {Cmd(MainCmd::LeqEvent, 2), Cmd(MainCmd::StatusLeq, 2),
                                     Cmd(MainCmd::StoreValues, 3), Cmd(MainCmd::RefreshValues,
                                     MainCmd::RefreshFetchArg)});
    EXPECT_TRUE(StopAnswered());

    EXPECT_EQ(rec.messages(), expected);
    EXPECT_EQ(e.calcer->limits().LimitState(0), 2);
    EXPECT_EQ(e.calcer->limits().LimitState(1), 2);
    EXPECT_EQ(e.calcer->limits().LimitState(2), 2);
}

TEST(TCalcerResults, UnreadyWindowGetsOnlyTheUngatedEvents)
{
    CommandRecorder rec;
    CalcerResultsReady ready(false);
    FakeHost host;
    host.korr = {100.0, 100.0, 100.0};
    host.leqSamples = 480;
    host.limit = {75.0, 90.0, 99.0};
    host.warn = {70.0, 85.0, 95.0};
    Engine e(host);
    e.Setup(T(12, 0, 0));
    e.FeedTimed(Constant(1.0, 2 * 6000), 6000);
    const std::vector<Msg> expected = {Cmd(MainCmd::StatusLeq, 1), Cmd(MainCmd::StatusLeqK, 2),
                                       Cmd(MainCmd::StatusPeak, 2), Cmd(MainCmd::LeqEvent, 2),
                                       Cmd(MainCmd::StatusLeq, 2)};
    EXPECT_EQ(rec.messages(), expected);
}

TEST(TCalcerResults, AValueEqualToItsLimitIsNotOverIt)
{
    // N = 1 and a steady input make the published peak sum exactly x*x; the limit
    // at the full-scale level is the square sum 0.99, the warning level 10 dB below
    // it is 0.1.
    struct Case {
        double x;
        qint32 state;
    };
    const double atLimit = 0.99498743710662;     // x*x == 0.99
    const double atWarn = 0.31622776601683794;   // x*x == 0.1
    ASSERT_EQ(atLimit * atLimit, 0.99);
    ASSERT_EQ(atWarn * atWarn, 0.1);
    const Case cases[] = {
        {atLimit, 1},
        {std::nextafter(atLimit, 1.0), 2},
        {atWarn, 0},
        {std::nextafter(atWarn, 1.0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        FakeHost host;
        host.korr = {0.0, 0.0, 100.0};
        host.peakSamples = 1;
        host.limit = {0.0, 0.0, 100.0};
        host.warn = {0.0, 0.0, 90.0};
        Engine e(host);
        e.Setup();
        ASSERT_EQ(e.calcer->limits().PeakLimit(), 0.99);
        ASSERT_EQ(e.calcer->limits().PeakWarn(), 0.1);
        e.Feed(Constant(c.x, 1200));
        EXPECT_EQ(e.Values().peakSum1, c.x * c.x);
        EXPECT_EQ(e.calcer->limits().LimitState(2), c.state);
    }
}

TEST(TCalcerResults, BlockStepDeviationAndRemark)
{
    struct Case {
        const char* name;
        qint32 leqSamples;
        TDateTime setup;
        qint32 steps;       // steps of samples delivered within the block
        bool fast;          // samples arrive faster than the clock (surplus)
        qint32 valDif;
        const char* remark;
    };
    const Case cases[] = {
        {"complete minute", 480, T(12, 0, 0), 480, false, 0, "---"},
        {"8 surplus of 240", 480, T(12, 0, 30), 248, true, -8, "Delta: -3.3%"},
        {"20 missing of 480", 480, T(12, 0, 0), 460, false, 20, "Delta: 4.2%"},
        {"12 missing of 480 is 2.5 %, not over it", 480, T(12, 0, 0), 468, false, 12, "---"},
        // 2.2 % stays under the 2.5 % rule.
        {"40 s lost of 30 min", 14400, T(12, 0, 0), 14080, false, 320, "---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        host.leqSamples = c.leqSamples;
        Engine e(host);
        e.Setup(c.setup);
        const std::vector<double> samples = Constant(0.1, static_cast<size_t>(c.steps) * 6000);
        if (c.fast)
            e.Feed(samples, nullptr, 48000); // 1 s of samples per 25 ms turn
        else
            e.FeedTimed(samples, 48000);
        ASSERT_EQ(e.calcer->BlockCount(), 0);
        // The clock reaches the grid time; the next turn with samples ends the block.
        e.now = e.Values().nextBlockTimeUtc;
        e.Feed(Constant(0.1, 1200));
        ASSERT_EQ(e.calcer->BlockCount(), 1);
        const TBlockDaten7 b = e.Values().lastBlock;
        EXPECT_EQ(b.id, 1);
        EXPECT_EQ(b.valDif, c.valDif);
        EXPECT_EQ(b.remark, QString::fromLatin1(c.remark));
        EXPECT_EQ(b.currentCount, 0);
        EXPECT_EQ(b.clipCount, 0);
        EXPECT_EQ(e.calcer->BlockCountSoll(), b.valDif + c.steps);
    }
}

TEST(TCalcerResults, DaylightSavingChangeInsideABlockIsNoDeviation)
{
    // Local time jumps one hour ahead half-way through the block.
    static const TDateTime kSwitch = T(0, 59, 30);
    struct Clock {
        static TDateTime Local(TDateTime utc) { return utc >= kSwitch ? utc + 1.0 / 24.0 : utc; }
    };
    FakeHost host;
    host.leqSamples = 480;
    Engine e(host);
    e.calcer->SetUtcToLocal(&Clock::Local);
    e.Setup(T(0, 59, 0));
    e.FeedTimed(Constant(0.1, 480 * 6000), 48000);
    e.Feed(Constant(0.1, 1200));
    const TBlockDaten7 b = e.Values().lastBlock;
    ASSERT_EQ(b.id, 1);
    EXPECT_EQ(Ms(b.start), Ms(T(0, 59, 0)));
    EXPECT_GT(b.ende - b.start, 1.0 / 24.0); // over an hour on the wall clock
    EXPECT_EQ(b.valDif, 0);
    EXPECT_EQ(b.remark, QStringLiteral("---"));
    EXPECT_EQ(Ms(b.next), Ms(T(2, 0, 0)));
}

TEST(TCalcerResults, StopClosesTheBlockAtTheStopTimeAndStoresThePartialRecord)
{
    CommandRecorder rec;
    CalcerResultsReady ready;
    FakeHost host;
    host.korr = {100.0, 100.0, 100.0};
    host.leqSamples = 480;
    host.saveInterval = 10;
    Engine e(host);
    e.Setup(T(12, 0, 0));
    e.FeedTimed(Constant(0.1, 8 * 6000), 6000);  // 80 dB for 1 s
    e.FeedTimed(Constant(0.5, 16 * 6000), 6000); // 94 dB for 2 s
    const EngineValues before = e.Values();
    rec.clear();

    e.calcer->StopIt();
    EXPECT_FALSE(StopAnswered());
    e.Feed(Constant(0.5, 1200), nullptr, 1200);
    const TDateTime stopAt = e.now;
    EXPECT_TRUE(StopAnswered());
    const EngineValues v = e.Values();
    const TBlockDaten7 b = v.lastBlock;
    EXPECT_EQ(b.id, 1);
    EXPECT_EQ(b.currentCount, 0);
    EXPECT_EQ(Ms(b.start), Ms(T(12, 0, 0)));
    EXPECT_EQ(Ms(b.ende), Ms(stopAt));
    EXPECT_EQ(Ms(b.next), Ms(T(12, 1, 0)));
    EXPECT_EQ(b.valDif, 0);
    EXPECT_DOUBLE_EQ(b.leq, before.leqEnergy);
    // The record of the unfinished interval ends with the stop, as the block does:
    // never at its scheduled time, which the measurement did not reach.
    const TSaveIT6 r = v.lastSaveRecord;
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(Ms(r.TimeStamp), Ms(stopAt));
    EXPECT_LT(Ms(r.TimeStamp), Ms(T(12, 0, 10)));
    EXPECT_NEAR(EnergyToDb(r.LeqK), 100.0 + 20 * std::log10(0.5), 1e-9);
    EXPECT_DOUBLE_EQ(r.leq, v.leqEnergy);
    EXPECT_DOUBLE_EQ(r.Peak, 2 * 0.25);
    ASSERT_EQ(e.layer.added.size(), 1u);
    EXPECT_EQ(e.layer.added[0], r);
    EXPECT_EQ(rec.messages(), (std::vector<Msg>{Cmd(MainCmd::StoreValues, 1)}));

    // The stop is answered once; the engine runs on, and the grid goes on as usual.
    rec.clear();
    e.FeedTimed(Constant(0.5, 6000), 6000);
    EXPECT_FALSE(StopAnswered());
    EXPECT_EQ(e.calcer->SaveCount(), 1);
    e.now = T(12, 1, 0);
    e.FeedTimed(Constant(0.5, 1200));
    EXPECT_EQ(e.calcer->BlockCount(), 2);
    EXPECT_EQ(e.Values().lastBlock.id, 2);
    const auto msgs = rec.messages();
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), Cmd(MainCmd::LeqBlockFinished, 1)), msgs.end());
}

TEST(TCalcerResults, AStopThatWasNeverAnsweredCannotEndTheNextMeasurement)
{
    FakeHost host;
    host.leqSamples = 480;
    host.saveInterval = 10;
    {
        // No samples: the stop is not answered.
        Engine e(host);
        e.Setup(T(12, 0, 0));
        e.calcer->StopIt();
        e.EmptyTurn();
        e.EmptyTurn();
        EXPECT_FALSE(StopAnswered());
        // The next measurement starts: its first turn stores nothing and closes nothing.
        e.Setup(T(12, 5, 0));
        e.Feed(Constant(0.5, 6000));
        EXPECT_FALSE(StopAnswered());
        EXPECT_EQ(e.calcer->SaveCount(), 0);
        EXPECT_EQ(e.calcer->BlockCount(), 0);
    }
    {
        // An answer that came after its waiter gave up does not let the next stop pass.
        Engine e(host);
        e.Setup(T(12, 0, 0));
        e.calcer->StopIt();
        e.Feed(Constant(0.5, 1200));
        e.Setup(T(12, 5, 0));
        EXPECT_FALSE(StopAnswered());
    }
}

TEST(TCalcerResults, RecordsOnTheSaveGridAndTheEndOfTheDuration)
{
    CommandRecorder rec;
    CalcerResultsReady ready(false);
    FakeHost host;
    host.leqSamples = -80;
    host.saveInterval = 10;
    host.dauerMin = 1;
    Engine e(host);
    e.Setup(T(12, 0, 3));
    e.FeedTimed(Constant(0.5, 67 * 48000), 48000); // to 12:01:10
    ASSERT_EQ(e.layer.added.size(), 7u);
    for (size_t i = 0; i < e.layer.added.size(); ++i) {
        EXPECT_EQ(e.layer.added[i].id, static_cast<qint32>(i + 1));
        EXPECT_EQ(Ms(e.layer.added[i].TimeStamp), Ms(T(12, 0, 10)) + 10000 * static_cast<qint64>(i));
        EXPECT_EQ(e.layer.added[i].valDif, 0);
        EXPECT_EQ(e.layer.added[i].clipCount, 0);
    }
    // The record of 12:01:10, the first after the end at 12:01:03, tells that the
    // duration has ended, also to a window that is not ready; so does every later one.
    const auto ends = [&rec] {
        const auto msgs = rec.messages();
        return std::count(msgs.begin(), msgs.end(), Cmd(MainCmd::Stop, 3));
    };
    EXPECT_EQ(ends(), 1);
    e.FeedTimed(Constant(0.5, 10 * 48000), 48000);
    EXPECT_EQ(ends(), 2);
}

// However late and long the turns, each record closes at the sample its save time
// falls on: a turn that brings four seconds of samples at once makes the records of
// those four seconds, each holding exactly its second's samples.
TEST(TCalcerResults, ALongTurnClosesEachRecordAtItsOwnSample)
{
    FakeHost host;
    host.saveInterval = 1;
    Engine e(host);
    e.Setup(T(12, 0, 0));
    std::vector<double> in(4 * 48000 + 7200);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = SawtoothAt(static_cast<qint64>(i) + 1);
    const std::vector<double> first(in.begin(), in.begin() + 1200);
    const std::vector<double> late(in.begin() + 1200, in.begin() + 4 * 48000 + 1200);
    const std::vector<double> rest(in.begin() + 4 * 48000 + 1200, in.end());
    e.FeedTimed(first);
    e.FeedTimed(late, late.size()); // one turn late by four seconds
    ASSERT_EQ(e.layer.added.size(), 4u);
    e.FeedTimed(rest);
    ASSERT_EQ(e.layer.added.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e.layer.added[i].id, i + 1);
        EXPECT_EQ(Ms(e.layer.added[i].TimeStamp), Ms(T(12, 0, 1 + i)));
        // The first second's first sample has none before it in the input.
        const double a = SawtoothAt(47999), b = SawtoothAt(48000);
        const double peak = i == 0 ? a * a + b * b : SawtoothPeak(48000 * qint64(i + 1));
        EXPECT_NEAR(e.layer.added[i].Peak, peak, 1e-12);
    }
}

// A save time that comes before the set-up's first complete step makes no record:
// its Leq and short Leq would state 0 dB for a time in which sound was measured. The
// first record is the one of the first save time after that step, and it holds what
// was measured from the set-up on: here a loud start whose peak lies before the
// save time that passed.
TEST(TCalcerResults, TheFirstRecordComesAfterTheFirstCompleteStep)
{
    struct Case {
        const char* what;
        qint32 interval;
        TDateTime setUp;
        bool newStream; // the input has just started: its first 250 ms only settle the filters
        TDateTime firstRecord;
    };
    const Case cases[] = {
        {"the first step ends at the save time", 1, T(12, 0, 0, 875), false, T(12, 0, 1)},
        {"set-up 100 ms before the save time", 1, T(12, 0, 0, 900), false, T(12, 0, 2)},
        {"set-up 25 ms before the save time", 1, T(12, 0, 0, 975), false, T(12, 0, 2)},
        {"a new input stream", 1, T(12, 0, 0, 700), true, T(12, 0, 2)},
        {"ten-second interval", 10, T(12, 0, 9, 925), false, T(12, 0, 20)},
        {"one-minute interval", 60, T(12, 0, 59, 975), false, T(12, 2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandRecorder rec;
        CalcerResultsReady ready;
        FakeHost host;
        host.korr = {100.0, 100.0, 100.0};
        host.saveInterval = c.interval;
        host.leqSamples = -80;
        host.leqKSamples = 80;
        Engine e(host);
        if (c.newStream)
            e.rings->MarkStreamStart();
        e.Setup(c.setUp);
        // 50 ms at full scale, then a quiet signal, in turns as long as their samples.
        std::vector<double> in = Constant(0.1, 48 * 2 * c.interval * 1000 + 48000);
        std::fill(in.begin(), in.begin() + 2400, 1.0);
        e.FeedTimed(in);

        ASSERT_GE(e.layer.added.size(), 2u);
        const TSaveIT6& first = e.layer.added.front();
        EXPECT_EQ(first.id, 1);
        EXPECT_EQ(Ms(first.TimeStamp), Ms(c.firstRecord));
        EXPECT_GT(EnergyToDb(first.leq), 0.0);
        EXPECT_GT(EnergyToDb(first.LeqK), 0.0);
        // The peak of a new stream's first samples only settled the filters.
        EXPECT_DOUBLE_EQ(first.Peak, c.newStream ? 2 * 0.01 : 2 * 1.0);
        // The records go on every interval, each with a level, and each is announced.
        for (size_t i = 1; i < e.layer.added.size(); ++i) {
            EXPECT_EQ(e.layer.added[i].id, static_cast<qint32>(i + 1));
            EXPECT_EQ(Ms(e.layer.added[i].TimeStamp), Ms(c.firstRecord) + 1000 * c.interval * static_cast<qint64>(i));
            EXPECT_GT(EnergyToDb(e.layer.added[i].leq), 0.0);
        }
        const auto msgs = rec.messages();
        EXPECT_EQ(std::count_if(msgs.begin(), msgs.end(), [](const Msg& m) { return m.code == MainCmd::StoreValues; }),
                  static_cast<std::ptrdiff_t>(e.layer.added.size()));
    }
}

// A stop shortly after a save time (no step complete since) stores the partial
// interval with its own peak and the Leq and short Leq the measurement ends with: the
// protocol's last value is never one without a level.
TEST(TCalcerResults, AStopShorterThanAStepAfterASaveTimeEndsWithTheStandingLevels)
{
    FakeHost host;
    host.korr = {100.0, 100.0, 100.0};
    host.saveInterval = 1;
    Engine e(host);
    e.Setup(T(12, 0, 0));
    e.FeedTimed(Constant(0.5, 2 * 48000));
    ASSERT_EQ(e.layer.added.size(), 2u);
    e.calcer->StopIt();
    e.FeedTimed(Constant(0.25, 480)); // 10 ms
    EXPECT_TRUE(StopAnswered());
    ASSERT_EQ(e.layer.added.size(), 3u);
    const TSaveIT6& r = e.layer.added.back();
    EXPECT_EQ(Ms(r.TimeStamp), Ms(T(12, 0, 2, 10)));
    // Its own samples' peak: the window of its first sample takes the one before it.
    EXPECT_DOUBLE_EQ(r.Peak, 0.5 * 0.5 + 0.25 * 0.25);
    const EngineValues v = e.Values();
    EXPECT_GT(r.leq, 0.0);
    EXPECT_EQ(r.leq, v.leqEnergy);
    EXPECT_EQ(r.LeqK, v.leqKEnergy);
}

// A stop before the first complete step still answers at once: its record holds the
// peak measured, and no Leq (not measured, never a level of 0 dB taken for one).
TEST(TCalcerResults, AStopBeforeTheFirstStepStoresThePeakWithoutALeq)
{
    FakeHost host;
    host.korr = {100.0, 100.0, 100.0};
    host.saveInterval = 1;
    Engine e(host);
    e.Setup(T(12, 0, 0, 900));
    e.FeedTimed(Constant(0.5, 2400)); // 12:00:00.950
    e.calcer->StopIt();
    e.FeedTimed(Constant(0.5, 1200));
    EXPECT_TRUE(StopAnswered());
    ASSERT_EQ(e.layer.added.size(), 1u);
    const TSaveIT6& r = e.layer.added.front();
    EXPECT_EQ(r.id, 1);
    EXPECT_EQ(Ms(r.TimeStamp), Ms(T(12, 0, 0, 975))); // the stop's time, not the next save time
    EXPECT_DOUBLE_EQ(r.Peak, 2 * 0.25);
    EXPECT_EQ(r.leq, 0.0);
    EXPECT_EQ(r.LeqK, 0.0);
    TWertCreate wert(*e.values);
    wert.AddValue(r);
    EXPECT_FALSE(IsMeasuredLevel(wert.GetSaveData(1).leq));
    EXPECT_FALSE(IsMeasuredLevel(wert.GetSaveData(1).LeqK));
    EXPECT_TRUE(IsMeasuredLevel(wert.GetSaveData(1).Peak));
}

TEST(TCalcerResults, MaximaAndTheRunningBlockPeak)
{
    FakeHost host;
    host.korr = {0.0, 0.0, 0.0};
    host.peakSamples = 6000;
    host.leqSamples = 480;
    Engine e(host);
    e.Setup(T(12, 0, 0));
    e.FeedTimed(Constant(0.1, 6000), 6000);
    const TDateTime first = e.now;
    e.FeedTimed(Constant(0.4, 6000), 6000);
    const TDateTime loud = e.now;
    e.FeedTimed(Constant(0.2, 6000), 6000);
    const EngineValues v = e.Values();
    EXPECT_NEAR(v.maxPeakSum, 6000 * 0.16, 1e-9);
    EXPECT_EQ(Ms(v.maxPeakSumTime), Ms(loud));
    EXPECT_EQ(Ms(v.maxLeqTime), Ms(e.now)); // the block Leq keeps rising
    EXPECT_EQ(Ms(v.maxLeqKTime), Ms(e.now));
    EXPECT_EQ(v.blockPeakSum, v.maxPeakSum);
    EXPECT_EQ(Ms(v.blockPeakTime), Ms(loud));
    EXPECT_EQ(e.calcer->RunningBlock().dBCMax, v.maxPeakSum);
    EXPECT_EQ(Ms(e.calcer->RunningBlock().PeakHighTime), Ms(loud));
    EXPECT_NE(Ms(first), Ms(loud));
}

TEST(TCalcerResults, ASetupClearsTheBlockMaximaOfAnEarlierMeasurement)
{
    CommandRecorder rec;
    FakeHost host;
    host.korr = {100.0, 100.0, 100.0};
    host.leqSamples = 480;
    host.limit = {75.0, 0.0, 0.0};
    Engine e(host);
    e.Setup(T(12, 0, 0));
    e.FeedTimed(Constant(1.0, 4 * 6000), 6000);
    ASSERT_GT(e.calcer->limits().GetLeqHighTime(), 10.0);
    // Stopped: the block is closed without a new one.
    e.calcer->StopIt();
    e.Feed(Constant(1.0, 1200));
    // The next measurement, in either mode, reports its own first rise over the limit.
    for (qint32 window : {480, -480}) {
        SCOPED_TRACE(window);
        host.leqSamples = window;
        e.Setup(T(12, 10, 0));
        EXPECT_EQ(e.calcer->limits().GetLeqHighTime(), 0.0);
        EXPECT_EQ(e.calcer->RunningBlock().dBCMax, 0.0);
        EXPECT_EQ(e.Values().blockPeakSum, 0.0);
        rec.clear();
        e.FeedTimed(Constant(1.0, 4 * 6000), 6000);
        const auto msgs = rec.messages();
        EXPECT_EQ(std::count(msgs.begin(), msgs.end(), Cmd(MainCmd::LeqEvent, 2)), 1);
        EXPECT_GT(e.calcer->limits().GetLeqHighTime(), 10.0);
    }
}

TEST(TCalcerResults, PeakHoldDecaysAfterEachReadWithPeakAndImpulseOnly)
{
    for (qint32 n : {2, 1680, 6000}) {
        SCOPED_TRACE(n);
        FakeHost host;
        host.peakSamples = n;
        Engine e(host);
        TWertCreate wert(*e.values);
        e.calcer->SetValueLayer(&wert);
        e.Setup();
        e.Feed(Constant(0.5, 6000));
        double p1 = 0, p2 = 0;
        EXPECT_TRUE(wert.GetPeak(p1, p2));
        EXPECT_NEAR(p1, 0.5, 1e-12);
        e.Feed(Constant(0.0, 12000)); // the window empties
        wert.GetPeak(p1, p2);
        double again = 0;
        e.Feed(Constant(0.0, 1200));
        wert.GetPeak(again, p2);
        if (n == 6000) {
            EXPECT_EQ(again, 0.0);
        } else {
            ASSERT_GT(p1, 0.0);
            // exp(-1/12) of the square sum per turn: 0.362 dB.
            EXPECT_NEAR(20 * std::log10(again / p1), -0.3619, 1e-4);
        }
        // Two reads without a turn between them: the second finds nothing, and says so.
        EXPECT_FALSE(wert.GetPeak(again, p2));
        EXPECT_EQ(again, 0.0);
    }
}

TEST(TCalcerResults, CorrectionMeasurementGivesTheRmsOfASine)
{
    FakeHost host;
    host.assignment = 3;
    Engine e(host);
    e.Setup();
    double a = -1, c = -1, z = -1;
    EXPECT_FALSE(e.calcer->correction().GetKorrVal(a, c, z));
    EXPECT_EQ(a, 0.0);
    // Let the weighting filters settle on the sine first.
    const double amp = 0.3, amp2 = 0.05;
    const std::vector<double> s1 = CalcerResultsSine(amp, 48000 * 3), s2 = CalcerResultsSine(amp2, 48000 * 3);
    const std::vector<double> settle1(s1.begin(), s1.begin() + 48000), settle2(s2.begin(), s2.begin() + 48000);
    const std::vector<double> rest1(s1.begin() + 48000, s1.end()), rest2(s2.begin() + 48000, s2.end());
    e.Feed(settle1, &settle2);
    e.calcer->correction().StartGetKorr();
    e.Feed(rest1, &rest2); // whole periods in every turn
    EXPECT_TRUE(e.calcer->correction().GetKorrVal(a, c, z));
    e.calcer->correction().StopGetKorr(a, c, z);
    const double rms = amp / std::sqrt(2.0);
    EXPECT_NEAR(z, rms, 1e-12);
    EXPECT_NEAR(20 * std::log10(a / rms), 0.0, 0.05); // A and C are flat at 1 kHz
    EXPECT_NEAR(20 * std::log10(c / rms), 0.0, 0.05);
    double va = 0, vc = 0, vz = 0;
    e.calcer->correction().GetKorrVgl(va, vc, vz);
    EXPECT_NEAR(vz, amp2 / std::sqrt(2.0), 1e-12);
    // The separate input-2 A filter reads 0.13 dB high at 1 kHz.
    EXPECT_NEAR(20 * std::log10(va / (amp2 / std::sqrt(2.0))), 0.13, 0.02);

    // After the stop the sums stay as they were; a new start begins from nothing.
    e.Feed(Constant(0.9, 4800));
    double a2 = 0, c2 = 0, z2 = 0;
    e.calcer->correction().StopGetKorr(a2, c2, z2);
    EXPECT_NEAR(z2, z, 1e-15);
    e.calcer->correction().StartGetKorr();
    e.Feed(Constant(0.9, 2400)); // the first publication clears, the next turn sums
    e.calcer->correction().StopGetKorr(a2, c2, z2);
    EXPECT_NEAR(z2, 0.9, 1e-12);
}
