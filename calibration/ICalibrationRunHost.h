#pragma once

#include <QString>

// What the calibration and the correction procedures share of the program while a
// wizard runs: the measurement's state and the operator's messages.
class ICalibrationRunHost {
public:
    virtual ~ICalibrationRunHost() = default;
    // The measurement status the remote display shows (3, 5, 6 while a wizard is open).
    virtual void setMeasurementStatus(int status) = 0;
    virtual void resetMeasurementStatus() = 0;
    // Whether the main window may come to the front by itself.
    virtual void setForegroundAllowed(bool allowed) = 0;
    // The value displays show no values while the calibration wizard measures.
    virtual void setShowNoValues(bool hidden) = 0;
    // The correction measures: the level meter shows its own scale.
    virtual void setCorrectionOn(bool on) = 0;
    // A question or message to the operator: the texts by id; the button pressed.
    virtual int showMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) = 0;
};
