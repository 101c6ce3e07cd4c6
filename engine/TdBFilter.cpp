#include "engine/TdBFilter.h"

#include <algorithm>
#include <cmath>

namespace {

// Input-2 A filter: feed-forward B(0..10), feedback A(1..6).
constexpr double kB[11] = {
    0.01147155239724,    -0.0248548824653166, 0.0323052801494283, -0.0555571372813964,
    0.233784933167266,   0.392882400411297,   -0.633249911806281, -0.479494344932334,
    0.322061493940389,   0.197659563091056,   0.00299879461389451,
};
constexpr double kA[7] = {
    0.0, 0.925699454182466, 0.992471193943543, -0.837650096562845,
    -0.22307303912603, 0.158404327757755, -0.0184103295763937,
};

// Input-2 C filter: high-pass and low-pass in direct form II.
constexpr double K1 = 0.998040349847309;
constexpr double K2 = -1.99608069969462;
constexpr double K3 = 0.996080699694618;
constexpr double K4 = 0.366025407949341;
constexpr double K5 = 0.732050815898682;
constexpr double K6 = -0.267949184101318;

constexpr double kTiny = 1e-20;

} // namespace

TdBFilter::TdBFilter()
    : aCon(std::pow(10.0, 0.0625))
    , cCon(std::pow(10.0, 0.0095))
    , aParam1(TBiQuad::InitAFilter(1))
    , aParam2(TBiQuad::InitAFilter(2))
    , aParam3(TBiQuad::InitAFilter(3))
{
    clearFilter();
}

void TdBFilter::clearFilter()
{
    cArray.fill(0.0);
    nals.fill(0.0);
    altRess.fill(0.0);
}

void TdBFilter::DoACFilterNew(double* pInAOut, double* pCOut, qint32 Points)
{
    aParam1 = TBiQuad::DoBiQuad(pInAOut, Points, aParam1);
    aParam3 = TBiQuad::DoBiQuad(pInAOut, Points, aParam3);
    if (pCOut) {
        for (qint32 i = 0; i < Points; ++i)
            pCOut[i] = kCGain * pInAOut[i];
    }
    aParam2 = TBiQuad::DoBiQuad(pInAOut, Points, aParam2);
}

void TdBFilter::DoAFilterDouble(double* pIn, qint32 Points)
{
    // The histories are laid out in time order in front of each chunk of the block,
    // so no sample is shifted and the feed-forward sums of a chunk are independent
    // of each other.
    constexpr int kHx = 11; // inputs x[n] ... x[n-10]
    constexpr int kHy = 7;  // outputs y[n-1] ... y[n-7]
    constexpr int kChunk = 512;
    double xs[kHx + kChunk];
    double ys[kHy + kChunk];
    double fir[kChunk];
    for (int j = 0; j < kHx; ++j)
        xs[j] = nals[kHx - 1 - j];
    for (int j = 0; j < kHy; ++j)
        ys[j] = altRess[kHy - 1 - j];
    const double gain = aCon;
    for (qint32 done = 0; done < Points;) {
        const int n = static_cast<int>(std::min<qint32>(kChunk, Points - done));
        double* const block = pIn + done;
        for (int i = 0; i < n; ++i)
            xs[kHx + i] = block[i];
        for (int i = 0; i < n; ++i) {
            const double* x = xs + kHx + i; // x[0] is the newest input
            double acc = kB[0] * x[0];
            for (int k = 1; k < 11; ++k)
                acc += kB[k] * x[-k];
            fir[i] = acc;
        }
        for (int i = 0; i < n; ++i) {
            const double* y = ys + kHy + i; // y[-1] is the previous output
            // Oldest feedback term first: only the last addition waits for the
            // previous output, which keeps the recursion short.
            double acc = fir[i];
            for (int k = 6; k >= 1; --k)
                acc += kA[k] * y[-k];
            ys[kHy + i] = std::fabs(acc) <= kTiny ? 0.0 : acc;
            block[i] = gain * acc;
        }
        for (int j = 0; j < kHx; ++j)
            xs[j] = xs[n + j];
        for (int j = 0; j < kHy; ++j)
            ys[j] = ys[n + j];
        done += n;
    }
    for (int j = 0; j < kHx; ++j)
        nals[j] = xs[kHx - 1 - j];
    for (int j = 0; j < kHy; ++j)
        altRess[j] = ys[kHy - 1 - j];
}

void TdBFilter::DoCFilterDouble(double* pIn, qint32 Points)
{
    double w1 = cArray[0], w2 = cArray[1], u1 = cArray[2], u2 = cArray[3];
    const double gain = cCon;
    for (qint32 i = 0; i < Points; ++i) {
        const double x = pIn[i];
        const double t = K2 * w1 + K3 * w2;
        const double w = K1 * x - t;
        const double h = (K1 * x - 2.0 * w1 + w2) - t;
        w2 = w1;
        w1 = w;
        const double g = K4 * h;
        const double p = K5 * u1 + K6 * u2;
        const double s = 2.0 * u1 + g + u2;
        u2 = std::fabs(u1) > kTiny ? u1 : 0.0;
        u1 = g - p;
        pIn[i] = gain * (s - p);
    }
    cArray = {w1, w2, u1, u2};
}
