#pragma once

#include <QString>

// A measurement as the hub starts, stops and finishes it, the readiness it needs,
// the limit states and the event log of a running one. The engine's measurement
// runner implements it.
class IMeasurementRun {
public:
    virtual ~IMeasurementRun() = default;
    // The measuring state returns to idle.
    virtual void ResetStatusMessung() = 0;
    // Starts a measurement (autoStart: at the end of the start-up, without dialogs).
    virtual void MessungStarten(bool autoStart) = 0;
    // Ends the running measurement (mode 2: forced, no question, no end dialog).
    virtual void StopMessung(int mode) = 0;
    // Completes the stopped measurement's protocol exactly once (mode 2: forced, emergency copy).
    virtual void FinishMeasurement(int mode, const QString& password) = 0;
    // Evaluates the readiness to measure and shows it.
    virtual void EvaluateStatus() = 0;
    // Evaluates the readiness again after a change.
    virtual void ReevaluateStatus() = 0;
    // Logs a time-stamped event of the running measurement.
    virtual void SpecialEvent(const QString& text, bool trayNotice, bool showWhenIdle) = 0;
    // A recording around a limit violation ended.
    virtual void RecordingEnded(int track) = 0;
    // No limit state reported yet, as after each start.
    virtual void ClearLevelStatus() = 0;
    // The peak's limit state changed.
    virtual void SetStatusPeak(int s) = 0;
    // The short Leq's limit state changed.
    virtual void SetStatusLeqK(int s) = 0;
    // The Leq's limit state changed.
    virtual void SetStatusLeq(int s) = 0;
    // The limit state of a measure (0 Leq, 1 short Leq, 2 peak): -1 no value, 0 below warning, 1 warning, 2 over.
    virtual int LevelState(int measure) const = 0;
    // The loudest-spot search's maxima start anew.
    virtual void ResetFindPeakHold() = 0;
};
