/*
 * Runs one print job in a fixed order: choose the printer, refuse if it is busy, begin the
 * document, let the caller draw, then end the document. Each failing step returns its outcome at
 * once. A document that has been begun is either ended or aborted before the function returns.
 * When the document cannot begin, be drawn or end, the operator is shown the printer's own reason
 * if it gives one.
 */
#include "protocol/ReportPrinter.h"

#include "foundation/MessagePrompt.h"
#include "foundation/TextTable.h"
#include "protocol/ReportCanvas.h"

#include <QDebug>

#include <exception>

namespace {

constexpr int kTextPrintFailed = 705;
constexpr int kTextPrinterBusy = 953;
constexpr int kTextPrinterBusyHeader = 954;
constexpr int kReportPrinterTextReportPrintOut = 112;
constexpr int kTextPrinterOkay = 1054;

// With no reason from the printer, the generic print-failed text is shown by its id.
void tellFailure(const IReportPrinter& printer)
{
    const QString why = printer.EndFailure();
    if (why.isEmpty())
        ShowMessageById({kTextPrintFailed, kReportPrinterTextReportPrintOut, 0, 0, kTextPrinterOkay});
    else
        ShowMessageText({why, kReportPrinterTextReportPrintOut, 0, 0, kTextPrinterOkay});
}

} // namespace

void NextPageOrThrow(IReportCanvas& canvas)
{
    // A failed canvas also throws, even when NextPage itself returned true.
    if (!canvas.NextPage() || canvas.Failed())
        throw ReportDrawError();
}

PrintOutcome RunPrintDocument(IReportPrinter& printer, const PrintDocumentRequest& request,
                              const std::function<void(IReportCanvas&)>& draw)
{
    try {
        if (!printer.ChoosePrinter(request.fileName))
            return PrintOutcome::Cancelled;
    } catch (const std::exception& e) {
        // An exception from the dialog is logged and treated as a cancel, so the operator sees no
        // message.
        qWarning().noquote() << "the printer could not be chosen:" << e.what();
        return PrintOutcome::Cancelled;
    }
    if (request.checkBusy && printer.IsBusy()) {
        // A language of 0 or below falls back to the current interface language.
        const int language = request.language > 0 ? request.language : CurrentLanguage();
        ShowMessageText({FormatText(GetTextByIdLang(kTextPrinterBusy, language), {printer.PrinterName()}),
                         kTextPrinterBusyHeader, 0, 0, kTextPrinterOkay});
        return PrintOutcome::Busy;
    }
    IReportCanvas* canvas = printer.BeginDocument(request.title);
    if (!canvas) {
        tellFailure(printer);
        return PrintOutcome::Failed;
    }
    bool drawn = false;
    try {
        draw(*canvas);
        // draw can return normally and still leave the canvas failed; that drops the document too.
        drawn = !canvas->Failed();
    } catch (const std::exception&) {
        // ReportDrawError is a std::runtime_error, so a failed page change from NextPageOrThrow
        // ends here as well.
        drawn = false;
    }
    if (!drawn) {
        printer.AbortDocument();
        tellFailure(printer);
        return PrintOutcome::Failed;
    }
    if (!printer.EndDocument()) {
        tellFailure(printer);
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
}
