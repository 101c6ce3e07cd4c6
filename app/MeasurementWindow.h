#pragma once

#include "engine/IMeasurementWindow.h"

class AppServices;
class MainController;
struct MainState;

// The measurement control's view of the program: each step of a start and a stop
// done by the part that owns it (settings, data objects, engine control, protocol
// file, the hub's keep-awake and shutdown hold, the window's dialogs).
class MeasurementWindow : public IMeasurementWindow {
public:
    MeasurementWindow(AppServices& services, MainState& state, MainController* hub);

    int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override;

    bool HasLevelMeter() const override;
    double MeasurementInputRms() const override;

    void CheckPowerSupply() override;
    void ResetInfoPanel() override;
    void StartWebTimeSync() override;
    void StopFindPeak() override;
    void SwitchToOneMicrophone() override;
    void ApplySettings() override;
    QByteArray EventName8Bit() const override;
    Limits StartLimits() const override;
    QString LeqLabel() const override;
    QString LeqKLabel() const override;
    QString RegulationName() const override;
    QString RegulationSetupProblem() const override;
    void SetRegulationNameInData(const QString& name) override;
    void PrepareDataHeader() override;
    int CorrectionKind() const override;
    void RunKorrWizard() override;
    int AskSaveName() override;
    QString SaveName() const override;
    int CheckFileSpace(const QString& file, int megabytes) override;
    int ShowPreStartDialog(int space) override;
    int RunHeadroomCheck(double peakFullScale) override;
    void RunCalibration() override;
    void ShowFreeMeasurementDialog() override;
    void EnterProtocolData() override;
    void PrepareStartUi() override;
    bool HasValueLayer() const override;
    void EnterMeasuringState() override;
    bool BeginMeasuringHold() override;
    void ShowMeasuringHoldRefused() override;
    void EndMeasuringHold() override;
    void PrepareDisplays() override;
    void SetLastProt(const QString& file) override;
    void CheckCalData() override;
    void ResetStatusLatches() override;
    TDateTime Now() const override;
    void SetStartTime(TDateTime start) override;
    void PrepareMeasurementData(const QString& base) override;
    void ResetCalculation() override;
    void ShowMeasurementStarted(const QString& file, TDateTime start) override;
    void WriteRunningMarkers(TDateTime start) override;
    void StartSpaceWatch(bool protocolSpaceShown) override;
    void WriteStoppedMarkers() override;
    void RepaintStartPanels() override;

    void PrepareStop() override;
    bool HasRunningData() const override;
    void AskEngineToStop() override;
    void TakeLastValues(bool engineAnswered) override;
    void AddEndMemoLine() override;
    void SaveRunningProtocol() override;
    void SetIdleAfterStop() override;
    EndRules EndOfMeasurementRules() const override;
    void ShowEndOfMeasurement() override;
    void FinishMeasurement(int mode) override;
    void RepaintTopBar() override;
    void ResetStatusMessung() override;

private:
    AppServices& s_;
    MainState& state_;
    MainController* hub_;
    TDateTime start_ = 0.0;
};
