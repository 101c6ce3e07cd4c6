/*
 * Tests the A and C weighting filters of TdBFilter and the biquad helpers of TBiQuad by feeding
 * generated sines and noise at 48 kHz and measuring the output. Sine levels are read by
 * correlating at one frequency after a one-second settle, so the start-up transient stays out of
 * the measurement. The tests also check that filter state carries across calls, so that any split
 * into blocks gives bit-identical output. Further checks cover silence, what clearFilter keeps,
 * the low-pass design and circular block filtering.
 */
#include "engine/TBiQuad.h"
#include "engine/TdBFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Generators and AmplitudeAt share this rate and the absolute sample index, so their phases line
// up.
constexpr double kFs = 48000.0;

// The sine starts at phase zero on sample 0.
std::vector<double> TdBFilterSine(double hz, double amplitude, int n)
{
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kFs);
    return v;
}

// Amplitude of the component at hz over a stretch holding whole periods.
double AmplitudeAt(const std::vector<double>& v, size_t from, double hz)
{
    // Correlating with both cos and sin and taking hypot removes the phase. Over whole periods the
    // sum of sin² is n/2, hence 2/n: a unit 1 kHz sine over 96000 samples gives im = 48000 and an
    // amplitude of 1.
    double re = 0.0, im = 0.0;
    const size_t n = v.size() - from;
    for (size_t i = from; i < v.size(); ++i) {
        const double ph = 2.0 * std::numbers::pi * hz * i / kFs;
        re += v[i] * std::cos(ph);
        im += v[i] * std::sin(ph);
    }
    return 2.0 * std::hypot(re, im) / n;
}

double Db(double ratio) { return 20.0 * std::log10(ratio); }

// A fixed seed makes every run see the same uniform values in [-1, 1).
std::vector<double> Noise(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v)
        x = d(gen);
    return v;
}

// Splits n into blocks of pseudo-random sizes from 0 to 700.
std::vector<int> Blocks(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> d(0, 700);
    std::vector<int> sizes;
    int left = n;
    // Zero-size blocks may occur and test empty calls. The last block is clipped to what is left,
    // so the sizes sum to n.
    while (left > 0) {
        const int s = std::min(left, d(gen));
        sizes.push_back(s);
        left -= s;
    }
    return sizes;
}

} // namespace

TEST(TdBFilter, InputOneChainMatchesReferenceTable)
{
    struct Point {
        double hz, a, c;
    };
    const Point table[] = {
        {16, -56.42, -8.43}, {31.5, -39.53, -3.03}, {63, -26.22, -0.82}, {125, -16.19, -0.17},
        {250, -8.67, 0.00},  {500, -3.25, 0.03},    {1000, 0.00, 0.00},  {2000, 1.21, -0.17},
        {4000, 0.98, -0.82}, {8000, -1.08, -2.99},  {16000, -6.73, -8.66},
    };
    for (const Point& p : table) {
        SCOPED_TRACE(p.hz);
        // One second to settle, then two seconds (whole periods of every frequency).
        const int settle = 48000;
        // The two measured seconds hold whole periods of every table frequency; for example 31.5
        // Hz gives 63 cycles. Without whole periods the amplitude would leak.
        std::vector<double> a = TdBFilterSine(p.hz, 1.0, settle + 96000);
        std::vector<double> c(a.size());
        TdBFilter f;
        // The A output replaces a in place and the C output goes to c; both are checked against
        // the table within 0.005 dB.
        f.DoACFilterNew(a.data(), c.data(), static_cast<qint32>(a.size()));
        EXPECT_NEAR(Db(AmplitudeAt(a, settle, p.hz)), p.a, 0.005);
        EXPECT_NEAR(Db(AmplitudeAt(c, settle, p.hz)), p.c, 0.005);
    }
}

TEST(TdBFilter, InputOneAtOneKilohertz)
{
    std::vector<double> a = TdBFilterSine(1000, 1.0, 48000 + 96000);
    std::vector<double> c(a.size());
    TdBFilter f;
    f.DoACFilterNew(a.data(), c.data(), static_cast<qint32>(a.size()));
    // At 1 kHz this chain's A output sits slightly above unity while C is at unity, within 5e-5.
    EXPECT_NEAR(AmplitudeAt(a, 48000, 1000), 1.0005, 0.00005);
    EXPECT_NEAR(AmplitudeAt(c, 48000, 1000), 1.0000, 0.00005);
}

TEST(TdBFilter, InputTwoFiltersAtReferencePoints)
{
    // The A filter is +0.13 dB at 1 kHz; the C filter +0.13 dB there and -9.81 dB at 16 kHz.
    {
        std::vector<double> a = TdBFilterSine(1000, 1.0, 144000);
        std::vector<double> c = a;
        TdBFilter f;
        f.DoAFilterDouble(a.data(), static_cast<qint32>(a.size()));
        f.DoCFilterDouble(c.data(), static_cast<qint32>(c.size()));
        EXPECT_NEAR(Db(AmplitudeAt(a, 48000, 1000)), 0.13, 0.01);
        EXPECT_NEAR(Db(AmplitudeAt(c, 48000, 1000)), 0.13, 0.01);
    }
    {
        std::vector<double> c = TdBFilterSine(16000, 1.0, 144000);
        TdBFilter f;
        f.DoCFilterDouble(c.data(), static_cast<qint32>(c.size()));
        EXPECT_NEAR(Db(AmplitudeAt(c, 48000, 16000)), -9.81, 0.01);
    }
    {
        std::vector<double> a = TdBFilterSine(31.5, 1.0, 144000);
        TdBFilter f;
        f.DoAFilterDouble(a.data(), static_cast<qint32>(a.size()));
        // The expected level is the table value at 31.5 Hz shifted by 0.52 dB, with a looser
        // tolerance of 0.02 dB.
        EXPECT_NEAR(Db(AmplitudeAt(a, 48000, 31.5)), -39.53 + 0.52, 0.02);
    }
}

TEST(TdBFilter, AnySplitIntoBlocksGivesTheSameOutput)
{
    const int n = 20000;
    const std::vector<double> in = Noise(n, 7);
    TdBFilter whole;
    // c2 starts as the input because DoCFilterDouble works in place, like DoAFilterDouble on a2.
    std::vector<double> a = in, c(n), a2 = in, c2 = in;
    whole.DoACFilterNew(a.data(), c.data(), n);
    whole.DoAFilterDouble(a2.data(), n);
    whole.DoCFilterDouble(c2.data(), n);

    // Exact equality over three different splits requires all filter state to be carried between
    // calls, with no rounding that depends on the block size.
    for (unsigned seed : {1u, 2u, 3u}) {
        TdBFilter split;
        std::vector<double> sa = in, sc(n), sa2 = in, sc2 = in;
        int pos = 0;
        for (int size : Blocks(n, seed)) {
            split.DoACFilterNew(sa.data() + pos, sc.data() + pos, size);
            split.DoAFilterDouble(sa2.data() + pos, size);
            split.DoCFilterDouble(sc2.data() + pos, size);
            pos += size;
        }
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(sa[i], a[i]) << i;
            ASSERT_EQ(sc[i], c[i]) << i;
            ASSERT_EQ(sa2[i], a2[i]) << i;
            ASSERT_EQ(sc2[i], c2[i]) << i;
        }
    }
}

TEST(TdBFilter, AOutputIsTheSameWithoutCOutput)
{
    const std::vector<double> in = Noise(5000, 3);
    TdBFilter f1, f2;
    std::vector<double> a1 = in, c1(in.size()), a2 = in;
    f1.DoACFilterNew(a1.data(), c1.data(), 5000);
    // A null C pointer is accepted, and the A output must not depend on whether C is computed.
    f2.DoACFilterNew(a2.data(), nullptr, 5000);
    EXPECT_EQ(a1, a2);
}

TEST(TdBFilter, SilenceStaysSilent)
{
    TdBFilter f;
    // c starts at 1.0 so that the checks prove the C output is actually overwritten with zeros.
    std::vector<double> a(3000, 0.0), c(3000, 1.0), a2(3000, 0.0), c2(3000, 0.0);
    f.DoACFilterNew(a.data(), c.data(), 3000);
    f.DoAFilterDouble(a2.data(), 3000);
    f.DoCFilterDouble(c2.data(), 3000);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(a[i], 0.0);
        ASSERT_EQ(c[i], 0.0);
        ASSERT_EQ(a2[i], 0.0);
        ASSERT_EQ(c2[i], 0.0);
    }
}

TEST(TdBFilter, InputTwoAFilterFlushesTinyOutputsOnlyInItsHistory)
{
    TdBFilter f;
    const double tiny = 1e-25;
    // A value below 1e-20 followed by zero: the expected second output has only the feed-forward
    // term of the first input, so the stored output was flushed to zero.
    std::vector<double> x = {tiny, 0.0};
    f.DoAFilterDouble(x.data(), 2);
    const double b0 = 0.01147155239724, b1 = -0.0248548824653166;
    // The first output is written although it is below 1e-20 ...
    EXPECT_EQ(x[0], f.aCon * (b0 * tiny));
    // ... but the next one sees no output history.
    EXPECT_EQ(x[1], f.aCon * (b0 * 0.0 + b1 * tiny));
    EXPECT_EQ(f.altRess[0], 0.0);
}

TEST(TdBFilter, ClearFilterResetsOnlyInputTwoState)
{
    TdBFilter f;
    std::vector<double> x = Noise(100, 5), y = x, z = x, c(100);
    f.DoACFilterNew(x.data(), c.data(), 100);
    f.DoAFilterDouble(y.data(), 100);
    f.DoCFilterDouble(z.data(), 100);
    // The coefficients survive clearFilter (db1 stays non-zero), while nals and cArray must all be
    // zero afterwards.
    const TParamFull before = f.aParam1;
    f.clearFilter();
    EXPECT_EQ(f.aParam1.db1, before.db1);
    EXPECT_NE(f.aParam1.db1, 0.0);
    for (double v : f.nals)
        EXPECT_EQ(v, 0.0);
    for (double v : f.cArray)
        EXPECT_EQ(v, 0.0);
}

TEST(TBiQuad, FixedSetsAndUnknownIds)
{
    // Id 1 yields a fixed coefficient set; ids 0 and 4 yield an all-zero set. A default TBiQuad
    // passes its input through unchanged.
    const TParamFull one = TBiQuad::InitAFilter(1);
    EXPECT_EQ(one.params.a0, 0.96525096525);
    EXPECT_EQ(one.params.b2, 0.34905752979);
    for (int id : {0, 4}) {
        const TParamFull f = TBiQuad::InitAFilter(id);
        EXPECT_EQ(f.params.a0, 0.0);
        EXPECT_EQ(f.db1, 0.0);
    }
    TBiQuad bq;
    EXPECT_EQ(bq.Process(0.123), 0.123);
    const TParam p = bq.SetArt(TBiQuad::FixedSet2);
    EXPECT_EQ(p.a1, -1.89393939393);
}

TEST(TBiQuad, LowPassDesign)
{
    TBiQuad bq;
    // Fc a quarter of the rate: K = 1; with Q = 1/sqrt(2) norm = 1 / (2 + sqrt(2)).
    const TParam p = bq.SetBiquad(TBiQuad::LowPass, 0.25, 1.0 / std::sqrt(2.0), 0.0);
    const double norm = 1.0 / (2.0 + std::sqrt(2.0));
    EXPECT_NEAR(p.a0, norm, 1e-15);
    EXPECT_NEAR(p.a1, 2 * norm, 1e-15);
    EXPECT_NEAR(p.a2, norm, 1e-15);
    // With K = 1 the term 2(K² − 1)·norm vanishes.
    EXPECT_NEAR(p.b1, 0.0, 1e-15);
    EXPECT_NEAR(p.b2, (2.0 - std::sqrt(2.0)) * norm, 1e-15);
    // Unity gain at DC.
    EXPECT_NEAR((p.a0 + p.a1 + p.a2) / (1 + p.b1 + p.b2), 1.0, 1e-12);
}

TEST(TBiQuad, CircularBlockFilterHasNoSeam)
{
    TBiQuad bq;
    const TParam p = bq.SetBiquad(TBiQuad::LowPass, 0.05, 0.7071, 0.0);
    // One period of a signal made of whole cycles, filtered circularly, equals the
    // settled output of the endless repetition.
    const int L = 960;
    std::vector<double> period(L);
    // With 3 and 40 cycles per period, repeating the period joins without a jump.
    for (int i = 0; i < L; ++i)
        period[i] = std::sin(2 * std::numbers::pi * 3 * i / L) + 0.5 * std::sin(2 * std::numbers::pi * 40 * i / L);
    std::vector<double> circ = period;
    // The vector overload filters the block circularly, as if it repeated endlessly.
    TBiQuad::DoBiQuad(circ, p);

    std::vector<double> endless;
    // By the twentieth repetition the transient has decayed below the 1e-9 tolerance, so that
    // repetition serves as the settled reference.
    for (int r = 0; r < 20; ++r)
        endless.insert(endless.end(), period.begin(), period.end());
    TParamFull f;
    f.params = p;
    TBiQuad::DoBiQuad(endless.data(), static_cast<qint32>(endless.size()), f);
    for (int i = 0; i < L; ++i)
        ASSERT_NEAR(circ[i], endless[19 * L + i], 1e-9) << i;

    // For a ten-sample block the test pins only the last sample and expects it to come out as
    // exactly 10.
    std::vector<double> tiny = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    TBiQuad::DoBiQuad(tiny, p);
    EXPECT_EQ(tiny[9], 10.0);
}
