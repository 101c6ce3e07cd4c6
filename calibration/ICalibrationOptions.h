#pragma once

// The options the calibration's start-up checks read: the check of the corrections
// at the start ("CheckStart") and the reminders of calibration ("KalErinnern",
// "KalIntervall") and verification ("OffErinnern", "OffIntervall").
struct CalibrationReminderOptions {
    bool calibration = true;
    bool verification = true;
    int calibrationDays = 30;
    int verificationDays = 7;
};

class ICalibrationOptions {
public:
    virtual ~ICalibrationOptions() = default;
    virtual bool checkCorrectionsAtStart() const = 0;
    virtual CalibrationReminderOptions reminderOptions() const = 0;
};
