#pragma once

#include "foundation/DateTime.h"

#include <array>
#include <cmath>

// The main window's copies of the live values that the value fields, the peak
// display and the web mirror read. Written on the main thread under
// DisplayValuesLock.
struct DisplayValues {
    double leq = 0.0;          // dB
    double leqProgress = 0.0;  // share of the Leq window filled
    double leqK = 0.0;         // short Leq, dB
    int leqKSeconds = 0;       // seconds of the short-Leq window filled
    double leqKApproach = 0.0; // short Leq fetched for the approach check only
    double leq120 = 0.0;
    double leqFull = 0.0;
    double maxLeq = 0.0;
    TDateTime maxLeqTime = 0.0;
    double maxLeqK = 0.0;
    TDateTime maxLeqKTime = 0.0;
    double peak1 = 0.0; // last fetched peak amplitudes (full scale 1.0)
    double peak2 = 0.0;
    double peakDisplayMax = 0.0; // the peak display's remembered maximum
    std::array<double, 3> fullScale{}; // dB at full scale: Leq, short Leq, peak
    // Energy of 1 % of the Leq limit, for the Leq in per cent; until the first start
    // that of 99 dB.
    double refEnergyType3 = RefEnergyOfLimit(99.0);

    static double RefEnergyOfLimit(double limitDb) { return std::pow(10.0, limitDb / 10.0) * 0.01; }
};
