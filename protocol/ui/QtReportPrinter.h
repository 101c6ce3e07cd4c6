#pragma once

#include "protocol/ReportPrinter.h"

#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QPainterReportCanvas;
class QWidget;

// The printer of the program's print jobs: the print dialog chooses a printer (or a
// PDF file), the printer's state tells whether it still prints, and a document is
// drawn through a painter on the printer. A failed or dropped document never stays
// open: it is aborted or ended. A PDF file is written beside its name first and takes
// the name only once it is whole, so a print that fails (a full disk) leaves the file
// that was there before, and none of its own.
class QtReportPrinter : public IReportPrinter {
public:
    // Chooses the printer (and its settings) for a job; false: cancelled.
    using Chooser = std::function<bool(QPrinter&)>;
    // Whether the chosen printer still prints an earlier job.
    using BusyTest = std::function<bool(const QPrinter&)>;

    // Without a chooser the print dialog is shown, owned by owner; without a busy
    // test the printer's state is asked.
    explicit QtReportPrinter(QWidget* owner, Chooser chooser = {}, BusyTest busy = {});
    ~QtReportPrinter() override;

    bool ChoosePrinter(const QString& fileName) override;
    bool IsBusy() const override;
    QString PrinterName() const override;
    IReportCanvas* BeginDocument(const QString& title) override;
    bool EndDocument() override;
    void AbortDocument() override;
    QString EndFailure() const override { return endFailure_; }

    QPrinter& printer() { return *printer_; }
    bool DocumentOpen() const;

    // The print dialog: printer, copies, print to file; no page ranges (a report is
    // printed whole).
    static bool ShowPrintDialog(QPrinter& printer, QWidget* owner);
    // The printer's queue reports that it is printing.
    static bool PrinterIsActive(const QPrinter& printer);

private:
    void RemoveIncompleteFile();
    bool CommitPdf();

    QWidget* owner_;
    Chooser chooser_;
    BusyTest busy_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<QPainterReportCanvas> canvas_;
    // The PDF file the person chose, and the sibling the document is written into.
    QString pdfTarget_;
    QString pdfSibling_;
    QString endFailure_;
};
