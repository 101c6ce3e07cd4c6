#pragma once

#include "calibration/ICalibrationServices.h"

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

private:
    AppServices& s_;
};
