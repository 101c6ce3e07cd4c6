/*
 * Designs and runs second-order filter sections. The designer keeps a type, Fc as a fraction of
 * the sample rate, Q and a gain in dB; each setter stores its value and returns freshly computed
 * coefficients without storing them. The block filters carry direct-form-I state between calls,
 * or, in the circular variant, set that state up from the block's own end.
 */
#include "engine/TBiQuad.h"

#include <cmath>
#include <numbers>

namespace {

// Coefficients in TParam order a0, a1, a2, b1, b2, picked by id − 1 or by art − FixedSet1.
constexpr TParam kFixedSets[3] = {
    {0.96525096525, -1.34730163086, 0.38205066561, -1.34730722798, 0.34905752979},
    {0.94696969696, -1.89393939393, 0.94696969696, -1.89387049481, 0.89515976917},
    {0.6466654281, -0.38362237137, -0.26304305672, -1.34730722798, 0.34905752979},
};

constexpr int kWarmUp = 401;

} // namespace

void TBiQuad::InitValues()
{
    art = 0;
    Fc = 0.5;
    // The constructor calls this, so Q starts at 1/√2 ≈ 0.7071 rather than the field's 0.
    Q = 1.0 / std::sqrt(2.0);
    peakGain = 0.0;
    z1 = 0.0;
    z2 = 0.0;
}

TParam TBiQuad::SetArt(qint32 fArt)
{
    art = fArt;
    return CalcBiquad();
}

TParam TBiQuad::SetQ(double newQ)
{
    Q = newQ;
    return CalcBiquad();
}

TParam TBiQuad::SetFc(double newFc)
{
    Fc = newFc;
    return CalcBiquad();
}

TParam TBiQuad::SetPeakGain(double newGainDB)
{
    peakGain = newGainDB;
    return CalcBiquad();
}

// Setting the peak gain last computes the coefficients once, with all four values in place.
TParam TBiQuad::SetBiquad(qint32 fArt, double newFc, double newQ, double gain)
{
    art = fArt;
    Fc = newFc;
    Q = newQ;
    return SetPeakGain(gain);
}

TParam TBiQuad::CalcBiquad(TParam r) const
{
    // Fc 0.25 gives K = 1; a low pass with Q 1/√2 then gets norm 1/(2 + √2) ≈ 0.2929, a0 = a2 ≈
    // 0.2929, a1 ≈ 0.5858, b1 = 0 and b2 ≈ 0.1716.
    const double K = std::tan(std::numbers::pi * Fc);
    // Only the gain's size enters V (6 dB gives about 1.995); its sign picks the boost or the cut
    // branch.
    const double V = std::pow(10.0, std::fabs(peakGain) / 20.0);
    const double K2 = K * K;
    const double s2 = std::sqrt(2.0);
    const double s2V = std::sqrt(2.0 * V);
    double norm = 0.0;
    switch (art) {
    case LowPass:
        norm = 1.0 / (1.0 + K / Q + K2);
        r.a0 = K2 * norm;
        r.a1 = 2.0 * r.a0;
        r.a2 = r.a0;
        r.b1 = 2.0 * (K2 - 1.0) * norm;
        r.b2 = (1.0 - K / Q + K2) * norm;
        break;
    case HighPass:
        norm = 1.0 / (1.0 + K / Q + K2);
        r.a0 = norm;
        r.a1 = -2.0 * r.a0;
        r.a2 = r.a0;
        r.b1 = 2.0 * (K2 - 1.0) * norm;
        r.b2 = (1.0 - K / Q + K2) * norm;
        break;
    case BandPass:
        norm = 1.0 / (1.0 + K / Q + K2);
        r.a0 = K / Q * norm;
        r.a1 = 0.0;
        r.a2 = -r.a0;
        r.b1 = 2.0 * (K2 - 1.0) * norm;
        r.b2 = (1.0 - K / Q + K2) * norm;
        break;
    case Notch:
        norm = 1.0 / (1.0 + K / Q + K2);
        r.a0 = (1.0 + K2) * norm;
        r.a1 = 2.0 * (K2 - 1.0) * norm;
        r.a2 = r.a0;
        r.b1 = r.a1;
        r.b2 = (1.0 - K / Q + K2) * norm;
        break;
    case Peak:
        if (peakGain >= 0.0) {
            norm = 1.0 / (1.0 + K / Q + K2);
            r.a0 = (1.0 + V * K / Q + K2) * norm;
            r.a1 = 2.0 * (K2 - 1.0) * norm;
            r.a2 = (1.0 - V * K / Q + K2) * norm;
            r.b1 = r.a1;
            r.b2 = (1.0 - K / Q + K2) * norm;
        } else {
            norm = 1.0 / (1.0 + V * K / Q + K2);
            r.a0 = (1.0 + K / Q + K2) * norm;
            r.a1 = 2.0 * (K2 - 1.0) * norm;
            r.a2 = (1.0 - K / Q + K2) * norm;
            r.b1 = r.a1;
            r.b2 = (1.0 - V * K / Q + K2) * norm;
        }
        break;
    case LowShelf:
        if (peakGain >= 0.0) {
            // The shelves use √2 where the other types use 1/Q, so Q has no effect on them.
            norm = 1.0 / (1.0 + s2 * K + K2);
            r.a0 = (1.0 + s2V * K + V * K2) * norm;
            r.a1 = 2.0 * (V * K2 - 1.0) * norm;
            r.a2 = (1.0 - s2V * K + V * K2) * norm;
            r.b1 = 2.0 * (K2 - 1.0) * norm;
            r.b2 = (1.0 - s2 * K + K2) * norm;
        } else {
            norm = 1.0 / (1.0 + s2V * K + V * K2);
            r.a0 = (1.0 + s2 * K + K2) * norm;
            r.a1 = 2.0 * (K2 - 1.0) * norm;
            r.a2 = (1.0 - s2 * K + K2) * norm;
            r.b1 = 2.0 * (V * K2 - 1.0) * norm;
            r.b2 = (1.0 - s2V * K + V * K2) * norm;
        }
        break;
    case HighShelf:
        if (peakGain >= 0.0) {
            norm = 1.0 / (1.0 + s2 * K + K2);
            r.a0 = (V + s2V * K + K2) * norm;
            r.a1 = 2.0 * (K2 - V) * norm;
            r.a2 = (V - s2V * K + K2) * norm;
            r.b1 = 2.0 * (K2 - 1.0) * norm;
            r.b2 = (1.0 - s2 * K + K2) * norm;
        } else {
            norm = 1.0 / (V + s2V * K + K2);
            r.a0 = (1.0 + s2 * K + K2) * norm;
            r.a1 = 2.0 * (K2 - 1.0) * norm;
            r.a2 = (1.0 - s2 * K + K2) * norm;
            r.b1 = 2.0 * (K2 - V) * norm;
            r.b2 = (V - s2V * K + K2) * norm;
        }
        break;
    case AllPass: {
        // The all-pass uses π·Fc directly, without the tangent, and puts 1 in a2.
        const double D = std::numbers::pi * Fc;
        const double E = (D * D + 1.0) * Q;
        r.a1 = 2.0 * Q * (D * D - 1.0) / (E + D);
        r.b1 = r.a1;
        r.a0 = (E - D) / (E + D);
        r.b2 = r.a0;
        r.a2 = 1.0;
        break;
    }
    case FixedSet1:
    case FixedSet2:
    case FixedSet3:
        // The fixed sets ignore Fc, Q and the gain.
        r = kFixedSets[art - FixedSet1];
        break;
    // An unknown type returns the passed-in coefficients unchanged, which are zero by default.
    default:
        break;
    }
    return r;
}

TParamFull TBiQuad::InitAFilter(qint32 id)
{
    TParamFull f;
    if (id >= 1 && id <= 3)
        f.params = kFixedSets[id - 1];
    return f;
}

TParamFull TBiQuad::DoBiQuad(double* pData, qint32 count, TParamFull f)
{
    const double a0 = f.params.a0, a1 = f.params.a1, a2 = f.params.a2;
    const double b1 = f.params.b1, b2 = f.params.b2;
    // y starts from the stored most recent output, so a count of 0 returns the state unchanged.
    double da1 = f.da1, da2 = f.da2, db1 = f.db1, db2 = f.db2, y = f.da0;
    for (qint32 i = 0; i < count; ++i) {
        const double x = pData[i];
        y = a2 * da2 + a1 * da1 + a0 * x - db1 * b1 - db2 * b2;
        da2 = da1;
        da1 = x;
        db2 = db1;
        db1 = y;
        pData[i] = y;
    }
    f.da0 = y;
    f.da1 = da1;
    f.da2 = da2;
    f.db1 = db1;
    f.db2 = db2;
    return f;
}

void TBiQuad::DoBiQuad(std::vector<double>& adl, const TParam& fParam)
{
    const qint64 L = static_cast<qint64>(adl.size());
    if (L <= 10)
        return;
    if (L < kWarmUp)
        return; // a shorter block cannot hold the warm-up stretch
    TParamFull f;
    f.params = fParam;
    // The last 401 samples are filtered in a throwaway copy only to set the state, so the block's
    // start continues from its own end, as in a loop.
    std::vector<double> warm(adl.end() - kWarmUp, adl.end());
    f = DoBiQuad(warm.data(), kWarmUp, f);
    std::vector<double> out(adl);
    DoBiQuad(out.data(), static_cast<qint32>(L), f);
    adl.swap(out);
}
