#include "protocol/ui/ReportDevices.h"

#include "protocol/ui/QtReportPrinter.h"
#include "protocol/ui/ReportAttachments.h"
#include "protocol/ui/TfPrint.h"

std::unique_ptr<TAuswertung> MakeReportWriter(QWidget* owner, std::unique_ptr<IReportPrinter> printer,
                                              const TPrintColors& colors)
{
    TAuswertung::Devices devices;
    devices.options = std::make_unique<WidgetPrintOptionsDialog>(owner);
    // Without a printer, a QtReportPrinter whose print dialog is owned by owner.
    devices.printer = printer ? std::move(printer) : std::make_unique<QtReportPrinter>(owner);
    devices.attachments = std::make_unique<ReportAttachments>(colors);
    return std::make_unique<TAuswertung>(std::move(devices));
}
