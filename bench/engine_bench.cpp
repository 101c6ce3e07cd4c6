// Cost of the weighting filters and of whole engine turns. The real-time factor
// ("rtf") is seconds of audio per second of CPU.

#include "engine/EngineValues.h"
#include "engine/ICalcerHost.h"
#include "engine/LevelEnergy.h"
#include "engine/SampleRings.h"
#include "engine/TCalcer.h"
#include "engine/TdBFilter.h"
#include "foundation/DateTime.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kTurnSamples = 1200; // 25 ms at 48000 samples/s
constexpr double kRate = 48000.0;

std::vector<double> Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> d(0.0, 0.2);
    std::vector<double> v(n);
    for (double& x : v)
        x = d(gen);
    return v;
}

void SetRate(benchmark::State& state, int64_t samples)
{
    state.SetItemsProcessed(samples);
    state.counters["rtf"] = benchmark::Counter(static_cast<double>(samples) / kRate, benchmark::Counter::kIsRate);
}

void BM_FilterInput1AC(benchmark::State& state)
{
    const std::vector<double> in = Noise(kTurnSamples, 1);
    std::vector<double> a(kTurnSamples), c(kTurnSamples);
    TdBFilter f;
    for (auto _ : state) {
        a = in;
        f.DoACFilterNew(a.data(), c.data(), kTurnSamples);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(c.data());
    }
    SetRate(state, state.iterations() * kTurnSamples);
}
BENCHMARK(BM_FilterInput1AC);

void BM_FilterInput2A(benchmark::State& state)
{
    const std::vector<double> in = Noise(kTurnSamples, 2);
    std::vector<double> a(kTurnSamples);
    TdBFilter f;
    for (auto _ : state) {
        a = in;
        f.DoAFilterDouble(a.data(), kTurnSamples);
        benchmark::DoNotOptimize(a.data());
    }
    SetRate(state, state.iterations() * kTurnSamples);
}
BENCHMARK(BM_FilterInput2A);

void BM_FilterInput2C(benchmark::State& state)
{
    const std::vector<double> in = Noise(kTurnSamples, 3);
    std::vector<double> c(kTurnSamples);
    TdBFilter f;
    for (auto _ : state) {
        c = in;
        f.DoCFilterDouble(c.data(), kTurnSamples);
        benchmark::DoNotOptimize(c.data());
    }
    SetRate(state, state.iterations() * kTurnSamples);
}
BENCHMARK(BM_FilterInput2C);

// All filters of a two-input turn: the bare weighting cost beside the full turn.
void BM_FiltersTwoInputs(benchmark::State& state)
{
    const std::vector<double> in1 = Noise(kTurnSamples, 4), in2 = Noise(kTurnSamples, 5);
    std::vector<double> a1(kTurnSamples), c1(kTurnSamples), a2(kTurnSamples), c2(kTurnSamples);
    TdBFilter f1, f2;
    for (auto _ : state) {
        a1 = in1;
        a2 = in2;
        c2 = in2;
        f1.DoACFilterNew(a1.data(), c1.data(), kTurnSamples);
        f2.DoAFilterDouble(a2.data(), kTurnSamples);
        f2.DoCFilterDouble(c2.data(), kTurnSamples);
        benchmark::DoNotOptimize(a1.data());
        benchmark::DoNotOptimize(c2.data());
    }
    SetRate(state, state.iterations() * kTurnSamples);
}
BENCHMARK(BM_FiltersTwoInputs);

void BM_EnergyFast(benchmark::State& state)
{
    const std::vector<double> in = Noise(kTurnSamples, 6);
    const SquareToEnergy e(94.0);
    for (auto _ : state) {
        double sum = 0.0;
        for (double x : in)
            sum += e(x * x);
        benchmark::DoNotOptimize(sum);
    }
    SetRate(state, state.iterations() * kTurnSamples);
}
BENCHMARK(BM_EnergyFast);

void BM_EnergyReference(benchmark::State& state)
{
    const std::vector<double> in = Noise(kTurnSamples, 6);
    for (auto _ : state) {
        double sum = 0.0;
        for (double x : in)
            sum += EnergyOfSquareReference(x * x, 94.0);
        benchmark::DoNotOptimize(sum);
    }
    SetRate(state, state.iterations() * kTurnSamples);
}
BENCHMARK(BM_EnergyReference);

struct BenchHost : ICalcerHost {
    qint32 assignment = 3;
    bool UseSecondIn() const override { return false; }
    double GetKorr(int) const override { return 120.0; }
    qint32 GetPeakSamples() const override { return 2; }
    qint32 GetFilter(int m) const override { return m == 2 ? 2 : 1; }
    qint32 GetLeqSamples() const override { return -14400; }
    qint32 GetSamplesLeqKurz() const override { return 120; }
    double GetLimitCorrected(int) const override { return 99.0; }
    double GetWarnCorrected(int) const override { return 96.0; }
    qint32 GetSaveIntervalSec() const override { return 10; }
    qint32 GetMessDauerMin() const override { return 0; }
    qint32 InputAssignment() const override { return assignment; }
};

TDateTime Identity(TDateTime t) { return t; }

// One whole turn (25 ms of samples) of the engine, written into the rings first.
void BM_Turn(benchmark::State& state)
{
    BenchHost host;
    host.assignment = static_cast<qint32>(state.range(0));
    auto rings = std::make_unique<SampleRings>();
    EngineValues values;
    TCalcer calcer(*rings, values);
    calcer.SetHost(&host);
    calcer.SetUtcToLocal(&Identity);
    TDateTime now = EncodeDateTime(2024, 1, 1, 12, 0, 0);
    calcer.ResetCalculation(0);
    calcer.turn(now);
    const std::vector<double> in1 = Noise(48000, 7), in2 = Noise(48000, 8);
    size_t pos = 0;
    for (auto _ : state) {
        rings->Write(in1.data() + pos, in2.data() + pos, kTurnSamples);
        pos = (pos + kTurnSamples) % in1.size();
        now += 25.0 / kMsPerDay;
        calcer.turn(now);
    }
    SetRate(state, state.iterations() * kTurnSamples);
}
BENCHMARK(BM_Turn)->Arg(3)->ArgName("inputs3")->Arg(1);

} // namespace

BENCHMARK_MAIN();
