#pragma once

#include "engine/LevelEnergy.h"
#include "foundation/DateTime.h"
#include "foundation/TBlockDaten7.h"
#include "foundation/TSaveIT6.h"

#include <QtGlobal>

#include <array>

// What the calculation thread publishes. It lives for the whole program run; the
// engine writes it and the value layer reads it, both under EngineLock. Energies are
// in the exchange-rate domain (LevelEnergy.h); peak values are sums of N squares.
struct EngineValues {
    double leqEnergy = 0.0;   // moving window: sum / length; grid: block sum / block length; whole: leqFullEnergy
    double leqProgress = 0.0; // completed steps / window length; 1.0 for the whole-measurement Leq
    qint32 leqSteps = 0;      // completed steps of the Leq window
    qint32 leqWindowSteps = 0; // Leq window length in steps (absolute value)
    double leqKEnergy = 0.0;  // short Leq of input 1: window sum / full window length
    double leqK2Energy = 0.0; // the same for input 2
    qint32 leqKSteps = 0;     // completed steps of the short-Leq window
    double leq120Energy = 0.0; // all step energies since set-up / 57600
    double leqFullEnergy = 0.0; // mean step energy since set-up
    double peakSum1 = 0.0;    // highest N-sample square sum since the value layer last read it
    double peakSum2 = 0.0;
    // A turn (or a set-up) gave the peak sums since the value layer last read them.
    bool peakPublished = false;
    qint32 peakSamples = 0;   // N
    // RMS amplitudes (full scale 1.0).
    double rmsSlow1 = 0.0; // Leq stream of input 1 over 48000 samples
    double rmsFast1 = 0.0; // ... over 6000 samples
    double rmsSlow2 = 0.0; // Leq stream of input 2 over 48000 samples
    double rmsSlowP = 0.0; // peak stream of input 1 over 48000 samples
    double rmsFastP = 0.0; // ... over 6000 samples
    double rmsSlowMax1 = 0.0;
    double rmsSlowMaxP = 0.0;
    // Maxima since set-up with the corrected local time at which each was reached.
    double maxLeq = 0.0;
    TDateTime maxLeqTime = 0.0;
    double maxLeqK = 0.0;
    TDateTime maxLeqKTime = 0.0;
    double maxPeakSum = 0.0;
    TDateTime maxPeakSumTime = 0.0;
    double blockPeakSum = 0.0;
    TDateTime blockPeakTime = -1.0; // -1.0 while the running block has no peak
    TDateTime nextBlockTimeUtc = 0.0;
    TBlockDaten7 lastBlock;     // last finished block (energy domain)
    TSaveIT6 lastSaveRecord;    // last stored-value record (energy domain)
    double dbFactor = kDbFactor;
    std::array<double, 3> fullScale{}; // K0 Leq, K1 short Leq, K2 peak, as used since set-up
};
