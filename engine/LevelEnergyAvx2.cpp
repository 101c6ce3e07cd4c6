/*
 * Computes the weighted energies of a block of samples with the same table lookups and series as
 * SquareToEnergy's operator(), reading its tables and coefficients through friend access. Where
 * the platform is not x86-64, a plain loop over WeightedEnergy takes its place.
 */
#include "engine/LevelEnergy.h"

// Four samples at a time in AVX2, chosen at run time (the engine is built for the
// baseline instruction set). Every lane does the scalar operator()'s operations in
// its order, one IEEE rounding each, so the results are the same bits; zeros,
// subnormal squares, infinities and NaN go through the scalar code.

#if defined(__x86_64__)

#include <immintrin.h>

__attribute__((target("avx2"))) void WeightedEnergiesAvx2(const SquareToEnergy& e, const double* x, int n, double w,
                                                          double* out)
{
    const SquareToEnergy::Tables& t = *e.t_;
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d scale = _mm256_set1_pd(e.scale_);
    const __m256d c1 = _mm256_set1_pd(e.c1_);
    const __m256d c2 = _mm256_set1_pd(e.c2_);
    const __m256d c3 = _mm256_set1_pd(e.c3_);
    const __m256d weight = _mm256_set1_pd(w);
    const __m256i mantissa = _mm256_set1_epi64x(0x000fffffffffffffll);
    const __m256i oneBits = _mm256_set1_epi64x(0x3ff0000000000000ll);
    const __m256i expMask = _mm256_set1_epi64x(0x7ff);
    const __m256i segMask = _mm256_set1_epi64x(SquareToEnergy::kSegments - 1);
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    // Every lane is computed even when it is special: an exponent field of 0 or 0x7ff still
    // indexes inside expPow's 2048 entries, so the gathers stay in range, and those results are
    // overwritten below.
    for (; i + 4 <= n; i += 4) {
        const __m256d xv = _mm256_loadu_pd(x + i);
        const __m256d m = _mm256_mul_pd(xv, xv);
        const __m256i bits = _mm256_castpd_si256(m);
        const __m256i expField = _mm256_and_si256(_mm256_srli_epi64(bits, 52), expMask);
        const __m256i j = _mm256_and_si256(_mm256_srli_epi64(bits, 52 - SquareToEnergy::kMantBits), segMask);
        const __m256d mant = _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(bits, mantissa), oneBits));
        const __m256d invCentre = _mm256_i64gather_pd(t.invCentre.data(), j, 8);
        const __m256d segPow = _mm256_i64gather_pd(t.segPow.data(), j, 8);
        const __m256d expPow = _mm256_i64gather_pd(t.expPow.data(), expField, 8);
        const __m256d r = _mm256_sub_pd(_mm256_mul_pd(mant, invCentre), one);
        // Horner order as in the scalar series: c2 + r*c3, then c1 + r*(...), then 1 + r*(...),
        // each step a separate multiply and add with no fused rounding.
        __m256d series = _mm256_add_pd(c2, _mm256_mul_pd(r, c3));
        series = _mm256_add_pd(c1, _mm256_mul_pd(r, series));
        series = _mm256_add_pd(one, _mm256_mul_pd(r, series));
        // The products follow the scalar's left-to-right order (scale*m, expPow, segPow, series,
        // then weight); another order could change the last bits.
        __m256d energy = _mm256_mul_pd(scale, m);
        energy = _mm256_mul_pd(energy, expPow);
        energy = _mm256_mul_pd(energy, segPow);
        energy = _mm256_mul_pd(energy, series);
        _mm256_storeu_pd(out + i, _mm256_mul_pd(energy, weight));
        // The 64-bit compares give all-ones lanes; movemask takes each lane's sign bit, so bit k
        // marks lane k. A zero square has exponent field 0 and is redone as 0.0 by WeightedEnergy.
        const __m256i special = _mm256_or_si256(_mm256_cmpeq_epi64(expField, zero), _mm256_cmpeq_epi64(expField, expMask));
        if (int lanes = _mm256_movemask_pd(_mm256_castsi256_pd(special))) {
            for (int k = 0; k < 4; ++k) {
                if (lanes & (1 << k))
                    out[i + k] = WeightedEnergy(e, x[i + k], w);
            }
        }
    }
    // The remaining n mod 4 samples, e.g. n = 10 leaves 2.
    for (; i < n; ++i)
        out[i] = WeightedEnergy(e, x[i], w);
}

#else

void WeightedEnergiesAvx2(const SquareToEnergy& e, const double* x, int n, double w, double* out)
{
    for (int i = 0; i < n; ++i)
        out[i] = WeightedEnergy(e, x[i], w);
}

#endif
