#pragma once

#include "engine/StatusEvaluation.h"

// What a measurement's run needs of the program besides the steps of its start and
// stop: where the readiness is shown, what the hub does when it cannot be evaluated,
// who hears of a changed measuring mode and the program's end of a finished
// measurement. Main thread only.
class IMeasurementRunHost {
public:
    virtual ~IMeasurementRunHost() = default;

    // The measuring mode changed: the browser display is told.
    virtual void ModeChanged() = 0;
    // The readiness, shown on the window's actions and status line.
    virtual void ShowReadiness(const StatusResult& status) = 0;
    // The evaluation failed: the hub is told and keeps the stored data.
    virtual void ReadinessFailed() = 0;
    // The measurement is over: the idle menus, the protocol remembered and the crash
    // marker cleared (only when saved), the hold released, the input assignment back.
    virtual void MeasurementFinished(bool saved) = 0;
};
