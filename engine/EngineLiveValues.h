#pragma once

#include "engine/DisplayValues.h"
#include "foundation/DateTime.h"

#include <QString>

#include <array>

struct EngineCore;

// The live values the window shows, fetched from the engine's value layer into
// the display copies (under DisplayValuesLock), the maximum peak of the running
// measurement, the approach of each measure to its limit and the run-time texts.
// Main thread only.
class EngineLiveValues {
public:
    explicit EngineLiveValues(EngineCore& core) : core_(core) {}

    // dB at full scale of measure 0 Leq, 1 short Leq, 2 peak.
    void SetFullScale(int measure, double dB);
    const std::array<double, 3>& FullScale() const { return dv_.fullScale; }
    // How close (dB) to its limit a measure brings the window to the front.
    void SetAeLimit(int dB) { aeLimit_ = dB; }

    void FetchLeq();
    void FetchLeqK();
    void FetchPeak();
    void FetchLeqKElapsed();
    void FetchLeq120();
    void FetchLeqFull();
    // The six fetches of the value refresh, in its order: Leq with its progress, peak,
    // short Leq for the limit approach, short Leq with its seconds, Leq 120, whole Leq.
    void FetchDisplayValues();
    void FetchMaxPeak();
    void FetchMaxLeq();
    void ResetLeqDisplayValues();
    // The maxima of the Leq and the short Leq from zero (a measurement start).
    void ResetMaxLeqDisplay();
    // The Leq in per cent refers to this limit from now on.
    void SetRefEnergyOfLimit(double limitDb);
    void ResetVuPeakLatch();
    DisplayValues Display() const;
    double GetCPeak() const;
    double GetCPeakV() const;
    double GetLEQCal(bool isSecondChannel) const;
    double GetRMSSlow(bool isSecondChannel) const;
    // Calibration value of the second microphone minus that of the first.
    double GetKalDiv() const;
    double MaxPeak() const { return maxPeak_; }
    TDateTime MaxPeakTime() const { return maxPeakTime_; }
    // Bits 0, 1, 2: Leq, short Leq, peak are near their limits.
    int LimitOverLatch() const { return limitOverLatch_; }
    void LimitApproach(int index, double distance);

    static QString FormatHMS(qint64 seconds);
    QString GetRunTimeText() const;
    QString GetRemainingTimeText() const;

private:
    EngineCore& core_;
    int aeLimit_ = 0;
    int limitOverLatch_ = 0;
    DisplayValues dv_;
    double maxPeak_ = 0.0;
    TDateTime maxPeakTime_ = 0.0;
};
