#pragma once

#include <QObject>

// What the program tells the calibration's windows: the list window and the check
// after the measurement. The window connects to them once; without a window there is
// no list and no end dialog to go on with. Emitted on the main thread and handled at
// once (direct connections).
class CalibrationWindowSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The check after the measurement is done: the end dialog goes on.
    void afterMeasurementCalibrationDone();
    // The calibration list window (a new one replaces an open one).
    void showCalTable();
    // The calibration list window asks to be released.
    void closeCalTable();
};
