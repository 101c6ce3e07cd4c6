#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

class IReportCanvas;

// The printer side of a print job: the print dialog, the busy test and one document.
// The program's printer is QtReportPrinter (protocol/ui); tests print to PDF files.
class IReportPrinter {
public:
    virtual ~IReportPrinter() = default;
    // Shows the print dialog, which proposes fileName (without folder and extension)
    // for a printed file; false when it was cancelled or failed.
    virtual bool ChoosePrinter(const QString& fileName) = 0;
    // The chosen printer is still printing an earlier job.
    virtual bool IsBusy() const = 0;
    virtual QString PrinterName() const = 0;
    // Begins a document with the title; null when the device could not start one.
    // The canvas lives until the document ends or is aborted.
    virtual IReportCanvas* BeginDocument(const QString& title) = 0;
    // Ends the document; false when it did not reach the device whole.
    virtual bool EndDocument() = 0;
    // Drops the document: the job is closed and leaves no partial output behind.
    virtual void AbortDocument() = 0;
    // What the operator is told when the last document could not begin or end whole
    // (the file and the reason); empty when the printer knows no more than that.
    virtual QString EndFailure() const = 0;
};

// A page could not be drawn: the print job stops and drops its document.
class ReportDrawError : public std::runtime_error {
public:
    ReportDrawError() : std::runtime_error("the report could not be drawn") {}
};

enum class PrintOutcome {
    Printed,
    Cancelled, // the print dialog was cancelled or failed: nothing printed, nothing said
    Busy,      // the printer still prints: nothing printed, the operator told
    Failed,    // the document could not be begun or drawn: dropped, the operator told
};

struct PrintDocumentRequest {
    QString title;           // the document title the printer shows
    QString fileName;        // the name a printed file is offered (without folder and extension)
    int language = 0;        // language of the busy message (0: the interface language)
    bool checkBusy = true;   // refuse while the printer prints an earlier job
};

// One printed document from the print dialog to its end: the print dialog, the busy
// test, the document, draw(canvas) for its pages, the end. Whatever goes wrong while
// drawing (ReportDrawError, any other exception, a canvas that failed), the document is
// dropped, never left open, and the operator is told; nothing escapes to the caller.
PrintOutcome RunPrintDocument(IReportPrinter& printer, const PrintDocumentRequest& request,
                              const std::function<void(IReportCanvas&)>& draw);

// Ends the current page and starts the next, or throws ReportDrawError.
void NextPageOrThrow(IReportCanvas& canvas);
