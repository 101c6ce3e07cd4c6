#include "protocol/ui/QtReportPrinter.h"

#include "protocol/ui/QPainterReportCanvas.h"

#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

QtReportPrinter::QtReportPrinter(QWidget* owner, Chooser chooser, BusyTest busy)
    : owner_(owner)
    , chooser_(std::move(chooser))
    , busy_(std::move(busy))
    , printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

QtReportPrinter::~QtReportPrinter()
{
    if (DocumentOpen())
        AbortDocument();
}

bool QtReportPrinter::ShowPrintDialog(QPrinter& printer, QWidget* owner)
{
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

bool QtReportPrinter::PrinterIsActive(const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return false;
    return QPrinterInfo::printerInfo(printer.printerName()).state() == QPrinter::Active;
}

bool QtReportPrinter::ChoosePrinter()
{
    return chooser_ ? chooser_(*printer_) : ShowPrintDialog(*printer_, owner_);
}

bool QtReportPrinter::IsBusy() const
{
    return busy_ ? busy_(*printer_) : PrinterIsActive(*printer_);
}

QString QtReportPrinter::PrinterName() const
{
    return printer_->printerName();
}

bool QtReportPrinter::DocumentOpen() const
{
    return painter_ != nullptr;
}

IReportCanvas* QtReportPrinter::BeginDocument(const QString& title)
{
    if (DocumentOpen())
        AbortDocument();
    printer_->setDocName(title);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        RemoveIncompleteFile();
        return nullptr;
    }
    canvas_ = std::make_unique<QPainterReportCanvas>(*painter_, *printer_);
    return canvas_.get();
}

bool QtReportPrinter::EndDocument()
{
    if (!DocumentOpen())
        return false;
    canvas_.reset();
    const bool ended = painter_->end();
    painter_.reset();
    if (!ended)
        RemoveIncompleteFile();
    return ended;
}

void QtReportPrinter::AbortDocument()
{
    if (!DocumentOpen())
        return;
    canvas_.reset();
    // Not every printer can abort (PDF output cannot); the painter is ended anyway, so
    // that the job is closed and the next one finds the printer free.
    printer_->abort();
    if (painter_->isActive())
        painter_->end();
    painter_.reset();
    RemoveIncompleteFile();
}

void QtReportPrinter::RemoveIncompleteFile()
{
    if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty())
        QFile::remove(printer_->outputFileName());
}
