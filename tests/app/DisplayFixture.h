/*
 * Supplies the running-measurement DisplayContext that the display tests start from and then vary
 * one member at a time. With one decimal, the effective limits lie 0.05 above the whole-number
 * limits.
 */
#pragma once

#include "app/display/DisplayContext.h"
#include "foundation/NumberFormat.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"

#include <cmath>

// A measurement in progress with one decimal, Leq limit 99 / warning 95 (effective
// 99.05 / 95.05), short Leq the same, peak limit 135 / warning 130.
inline DisplayContext MeasuringContext()
{
    // Sets the global language and number format as a side effect, for every test that calls this.
    SetCurrentLanguage(kLangEnglish);
    SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
    DisplayContext c;
    c.hasValueLayer = true;
    c.running = true;
    c.nks = 1;
    c.realLeqLimit = 99.05;
    c.realLeqWarn = 95.05;
    c.realLeqKLimit = 99.05;
    c.realLeqKWarn = 95.05;
    c.realPeakLimit = 135.05;
    c.realPeakWarn = 130.05;
    c.warnLeq = 95;
    c.leqDauer = 1800;
    c.leqKurzDauer = 10;
    c.preset.messungen[0] = {1, 1, 1800, 95, 99, 2};
    c.preset.messungen[1] = {1, 1, 10, 95, 99, 1};
    c.preset.messungen[2] = {2, 2, 2, 130, 135, 2};
    c.isInterval = true;
    c.leq = 90.02;
    c.leqProgress = 1.0;
    c.leqK = 91.02;
    c.leqKSeconds = 10;
    c.leq120 = 89.0;
    c.leqFull = 88.0;
    c.maxLeq = 92.0;
    c.maxLeqK = 93.0;
    c.erwartungLeq = 90.52;
    c.erwartungLeqK = 91.52;
    c.rmsCalLevel = 120.0;
    c.fullScale = {120.0, 120.0, 140.0};
    // A hundredth of the energy at the effective Leq limit of 99.05 dB.
    c.refEnergyType3 = std::pow(10.0, 99.05 / 10) / 100;
    // Against the calibration level 120, 0.01 gives 20 log10(0.01) + 120 = 80 dB.
    c.rmsSlow = 0.01;
    c.rmsFast = 0.01;
    c.rmsSlowP = 0.01;
    c.rmsFastP = 0.01;
    c.rmsPeak = 0.02;
    c.rmsPeakP = 0.02;
    c.cPeak = 0.1; // 120 dB with the peak full scale 140
    c.currentBlockPeak = 121.0;
    c.layerMaxPeak = 125.0;
    c.maxPeak = 125.0;
    c.now = 45000.5;
    return c;
}
