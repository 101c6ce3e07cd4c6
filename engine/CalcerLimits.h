#pragma once

#include "foundation/DateTime.h"

#include <QtGlobal>

#include <array>
#include <atomic>

// The limits and warning levels of the Leq, the short Leq and the peak in the
// engine's energy domain, the limit state each measure's level last gave, and the
// moment the running block's Leq first rose above its limit. The engine thread
// writes all of it; only GetLeqHighTime may be read from another thread.
class CalcerLimits {
public:
    // Measure 0 Leq, 1 short Leq, 2 peak (the peak's sum of squares over its window).
    void Set(int measure, double limit, double warn);
    double LeqLimit() const { return limit_[0]; }
    double LeqWarn() const { return warn_[0]; }
    double LeqKLimit() const { return limit_[1]; }
    double LeqKWarn() const { return warn_[1]; }
    double PeakLimit() const { return limit_[2]; }
    double PeakWarn() const { return warn_[2]; }

    // The limit state last evaluated for a measure: 0 below the warning level, 1
    // warning, 2 over the limit, -1 not yet evaluated.
    qint32 LimitState(int measure) const { return state_[measure]; }
    void ResetStates() { state_ = {-1, -1, -1}; }
    // The state the level gives the measure now; true when it is not the last one,
    // which it then becomes.
    bool Evaluate(int measure, double level, qint32& state);

    // Corrected local time at which the running block's Leq first rose above its
    // limit; 0 when it did not.
    TDateTime GetLeqHighTime() const { return leqHighTime_.load(); }
    void SetLeqHighTime(TDateTime t) { leqHighTime_.store(t); }

private:
    std::array<double, 3> limit_{};
    std::array<double, 3> warn_{};
    std::array<qint32, 3> state_{-1, -1, -1};
    std::atomic<TDateTime> leqHighTime_{0.0};
};
