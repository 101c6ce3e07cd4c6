#pragma once

#include "foundation/DateTime.h"
#include "protocol/IPrintOptionsDialog.h"
#include "protocol/IReportAttachments.h"
#include "protocol/ReportFormat.h"
#include "protocol/ReportPrinter.h"

#include <functional>
#include <memory>

class PrintOptionsModel;
class TDaten;

// The report writer: prints one measurement as the measurement report. DoProt asks for
// the print options, then for the printer, refuses while the printer is busy, and
// prints the report pages and the chosen attachments as one document. A writer may
// print several times; every job starts at page 1. Main thread only.
//
// The program makes one with MakeReportWriter (protocol/ui/ReportDevices.h); tests give
// their own devices.
class TAuswertung {
public:
    struct Devices {
        std::unique_ptr<IPrintOptionsDialog> options;
        std::unique_ptr<IReportPrinter> printer;
        // The single-value list and the graph page.
        std::unique_ptr<IReportAttachments> attachments;
        ReportLocale locale;
        // The print time in the page footers.
        std::function<TDateTime()> now = NowLocal;
    };

    // Every device is required; a missing one throws std::invalid_argument.
    explicit TAuswertung(Devices devices);
    ~TAuswertung();

    // Prints data (nothing without one). highSpeed goes to the graph page, which may
    // repair the data's stored level range as it draws.
    PrintOutcome DoProt(TDaten* data, bool highSpeed);

    // Fills the options for a measurement as the dialog opens; returns the caption
    // (the event name, else the file name of the protocol).
    static QString PrepareOptions(PrintOptionsModel& model, const TDaten& data);

    IReportPrinter& printer() { return *devices_.printer; }

private:
    Devices devices_;
};
