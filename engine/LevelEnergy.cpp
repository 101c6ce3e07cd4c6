#include "engine/LevelEnergy.h"

namespace {

// m^g with g = 10 / kDbFactor; d = g - 1.
double exponentD() { return 10.0 / kDbFactor - 1.0; }

} // namespace

double EnergyOfSquareReference(double m, double fullScaleDb)
{
    if (!(m > 0.0))
        return 0.0;
    return std::pow(10.0, (10.0 * std::log10(m) + fullScaleDb) / kDbFactor);
}

SquareToEnergy::Tables::Tables()
{
    const long double d = 10.0L / (3.0L / std::log10(2.0L)) - 1.0L;
    for (int e = 0; e < 2048; ++e)
        expPow[e] = static_cast<double>(std::exp2(static_cast<long double>(e - 1023) * d));
    for (unsigned j = 0; j < kSegments; ++j) {
        const double centre = 1.0 + (j + 0.5) / kSegments;
        invCentre[j] = 1.0 / centre;
        segPow[j] = static_cast<double>(std::pow(1.0L / static_cast<long double>(invCentre[j]), d));
    }
}

const SquareToEnergy::Tables& SquareToEnergy::tables()
{
    static const Tables t;
    return t;
}

SquareToEnergy::SquareToEnergy(double fullScaleDb)
    : t_(&tables())
    , fullScaleDb_(fullScaleDb)
    , scale_(std::pow(10.0, fullScaleDb / kDbFactor))
{
    // (1 + r)^d = 1 + d r + d(d-1)/2 r^2 + d(d-1)(d-2)/6 r^3 + ...; |r| < 1/256.
    const double d = exponentD();
    c1_ = d;
    c2_ = d * (d - 1.0) / 2.0;
    c3_ = d * (d - 1.0) * (d - 2.0) / 6.0;
}

double SquareToEnergy::slow(double m) const
{
    return EnergyOfSquareReference(m, fullScaleDb_);
}
