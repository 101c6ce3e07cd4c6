// The levels of a fixed 60-s signal must not move when the engine's arithmetic is
// rearranged for speed: every stored record, every block and every maximum is
// compared with numbers recorded from the engine before any such change, within
// 1e-9 dB, and every time stamp exactly.
//
// ORBALEN_ENGINE_REFERENCE_DUMP=1 prints the tables of EngineExactnessReference.h
// from the engine as it is (for a deliberate change of the levels only).

#include "EngineExactnessReference.h"
#include "EngineFixture.h"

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
#include <string>

using namespace enginetest;
using namespace exactness;

namespace {

constexpr qint32 kRate = 48000;
constexpr qint32 kSeconds = 60;
constexpr qint32 kTurnSamples = 1200;

// A generator that needs nothing but integer arithmetic, so that the signal is the
// same on every machine.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : s_(seed) {}
    // Uniform in [-1, 1).
    double uniform()
    {
        std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }
    // Roughly Gaussian with unit RMS (sum of four uniforms).
    double noise() { return (uniform() + uniform() + uniform() + uniform()) * std::sqrt(0.75); }

private:
    std::uint64_t s_;
};

// The scripted signal of one input: noise, tones, exact silence, decaying filter
// tails, impulses up to full scale, a sweep, level steps and values whose squares
// are subnormal.
std::vector<double> Signal(int input)
{
    const qint32 n = kSeconds * kRate;
    std::vector<double> v(n, 0.0);
    SplitMix rng(input == 1 ? 20240501u : 19991231u);
    const double f0 = input == 1 ? 1000.0 : 125.0;
    double sweepPhase = 0.0;
    double pink = 0.0;
    for (qint32 i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double w = rng.noise();
        pink = 0.97 * pink + 0.03 * w;
        double x = 0.0;
        if (t < 8.0) {
            x = 0.1 * w + 0.05 * std::sin(2.0 * std::numbers::pi * f0 * t);
        } else if (t < 10.0) {
            x = 0.0;
        } else if (t < 12.0) {
            x = 0.7 * std::sin(2.0 * std::numbers::pi * (input == 1 ? 40.0 : 63.0) * t) + 0.01 * w;
        } else if (t < 14.0) {
            x = 0.0; // the filters' tails decay
        } else if (t < 15.0) {
            x = 1e-160 * w; // squares below the smallest normal number
        } else if (t < 22.0) {
            const double level = -40.0 + 40.0 * (t - 15.0) / 7.0; // dBFS, rising
            x = std::pow(10.0, level / 20.0) * 4.0 * pink;
        } else if (t < 23.0) {
            x = (i % 4800 == (input == 1 ? 0 : 2400)) ? (i % 9600 == 0 ? 1.0 : -0.9) : 0.0;
        } else if (t < 32.0) {
            const double hz = 20.0 * std::pow(800.0, (t - 23.0) / 9.0); // 20 Hz to 16 kHz
            sweepPhase += 2.0 * std::numbers::pi * hz / kRate;
            x = 0.3 * std::sin(sweepPhase);
        } else if (t < 47.0) {
            static constexpr double kLevels[10] = {-30, -6, -18, -50, -3, -24, -12, -60, -9, -15};
            const int k = static_cast<int>((t - 32.0) / 1.5);
            x = std::pow(10.0, kLevels[(k + input) % 10] / 20.0) * w;
        } else {
            x = 0.05 * w + 0.2 * std::sin(2.0 * std::numbers::pi * 63.0 * t)
                + 0.1 * std::sin(2.0 * std::numbers::pi * 4000.0 * t)
                + 0.05 * std::sin(2.0 * std::numbers::pi * 12500.0 * t);
        }
        v[i] = x;
    }
    return v;
}

const std::vector<double>& Input(int input)
{
    static const std::vector<double> in1 = Signal(1);
    static const std::vector<double> in2 = Signal(2);
    return input == 1 ? in1 : in2;
}

// Levels in dB; an energy, sum or amplitude of 0 reads as minus infinity.
double EnergyDb(double e) { return e > 0.0 ? EnergyToDb(e) : kNone; }
double PeakDb(double sum, qint32 n, double k2) { return sum > 0.0 ? 10.0 * std::log10(sum / n) + k2 : kNone; }
double AmplitudeDb(double a) { return a > 0.0 ? 20.0 * std::log10(a) : kNone; }

struct Config {
    const char* name;
    qint32 assignment;
    bool useSecond;
    std::array<qint32, 3> filter;
    std::array<double, 3> korr;
    qint32 peakSamples;
    qint32 leqSamples;
    qint32 leqKSamples;
    qint32 saveInterval;
    int startSecond; // set-up at 12:00:ss UTC
    int korrFromSecond; // the correction measurement starts then; -1: never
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

Outcome RunConfig(const Config& c)
{
    SetTimeOffset(0);
    FakeHost host;
    host.assignment = c.assignment;
    host.useSecond = c.useSecond;
    host.filter = c.filter;
    host.korr = c.korr;
    host.peakSamples = c.peakSamples;
    host.leqSamples = c.leqSamples;
    host.leqKSamples = c.leqKSamples;
    host.saveInterval = c.saveInterval;
    host.limit = {85.0, 90.0, 125.0};
    host.warn = {80.0, 85.0, 120.0};
    Engine e(host);
    const TDateTime start = EncodeDateTime(2024, 5, 1, 12, 0, c.startSecond);
    const qint64 startMs = Ms(start);
    // Times as milliseconds after the set-up; -1 for a time that was never set.
    const auto rel = [startMs](TDateTime t) -> qint64 { return t > 0.0 ? Ms(t) - startMs : -1; };
    e.Setup(start);
    EXPECT_TRUE(e.calcer->ValidSetup());

    Outcome run;
    const std::vector<double>& in1 = Input(1);
    const std::vector<double>& in2 = Input(2);
    const qint32 total = static_cast<qint32>(in1.size());
    size_t seenRecords = 0;
    qint32 seenBlocks = 0;
    for (qint32 pos = 0; pos < total; pos += kTurnSamples) {
        if (c.korrFromSecond >= 0 && pos == c.korrFromSecond * kRate)
            e.calcer->StartGetKorr();
        const bool last = pos + kTurnSamples >= total;
        if (last)
            e.calcer->StopIt();
        e.rings->Write(in1.data() + pos, in2.data() + pos, kTurnSamples);
        e.now = MsToTDateTime(startMs + static_cast<qint64>(pos + kTurnSamples) * 1000 / kRate);
        e.calcer->turn(e.now);
        const EngineValues v = e.Values();
        while (seenRecords < e.layer.added.size()) {
            const TSaveIT6& r = e.layer.added[seenRecords++];
            run.records.push_back({r.id,
                                   rel(r.TimeStamp),
                                   {PeakDb(r.Peak, c.peakSamples, c.korr[2]), EnergyDb(r.LeqK), EnergyDb(r.leq),
                                    EnergyDb(v.leqK2Energy), AmplitudeDb(v.rmsSlow2), AmplitudeDb(v.rmsFastP)}});
        }
        // A block ends with a turn (and the stop closes the running one).
        if (e.calcer->BlockCount() != seenBlocks || (last && e.calcer->IsLeqBlock())) {
            seenBlocks = e.calcer->BlockCount();
            const TBlockDaten7& b = v.lastBlock;
            run.blocks.push_back({b.id, b.valDif, rel(b.ende), rel(b.PeakHighTime), rel(b.LeqHighTime),
                                  rel(b.LeqKHighTime),
                                  {PeakDb(b.dBCMax, c.peakSamples, c.korr[2]), EnergyDb(b.leqK), EnergyDb(b.leq)}});
        }
    }
    const EngineValues v = e.Values();
    EndRef& end = run.end;
    end.maxTimes = {rel(v.maxLeqTime), rel(v.maxLeqKTime), rel(v.maxPeakSumTime)};
    double ka = 0, kc = 0, kz = 0, kva = 0, kvc = 0, kvz = 0;
    e.calcer->GetKorrVal(ka, kc, kz);
    e.calcer->GetKorrVgl(kva, kvc, kvz);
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

const Config kConfigs[] = {
    // One input, a one-minute grid, Leq A, short Leq C, peak unweighted.
    {"OneInputGridACZ", 1, false, {1, 2, 4}, {120.0, 117.5, 130.0}, 2, 480, 40, 2, 30, -1,
     kRecordsOneInputGridACZ, std::size(kRecordsOneInputGridACZ), kBlocksOneInputGridACZ,
     std::size(kBlocksOneInputGridACZ), &kEndOneInputGridACZ},
    // Two inputs, a moving window, Leq C, short Leq and peak A, the correction sums.
    {"TwoInputsMovingCAA", 3, false, {2, 1, 1}, {110.0, 110.0, 125.0}, 1680, -240, 16, 2, 0, 5,
     kRecordsTwoInputsMovingCAA, std::size(kRecordsTwoInputsMovingCAA), nullptr, 0, &kEndTwoInputsMovingCAA},
    // Two inputs, Leq and short Leq on one stream at one full-scale level (as the
    // default regulation measures), peak C.
    {"TwoInputsGridSharedAAC", 3, false, {1, 1, 2}, {100.0, 100.0, 128.0}, 6000, 480, 80, 3, 15, -1,
     kRecordsTwoInputsGridSharedAAC, std::size(kRecordsTwoInputsGridSharedAAC), kBlocksTwoInputsGridSharedAAC,
     std::size(kBlocksTwoInputsGridSharedAAC), &kEndTwoInputsGridSharedAAC},
    // Input 2 measured alone, everything unweighted at one level, whole-measurement Leq.
    {"SecondInputAloneZZZ", 3, true, {4, 4, 4}, {94.0, 94.0, 94.0}, 48000, -2, 8, 4, 0, 20,
     kRecordsSecondInputAloneZZZ, std::size(kRecordsSecondInputAloneZZZ), nullptr, 0, &kEndSecondInputAloneZZZ},
    // Two inputs, Leq unweighted, short Leq C, peak A.
    {"TwoInputsMovingZCA", 3, false, {4, 2, 1}, {105.0, 100.0, 120.0}, 2, -80, 24, 5, 0, -1,
     kRecordsTwoInputsMovingZCA, std::size(kRecordsTwoInputsMovingZCA), nullptr, 0, &kEndTwoInputsMovingZCA},
};

std::string Num(double v)
{
    if (v == kNone)
        return "kNone";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

void Dump(const Config& c, const Outcome& r)
{
    std::printf("inline constexpr RecordRef kRecords%s[] = {\n", c.name);
    for (const RecordRef& x : r.records) {
        std::printf("    {%d, %lld, {", x.id, static_cast<long long>(x.ms));
        for (size_t k = 0; k < x.v.size(); ++k)
            std::printf("%s%s", k ? ", " : "", Num(x.v[k]).c_str());
        std::printf("}},\n");
    }
    std::printf("};\n");
    if (!r.blocks.empty()) {
        std::printf("inline constexpr BlockRef kBlocks%s[] = {\n", c.name);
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
    std::printf("inline constexpr EndRef kEnd%s = {{%lld, %lld, %lld}, {\n", c.name,
                static_cast<long long>(r.end.maxTimes[0]), static_cast<long long>(r.end.maxTimes[1]),
                static_cast<long long>(r.end.maxTimes[2]));
    for (size_t k = 0; k < r.end.v.size(); ++k)
        std::printf("    %s,\n", Num(r.end.v[k]).c_str());
    std::printf("}};\n\n");
}

void ExpectDb(double actual, double expected, const char* what)
{
    if (expected == kNone)
        EXPECT_EQ(actual, kNone) << what;
    else
        EXPECT_NEAR(actual, expected, 1e-9) << what;
}

class EngineExactness : public testing::TestWithParam<Config> {};

TEST_P(EngineExactness, EveryRecordBlockAndMaximumKeepsItsLevel)
{
    const Config& c = GetParam();
    const Outcome run = RunConfig(c);
    if (std::getenv("ORBALEN_ENGINE_REFERENCE_DUMP")) {
        Dump(c, run);
        return;
    }
    static constexpr const char* kRecordFields[6] = {"Peak", "LeqK", "leq", "leqK2", "rmsSlow2", "rmsFastP"};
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
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(run.end.maxTimes[k], c.end->maxTimes[k]) << "time of maximum " << k;
    for (size_t k = 0; k < 17; ++k)
        ExpectDb(run.end.v[k], c.end->v[k], kEndFields[k]);
}

INSTANTIATE_TEST_SUITE_P(FixedSignal, EngineExactness, testing::ValuesIn(kConfigs),
                         [](const testing::TestParamInfo<Config>& info) { return std::string(info.param.name); });

} // namespace
