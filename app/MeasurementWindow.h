#pragma once

#include "engine/IMeasurementData.h"
#include "engine/IMeasurementStartChecks.h"
#include "engine/IMeasurementStartSteps.h"
#include "engine/IMeasurementStop.h"
#include "engine/IMeasuringState.h"
#include "engine/MeasurementController.h"

class AppServices;
class MainController;
struct MainState;

// The measurement control's view of the program: each step of a start and a stop
// done by the part that owns it (settings, data objects, engine control, protocol
// file, the hub's keep-awake and shutdown hold, the window's dialogs).
class MeasurementWindow : public IMeasurementStartChecks,
                          public IMeasurementData,
                          public IMeasurementStartSteps,
                          public IMeasuringState,
                          public IMeasurementStop {
public:
    MeasurementWindow(AppServices& services, MainState& state, MainController* hub);

    // This one object takes every part of the measurement control's start and stop.
    MeasurementController::Parts Parts() { return {*this, *this, *this, *this, *this}; }

    // ---- IMeasurementStartChecks ----
    int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override;
    bool HasLevelMeter() const override;
    double MeasurementInputRms() const override;
    void CheckPowerSupply() override;
    QString RegulationSetupProblem() const override;
    Limits StartLimits() const override;
    QString LeqLabel() const override;
    QString LeqKLabel() const override;
    int CorrectionKind() const override;
    void RunKorrWizard() override;
    int ShowPreStartDialog(int space) override;
    int RunHeadroomCheck(double peakFullScale) override;
    void RunCalibration() override;
    void ShowFreeMeasurementDialog() override;
    void EnterProtocolData() override;
    bool HasValueLayer() const override;

    // ---- IMeasurementData ----
    QByteArray EventName8Bit() const override;
    QString RegulationName() const override;
    void SetRegulationNameInData(const QString& name) override;
    void PrepareDataHeader() override;
    int AskSaveName() override;
    QString SaveName() const override;
    int CheckFileSpace(const QString& file, int megabytes) override;
    void SetLastProt(const QString& file) override;
    TDateTime Now() const override;
    void SetStartTime(TDateTime start) override;
    void PrepareMeasurementData(const QString& base) override;
    void WriteRunningMarkers(TDateTime start) override;
    void StartSpaceWatch(bool protocolSpaceShown) override;
    void WriteStoppedMarkers() override;
    void SaveRunningProtocol() override;

    // ---- IMeasurementStartSteps ----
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

    // ---- IMeasuringState ----
    void EnterMeasuringState() override;
    bool BeginMeasuringHold() override;
    void ShowMeasuringHoldRefused() override;
    void EndMeasuringHold() override;
    void SetIdleAfterStop() override;
    void ResetStatusMessung() override;

    // ---- IMeasurementStop ----
    void PrepareStop() override;
    bool HasRunningData() const override;
    void AskEngineToStop() override;
    void TakeLastValues(bool engineAnswered) override;
    void AddEndMemoLine() override;
    EndRules EndOfMeasurementRules() const override;
    void ShowEndOfMeasurement() override;
    void FinishMeasurement(int mode) override;
    void RepaintTopBar() override;

private:
    AppServices& s_;
    MainState& state_;
    MainController* hub_;
    TDateTime start_ = 0.0;
};
