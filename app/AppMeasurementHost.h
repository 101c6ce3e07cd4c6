#pragma once

#include "measurement/IMeasurementProgram.h"

class AppServices;
struct MainState;

// The program's part of each step of a measurement's start and stop: the settings
// applied and written, the hub's change counter and keep-awake hold, the network
// time and the last protocol.
class AppMeasurementHost : public IMeasurementProgram {
public:
    explicit AppMeasurementHost(AppServices& services);
    ~AppMeasurementHost() override;

    void CheckPowerSupply() override;
    void ApplySettings() override;
    void EnterMeasuringState() override;
    bool BeginMeasuringHold() override;
    void SaveRunningProtocol() override;
    void SetIdleAfterStop() override;
    void EndMeasuringHold() override;

private:
    // The hub's state; without a hub one that nobody else reads.
    MainState& state();

    AppServices& s_;
};
