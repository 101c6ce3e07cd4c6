#pragma once

#include "engine/IMeasuringState.h"

class AppServices;
class MainController;
struct MainState;

// The program's measuring state: the status integers, the hub's keep-awake and
// shutdown hold, and the idle state after a stop.
class MeasuringStateView : public IMeasuringState {
public:
    MeasuringStateView(AppServices& services, MainState& state, MainController* hub);

    void EnterMeasuringState() override;
    bool BeginMeasuringHold() override;
    void ShowMeasuringHoldRefused() override;
    void EndMeasuringHold() override;
    void SetIdleAfterStop() override;
    void ResetStatusMessung() override;

private:
    AppServices& s_;
    MainState& state_;
    MainController* hub_;
};
