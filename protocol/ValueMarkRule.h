#pragma once

#include "foundation/TSaveIT6.h"

class TDaten;

// Mark bits of one stored value: a monitored measure above its effective limit, and
// clipping. The single-value list, the overview and the printed and text lists all
// flag values with this one rule.
constexpr int kMarkLeq = 1;
constexpr int kMarkLeqK = 2;
constexpr int kMarkPeak = 4;
constexpr int kMarkClip = 8;
constexpr int kMarkLimits = kMarkLeq | kMarkLeqK | kMarkPeak;

struct ValueMarkRule {
    // Which measures are monitored limit measures of the protocol (ForceProt 0, 1, 2).
    bool leq = false;
    bool leqK = false;
    bool peak = false;
    // The effective limits: the whole-dB limit plus half a display step.
    double leqLimit = 0.0;
    double leqKLimit = 0.0;
    double peakLimit = 0.0;

    static ValueMarkRule FromDaten(const TDaten& data);

    // Bit 1, 2, 4 for a monitored measure strictly above its limit, 8 for clipping.
    int MarkOf(const TSaveIT6& value) const;
};
