#pragma once

#include <QString>

// A measurement as the hub starts, stops and finishes it and the readiness it
// needs. The measurement's run implements it.
class IMeasurementRun {
public:
    virtual ~IMeasurementRun() = default;
    // The measuring state returns to idle.
    virtual void ResetStatusMessung() = 0;
    // The automatic start at the end of the start-up: no dialogs, and its messages
    // begin with note (how its input was chosen; empty: nothing). A start may wait
    // for the clock: it has begun, not necessarily ended, on return.
    virtual void StartAutomatically(const QString& note) = 0;
    // Ends the running measurement (mode 2: forced, no question, no end dialog); a
    // forced stop ends a start under way before it measures.
    virtual void StopMessung(int mode) = 0;
    // The audio input was lost: the running measurement is stopped (forced), and a
    // start under way ends as a start on a dead input does.
    virtual void InputLost() = 0;
    // Completes the stopped measurement's protocol exactly once (mode 2: forced, emergency copy).
    virtual void FinishMeasurement(int mode, const QString& password) = 0;
    // Evaluates the readiness to measure and shows it.
    virtual void EvaluateStatus() = 0;
    // Evaluates the readiness again after a change.
    virtual void ReevaluateStatus() = 0;
};
