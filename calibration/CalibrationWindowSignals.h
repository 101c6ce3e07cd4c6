#pragma once

#include <QObject>

// What the calibration tells the windows: its list window, the check after the
// measurement, the displays its procedures change and the stored corrections on the
// status line. The program connects to them once; without a window nothing is shown.
// Emitted on the main thread and handled at once (direct connections).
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
    // A wizard hid or shows again the values, or changed the level meter's scale.
    void repaintValueDisplays();
    void repaintLevelMeter();
    // The status line's correction field shows text.
    void correctionLine(const QString& text);
};
