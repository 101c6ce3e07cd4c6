#pragma once

// The calibration and correction data as the hub checks and changes them: the
// stored calibration and corrections, the wizards' remote-control state, the
// calibration log and the reminders. CalibrationServices implements it.
class ICalibrationServices {
public:
    virtual ~ICalibrationServices() = default;
    // Bit 0: the stored calibration is valid; bit 1: the corrections are valid.
    virtual int CheckCalData() = 0;
    // The options ask to check the corrections at the start.
    virtual bool CheckCorrectionsAtStart() = 0;
    // Corrections of A, C or Z not 0, or a stored location.
    virtual bool HasCorrectionData() = 0;
    // The stored corrections are cleared.
    virtual void ClearKorrValues() = 0;
    // The status line shows the corrections.
    virtual void ShowKorrText() = 0;
    // The calibration wizard is open for remote control (true) or not.
    virtual void SetCalibrationStatus(bool open) = 0;
    // The correction wizard is remote-controlled (true) or not; only the status follows it.
    virtual void SetKorrStatus(bool on) = 0;
    // The number of entries of the calibration log.
    virtual int CalLogEntryCount() const = 0;
    // Closes the calibration log.
    virtual void EndCalLog() = 0;
    // Code 297: the log's remark editor was closed; the calibration run goes on by its
    // mode (0 at the end of the session: the editor only goes).
    virtual void CalLogEditClosed(int mode) = 0;
    // The calibration and verification reminders that are due.
    virtual void ShowReminders() = 0;
};
