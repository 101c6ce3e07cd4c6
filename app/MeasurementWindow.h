#pragma once

#include "app/MeasurementDataView.h"
#include "app/MeasurementStartChecksView.h"
#include "app/MeasurementStartStepsView.h"
#include "app/MeasurementStopView.h"
#include "app/MeasuringStateView.h"
#include "engine/MeasurementController.h"

class AppServices;
class MainController;
struct MainState;

// The measurement control's view of the program: each step of a start and a stop
// done by the part that owns it (settings, data objects, engine control, protocol
// file, the hub's keep-awake and shutdown hold, the window's dialogs). One view
// per part of the measurement control; the start steps read the start time the
// data view recorded.
class MeasurementWindow {
public:
    MeasurementWindow(AppServices& services, MainState& state, MainController* hub);
    MeasurementWindow(const MeasurementWindow&) = delete;
    MeasurementWindow& operator=(const MeasurementWindow&) = delete;

    // The parts of the measurement control's start and stop.
    MeasurementController::Parts Parts() { return {checks_, data_, startSteps_, measuring_, stop_}; }

private:
    MeasurementStartChecksView checks_;
    MeasurementDataView data_;
    MeasurementStartStepsView startSteps_;
    MeasuringStateView measuring_;
    MeasurementStopView stop_;
};
