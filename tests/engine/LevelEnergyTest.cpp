#include "engine/LevelEnergy.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

TEST(LevelEnergy, FactorIsThreeDecibelsPerDoubling)
{
    EXPECT_DOUBLE_EQ(kDbFactor, 9.965784284662087);
    EXPECT_NEAR(EnergyToDb(2.0) - EnergyToDb(1.0), 3.0, 1e-12);
    EXPECT_NEAR(EnergyToDb(DbToEnergy(97.3)), 97.3, 1e-12);
}

TEST(LevelEnergy, SteadySignalLevelIsTenLogSquarePlusFullScale)
{
    for (double m : {1.0, 0.25, 1e-6, 3.0})
        for (double k : {0.0, 94.0, 133.7})
            EXPECT_NEAR(EnergyToDb(EnergyOfSquareReference(m, k)), 10 * std::log10(m) + k, 1e-10);
}

TEST(LevelEnergy, FastEnergyStaysWithinOneNanoDecibelOfTheReference)
{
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
            for (double m : {1.0 + j / 128.0, std::nextafter(1.0 + j / 128.0, 0.0), (1.0 + j / 128.0) * 0x1p-40}) {
                worst = std::max(worst, std::fabs(EnergyToDb(e(m)) - EnergyToDb(EnergyOfSquareReference(m, k))));
            }
        }
    }
    EXPECT_LT(worst, 1e-9);
}

TEST(LevelEnergy, ZeroSubnormalAndInfinity)
{
    const SquareToEnergy e(94.0);
    EXPECT_EQ(e(0.0), 0.0);
    EXPECT_EQ(EnergyOfSquareReference(0.0, 94.0), 0.0);
    const double sub = DBL_MIN / 8.0;
    EXPECT_EQ(e(sub), EnergyOfSquareReference(sub, 94.0));
    EXPECT_TRUE(std::isinf(e(INFINITY)));
}
