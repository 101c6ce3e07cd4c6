#pragma once

// What a measurement's run needs of the program besides the steps of its start and
// stop: who hears of a changed measuring mode and the program's end of a finished measurement (what it
// shows it emits). Main thread only.
class IMeasurementRunHost {
public:
    virtual ~IMeasurementRunHost() = default;

    // The measuring mode changed: the browser display is told.
    virtual void ModeChanged() = 0;
    // The measurement is over: the idle menus, the protocol remembered and the crash
    // marker cleared (only when saved), the hold released, the window may come to
    // the front by itself again.
    virtual void MeasurementFinished(bool saved) = 0;
};
