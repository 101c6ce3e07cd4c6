#include "protocol/ui/ReportDevices.h"

#include "protocol/ui/QtReportPrinter.h"
#include "protocol/ui/TfPrint.h"

std::unique_ptr<TAuswertung> MakeReportWriter(QWidget* owner, std::unique_ptr<IReportPrinter> printer)
{
    TAuswertung::Devices devices;
    devices.options = std::make_unique<WidgetPrintOptionsDialog>(owner);
    devices.printer = printer ? std::move(printer) : std::make_unique<QtReportPrinter>(owner);
    return std::make_unique<TAuswertung>(std::move(devices));
}
