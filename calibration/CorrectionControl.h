#pragma once

#include "calibration/CorrectionWizardModel.h"
#include "foundation/TOBPreset.h"

#include <QString>

#include <array>
#include <memory>

class CalibrationServices;
class CorrectionWebState;
class EngineControl;
class EngineServices;
class EngineCorrectionAccess;
class ICalibrationDialogs;
class ICalibrationRunHost;
class ICorrectionControlHost;
class ProtocolServices;

// The correction procedure: the engine and the test noise set up for the correction
// wizard, the wizard filled from the default data and run modally, its factors
// stored, and everything put back afterwards.
class CorrectionControl {
public:
    // services: the calibration's own corrections, locations and checks; web: what a
    // running wizard publishes for the web server's threads.
    CorrectionControl(EngineServices& engine, ProtocolServices& protocol, CalibrationServices& services,
                      ICalibrationRunHost& run, ICorrectionControlHost& host, CorrectionWebState& web);
    ~CorrectionControl();
    CorrectionControl(const CorrectionControl&) = delete;
    CorrectionControl& operator=(const CorrectionControl&) = delete;

    // The wizard with the engine set up for it (peak over 6000 samples C, short Leq
    // 10 s A) and the test noise ready; OK stores its factors in the default data and
    // "Default.obm". The regulation, the test noise and korrOn are put back.
    void RunKorrWizard();
    // The window's wizard maker; none without a window: nobody determines
    // corrections, and a run counts as cancelled.
    void UseDialogs(ICalibrationDialogs* dialogs) { dialogs_ = dialogs; }
    // What the correction wizard reads and drives of the program.
    CorrectionWizardModel::Deps wizardDeps();
    // Code 301: 5 while the wizard is open for remote control, else 6; only while it exists.
    void SetKorrStatus(bool on);
    bool CorrectionWizardOpen() const { return korrWizardOpen_; }
    // The engine's copy of the regulation as the correction measures: the peak over
    // 6000 samples C-weighted, the short Leq over 10 s A-weighted. Returns the one before.
    TOBPreset SetKorrMeasurementPreset();
    // The stored factors as the wizard's edits show them (two decimals).
    std::array<QString, 3> FillKorrDialogValues();

private:
    EngineServices& engineServices_;
    EngineControl& engine_;
    ProtocolServices& protocol_;
    CalibrationServices& services_;
    ICalibrationRunHost& run_;
    ICorrectionControlHost& host_;
    CorrectionWebState& web_;
    ICalibrationDialogs* dialogs_ = nullptr;
    std::unique_ptr<EngineCorrectionAccess> correctionEngine_;
    bool korrWizardOpen_ = false;
    bool korIpState_ = false; // remote control of the last wizard
};
