#pragma once

#include "calibration/ui/ICalibrationWindowsHost.h"

class AppServices;
class MainWindowParts;

// The calibration windows' view of the program's services and the window's parts: the default and
// running data, the editor's place in the settings, the calibration log, the
// protocol's printer and end dialog.
class WindowCalibrationHost : public ICalibrationWindowsHost {
public:
    WindowCalibrationHost(AppServices& services, MainWindowParts& parts) : services_(services), parts_(parts) {}

    TDaten* settingsData() const override;
    TDaten* runningData() const override;
    QPoint& korrTextEditorPlace() override;
    TCalLog* calLog() const override;
    std::unique_ptr<IReportPrinter> makeReportPrinter() override;
    void afterMeasurementChecked(TDateTime time, double deviation) override;

private:
    AppServices& services_;
    MainWindowParts& parts_;
};
