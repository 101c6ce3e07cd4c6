#pragma once

#include "calibration/CalibrationFiles.h"
#include "calibration/CalibrationWindowSignals.h"
#include "calibration/CalibrationWebHolder.h"
#include "calibration/CalibrationWizardModel.h"
#include "calibration/CorrectionWebState.h"
#include "calibration/ICalibrationServices.h"
#include "foundation/TOBPreset.h"

#include <QString>

#include <memory>
#include <optional>

class CalibrationControl;
class CalibrationLevels;
class CorrectionControl;
class EngineControl;
class EngineServices;
class ICalibrationDialogs;
class ICalibrationHost;
class ICalibrationOptions;
class ICalibrationProgram;
class ICalibrationReports;
class ICalibrationRunHost;
class ICalibrationWindows;
class ICorrectionControlHost;
class ProtocolServices;
class TCalLog;
class TKorrLocation;
class TDaten;

// The calibration and the corrections as the program keeps them: the calibration
// log and the list of measured locations, the calibration and correction
// procedures with their windows, what the wizards publish for the web server's
// threads, and the rules by which the stored calibration and corrections are
// checked, shown and reset.
class CalibrationServices : public ICalibrationServices {
public:
    // The engine and the protocol's data the procedures work on, and the hosts: the
    // program's side of the procedures. The files report their problems through
    // reports from the start; the engine and the protocol are used from
    // CreateProcedures on.
    CalibrationServices(EngineServices& engine, ProtocolServices& protocol, ICalibrationProgram& program,
                        ICalibrationOptions& options, ICalibrationReports& reports, ICalibrationRunHost& run,
                        ICalibrationHost& host, ICorrectionControlHost& correctionHost);
    ~CalibrationServices() override;
    CalibrationServices(const CalibrationServices&) = delete;
    CalibrationServices& operator=(const CalibrationServices&) = delete;

    // The calibration and correction procedures on the engine, once it is made.
    void CreateProcedures();

    // ICalibrationServices
    void SetCalibrationStatus(bool open) override;
    void SetKorrStatus(bool on) override;
    // The stored calibration and corrections checked, the full-scale levels set.
    int CheckCalData() override;
    void ShowKorrText() override;
    void ClearKorrValues() override;
    bool HasCorrectionData() override;
    int CalLogEntryCount() const override;
    void EndCalLog() override;
    void CalLogEditClosed(int mode) override;
    bool CheckCorrectionsAtStart() override;
    void ShowReminders() override;

    void ResetKorrData();
    // The calibration no longer fits the microphones: its times and kind, the
    // second microphone's calibration time and every correction are reset.
    void ResetCalibration();
    // Full-scale level of the RMS value fields, as the last check set it.
    double RmsCalLevel() const { return rmsCalLevel_; }

    // The calibration and correction procedures.
    CalibrationControl& calibration() { return *calibration_; }
    CorrectionControl& correction() { return *correction_; }
    // The window's calibration windows (the remark and correction-text editors); null
    // without a window, where none opens. Installed once the procedures are made.
    ICalibrationWindows* calibrationWindows() const { return windows_; }
    void UseWindows(ICalibrationWindows* windows);
    // What the calibration's list window and end-dialog check are told.
    CalibrationWindowSignals& windowSignals() { return windowSignals_; }
    // The window's wizard maker for both procedures (once they are made); null
    // without a window, where nobody answers a wizard and every run counts as cancelled.
    void UseDialogs(ICalibrationDialogs* dialogs);
    // What the calibration wizard reads of the program: the live levels, the
    // calibration log, the current regulation's highest limit, the stored
    // calibration time, the web server's addresses and the clock.
    CalibrationWizardEnv calibrationEnv();
    // What the web status reads of an open calibration wizard.
    CalibrationWebHolder& calibrationWeb() { return calWeb_; }
    // What a running correction wizard publishes for the web server's threads.
    CorrectionWebState& correctionWeb() { return correctionWeb_; }
    // The calibration log and the location list with their loading and saving.
    CalibrationFiles& files() { return *files_; }
    const CalibrationFiles& files() const { return *files_; }
    // The calibration log (from the first application of the settings on) and the
    // list of measured locations (from the creation on); null before and after.
    TCalLog* calLog() const { return files_->calLog(); }
    TKorrLocation* locations() const { return files_->locations(); }
    // "CalLog.OBL" in the user data folder; empty before the program has its folders.
    QString calLogFile() const;

private:
    // The stored default data ("Default.obm"); null before the creation and after the shutdown.
    TDaten* storedData() const;
    // The current regulation; nothing without the regulation store.
    std::optional<TOBPreset> currentRegulation() const;

    CalibrationWindowSignals windowSignals_;
    EngineServices& engineServices_;
    ProtocolServices& protocol_;
    ICalibrationProgram& program_;
    ICalibrationOptions& options_;
    ICalibrationReports& reports_;
    ICalibrationRunHost& run_;
    ICalibrationHost& host_;
    ICorrectionControlHost& correctionHost_;
    EngineControl* engine_ = nullptr;
    std::unique_ptr<CalibrationFiles> files_;
    std::unique_ptr<CalibrationLevels> levels_; // made for the first wizard
    CalibrationWebHolder calWeb_;
    CorrectionWebState correctionWeb_;
    double rmsCalLevel_ = 0.0;
    // Freed before what they work with above.
    std::unique_ptr<CalibrationControl> calibration_;
    std::unique_ptr<CorrectionControl> correction_;
    ICalibrationWindows* windows_ = nullptr;
};
