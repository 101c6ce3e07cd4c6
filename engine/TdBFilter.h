#pragma once

#include "engine/TBiQuad.h"

#include <QtGlobal>

#include <array>

// The weighting filters of one input, 48000 samples/s, full scale 1.0, in place,
// with state carried from block to block so consecutive blocks form one stream.
// Input 1 uses the three-section A/C chain; input 2 the separate A and C filters.
class TdBFilter {
public:
    TdBFilter();

    // Resets the input-2 filters only; the input-1 chain keeps its state.
    void clearFilter();

    // Input 1: the block at pInAOut becomes A-weighted; pCOut (when not null)
    // receives the C-weighted signal.
    void DoACFilterNew(double* pInAOut, double* pCOut, qint32 Points)
    {
        DoACFilterNew(pInAOut, pInAOut, pCOut, Points);
    }
    // The same from a separate input block into pAOut (which may be pIn), in one
    // pass through the three sections.
    void DoACFilterNew(const double* pIn, double* pAOut, double* pCOut, qint32 Points);
    // Input 2: A and C weighting in place.
    void DoAFilterDouble(double* pIn, qint32 Points) { DoACFilterDouble(pIn, pIn, nullptr, Points); }
    void DoCFilterDouble(double* pIn, qint32 Points) { DoACFilterDouble(pIn, nullptr, pIn, Points); }
    // Input 2: the A filter into pAOut and the C filter into pCOut from one pass
    // over pIn; a null output leaves its filter (and its state) alone. An output
    // may be pIn itself. The results are those of the two filters run one after
    // the other on copies of the block.
    void DoACFilterDouble(const double* pIn, double* pAOut, double* pCOut, qint32 Points);

    // Gain of the C output of the input-1 chain: 10^-0.097.
    static constexpr double kCGain = 0.7998342550070284;

    double aCon;
    double cCon;
    TParamFull aParam1;
    TParamFull aParam2;
    TParamFull aParam3;
    std::array<double, 4> cArray{};   // high-pass w1, w2, then low-pass u1, u2
    std::array<double, 11> nals{};    // input history, newest first
    std::array<double, 7> altRess{};  // output history, newest first
    TBiQuad myBi;
};
