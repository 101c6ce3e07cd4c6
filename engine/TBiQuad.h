#pragma once

#include <QtGlobal>

#include <vector>

// One second-order section: H(z) = (a0 + a1 z^-1 + a2 z^-2) / (1 + b1 z^-1 + b2 z^-2).
struct TParam {
    double a0 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
};

// A section with its direct-form-I state.
struct TParamFull {
    TParam params;
    double da0 = 0.0; // most recent output
    double da1 = 0.0; // previous input
    double da2 = 0.0; // input before that
    double db1 = 0.0; // previous output
    double db2 = 0.0; // output before that
};

// Second-order-section tool: the fixed coefficient sets of the A/C weighting chain,
// a block filter with carried state, a coefficient designer and a circular block
// filter (the latter two serve the test-noise generator).
class TBiQuad {
public:
    // Filter types of the designer.
    enum Art : qint32 {
        LowPass = 0,
        HighPass = 1,
        BandPass = 2,
        Notch = 3,
        Peak = 4,
        LowShelf = 5,
        HighShelf = 6,
        AllPass = 7,
        FixedSet1 = 8,
        FixedSet2 = 9,
        FixedSet3 = 10,
    };

    TBiQuad() { InitValues(); }

    void InitValues();

    TParam SetArt(qint32 fArt);
    TParam SetQ(double newQ);
    TParam SetFc(double newFc);
    TParam SetPeakGain(double newGainDB);
    TParam SetBiquad(qint32 fArt, double newFc, double newQ, double peakGain);

    double Process(double dataIn) const { return dataIn; }

    // The fixed set id (1, 2 or 3) with zero state; other ids give zero state and
    // leave the coefficients unwritten (zero here).
    static TParamFull InitAFilter(qint32 id);

    // Filters count samples at pData in place through the section and returns the
    // section with its updated state; count <= 0 filters nothing.
    static TParamFull DoBiQuad(double* pData, qint32 count, TParamFull fParam);

    // Treats the whole block as one period of an endless loop: the state is set up
    // over the last 401 samples before the block is filtered from its start.
    // Blocks of 10 samples or fewer are left alone; longer ones need at least 401.
    static void DoBiQuad(std::vector<double>& adl, const TParam& fParam);

    qint32 art = 0;
    double Fc = 0.5;
    double Q = 0.0;
    double peakGain = 0.0;
    double z1 = 0.0;
    double z2 = 0.0;

private:
    TParam CalcBiquad(TParam result = {}) const;
};
