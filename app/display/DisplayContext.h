#pragma once

#include "foundation/DateTime.h"
#include "foundation/TOBPreset.h"

#include <QString>

#include <array>

class TDaten;
class TWertCreate;

// Everything the value fields and the peak display read, taken at one moment on the
// main thread: the main window's copies of the live values, the readings of the
// value layer, the limits of the default data and the current regulation. The
// display rules are pure functions over this snapshot; the main window fills it.
struct DisplayContext {
    // --- state of the main window ---
    bool hasValueLayer = false; // without it every type shows "---"
    bool running = false;       // a measurement runs
    bool spotSearch = false;    // the loudest-spot search runs: fixed types shown
    TDateTime now = 0.0;        // local time for the clock types

    // --- the main window's copies of the live values (DisplayValues) ---
    double leq = 0.0;
    double leqProgress = 0.0;  // part of the Leq window filled, 0..1
    double leqK = 0.0;         // short Leq of input 1
    int leqKSeconds = 0;       // whole seconds of the short-Leq window filled
    double leq120 = 0.0;
    double leqFull = 0.0;
    double maxLeq = 0.0;
    TDateTime maxLeqTime = 0.0;
    double maxLeqK = 0.0;
    TDateTime maxLeqKTime = 0.0;
    double rmsCalLevel = 0.0;              // full-scale level without correction
    std::array<double, 3> fullScale{};     // Leq, short Leq, peak; peak <= 0: not calibrated
    double refEnergyType3 = 0.0;           // 1/100 of 10^(effective Leq limit / 10)
    double cPeak = 0.0;                    // last fetched peak of input 1 (amplitude)
    double maxPeak = 0.0;                  // the main window's highest peak of the measurement (dB)

    // --- readings of the value layer ---
    double erwartungLeq = 0.0;
    double erwartungLeqK = 0.0;
    double rmsSlow = 0.0, rmsFast = 0.0;   // amplitudes, Leq weighting
    double rmsSlowP = 0.0, rmsFastP = 0.0; // amplitudes, peak weighting
    double rmsPeak = 0.0, rmsPeakP = 0.0;  // highest slow amplitudes since their reset
    double currentBlockPeak = 0.0;         // dB
    TDateTime currentBlockPeakTime = -1.0;
    double layerMaxPeak = 0.0;             // dB
    TDateTime layerMaxPeakTime = 0.0;

    // --- the regulation in use: [0] Leq, [1] short Leq, [2] peak ---
    TOBPreset preset;

    // --- the default data ---
    double realLeqLimit = 99.5;
    double realLeqWarn = 95.5;
    double realLeqKLimit = 99.5;
    double realLeqKWarn = 95.5;
    double realPeakLimit = 135.5;
    double realPeakWarn = 130.5;
    double warnLeq = 95.0;     // plain Leq warning level
    int nks = 0;               // decimals
    bool isInterval = false;   // fixed Leq intervals
    bool isLeqFull = false;    // Leq of the whole measurement
    int leqDauer = 1800;
    int leqKurzDauer = 10;
    QString leqKLabel;

    // --- test noise (the controls of the loudest-spot search) ---
    bool noisePlaying = false;
    double outLevelDb = -80.0; // -80 to 0

    // --- options ---
    int blinkMode = 0;         // low four bits margin in dB; 0x10 flash over the limit
    bool showProgress = true;  // option "showProgress"
    int displayLayout = 1;     // 0 light, 1 dark
};

// The entries of the default data: limits, warning levels, decimals, interval mode,
// durations and the short-Leq label.
void FillFromDefaultData(DisplayContext& ctx, const TDaten& data);

// The readings of the value layer (each getter takes the engine lock itself) and
// hasValueLayer; without a layer the readings stay as they are.
void FillFromValueLayer(DisplayContext& ctx, const TWertCreate* layer);
