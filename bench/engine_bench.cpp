// Cost of the weighting filters and of whole engine turns. The real-time factor
// ("rtf") is seconds of audio per second of CPU. At the end it prints the cost of
// an engine turn against the bare arithmetic of its filters (BM_Reference), for
// one and for two inputs, from the fastest repetition of each; measure on one
// pinned core (taskset -c N) with --benchmark_repetitions.

#include "engine/EngineValues.h"
#include "engine/ICalcerHost.h"
#include "engine/LevelEnergy.h"
#include "engine/SampleRings.h"
#include "engine/TCalcer.h"
#include "engine/TBiQuad.h"
#include "engine/TdBFilter.h"
#include "foundation/DateTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <random>
#include <vector>

namespace {

constexpr int kTurnSamples = 1200; // 25 ms at 48000 samples/s
constexpr double kRate = 48000.0;

// Gaussian samples with mean 0 and standard deviation 0.2. A fixed seed gives the same block on
// every run, so timings can be compared between runs. Equal seeds give equal blocks: BM_EnergyFast
// and BM_EnergyReference both use 6, and BM_Turn, BM_RingWrite and BM_Reference all use 7 and 8.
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
    // kIsRate divides the counter by the measured time, which gives seconds of audio per second of
    // CPU. For example, 1000 iterations of 1200 samples are 1,200,000 samples, or 25 s of audio;
    // if they took 0.05 s, rtf is 500.
    state.counters["rtf"] = benchmark::Counter(static_cast<double>(samples) / kRate, benchmark::Counter::kIsRate);
}

void BM_FilterInput1AC(benchmark::State& state)
{
    const std::vector<double> in = Noise(kTurnSamples, 1);
    std::vector<double> a(kTurnSamples), c(kTurnSamples);
    TdBFilter f;
    for (auto _ : state) {
        // Restoring a from in before each call starts every iteration on the same noise, not on
        // the previous iteration's output. The copy is inside the timed loop, so its cost is part
        // of the result.
        a = in;
        f.DoACFilterNew(a.data(), c.data(), kTurnSamples);
        // Marking the buffers keeps the compiler from dropping filter work whose results are never
        // read.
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

// Both input-2 filters in the one pass the engine runs them in.
void BM_FilterInput2AC(benchmark::State& state)
{
    const std::vector<double> in = Noise(kTurnSamples, 3);
    std::vector<double> a(kTurnSamples), c(kTurnSamples);
    TdBFilter f;
    for (auto _ : state) {
        // This form reads from the const input and writes to separate outputs, so no copy is
        // needed before each call.
        f.DoACFilterDouble(in.data(), a.data(), c.data(), kTurnSamples);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(c.data());
    }
    SetRate(state, state.iterations() * kTurnSamples);
}
BENCHMARK(BM_FilterInput2AC);

// All filters of a two-input turn: the bare weighting cost beside the full turn.
void BM_FiltersTwoInputs(benchmark::State& state)
{
    const std::vector<double> in1 = Noise(kTurnSamples, 4), in2 = Noise(kTurnSamples, 5);
    std::vector<double> a1(kTurnSamples), c1(kTurnSamples), a2(kTurnSamples), c2(kTurnSamples);
    TdBFilter f1, f2;
    for (auto _ : state) {
        // f1 and f2 are separate objects, so each input keeps its own filter state. Input 1 takes
        // the New variant and input 2 the Double variant, as in the single-input benchmarks above.
        f1.DoACFilterNew(in1.data(), a1.data(), c1.data(), kTurnSamples);
        f2.DoACFilterDouble(in2.data(), a2.data(), c2.data(), kTurnSamples);
        benchmark::DoNotOptimize(a1.data());
        benchmark::DoNotOptimize(c2.data());
    }
    SetRate(state, state.iterations() * kTurnSamples);
}
BENCHMARK(BM_FiltersTwoInputs);

void BM_EnergyFast(benchmark::State& state)
{
    const std::vector<double> in = Noise(kTurnSamples, 6);
    // The converter is built once, outside the loop. The reference benchmark passes the same 94.0
    // per call and uses the same seed, so the two differ only in how each square is turned into
    // energy.
    const SquareToEnergy e(94.0);
    for (auto _ : state) {
        // The sum is reset every iteration and handed to DoNotOptimize, which keeps every
        // per-sample conversion alive.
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

// Gives the engine fixed answers to its host queries. Only assignment changes, and BM_Turn sets it
// from its "inputs" argument, 3 or 1.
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

// Used as the UTC-to-local conversion, so the engine sees local times equal to the times it is
// given.
TDateTime Identity(TDateTime t) { return t; }

// One whole turn (25 ms of samples) of the engine. The samples are written into the
// rings inside the timed loop, as the audio input writes them between turns (the
// engine reads all that is there); BM_RingWrite is that share.
void BM_Turn(benchmark::State& state)
{
    BenchHost host;
    host.assignment = static_cast<qint32>(state.range(0));
    // The energy path is a global setting. It is set back to Auto after the loop so that later
    // benchmarks do not inherit Scalar.
    SetEnergyPath(state.range(1) ? EnergyPath::Auto : EnergyPath::Scalar);
    auto rings = std::make_unique<SampleRings>();
    // rings and values are declared before calcer, so both outlive it.
    EngineValues values;
    TCalcer calcer(*rings, values);
    calcer.SetHost(&host);
    calcer.SetUtcToLocal(&Identity);
    TDateTime now = EncodeDateTime(2024, 1, 1, 12, 0, 0);
    qint64 sinceBootMs = 0;
    // A reset and one untimed turn come before the loop, so the first timed turn is not the first
    // turn of the calculation.
    calcer.ResetCalculation(0);
    calcer.turn(now, sinceBootMs);
    // 48000 samples are one second at kRate, or 40 turns. pos steps 0, 1200, ..., 46800, then
    // 48000 % 48000 wraps it to 0. Since 48000 is a multiple of 1200, a write never reads past the
    // end.
    const std::vector<double> in1 = Noise(48000, 7), in2 = Noise(48000, 8);
    size_t pos = 0;
    for (auto _ : state) {
        rings->Write(in1.data() + pos, in2.data() + pos, kTurnSamples);
        pos = (pos + kTurnSamples) % in1.size();
        // Both clocks advance by 25 ms, the length of 1200 samples at 48000 samples/s, so the
        // engine's times keep pace with the samples written.
        now += 25.0 / kMsPerDay;
        sinceBootMs += 25;
        calcer.turn(now, sinceBootMs);
    }
    SetEnergyPath(EnergyPath::Auto);
    SetRate(state, state.iterations() * kTurnSamples);
}
// avx2:1 takes the AVX2 energy block where the processor has it, avx2:0 the scalar one.
BENCHMARK(BM_Turn)->ArgNames({"inputs", "avx2"})->Args({3, 1})->Args({1, 1})->Args({3, 0})->Args({1, 0});

void BM_RingWrite(benchmark::State& state)
{
    auto rings = std::make_unique<SampleRings>();
    const std::vector<double> in1 = Noise(48000, 7), in2 = Noise(48000, 8);
    size_t pos = 0;
    for (auto _ : state) {
        // Uses the same seeds and stepping as BM_Turn, so this cost is the ring-write share of
        // each turn.
        rings->Write(in1.data() + pos, in2.data() + pos, kTurnSamples);
        pos = (pos + kTurnSamples) % in1.size();
    }
    SetRate(state, state.iterations() * kTurnSamples);
}
BENCHMARK(BM_RingWrite);

// The bare arithmetic a turn cannot do without: the weighting filters of the
// engine over the same block, written as one plain loop per input with the state
// in locals, in the filters' own order of operations, and the squares of every
// weighted and unweighted sample summed.
struct ReferenceInput1 {
    // Each section holds its coefficients and two input and two output history values. Run copies
    // them to locals and writes them back, so the state carries from one block to the next.
    TParamFull s1 = TBiQuad::InitAFilter(1);
    TParamFull s2 = TBiQuad::InitAFilter(2);
    TParamFull s3 = TBiQuad::InitAFilter(3);
    double sumA = 0.0, sumC = 0.0, sumZ = 0.0;

    static double Section(TParamFull& f, double x)
    {
        const TParam& p = f.params;
        // Direct form: y = a0·x + a1·x[n-1] + a2·x[n-2] − b1·y[n-1] − b2·y[n-2]. The history is
        // then shifted one sample.
        const double y = p.a2 * f.da2 + p.a1 * f.da1 + p.a0 * x - f.db1 * p.b1 - f.db2 * p.b2;
        f.da2 = f.da1;
        f.da1 = x;
        f.db2 = f.db1;
        f.db1 = y;
        return y;
    }

    void Run(const double* in, int n)
    {
        TParamFull f1 = s1, f2 = s2, f3 = s3;
        // The sums continue from earlier blocks, so the total covers all blocks run so far.
        double a2 = sumA, c2 = sumC, z2 = sumZ;
        for (int i = 0; i < n; ++i) {
            const double x = in[i];
            // Sections 1 and 3 give the C-weighted value, and section 2 applied to that gives the
            // A-weighted one. The A path therefore builds on the C path.
            const double c = Section(f3, Section(f1, x));
            const double a = Section(f2, c);
            // Only the C output takes kCGain before it is squared; z sums the unweighted input.
            const double cOut = TdBFilter::kCGain * c;
            a2 += a * a;
            c2 += cOut * cOut;
            z2 += x * x;
        }
        s1 = f1;
        s2 = f2;
        s3 = f3;
        sumA = a2;
        sumC = c2;
        sumZ = z2;
    }
};

// Two independent filters over the same input, both with their state kept in members across
// blocks. One is a single recursion on ten past inputs and six past outputs, which gives the A
// value. The other is two chained second-order stages (w, then u), which give the C value.
struct ReferenceInput2 {
    static constexpr double B0 = 0.01147155239724, B1 = -0.0248548824653166, B2 = 0.0323052801494283;
    static constexpr double B3 = -0.0555571372813964, B4 = 0.233784933167266, B5 = 0.392882400411297;
    static constexpr double B6 = -0.633249911806281, B7 = -0.479494344932334, B8 = 0.322061493940389;
    static constexpr double B9 = 0.197659563091056, B10 = 0.00299879461389451;
    static constexpr double A1 = 0.925699454182466, A2 = 0.992471193943543, A3 = -0.837650096562845;
    static constexpr double A4 = -0.22307303912603, A5 = 0.158404327757755, A6 = -0.0184103295763937;
    static constexpr double K1 = 0.998040349847309, K2 = -1.99608069969462, K3 = 0.996080699694618;
    static constexpr double K4 = 0.366025407949341, K5 = 0.732050815898682, K6 = -0.267949184101318;
    // Input history x[n-1] ... x[n-10] and output history y[n-1] ... y[n-6].
    double x1 = 0, x2 = 0, x3 = 0, x4 = 0, x5 = 0, x6 = 0, x7 = 0, x8 = 0, x9 = 0, x10 = 0;
    double y1 = 0, y2 = 0, y3 = 0, y4 = 0, y5 = 0, y6 = 0;
    double w1 = 0.0, w2 = 0.0, u1 = 0.0, u2 = 0.0;
    const double aCon = std::pow(10.0, 0.0625);
    const double cCon = std::pow(10.0, 0.0095);
    double sumA = 0.0, sumC = 0.0, sumZ = 0.0;

    void Run(const double* in, int n)
    {
        double a2 = sumA, c2 = sumC, z2 = sumZ;
        for (int i = 0; i < n; ++i) {
            const double x = in[i];
            double y = B0 * x + B1 * x1 + B2 * x2 + B3 * x3 + B4 * x4 + B5 * x5 + B6 * x6 + B7 * x7 + B8 * x8
                + B9 * x9 + B10 * x10;
            // The feedback terms are added here, not subtracted as in ReferenceInput1::Section.
            y = y + A6 * y6 + A5 * y5 + A4 * y4 + A3 * y3 + A2 * y2 + A1 * y1;
            x10 = x9, x9 = x8, x8 = x7, x7 = x6, x6 = x5, x5 = x4, x4 = x3, x3 = x2, x2 = x1, x1 = x;
            // Outputs with magnitude at most 1e-20 enter the history as exact zero, so tiny values
            // do not linger in the recursion.
            y6 = y5, y5 = y4, y4 = y3, y3 = y2, y2 = y1, y1 = std::fabs(y) <= 1e-20 ? 0.0 : y;
            const double a = aCon * y;

            const double t = K2 * w1 + K3 * w2;
            const double w = K1 * x - t;
            const double h = (K1 * x - 2.0 * w1 + w2) - t;
            w2 = w1;
            w1 = w;
            const double g = K4 * h;
            const double p = K5 * u1 + K6 * u2;
            const double s = 2.0 * u1 + g + u2;
            // u2 takes the old u1 before u1 is overwritten. The snap to zero applies to the value
            // moving into u2, not to u1 itself.
            u2 = std::fabs(u1) > 1e-20 ? u1 : 0.0;
            u1 = g - p;
            const double c = cCon * (s - p);

            a2 += a * a;
            c2 += c * c;
            z2 += x * x;
        }
        sumA = a2;
        sumC = c2;
        sumZ = z2;
    }
};

void BM_Reference(benchmark::State& state)
{
    // 3 runs both inputs and 1 runs input 1 alone, matching the "inputs" argument of BM_Turn, so
    // PrintRatios can pair the runs by that value.
    const bool two = state.range(0) == 3;
    const std::vector<double> in1 = Noise(48000, 7), in2 = Noise(48000, 8);
    ReferenceInput1 r1;
    ReferenceInput2 r2;
    size_t pos = 0;
    for (auto _ : state) {
        r1.Run(in1.data() + pos, kTurnSamples);
        if (two)
            r2.Run(in2.data() + pos, kTurnSamples);
        pos = (pos + kTurnSamples) % in1.size();
    }
    // Checked once after the loop. The sums are members carried across every Run call, so all the
    // loop's work feeds this one value.
    benchmark::DoNotOptimize(r1.sumA + r1.sumC + r1.sumZ + r2.sumA + r2.sumC + r2.sumZ);
    SetRate(state, state.iterations() * kTurnSamples);
}
BENCHMARK(BM_Reference)->ArgName("inputs")->Arg(3)->Arg(1);

// Passes every result to the console and keeps the CPU time per turn of each run,
// for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // For each run, keeps the CPU time per iteration under its run name. For iteration runs this
    // is the minimum over repetitions: for example, repetitions of 41.2, 40.8 and 41.5 µs keep
    // 40.8. The median aggregate is kept separately, and other aggregates such as mean and stddev
    // are skipped.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // The fastest repetition; the median when only aggregates are reported.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if ((r.run_type != Run::RT_Iteration && !median) || r.iterations == 0)
                continue;
            const double perTurn = r.GetAdjustedCPUTime();
            auto& best = (median ? median_ : fastest_)[r.run_name.str()];
            // A new map entry starts at 0.0, which counts as unset, so the first time is stored
            // and later ones keep the minimum.
            best = best > 0.0 ? std::min(best, perTurn) : perTurn;
        }
    }
    double PerTurn(const std::string& name) const
    {
        // fastest_ is searched before median_, so the fastest repetition wins when both exist. 0.0
        // means the name was never reported.
        for (const auto* m : {&fastest_, &median_}) {
            const auto it = m->find(name);
            if (it != m->end())
                return it->second;
        }
        return 0.0;
    }
    // Engine turn / reference.
    void PrintRatios() const
    {
        for (const char* avx2 : {"1", "0"}) {
            for (const char* inputs : {"3", "1"}) {
                // The names match those that ArgNames produces, such as "BM_Turn/inputs:3/avx2:1"
                // and "BM_Reference/inputs:3". A pair is skipped when either was not run, for
                // example when a filter excluded it.
                const double turn = PerTurn(std::string("BM_Turn/inputs:") + inputs + "/avx2:" + avx2);
                const double ref = PerTurn(std::string("BM_Reference/inputs:") + inputs);
                if (turn <= 0.0 || ref <= 0.0)
                    continue;
                // Neither benchmark sets a time unit, so times are in nanoseconds and /1000 gives
                // µs. The label says AVX2 only if avx2:1 was asked for and the processor has it.
                std::printf("engine turn / reference, %s, %s: %.2f (turn %.2f us, reference %.2f us)\n",
                            inputs[0] == '3' ? "two inputs" : "one input",
                            avx2[0] == '1' && Avx2EnergyAvailable() ? "AVX2 energies" : "scalar energies",
                            turn / ref, turn / 1000.0, ref / 1000.0);
            }
        }
    }

private:
    // Both maps are keyed by run name: fastest_ holds the minimum over iteration runs, median_ the
    // median aggregate.
    std::map<std::string, double> fastest_, median_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Exits before any benchmark runs if a command-line argument is not recognised.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Called only after every benchmark has reported, so both maps are complete.
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
