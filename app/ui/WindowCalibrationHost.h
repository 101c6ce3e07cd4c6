#pragma once

#include "calibration/ui/ICalibrationWindowsHost.h"

class MainWindowServices;

// The calibration windows' view of the main window's services: the default and
// running data, the editor's place in the settings, the calibration log, the
// protocol's printer and end dialog.
class WindowCalibrationHost : public ICalibrationWindowsHost {
public:
    explicit WindowCalibrationHost(MainWindowServices& services) : services_(services) {}

    TDaten* settingsData() const override;
    TDaten* runningData() const override;
    QPoint& korrTextEditorPlace() override;
    TCalLog* calLog() const override;
    std::unique_ptr<IReportPrinter> makeReportPrinter() override;
    void afterMeasurementChecked(TDateTime time, double deviation) override;

private:
    MainWindowServices& services_;
};
