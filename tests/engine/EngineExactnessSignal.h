#pragma once

// The fixed 60-s signal of the engine's exactness tests and the engine set-ups they
// run it through.

#include "EngineFixture.h"

#include <QtGlobal>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace exactness {

inline constexpr qint32 kRate = 48000;
inline constexpr qint32 kSeconds = 60;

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
inline std::vector<double> Signal(int input)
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

inline const std::vector<double>& Input(int input)
{
    static const std::vector<double> in1 = Signal(1);
    static const std::vector<double> in2 = Signal(2);
    return input == 1 ? in1 : in2;
}

// One engine set-up of the exactness tests.
struct Setup {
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
};

inline constexpr Setup kSetups[] = {
    // One input, a one-minute grid, Leq A, short Leq C, peak unweighted.
    {"OneInputGridACZ", 1, false, {1, 2, 4}, {120.0, 117.5, 130.0}, 2, 480, 40, 2, 30, -1},
    // Two inputs, a moving window, Leq C, short Leq and peak A, the correction sums.
    {"TwoInputsMovingCAA", 3, false, {2, 1, 1}, {110.0, 110.0, 125.0}, 1680, -240, 16, 2, 0, 5},
    // Two inputs, Leq and short Leq on one stream at one full-scale level (as the
    // default regulation measures), peak C.
    {"TwoInputsGridSharedAAC", 3, false, {1, 1, 2}, {100.0, 100.0, 128.0}, 6000, 480, 80, 3, 15, -1},
    // Input 2 measured alone, everything unweighted at one level, whole-measurement Leq.
    {"SecondInputAloneZZZ", 3, true, {4, 4, 4}, {94.0, 94.0, 94.0}, 48000, -2, 8, 4, 0, 20},
    // Two inputs, Leq unweighted, short Leq C, peak A.
    {"TwoInputsMovingZCA", 3, false, {4, 2, 1}, {105.0, 100.0, 120.0}, 2, -80, 24, 5, 0, -1},
};

inline void ApplySetup(enginetest::FakeHost& host, const Setup& c)
{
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
}

} // namespace exactness
