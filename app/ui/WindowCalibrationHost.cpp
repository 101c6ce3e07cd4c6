/*
 * Answers each `ICalibrationWindowsHost` request by forwarding to the program's services or to the
 * window's parts. It holds nothing but those two references.
 */
#include "app/ui/WindowCalibrationHost.h"

#include "app/ui/TOBProMaster.h"
#include "protocol/ReportPrinter.h"

TDaten* WindowCalibrationHost::settingsData() const
{
    return services_.protocolServices().defaultData();
}

TDaten* WindowCalibrationHost::runningData() const
{
    return services_.protocolServices().runningData();
}

QPoint& WindowCalibrationHost::korrTextEditorPlace()
{
    return services_.settings().posEditKorr;
}

TCalLog* WindowCalibrationHost::calLog() const
{
    return services_.calibrationServices().calLog();
}

std::unique_ptr<IReportPrinter> WindowCalibrationHost::makeReportPrinter()
{
    return parts_.protocolWindows().MakeReportPrinter();
}

void WindowCalibrationHost::afterMeasurementChecked(TDateTime time, double deviation)
{
    // Also passes whether the calibration log editor is currently open.
    parts_.protocolWindows().CheckAfterMeasurementDone(time, deviation, parts_.calibrationWindows().CalLogEditor() != nullptr);
}
