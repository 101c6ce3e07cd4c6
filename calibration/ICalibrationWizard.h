#pragma once

#include "foundation/DateTime.h"

#include <QPoint>
#include <QString>

// What the calibration procedure gives the wizard before it runs.
struct CalibrationWizardRequest {
    QString calibratorText;
    qint32 refVol = 65551; // capture volume at the last calibration, tenths of a dB
    qint32 newCalMode = 0; // 0 one microphone, 1 measurement and reference microphone
    double lastRefVal = 94.0;
    TDateTime lastCalTimeM = 0.0;
    qint32 berechnungsArt = 0;
    double lastKalVal = 0.0;
    qint32 kalPos = 1; // 1 calibration, 3 verification before, 4 verification after
    bool showVgl = false;
    TDateTime lastCalTimeR = 0.0;
    double lastCalValR = 0.0;
    bool modeSelect = false;
    bool calibratorEdit = false;
    QPoint position{-1, -1}; // the remembered top-left; fitted into the work area
};

// What the wizard leaves when it is closed.
struct CalibrationWizardOutcome {
    bool ok = false;         // closed with Apply
    QPoint position{-1, -1}; // where it was last
    qint32 kalArtId = 0;     // 0 calibrator, 1 sound level meter
    double refVal = 94.0;
    double calM = 0.0;
    double calR = 0.0;
    TDateTime ctm = 0.0;
    TDateTime ctr = 0.0;
    bool mcg = false; // the measurement microphone of a two-microphone run was taken
    double calLogDif = -1000.0;
    bool onlyRef = false;
    QString calibratorText;
};

// The calibration wizard as the procedure sees it: shown modally with the request,
// its results read when it is closed. The window gives the widget wizard; without
// one nobody can calibrate and the run counts as cancelled.
class ICalibrationWizard {
public:
    virtual ~ICalibrationWizard() = default;
    virtual CalibrationWizardOutcome Exec(const CalibrationWizardRequest& request) = 0;
};
