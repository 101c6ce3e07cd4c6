#pragma once

#include <QString>

// A measurement as the hub starts, stops and finishes it and the readiness it
// needs. The measurement's run implements it.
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
};
