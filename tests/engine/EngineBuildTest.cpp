// The engine's arithmetic as built: a * b + c rounded twice. Where the compiler
// contracted it into a fused multiply-add, the levels would differ in their last
// bits from every other build.

#include "engine/LevelEnergy.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

TEST(EngineBuild, MultiplyAddIsRoundedTwice)
{
    // (1 + 2^-30)^2 - (1 + 2^-29) is 2^-60 exactly; the rounded product loses it.
    volatile double a = 1.0 + 0x1p-30;
    volatile double c = -(1.0 + 0x1p-29);
    const double r = EngineMultiplyAdd(a, a, c);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(r), std::bit_cast<std::uint64_t>(0.0))
        << "a * b + c was fused into one rounding (" << r << "): build the engine with -ffp-contract=off";
}

} // namespace
