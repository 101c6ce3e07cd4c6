#pragma once

#include "engine/StatusEvaluation.h"

#include <QObject>
#include <QString>

// What happens in a measurement's run, as the run tells it: the steps of its start
// and stop in their order, the readiness and the loudest-spot search. The window
// connects to them once and decides what it repaints; without a window nothing is
// shown. Emitted on the main thread and handled at once (direct connections).
class MeasurementSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A start begins (after the power check of a start by hand).
    void startBegins();
    // The start ended the loudest-spot search and takes the input for the measurement.
    void inputTakenForStart();
    // The start was confirmed: the event lines are cleared, the measurement's data follow.
    void startConfirmed();
    // The program is in its measuring state; the value displays start anew.
    void measuringEntered();
    // The calibration was checked for the start; the levels follow.
    void calibrationCheckedAtStart();
    // The start is over, begun or refused.
    void startEnded();
    // A stop begins (its question may follow).
    void stopBegins();
    // The stop is over, done or declined at its question.
    void stopEnded();
    // The readiness was evaluated.
    void readinessEvaluated(const StatusResult& status);
    // The loudest-spot search began.
    void spotSearchBegun();
    // The loudest-spot search ended; the running measurement's file (empty: none).
    void spotSearchEnded(const QString& runningFile);
};
