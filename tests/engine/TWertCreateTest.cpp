#include "EngineFixture.h"

#include "engine/EngineGlobals.h"
#include "engine/LevelEnergy.h"
#include "engine/TWertCreate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace {

TDateTime WertCreateT(int h, int m, int s, int ms = 0) { return EncodeDateTime(2024, 5, 1, h, m, s, ms); }

// Writes published values as the engine would.
template <typename F>
void Publish(EngineValues& v, F&& change)
{
    std::lock_guard<std::mutex> lock(EngineLock);
    change(v);
}

} // namespace

// Every record waits until the main window has taken it, however many come first;
// of those taken the last twenty stay for the readers of the newest.
TEST(TWertCreate, KeepsEveryRecordUntilItIsTakenAndTheLastTwentyAfter)
{
    FakeHost host;
    host.korr = {94.0, 94.0, 94.0};
    host.peakSamples = 2;
    host.saveInterval = 1;
    Engine e(host);
    TWertCreate wert(*e.values);
    wert.SetUtcToLocal(&Identity);
    e.calcer->SetValueLayer(&wert);
    EXPECT_EQ(wert.GetSaveData(1).id, -1);
    e.Setup(WertCreateT(12, 0, 0, 500));
    e.FeedTimed(Constant(0.5, 25 * 48000), 48000); // turns at 1.5 s to 25.5 s: 25 records
    ASSERT_EQ(e.calcer->SaveCount(), 25);

    const double level = 94.0 + 20 * std::log10(0.5);
    for (qint32 id = 1; id <= 25; ++id) {
        SCOPED_TRACE(id);
        const TSaveIT6 r = wert.GetSaveData(id);
        EXPECT_EQ(r.id, id);
        EXPECT_EQ(Ms(r.TimeStamp), Ms(WertCreateT(12, 0, id)));
        // The first interval holds the half second from the set-up on: four steps
        // of the one-second windows, half their energy (3 dB to a doubling).
        const double windowLevel = id == 1 ? level - 3.0 : level;
        EXPECT_NEAR(r.leq, windowLevel, 1e-9);
        EXPECT_NEAR(r.LeqK, windowLevel, 1e-9);
        EXPECT_NEAR(r.Peak, level, 1e-9); // two squares of 0.25 over N = 2
        EXPECT_EQ(r.clipCount, 0);
        EXPECT_EQ(r.valDif, 0);
    }
    EXPECT_EQ(wert.GetSaveData(-1).id, 25);
    EXPECT_EQ(wert.GetSaveData(26).id, -1);

    // Taken up to 3: those go, record 4 stays although it is older than the last twenty.
    wert.Taken(3);
    EXPECT_EQ(wert.GetSaveData(3).id, -1);
    EXPECT_EQ(wert.GetSaveData(4).id, 4);
    // Taken up to 25: the last twenty stay.
    wert.Taken(25);
    for (qint32 id = 1; id <= 5; ++id) {
        SCOPED_TRACE(id);
        const TSaveIT6 r = wert.GetSaveData(id);
        EXPECT_EQ(r.id, -1);
        EXPECT_EQ(r.LeqK, -1.0);
        EXPECT_EQ(r.leq, -1.0);
    }
    EXPECT_EQ(wert.GetSaveData(6).id, 6);
    // One more record, not yet taken, lets the oldest taken one go.
    e.FeedTimed(Constant(0.5, 48000), 48000);
    EXPECT_EQ(wert.GetSaveData(6).id, -1);
    EXPECT_EQ(wert.GetSaveData(7).id, 7);
    EXPECT_EQ(wert.GetSaveData(-1).id, 26);
    EXPECT_EQ(wert.Dropped(), 0);

    // A set-up numbers its records anew; the one not yet taken waits for the window
    // with the levels of the set-up that made it, though the new one scales anew.
    const quint32 before = wert.Generation();
    host.korr = {100.0, 100.0, 100.0};
    e.calcer->ResetCalculation(0, before + 1);
    e.Turn();
    EXPECT_EQ(wert.Generation(), before + 1);
    EXPECT_EQ(wert.GetSaveData(26).id, -1);
    EXPECT_EQ(wert.GetSaveData(-1).id, -1);
    const std::vector<TWertCreate::Earlier> earlier = wert.TakeEarlier();
    ASSERT_EQ(earlier.size(), 1u);
    EXPECT_EQ(earlier[0].generation, before);
    EXPECT_EQ(earlier[0].record.id, 26);
    EXPECT_NEAR(earlier[0].record.leq, level, 1e-9);
    EXPECT_TRUE(wert.TakeEarlier().empty());
    EXPECT_EQ(wert.Dropped(), 0);
}

// A window that never takes a record again costs at most a day of records: the
// oldest untaken ones are given up, and counted.
TEST(TWertCreate, UntakenRecordsAreBoundedAndTheOnesGivenUpCounted)
{
    EngineValues v;
    TWertCreate wert(v);
    {
        // As the engine adds them: inside its publication.
        std::lock_guard<std::mutex> lock(EngineLock);
        TSaveIT6 r;
        for (qint32 id = 1; id <= TWertCreate::kMaxKept + 3; ++id) {
            r.id = id;
            r.TimeStamp = WertCreateT(0, 0, 0) + id / 86400.0;
            wert.AddValue(r);
        }
    }
    EXPECT_EQ(wert.Dropped(), 3);
    const TWertCreate::Losses lost = wert.TakeLosses();
    EXPECT_EQ(lost.count, 3);
    EXPECT_EQ(lost.first, WertCreateT(0, 0, 0) + 1 / 86400.0);
    EXPECT_EQ(lost.last, WertCreateT(0, 0, 0) + 3 / 86400.0);
    EXPECT_EQ(wert.TakeLosses().count, 0);
    EXPECT_EQ(wert.GetSaveData(3).id, -1);
    EXPECT_EQ(wert.GetSaveData(4).id, 4);
    EXPECT_EQ(wert.GetSaveData(-1).id, TWertCreate::kMaxKept + 3);
    // Kept across a set-up, and still bounded.
    wert.resetIt(7);
    const std::vector<TWertCreate::Earlier> earlier = wert.TakeEarlier();
    ASSERT_EQ(earlier.size(), size_t(TWertCreate::kMaxKept));
    EXPECT_EQ(earlier.front().record.id, 4);
    EXPECT_EQ(wert.TakeLosses().count, 0);
}

TEST(TWertCreate, ConvertsEnergiesAndPeakSumsToDb)
{
    EngineValues v;
    TWertCreate wert(v);
    // Nothing published yet: every level reads 0.
    double leq = -1, factor = -1, leqk = -1;
    qint32 steps = -1;
    wert.GetLeq(leq, factor);
    wert.GetLeqk(leqk, steps);
    EXPECT_EQ(leq, 0.0);
    EXPECT_EQ(factor, 0.0);
    EXPECT_EQ(leqk, 0.0);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(wert.GetErwartungLeq(), 0.0);
    EXPECT_EQ(wert.GetErwartungLeqK(), 0.0);
    EXPECT_EQ(wert.GetMaxPeak(), 0.0);
    EXPECT_EQ(wert.GetLeq120(), 0.0);
    const TBlockDaten7 none = wert.GetBlockData();
    EXPECT_EQ(none, TBlockDaten7{});

    Publish(v, [](EngineValues& x) {
        x.leqEnergy = DbToEnergy(97.25);
        x.leqProgress = 0.5;
        x.leqKEnergy = DbToEnergy(101.5);
        x.leqK2Energy = DbToEnergy(88.0);
        x.leqKSteps = 0; // before the first step the short Leq reads 0
        x.leq120Energy = DbToEnergy(80.0);
        x.leqFullEnergy = DbToEnergy(85.5);
        x.maxLeq = DbToEnergy(99.0);
        x.maxLeqK = 0.0;
        x.peakSamples = 1680;
        x.fullScale = {120.0, 121.0, 130.0};
        x.maxPeakSum = 1680 * 0.01; // mean square 0.01: -20 dB under K2
        x.blockPeakSum = 1680 * 0.25;
        x.blockPeakTime = 45000.5;
        x.nextBlockTimeUtc = 45000.75;
    });
    wert.GetLeq(leq, factor, true);
    EXPECT_NEAR(leq, 97.25, 1e-9);
    EXPECT_EQ(factor, 0.5);
    wert.GetLeqk(leqk, steps);
    EXPECT_EQ(leqk, 0.0);
    EXPECT_EQ(wert.GetCalLeqK1(), DbToEnergy(101.5));
    EXPECT_EQ(wert.GetCalLeqK2(), 0.0);
    Publish(v, [](EngineValues& x) { x.leqKSteps = 3; });
    wert.GetLeqk(leqk, steps);
    EXPECT_NEAR(leqk, 101.5, 1e-9);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(wert.GetCalLeqK2(), DbToEnergy(88.0));
    EXPECT_NEAR(wert.GetLeq120(), 80.0, 1e-9);
    EXPECT_NEAR(wert.GetLeqFull(), 85.5, 1e-9);
    EXPECT_NEAR(wert.GetMaxLeq(), 99.0, 1e-9);
    EXPECT_EQ(wert.GetMaxLeqK(), 0.0);
    EXPECT_NEAR(wert.GetMaxPeak(), 110.0, 1e-9);
    EXPECT_NEAR(wert.GetCurrentBlockPeak(), 130.0 + 20 * std::log10(0.5), 1e-9);
    EXPECT_EQ(wert.GetCurrentBlockPeakTime(), 45000.5);
    EXPECT_EQ(wert.GetNextBlockTimeUTC(), 45000.75);

    // Without a peak window nothing converts.
    Publish(v, [](EngineValues& x) { x.peakSamples = 0; });
    EXPECT_EQ(wert.GetMaxPeak(), 0.0);
}

TEST(TWertCreate, ExpectedLeqAtTheEndOfTheWindow)
{
    EngineValues v;
    TWertCreate wert(v);
    // A quarter of the window at 90 dB: at that pace the window ends at 90 dB.
    Publish(v, [](EngineValues& x) {
        x.leqEnergy = DbToEnergy(90.0) / 4;
        x.leqProgress = 0.25;
        x.leqWindowSteps = 14400;
        x.leqSteps = 3600;
        x.leqKEnergy = DbToEnergy(90.0);
    });
    EXPECT_NEAR(wert.GetErwartungLeq(), 90.0, 1e-9);
    EXPECT_NEAR(wert.GetErwartungLeqK(), 90.0, 1e-9);
    // A young window is dominated by the current short Leq.
    Publish(v, [](EngineValues& x) {
        x.leqEnergy = DbToEnergy(80.0) / 14400;
        x.leqProgress = 1.0 / 14400;
        x.leqSteps = 1;
        x.leqKEnergy = DbToEnergy(100.0);
    });
    EXPECT_NEAR(wert.GetErwartungLeqK(), 100.0, 0.001);
    EXPECT_NEAR(wert.GetErwartungLeq(), 80.0, 1e-9);
    // Below the thresholds: 0.
    Publish(v, [](EngineValues& x) { x.leqEnergy = 1e-6; });
    EXPECT_EQ(wert.GetErwartungLeq(), 0.0);
    Publish(v, [](EngineValues& x) {
        x.leqEnergy = 1.0;
        x.leqProgress = 1e-10;
        x.leqSteps = 0;
    });
    EXPECT_EQ(wert.GetErwartungLeq(), 0.0);
    EXPECT_EQ(wert.GetErwartungLeqK(), 0.0);
}

TEST(TWertCreate, BlockDataInDbAndPeakFetchClears)
{
    EngineValues v;
    TWertCreate wert(v);
    wert.SetUtcToLocal([](TDateTime t) { return t + 1.0 / 24; });
    Publish(v, [](EngineValues& x) {
        x.peakSamples = 2;
        x.fullScale = {0.0, 0.0, 120.0};
        x.lastBlock.id = 3;
        x.lastBlock.valDif = -8;
        x.lastBlock.dBCMax = 2 * 0.01;
        x.lastBlock.leq = DbToEnergy(95.0);
        x.lastBlock.leqK = DbToEnergy(99.0);
        x.lastBlock.start = 45000.0;
        x.lastBlock.remark = QStringLiteral("Delta: -3.3%");
        x.peakSum1 = 2 * 0.25;
        x.peakSum2 = 2 * 0.04;
        x.peakPublished = true;
        x.nextBlockTimeUtc = 45000.5;
        x.rmsSlow1 = 0.1;
        x.rmsFast1 = 0.2;
        x.rmsSlow2 = 0.3;
        x.rmsSlowP = 0.4;
        x.rmsFastP = 0.5;
        x.rmsSlowMax1 = 0.6;
        x.rmsSlowMaxP = 0.7;
    });
    const TBlockDaten7 b = wert.GetBlockData();
    EXPECT_EQ(b.id, 3);
    EXPECT_EQ(b.valDif, -8);
    EXPECT_NEAR(b.dBCMax, 100.0, 1e-9);
    EXPECT_NEAR(b.leq, 95.0, 1e-9);
    EXPECT_NEAR(b.leqK, 99.0, 1e-9);
    EXPECT_EQ(b.start, 45000.0);
    EXPECT_EQ(b.remark, QStringLiteral("Delta: -3.3%"));
    EXPECT_DOUBLE_EQ(wert.GetNextBlockTimeLocal(), 45000.5 + 1.0 / 24);

    double p1 = 0, p2 = 0;
    EXPECT_TRUE(wert.GetPeak(p1, p2));
    EXPECT_DOUBLE_EQ(p1, 0.5);
    EXPECT_DOUBLE_EQ(p2, 0.2);
    // Nothing published since: the fetch says so.
    EXPECT_FALSE(wert.GetPeak(p1, p2));
    EXPECT_EQ(p1, 0.0);
    EXPECT_EQ(p2, 0.0);

    double s = 0, f = 0;
    wert.GetRMS(s, f);
    EXPECT_EQ(s, 0.1);
    EXPECT_EQ(f, 0.2);
    wert.GetRMSP(s, f);
    EXPECT_EQ(s, 0.4);
    EXPECT_EQ(f, 0.5);
    EXPECT_EQ(wert.GetRmsSlow(false), 0.1);
    EXPECT_EQ(wert.GetRmsSlow(true), 0.3);
    EXPECT_EQ(wert.GetRMSPeak(), 0.6);
    EXPECT_EQ(wert.GetRMSPeakP(), 0.7);
    wert.ResetRMSPeak();
    EXPECT_EQ(wert.GetRMSPeak(), 0.0);
    EXPECT_EQ(wert.GetRMSPeakP(), 0.7);
    wert.ResetRMSPeakP();
    EXPECT_EQ(wert.GetRMSPeakP(), 0.0);
}
