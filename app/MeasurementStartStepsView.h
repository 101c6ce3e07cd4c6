/*
 * Declares the start-step view, which keeps references to the services, the shared main state and
 * the data view, so all three must outlive it.
 */
#pragma once

#include "engine/IMeasurementStartSteps.h"

class AppServices;
class MeasurementDataView;
struct MainState;

// The steps that ready the program for a measurement: settings, microphones,
// displays, panels and calculation.
class MeasurementStartStepsView : public IMeasurementStartSteps {
public:
    MeasurementStartStepsView(AppServices& services, MainState& state, const MeasurementDataView& data);

    void ResetInfoPanel() override;
    void StartWebTimeSync() override;
    void StopFindPeak() override;
    void SwitchToOneMicrophone() override;
    void ApplySettings() override;
    void PrepareStartUi() override;
    void PrepareDisplays() override;
    void CheckCalData() override;
    void ResetStatusLatches() override;
    void ResetCalculation() override;
    void ShowMeasurementStarted(const QString& file, TDateTime start) override;
    void RepaintStartPanels() override;

private:
    AppServices& s_;
    // Written by SwitchToOneMicrophone, which sets the input latch and the foreground flag.
    MainState& state_;
    // Read only, for the start time that ResetCalculation gives the displayed data.
    const MeasurementDataView& data_;
};
