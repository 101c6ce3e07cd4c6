#pragma once

#include "measurement/IMeasurementRunHost.h"

class AppServices;

// What the program does at a measurement run's changes: the changed measuring mode
// told to the browser display, the end of a measurement, the readiness shown, and the
// loudest-spot search entered and left.
class AppMeasuringStatus : public IMeasurementRunHost {
public:
    explicit AppMeasuringStatus(AppServices& services) : s_(services) {}

    // The loudest-spot search: entered and left through the engine control.
    void BeginFindPeakMode();
    void EndFindPeakMode();
    // Status slot 2: the running measurement's file, or the placeholder without one.
    void ShowRunningFileName();

    void ModeChanged() override;
    void ShowReadiness(const StatusResult& status) override;
    void ReadinessFailed() override;
    void MeasurementFinished(bool saved) override;

private:
    AppServices& s_;
};
