#pragma once

#include <QtGlobal>

// What the calculation thread reads from the main window at each set-up. The main
// window implements it; the engine reads it from its own thread without a lock.
class ICalcerHost {
public:
    virtual ~ICalcerHost() = default;
    // Input 2 replaces input 1 (loudest-spot search on the reference microphone).
    virtual bool UseSecondIn() const = 0;
    // Full-scale level in dB: 0 Leq, 1 short Leq, 2 peak.
    virtual double GetKorr(int mode) const = 0;
    // Peak time weighting N in samples (2, 1680, 6000 or 48000).
    virtual qint32 GetPeakSamples() const = 0;
    // Weighting of measure 0, 1, 2: 1 A, 2 C, other unweighted.
    virtual qint32 GetFilter(int modus) const = 0;
    // Leq window in 125 ms steps: > 0 fixed grid, < 0 moving window, -2 whole measurement.
    virtual qint32 GetLeqSamples() const = 0;
    // Short-Leq window in steps.
    virtual qint32 GetSamplesLeqKurz() const = 0;
    // Effective limit and warning level in dB of measure 0, 1, 2.
    virtual double GetLimitCorrected(int mId) const = 0;
    virtual double GetWarnCorrected(int mId) const = 0;
    virtual qint32 GetSaveIntervalSec() const = 0;
    virtual qint32 GetMessDauerMin() const = 0;
    // 1 one microphone, 3 measurement and reference microphone.
    virtual qint32 InputAssignment() const = 0;
};
