// The levels of a fixed 60-s signal must not move when the engine's arithmetic is
// rearranged for speed: every stored record, every block and every maximum is
// compared with numbers recorded from the engine before any such change, within
// 1e-9 dB, and every time stamp exactly.
//
// ORBALEN_ENGINE_REFERENCE_DUMP=1 prints the tables of EngineExactnessReference.h
// from the engine as it is (for a deliberate change of the levels only).

#include "EngineExactnessReference.h"
#include "EngineExactnessSignal.h"

#include "engine/EngineTime.h"
#include "engine/LevelEnergy.h"
#include "foundation/SharedTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>

using namespace enginetest;
using namespace exactness;

namespace {

// At 48000 Hz a turn of 1200 samples lasts exactly 25 ms, and the 2,880,000 samples of the 60-s
// signal split into exactly 2400 turns, so no turn is short.
constexpr qint32 kTurnSamples = 1200;

// Levels in dB; an energy, sum or amplitude of 0 reads as minus infinity.
double EnergyDb(double e) { return e > 0.0 ? EnergyToDb(e) : kNone; }
double PeakDb(double sum, qint32 n, double k2) { return sum > 0.0 ? 10.0 * std::log10(sum / n) + k2 : kNone; }
// 20·log10 of an amplitude: 0.5 gives about -6.02 dB and 1.0 gives 0 dB.
double AmplitudeDb(double a) { return a > 0.0 ? 20.0 * std::log10(a) : kNone; }

// Ties a set-up to its reference tables. Set-ups without a block table carry nullptr and a count
// of 0, so the run must produce no blocks at all.
struct Config {
    const Setup* setup;
    const RecordRef* records;
    size_t recordCount;
    const BlockRef* blocks;
    size_t blockCount;
    const EndRef* end;
};

// What one run produced.
struct Outcome {
    std::vector<RecordRef> records;
    std::vector<BlockRef> blocks;
    EndRef end{};
};

// Runs one set-up over the whole signal. It sets the engine up at 12:00:ss, writes both inputs
// 1200 samples per turn, and moves both clocks with the samples. After each turn it converts the
// newly added records and any finished block into dB, and after the last turn it reads the maxima
// and correction values.
Outcome RunConfig(const Config& config)
{
    const Setup& c = *config.setup;
    SetTimeOffset(0);
    FakeHost host;
    ApplySetup(host, c);
    Engine e(host);
    const TDateTime start = EncodeDateTime(2024, 5, 1, 12, 0, c.startSecond);
    const qint64 startMs = Ms(start);
    // Times as milliseconds after the set-up; -1 for a time that was never set.
    const auto rel = [startMs](TDateTime t) -> qint64 { return t > 0.0 ? Ms(t) - startMs : -1; };
    e.Setup(start);
    // Boot time is derived from the original boot value and the total samples fed, not summed turn
    // by turn. After turn k (counting from 0) both clocks stand exactly 25·(k+1) ms after the
    // set-up.
    const qint64 boot0 = e.boot;
    EXPECT_TRUE(e.calcer->ValidSetup());

    Outcome run;
    const std::vector<double>& in1 = Input(1);
    const std::vector<double>& in2 = Input(2);
    const qint32 total = static_cast<qint32>(in1.size());
    size_t seenRecords = 0;
    qint32 seenBlocks = 0;
    for (qint32 pos = 0; pos < total; pos += kTurnSamples) {
        // The correction starts at the turn whose first sample is that second. For 5 s this is
        // position 240000, the start of turn 200; every whole second falls on a turn boundary
        // because 48000 is a multiple of 1200.
        if (c.korrFromSecond >= 0 && pos == c.korrFromSecond * kRate)
            e.calcer->correction().StartGetKorr();
        // The last turn starts at position 2878800. StopIt is called before its samples are
        // written, so the stop takes effect within that final turn.
        const bool last = pos + kTurnSamples >= total;
        if (last)
            e.calcer->StopIt();
        e.rings->Write(in1.data() + pos, in2.data() + pos, kTurnSamples);
        // Both clocks run with the samples.
        e.now = MsToTDateTime(startMs + static_cast<qint64>(pos + kTurnSamples) * 1000 / kRate);
        e.boot = boot0 + static_cast<qint64>(pos + kTurnSamples) * 1000 / kRate;
        e.Turn();
        const EngineValues v = e.Values();
        // Only records added since the previous turn are converted. The leqK2, rmsSlow2 and
        // rmsFastP columns come from the values copied after the turn that added the record, not
        // from the record itself.
        while (seenRecords < e.layer.added.size()) {
            const TSaveIT6& r = e.layer.added[seenRecords++];
            run.records.push_back({r.id,
                                   rel(r.TimeStamp),
                                   {PeakDb(r.Peak, c.peakSamples, c.korr[2]), EnergyDb(r.LeqK), EnergyDb(r.leq),
                                    EnergyDb(v.leqK2Energy), AmplitudeDb(v.rmsSlow2), AmplitudeDb(v.rmsFastP)}});
        }
        // A block ends with a turn (and the stop closes the running one).
        if (e.calcer->BlockCount() != seenBlocks || (last && e.calcer->IsLeqBlock())) {
            // The block written is the last block in the values copied after this turn.
            seenBlocks = e.calcer->BlockCount();
            const TBlockDaten7& b = v.lastBlock;
            run.blocks.push_back({b.id, b.valDif, rel(b.ende), rel(b.PeakHighTime), rel(b.LeqHighTime),
                                  rel(b.LeqKHighTime),
                                  {PeakDb(b.dBCMax, c.peakSamples, c.korr[2]), EnergyDb(b.leqK), EnergyDb(b.leq)}});
        }
    }
    // Final values, taken after the stop has run.
    const EngineValues v = e.Values();
    EndRef& end = run.end;
    // Times of the maxima in ms after the set-up, or -1 if a maximum was never set.
    end.maxTimes = {rel(v.maxLeqTime), rel(v.maxLeqKTime), rel(v.maxPeakSumTime)};
    // The correction outputs start at 0. Any value the engine leaves at 0 reads as kNone in the
    // table.
    double ka = 0, kc = 0, kz = 0, kva = 0, kvc = 0, kvz = 0;
    e.calcer->correction().GetKorrVal(ka, kc, kz);
    e.calcer->correction().GetKorrVgl(kva, kvc, kvz);
    end.v = {EnergyDb(v.maxLeq),
             EnergyDb(v.maxLeqK),
             PeakDb(v.maxPeakSum, c.peakSamples, c.korr[2]),
             EnergyDb(v.leqFullEnergy),
             EnergyDb(v.leq120Energy),
             PeakDb(v.peakSum2, c.peakSamples, c.korr[2]),
             AmplitudeDb(v.rmsSlowMax1),
             AmplitudeDb(v.rmsSlowMaxP),
             AmplitudeDb(v.rmsSlow1),
             AmplitudeDb(v.rmsFast1),
             AmplitudeDb(v.rmsSlowP),
             AmplitudeDb(ka),
             AmplitudeDb(kc),
             AmplitudeDb(kz),
             AmplitudeDb(kva),
             AmplitudeDb(kvc),
             AmplitudeDb(kvz)};
    return run;
}

// Same order as kSetups. The three moving-window set-ups, those with negative leqSamples, have no
// block table.
const Config kConfigs[] = {
    {&kSetups[0], kRecordsOneInputGridACZ, std::size(kRecordsOneInputGridACZ), kBlocksOneInputGridACZ,
     std::size(kBlocksOneInputGridACZ), &kEndOneInputGridACZ},
    {&kSetups[1], kRecordsTwoInputsMovingCAA, std::size(kRecordsTwoInputsMovingCAA), nullptr, 0,
     &kEndTwoInputsMovingCAA},
    {&kSetups[2], kRecordsTwoInputsGridSharedAAC, std::size(kRecordsTwoInputsGridSharedAAC),
     kBlocksTwoInputsGridSharedAAC, std::size(kBlocksTwoInputsGridSharedAAC), &kEndTwoInputsGridSharedAAC},
    {&kSetups[3], kRecordsSecondInputAloneZZZ, std::size(kRecordsSecondInputAloneZZZ), nullptr, 0,
     &kEndSecondInputAloneZZZ},
    {&kSetups[4], kRecordsTwoInputsMovingZCA, std::size(kRecordsTwoInputsMovingZCA), nullptr, 0,
     &kEndTwoInputsMovingZCA},
};

// %.17g prints enough digits for a double to read back to the same value, so a dumped table
// reproduces the run exactly. kNone is printed by name.
std::string Num(double v)
{
    if (v == kNone)
        return "kNone";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Prints the run as C++ source in the layout of the reference tables. The block table is left out
// when no blocks were produced, matching the nullptr entries in kConfigs.
void Dump(const Config& c, const Outcome& r)
{
    std::printf("inline constexpr RecordRef kRecords%s[] = {\n", c.setup->name);
    for (const RecordRef& x : r.records) {
        std::printf("    {%d, %lld, {", x.id, static_cast<long long>(x.ms));
        for (size_t k = 0; k < x.v.size(); ++k)
            std::printf("%s%s", k ? ", " : "", Num(x.v[k]).c_str());
        std::printf("}},\n");
    }
    std::printf("};\n");
    if (!r.blocks.empty()) {
        std::printf("inline constexpr BlockRef kBlocks%s[] = {\n", c.setup->name);
        for (const BlockRef& b : r.blocks) {
            std::printf("    {%d, %d, %lld, %lld, %lld, %lld, {", b.id, b.valDif, static_cast<long long>(b.endMs),
                        static_cast<long long>(b.peakMs), static_cast<long long>(b.leqOverMs),
                        static_cast<long long>(b.leqKMs));
            for (size_t k = 0; k < b.v.size(); ++k)
                std::printf("%s%s", k ? ", " : "", Num(b.v[k]).c_str());
            std::printf("}},\n");
        }
        std::printf("};\n");
    }
    std::printf("inline constexpr EndRef kEnd%s = {{%lld, %lld, %lld}, {\n", c.setup->name,
                static_cast<long long>(r.end.maxTimes[0]), static_cast<long long>(r.end.maxTimes[1]),
                static_cast<long long>(r.end.maxTimes[2]));
    for (size_t k = 0; k < r.end.v.size(); ++k)
        std::printf("    %s,\n", Num(r.end.v[k]).c_str());
    std::printf("}};\n\n");
}

// kNone is compared exactly. If it is minus infinity, the difference between it and itself is NaN,
// which no tolerance accepts.
void ExpectDb(double actual, double expected, const char* what)
{
    if (expected == kNone)
        EXPECT_EQ(actual, kNone) << what;
    else
        EXPECT_NEAR(actual, expected, 1e-9) << what;
}

// Lets googletest show a parameter by its set-up name.
void PrintTo(const Config& c, std::ostream* os)
{
    *os << c.setup->name;
}

class EngineExactness : public testing::TestWithParam<Config> {};

// When the dump variable is set, the test prints the tables and returns before any comparison, so
// it passes whatever the levels are.
TEST_P(EngineExactness, EveryRecordBlockAndMaximumKeepsItsLevel)
{
    const Config& c = GetParam();
    const Outcome run = RunConfig(c);
    if (std::getenv("ORBALEN_ENGINE_REFERENCE_DUMP")) {
        Dump(c, run);
        return;
    }
    static constexpr const char* kRecordFields[6] = {"Peak", "LeqK", "leq", "leqK2", "rmsSlow2", "rmsFastP"};
    // Stops the test here on a count mismatch, so the loop below never indexes past either table.
    ASSERT_EQ(run.records.size(), c.recordCount);
    for (size_t i = 0; i < c.recordCount; ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i);
        EXPECT_EQ(run.records[i].id, c.records[i].id);
        EXPECT_EQ(run.records[i].ms, c.records[i].ms);
        for (size_t k = 0; k < 6; ++k)
            ExpectDb(run.records[i].v[k], c.records[i].v[k], kRecordFields[k]);
    }
    static constexpr const char* kBlockFields[3] = {"dBCMax", "leqK", "leq"};
    ASSERT_EQ(run.blocks.size(), c.blockCount);
    for (size_t i = 0; i < c.blockCount; ++i) {
        SCOPED_TRACE(testing::Message() << "block " << i);
        const BlockRef& a = run.blocks[i];
        const BlockRef& x = c.blocks[i];
        EXPECT_EQ(a.id, x.id);
        EXPECT_EQ(a.valDif, x.valDif);
        EXPECT_EQ(a.endMs, x.endMs);
        EXPECT_EQ(a.peakMs, x.peakMs);
        EXPECT_EQ(a.leqOverMs, x.leqOverMs);
        EXPECT_EQ(a.leqKMs, x.leqKMs);
        for (size_t k = 0; k < 3; ++k)
            ExpectDb(a.v[k], x.v[k], kBlockFields[k]);
    }
    static constexpr const char* kEndFields[17] = {
        "maxLeq", "maxLeqK", "maxPeakSum", "leqFull", "leq120", "peakSum2", "rmsSlowMax1", "rmsSlowMaxP",
        "rmsSlow1", "rmsFast1", "rmsSlowP", "korrA", "korrC", "korrZ", "korrVA", "korrVC", "korrVZ"};
    // Times of the maxima must match to the millisecond, without tolerance.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(run.end.maxTimes[k], c.end->maxTimes[k]) << "time of maximum " << k;
    for (size_t k = 0; k < 17; ++k)
        ExpectDb(run.end.v[k], c.end->v[k], kEndFields[k]);
}

// Each instance is named after its set-up, e.g.
// FixedSignal/EngineExactness.EveryRecordBlockAndMaximumKeepsItsLevel/OneInputGridACZ.
INSTANTIATE_TEST_SUITE_P(FixedSignal, EngineExactness, testing::ValuesIn(kConfigs),
                         [](const testing::TestParamInfo<Config>& info) { return std::string(info.param.setup->name); });

} // namespace
