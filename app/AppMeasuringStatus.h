#pragma once

#include "measurement/IMeasurementRunHost.h"

class AppServices;

// The measuring status the hub keeps and the window shows: after a stop and at the
// end of a measurement, the readiness, and the loudest-spot search's status.
class AppMeasuringStatus : public IMeasurementRunHost {
public:
    explicit AppMeasuringStatus(AppServices& services) : s_(services) {}

    // The loudest-spot search: entered and left through the engine control.
    void BeginFindPeakMode();
    void EndFindPeakMode();
    // Status slot 2: the running measurement's file, or the placeholder without one.
    void ShowRunningFileName();

    void ResetStatusMessung() override;
    void ShowReadiness(const StatusResult& status) override;
    void ReadinessFailed() override;
    void MeasurementFinished(bool saved) override;

private:
    AppServices& s_;
};

// The status after a stop: the logo shown or idle, as the settings say.
void ResetMeasuringStatus(AppServices& s);
