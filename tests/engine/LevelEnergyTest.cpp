/*
 * Tests the conversion between squared samples, energy and decibels. It checks the dB factor and
 * its round trip, and the closed-form reference EnergyOfSquareReference. It checks the faster
 * SquareToEnergy functor against that reference over random and boundary inputs and at zero,
 * subnormal and infinite values. It also checks that WeightedEnergies gives identical bits on its
 * scalar and AVX2 paths. SetEnergyPath changes global state, so that test sets it back to Auto
 * after each pair of runs.
 */
#include "engine/LevelEnergy.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <cmath>
#include <random>
#include <vector>

TEST(LevelEnergy, FactorIsThreeDecibelsPerDoubling)
{
    // The constant is compared exactly. The test then checks that doubled energy is 3 dB more and
    // that DbToEnergy followed by EnergyToDb gives back the start value.
    EXPECT_DOUBLE_EQ(kDbFactor, 9.965784284662087);
    EXPECT_NEAR(EnergyToDb(2.0) - EnergyToDb(1.0), 3.0, 1e-12);
    EXPECT_NEAR(EnergyToDb(DbToEnergy(97.3)), 97.3, 1e-12);
}

TEST(LevelEnergy, SteadySignalLevelIsTenLogSquarePlusFullScale)
{
    // A steady square m at full scale k gives 10·log10(m)+k. For example, m=0.25 and k=94 give
    // about 87.98 dB.
    for (double m : {1.0, 0.25, 1e-6, 3.0})
        for (double k : {0.0, 94.0, 133.7})
            EXPECT_NEAR(EnergyToDb(EnergyOfSquareReference(m, k)), 10 * std::log10(m) + k, 1e-10);
}

TEST(LevelEnergy, FastEnergyStaysWithinOneNanoDecibelOfTheReference)
{
    // The fixed seed makes the 200000 random squares per full scale repeatable. Their exponents
    // run from 1e-300 up to 1e5.
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<double> logm(-300.0, 5.0);
    double worst = 0.0;
    for (double k : {0.0, 94.0, 120.25, -20.0}) {
        const SquareToEnergy e(k);
        for (int i = 0; i < 200000; ++i) {
            const double m = std::pow(10.0, logm(gen));
            const double fast = e(m);
            const double ref = EnergyOfSquareReference(m, k);
            worst = std::max(worst, std::fabs(EnergyToDb(fast) - EnergyToDb(ref)));
        }
        // Both ends of every mantissa segment.
        for (int j = 0; j <= 128; ++j) {
            // Each of the 129 break points 1+j/128 is tried exactly and just below itself. It is
            // also tried scaled by 2^-40, which gives the same mantissa with a different exponent.
            for (double m : {1.0 + j / 128.0, std::nextafter(1.0 + j / 128.0, 0.0), (1.0 + j / 128.0) * 0x1p-40}) {
                worst = std::max(worst, std::fabs(EnergyToDb(e(m)) - EnergyToDb(EnergyOfSquareReference(m, k))));
            }
        }
    }
    // This is the largest level difference in dB over all four full scales, including the negative
    // one.
    EXPECT_LT(worst, 1e-9);
}

TEST(LevelEnergy, ZeroSubnormalAndInfinity)
{
    const SquareToEnergy e(94.0);
    EXPECT_EQ(e(0.0), 0.0);
    EXPECT_EQ(EnergyOfSquareReference(0.0, 94.0), 0.0);
    // DBL_MIN/8 is subnormal. Here the fast result must equal the reference exactly, not just stay
    // within tolerance.
    const double sub = DBL_MIN / 8.0;
    EXPECT_EQ(e(sub), EnergyOfSquareReference(sub, 94.0));
    EXPECT_TRUE(std::isinf(e(INFINITY)));
}

// The block of energies is the same bits on the scalar and the AVX2 path, sample
// for sample, whatever lies beside a special value in a group of four.
TEST(LevelEnergy, BothEnergyPathsGiveTheSameBits)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The fixed values put signed zeros and infinities, quiet NaNs of both signs, squares that
    // underflow (1e-200) or overflow (1e155), and ordinary numbers side by side. 4000 random
    // values of alternating sign, from about 1e-170 to 1e150, follow them.
    std::vector<double> x = {0.0,  -0.0,   1e-160, -3e-155, DBL_MIN, 1e-200, 1e-300, 1.0,  -1.0, 0.5,
                             1e154, 1e155, -1e300, inf,     -inf,    nan,    -nan,   1e-5, 0.25, 3.0};
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> exponent(-170.0, 150.0);
    for (int i = 0; i < 4000; ++i)
        x.push_back((i % 2 ? -1.0 : 1.0) * std::pow(10.0, exponent(gen)));
    for (double fullScale : {0.0, 94.0, 130.0}) {
        const SquareToEnergy e(fullScale);
        // Starting 0 to 3 samples in shifts every special value through each lane of a group of
        // four. It also changes the length left over after the last full group.
        for (int offset = 0; offset < 4; ++offset) {
            const int n = static_cast<int>(x.size()) - offset;
            std::vector<double> scalar(n), avx2(n);
            SetEnergyPath(EnergyPath::Scalar);
            WeightedEnergies(e, x.data() + offset, n, 1.0 / 6000, scalar.data());
            SetEnergyPath(EnergyPath::Avx2);
            WeightedEnergies(e, x.data() + offset, n, 1.0 / 6000, avx2.data());
            SetEnergyPath(EnergyPath::Auto);
            for (int i = 0; i < n; ++i) {
                const double v = x[offset + i];
                // Comparing bit patterns keeps NaN equal to itself and tells -0 from +0. The block
                // result must match the single-value WeightedEnergy, and the AVX2 result must
                // match the scalar one.
                EXPECT_EQ(std::bit_cast<std::uint64_t>(scalar[i]), std::bit_cast<std::uint64_t>(WeightedEnergy(e, v, 1.0 / 6000)))
                    << v;
                EXPECT_EQ(std::bit_cast<std::uint64_t>(avx2[i]), std::bit_cast<std::uint64_t>(scalar[i]))
                    << v << " at " << i;
            }
        }
    }
}
