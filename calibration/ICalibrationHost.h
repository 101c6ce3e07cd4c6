#pragma once

#include "calibration/TCalLog.h"
#include "engine/StatusEvaluation.h"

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
// its options, the input it keeps and the calibration state.
class ICalibrationHost {
public:
    virtual ~ICalibrationHost() = default;
    // The calibrator's reference level ("RefVal", 94 when absent).
    virtual double referenceLevel() = 0;
    virtual CalibrationChoices calibrationChoices() const = 0;
    // Where the wizard was last ("KalPos").
    virtual void keepWizardPosition(QPoint position) = 0;
    // The input in use (now: the sound card's state) becomes the calibration's
    // input, which the status evaluation compares with the input in use later; the
    // capture volume kept for the next calibration is returned.
    virtual qint32 rememberCalibrationInput(const StatusSnapshot& now) = 0;
    // The calibration state the menus and the readiness follow.
    virtual void setCalibrationOn(bool on) = 0;
};
