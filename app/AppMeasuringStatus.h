#pragma once

#include "measurement/IMeasurementRunHost.h"

class AppServices;

// What the program does at a measurement run's changes: the changed measuring mode
// told to the browser display, the end of a measurement, the readiness shown, and what
// the window shows of the loudest-spot search.
class AppMeasuringStatus : public IMeasurementRunHost {
public:
    explicit AppMeasuringStatus(AppServices& services) : s_(services) {}

    void ModeChanged() override;
    void ShowReadiness(const StatusResult& status) override;
    void ReadinessFailed() override;
    void MeasurementFinished(bool saved) override;
    void ShowSpotSearch() override;
    // Status slot 2: the running measurement's file, or the placeholder without one.
    void ShowRunningFileName() override;

private:
    AppServices& s_;
};
