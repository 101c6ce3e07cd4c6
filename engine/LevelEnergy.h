#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

// Levels are held as energies in an exchange-rate domain of exactly 3 dB per
// doubling: level = kDbFactor * log10(E). A sample whose weighted value squared is
// m > 0 contributes e(m) = 10^((10*log10(m) + K) / kDbFactor) for a full-scale level K.

inline const double kDbFactor = 3.0 / std::log10(2.0);

// The energy as written above, with one logarithm and one power.
double EnergyOfSquareReference(double m, double fullScaleDb);

// The level of an energy; minus infinity for 0 (callers that show levels decide
// what 0 reads as).
inline double EnergyToDb(double e) { return kDbFactor * std::log10(e); }
// The energy of a level: the inverse of EnergyToDb.
inline double DbToEnergy(double db) { return std::pow(10.0, db / kDbFactor); }

// e(m) for one full-scale level, evaluated as C * m^g with g = 10 / kDbFactor
// (slightly above 1): m^(g-1) comes from a table over the binary exponent, a table
// over the leading mantissa bits and a short series. Every result stays within
// 1e-12 (relative) of the reference, far below 1e-9 dB. The object holds the
// tables' address, so a copy in a local variable evaluates without any call.
class SquareToEnergy {
public:
    explicit SquareToEnergy(double fullScaleDb = 0.0);

    double operator()(double m) const
    {
        if (!(m > 0.0))
            return 0.0;
        std::uint64_t bits;
        std::memcpy(&bits, &m, sizeof bits);
        const unsigned expField = static_cast<unsigned>(bits >> 52) & 0x7ffu;
        if (expField == 0 || expField == 0x7ffu)
            return slow(m); // subnormal, infinite or not a number
        const unsigned j = static_cast<unsigned>(bits >> (52 - kMantBits)) & (kSegments - 1);
        // The mantissa scaled to [1, 2).
        const std::uint64_t mbits = (bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull;
        double mant;
        std::memcpy(&mant, &mbits, sizeof mant);
        const double r = mant * t_->invCentre[j] - 1.0;
        const double series = 1.0 + r * (c1_ + r * (c2_ + r * c3_));
        return scale_ * m * t_->expPow[expField] * t_->segPow[j] * series;
    }

    double fullScaleDb() const { return fullScaleDb_; }

private:
    static constexpr int kMantBits = 7;
    static constexpr unsigned kSegments = 1u << kMantBits;
    struct Tables {
        Tables();
        std::array<double, 2048> expPow;      // 2^((e - 1023) * d) for the exponent field e
        std::array<double, kSegments> invCentre; // 1 / centre of each mantissa segment
        std::array<double, kSegments> segPow;    // (1 / invCentre)^d
    };
    static const Tables& tables();
    double slow(double m) const;

    friend void WeightedEnergiesAvx2(const SquareToEnergy&, const double*, int, double, double*);

    const Tables* t_;
    double fullScaleDb_;
    double scale_;
    double c1_, c2_, c3_;
};

// Which code computes the energies of a block of samples. Both give the same bits;
// Auto takes AVX2 where the processor has it. Tests force either path.
enum class EnergyPath { Auto, Scalar, Avx2 };
void SetEnergyPath(EnergyPath path);
bool Avx2EnergyAvailable();

// a * b + c as the engine's code computes it: two roundings, never one fused
// operation (the build check of the engine's arithmetic reads it).
double EngineMultiplyAdd(double a, double b, double c);

// e(x^2) * w for x^2 > 0, else 0.0 (exact zeros, and squares that are not a
// number, contribute nothing).
inline double WeightedEnergy(const SquareToEnergy& e, double x, double w)
{
    const double m = x * x;
    return m > 0.0 ? e(m) * w : 0.0;
}
// out[i] = WeightedEnergy(e, x[i], w).
void WeightedEnergies(const SquareToEnergy& e, const double* x, int n, double w, double* out);
// The AVX2 path itself (LevelEnergyAvx2.cpp); only where Avx2EnergyAvailable().
void WeightedEnergiesAvx2(const SquareToEnergy& e, const double* x, int n, double w, double* out);
