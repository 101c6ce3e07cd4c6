#include "engine/LevelEnergy.h"

#include <atomic>

// The engine's levels must be the same bits on every machine: no fast-math
// reordering, no fused multiply-adds and no instruction set beyond the baseline
// (engine/CMakeLists.txt sets the options; the AVX2 path is chosen at run time).
#if defined(__FAST_MATH__)
#error "the engine must not be built with -ffast-math"
#endif
#if defined(__x86_64__) && (defined(__FMA__) || defined(__AVX__))
#error "the engine must be built for the baseline x86-64 instruction set"
#endif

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

// ---------------------------------------------------------------- blocks of samples

namespace {

void WeightedEnergiesScalar(const SquareToEnergy& e, const double* x, int n, double w, double* out)
{
    const SquareToEnergy energy = e;
    for (int i = 0; i < n; ++i)
        out[i] = WeightedEnergy(energy, x[i], w);
}

bool CpuHasAvx2()
{
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

std::atomic<EnergyPath> gPath{EnergyPath::Auto};

} // namespace

bool Avx2EnergyAvailable()
{
    static const bool has = CpuHasAvx2();
    return has;
}

void SetEnergyPath(EnergyPath path)
{
    gPath.store(path == EnergyPath::Avx2 && !Avx2EnergyAvailable() ? EnergyPath::Scalar : path);
}

void WeightedEnergies(const SquareToEnergy& e, const double* x, int n, double w, double* out)
{
    const EnergyPath path = gPath.load(std::memory_order_relaxed);
    if (path != EnergyPath::Scalar && Avx2EnergyAvailable())
        WeightedEnergiesAvx2(e, x, n, w, out);
    else
        WeightedEnergiesScalar(e, x, n, w, out);
}

double EngineMultiplyAdd(double a, double b, double c)
{
    return a * b + c;
}
