#pragma once

#include "foundation/DateTime.h"

#include <QPoint>

#include <memory>

class IReportPrinter;
class TCalLog;
class TDaten;

// What the calibration's windows need of the program: the data the correction
// texts and the check after the measurement are written to, the calibration log
// the list shows, its printer, and the end dialog that goes on after the check.
class ICalibrationWindowsHost {
public:
    virtual ~ICalibrationWindowsHost() = default;
    // The default data; null before the creation makes it and after the shutdown.
    virtual TDaten* settingsData() const = 0;
    // The measurement that runs or ran last; null when there is none.
    virtual TDaten* runningData() const = 0;
    // Where the correction-text editor was last (kept with the settings).
    virtual QPoint& korrTextEditorPlace() = 0;
    // The calibration log; null before the settings were first applied.
    virtual TCalLog* calLog() const = 0;
    // A printer for the calibration list.
    virtual std::unique_ptr<IReportPrinter> makeReportPrinter() = 0;
    // The check after the measurement is stored: the end-of-measurement dialog goes on.
    virtual void afterMeasurementChecked(TDateTime time, double deviation) = 0;
};
