#pragma once

#include "engine/IMeasurementStartChecks.h"

class AppServices;
class MainController;

// What the measurement start checks before it begins: the regulation's limits and
// set-up, the microphone level, the power supply, and the dialogs that ask the
// operator (pre-start, headroom, calibration, correction, protocol data).
class MeasurementStartChecksView : public IMeasurementStartChecks {
public:
    MeasurementStartChecksView(AppServices& services, MainController* hub);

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

private:
    AppServices& s_;
    MainController* hub_;
};
