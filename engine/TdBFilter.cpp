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

namespace {

// One section of the input-1 chain for one sample, in the order of TBiQuad::DoBiQuad.
struct Section {
    explicit Section(const TParamFull& f)
        : a0(f.params.a0), a1(f.params.a1), a2(f.params.a2), b1(f.params.b1), b2(f.params.b2)
        , da1(f.da1), da2(f.da2), db1(f.db1), db2(f.db2), y(f.da0)
    {
    }
    double operator()(double x)
    {
        y = a2 * da2 + a1 * da1 + a0 * x - db1 * b1 - db2 * b2;
        da2 = da1;
        da1 = x;
        db2 = db1;
        db1 = y;
        return y;
    }
    void StoreInto(TParamFull& f) const
    {
        f.da0 = y;
        f.da1 = da1;
        f.da2 = da2;
        f.db1 = db1;
        f.db2 = db2;
    }

    const double a0, a1, a2, b1, b2;
    double da1, da2, db1, db2, y;
};

// The three sections one sample after the other: the sections of one sample wait
// for each other, but the next sample's first section need not wait for them.
template <bool WithC>
void ChainPass(const double* in, double* aOut, double* cOut, qint32 n, Section& s1, Section& s3, Section& s2)
{
    for (qint32 i = 0; i < n; ++i) {
        const double c = s3(s1(in[i]));
        if constexpr (WithC)
            cOut[i] = TdBFilter::kCGain * c;
        aOut[i] = s2(c);
    }
}

} // namespace

void TdBFilter::DoACFilterNew(const double* pIn, double* pAOut, double* pCOut, qint32 Points)
{
    Section s1(aParam1), s3(aParam3), s2(aParam2);
    if (pCOut)
        ChainPass<true>(pIn, pAOut, pCOut, Points, s1, s3, s2);
    else
        ChainPass<false>(pIn, pAOut, pCOut, Points, s1, s3, s2);
    s1.StoreInto(aParam1);
    s3.StoreInto(aParam3);
    s2.StoreInto(aParam2);
}

namespace {

// The C filter of input 2 for one sample.
struct CFilter {
    double w1, w2, u1, u2;
    double operator()(double x)
    {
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
        return s - p;
    }
};

constexpr int kHx = 11; // inputs x[n] ... x[n-10]
constexpr int kHy = 7;  // outputs y[n-1] ... y[n-7]
constexpr int kChunk = 512;

// One chunk of input 2. xs holds the input history in time order in front of the
// chunk, ys the output history of the A filter, so no sample is shifted; the
// feed-forward sums of the A filter are independent of each other and are formed
// first, for all samples of the chunk (the compiler vectorises them).
template <bool WithA, bool WithC>
void Input2Chunk(double* xs, double* ys, int n, double aGain, double cGain, CFilter& cf, double* aOut, double* cOut)
{
    double fir[kChunk];
    if constexpr (WithA) {
        for (int i = 0; i < n; ++i) {
            const double* x = xs + kHx + i; // x[0] is the newest input
            double acc = kB[0] * x[0];
            for (int k = 1; k < 11; ++k)
                acc += kB[k] * x[-k];
            fir[i] = acc;
        }
    }
    if constexpr (WithA) {
        for (int i = 0; i < n; ++i) {
            const double* y = ys + kHy + i; // y[-1] is the previous output
            // Oldest feedback term first: only the last addition waits for the
            // previous output, which keeps the recursion short.
            double acc = fir[i];
            for (int k = 6; k >= 1; --k)
                acc += kA[k] * y[-k];
            ys[kHy + i] = std::fabs(acc) <= kTiny ? 0.0 : acc;
            aOut[i] = aGain * acc;
        }
    }
    // The C filter in a loop of its own, with its state in locals: run in the
    // loop above, the two recursions slow each other down.
    if constexpr (WithC) {
        CFilter c = cf;
        for (int i = 0; i < n; ++i)
            cOut[i] = cGain * c(xs[kHx + i]);
        cf = c;
    }
}

} // namespace

void TdBFilter::DoACFilterDouble(const double* pIn, double* pAOut, double* pCOut, qint32 Points)
{
    double xs[kHx + kChunk];
    double ys[kHy + kChunk];
    for (int j = 0; j < kHx; ++j)
        xs[j] = nals[kHx - 1 - j];
    for (int j = 0; j < kHy; ++j)
        ys[j] = altRess[kHy - 1 - j];
    CFilter cf{cArray[0], cArray[1], cArray[2], cArray[3]};
    for (qint32 done = 0; done < Points;) {
        const int n = static_cast<int>(std::min<qint32>(kChunk, Points - done));
        // The chunk is read whole before anything is written, so an output may be
        // the input block.
        std::copy(pIn + done, pIn + done + n, xs + kHx);
        double* const a = pAOut ? pAOut + done : nullptr;
        double* const c = pCOut ? pCOut + done : nullptr;
        if (a && c)
            Input2Chunk<true, true>(xs, ys, n, aCon, cCon, cf, a, c);
        else if (a)
            Input2Chunk<true, false>(xs, ys, n, aCon, cCon, cf, a, c);
        else if (c)
            Input2Chunk<false, true>(xs, ys, n, aCon, cCon, cf, a, c);
        for (int j = 0; j < kHx; ++j)
            xs[j] = xs[n + j];
        if (a) {
            for (int j = 0; j < kHy; ++j)
                ys[j] = ys[n + j];
        }
        done += n;
    }
    if (pAOut) {
        for (int j = 0; j < kHx; ++j)
            nals[j] = xs[kHx - 1 - j];
        for (int j = 0; j < kHy; ++j)
            altRess[j] = ys[kHy - 1 - j];
    }
    if (pCOut)
        cArray = {cf.w1, cf.w2, cf.u1, cf.u2};
}
