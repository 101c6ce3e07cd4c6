#pragma once

#include "measurement/IMeasurementProgram.h"

class AppServices;
struct MainState;

// The program's part of each step of a measurement's start and stop: the settings
// applied, the hub's state, keep-awake hold and input latch, and what the window
// shows at the measurement control's steps.
class AppMeasurementHost : public IMeasurementProgram {
public:
    explicit AppMeasurementHost(AppServices& services);
    ~AppMeasurementHost() override;

    void CheckPowerSupply() override;
    void ResetInfoPanel() override;
    void StartWebTimeSync() override;
    void ResetLeqBar() override;
    void ApplySettings() override;
    void PrepareStartUi() override;
    void EnterMeasuringState() override;
    bool BeginMeasuringHold() override;
    void PrepareDisplays() override;
    void ShowLeqFields() override;
    void RepaintStartPanels() override;
    void PrepareStop() override;
    void SaveRunningProtocol() override;
    void SetIdleAfterStop() override;
    void RepaintTopBar() override;
    void EndMeasuringHold() override;

private:
    // The hub's state; without a hub one that nobody else reads.
    MainState& state();

    AppServices& s_;
};
