#pragma once

#include "engine/StatusEvaluation.h"

// What a measurement's run needs of the program besides the steps of its start and
// stop: where the readiness is shown, what the hub does when it cannot be evaluated,
// who hears of a changed measuring mode, the program's end of a finished measurement
// and what the window shows of the loudest-spot search. Main thread only.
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
    // marker cleared (only when saved), the hold released, the window may come to
    // the front by itself again.
    virtual void MeasurementFinished(bool saved) = 0;
    // The value displays in the loudest-spot search's mode.
    virtual void ShowSpotSearch() = 0;
    // The status line names the running measurement's file again.
    virtual void ShowRunningFileName() = 0;
};
