#pragma once

#include "calibration/CalibrationWizardModel.h"
#include "calibration/CorrectionWizardModel.h"
#include "calibration/ICalibrationServices.h"

#include <QString>

class CalibrationControl;
class CalibrationWebHolder;
class CorrectionControl;
class CorrectionWebState;
class ICalibrationWindows;
class TCalLog;
class TKorrLocation;

class AppServices;

// The stored calibration and corrections as the hub and the program check, show and
// reset them, the calibration log's entries and the operator's reminders.
class AppCalibrationServices : public ICalibrationServices {
public:
    explicit AppCalibrationServices(AppServices& services) : s_(services) {}

    void SetCalibrationStatus(bool open) override;
    void SetKorrStatus(bool on) override;
    // The stored calibration and corrections checked, the full-scale levels set.
    int CheckCalData() override;
    void ShowKorrText() override;
    void ClearKorrValues() override;
    void ResetKorrData();
    // The calibration no longer fits the microphones: its times and kind, the
    // second microphone's calibration time and every correction are reset.
    void ResetCalibration();
    // Corrections of A, C or Z not 0, or a stored location.
    bool HasCorrectionData() override;
    int CalLogEntryCount() const override;
    void EndCalLog() override;
    bool CheckCorrectionsAtStart() override;
    void ShowReminders() override;

    // The calibration and correction procedures.
    CalibrationControl& calibration();
    CorrectionControl& correction();
    // The calibration's windows (without a window: the runs only).
    ICalibrationWindows& calibrationWindows();
    bool CalibrationWizardOpen() const;
    bool CorrectionWizardOpen() const;
    // What the correction wizard works with.
    CorrectionWizardModel::Deps correctionDeps();
    // What the calibration wizard reads of the program: the live levels, the
    // calibration log, the current regulation's highest limit, the stored
    // calibration time, the web server's addresses and the clock.
    CalibrationWizardEnv calibrationEnv();
    // What the web status reads of an open calibration wizard.
    CalibrationWebHolder& calibrationWeb();
    // What a running correction wizard publishes for the web server's threads.
    CorrectionWebState& correctionWeb();
    // The calibration log (from the first application of the settings on) and the
    // list of measured locations (from the creation on); null before and after.
    TCalLog* calLog() const;
    TKorrLocation* locations() const;
    // "CalLog.OBL" in the user data folder.
    QString calLogFile() const;

private:
    AppServices& s_;
};
