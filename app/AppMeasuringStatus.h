#pragma once

#include "measurement/IMeasurementRunHost.h"

class AppServices;

// What the program does at a measurement run's changes: the changed measuring mode
// told to the browser display, a readiness that could not be evaluated, the end of a
// measurement.
class AppMeasuringStatus : public IMeasurementRunHost {
public:
    explicit AppMeasuringStatus(AppServices& services) : s_(services) {}

    void ModeChanged() override;
    void MeasurementFinished(bool saved) override;


private:
    AppServices& s_;
};
