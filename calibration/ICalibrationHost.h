#pragma once

#include "calibration/TCalLog.h"

#include <QPoint>
#include <QString>

// The options the calibration reads ("KalWasVol", "InputAssign", "KalPos" and the
// calibration log's remark rules "clModePreset", "clModePre", "clModePost").
struct CalibrationChoices {
    qint32 refVol = 65551; // capture volume at the last calibration
    int inputAssign = 1;
    QPoint position{-1, -1};
    int remarkPreset = 0;
    int remarkBefore = 0;
    int remarkAfter = 0;
};

// The input a calibration was made with, as the program now remembers it.
struct CalibrationInput {
    QString deviceName;
    qint32 captureVolume = 65551;
};

// What the calibration procedure needs of the program besides the run's state:
// its options, the input in use, the calibration state and the windows.
class ICalibrationHost {
public:
    virtual ~ICalibrationHost() = default;
    // The calibrator's reference level ("RefVal", 94 when absent).
    virtual double referenceLevel() = 0;
    virtual CalibrationChoices calibrationChoices() const = 0;
    // Where the wizard was last ("KalPos").
    virtual void keepWizardPosition(QPoint position) = 0;
    // The input in use becomes the calibration's input (the status evaluation
    // compares the two later); its capture volume is kept for the next calibration.
    virtual CalibrationInput rememberCalibrationInput() = 0;
    // The calibration state the menus and the readiness follow.
    virtual void setCalibrationOn(bool on) = 0;
    // The end-of-measurement dialog steps aside for the remark editor and comes back.
    virtual void minimiseEndOfMeasurement() = 0;
    virtual void restoreEndOfMeasurement() = 0;
};
