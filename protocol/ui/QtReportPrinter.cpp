/*
 * Runs a print job on a QPrinter. The printer is chosen by the injected chooser or the print
 * dialog, and a busy test or the printer's queue state says whether it is busy. The document is
 * drawn through a painter and a report canvas. A non-null painter_ marks an open document, and
 * canvas_ is always dropped before the painter, because it refers to it. For PDF output to a named
 * file, BeginDocument points the printer at a hidden sibling file in the same folder. EndDocument
 * then checks the sibling for its end mark and hands it to CommitSibling; on any failure
 * RemoveIncompleteFile or CommitPdf deletes it, and endFailure_ keeps the reason.
 */
#include "protocol/ui/QtReportPrinter.h"

#include "protocol/ui/QPainterReportCanvas.h"

#include "foundation/TextTable.h"
#include "platform/fs/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Text ids for GetTextById; the first is formatted with the target path and a reason.
constexpr int kTextPdfNotWritten = 1600;
constexpr int kTextPdfCutShort = 1601;

// Less room than a page of a report needs.
bool FullDisk(const QString& file)
{
    // Asks about the target's folder; storage info that is not valid counts as not full. For
    // example, 40,000 free bytes is below 65,536, so the disk counts as full.
    const QStorageInfo disk(QFileInfo(file).absolutePath());
    return disk.isValid() && disk.bytesAvailable() < 64 * 1024;
}

} // namespace

// High resolution, so canvas sizes are in the printer's own device pixels.
QtReportPrinter::QtReportPrinter(QWidget* owner, Chooser chooser, BusyTest busy)
    : owner_(owner)
    , chooser_(std::move(chooser))
    , busy_(std::move(busy))
    , printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

QtReportPrinter::~QtReportPrinter()
{
    // Aborting removes a half-written sibling and ends the painter before the printer is
    // destroyed.
    if (DocumentOpen())
        AbortDocument();
}

bool QtReportPrinter::ShowPrintDialog(QPrinter& printer, QWidget* owner)
{
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Offering print to file is what lets the printer end up in PDF format with a file name, the
    // case BeginDocument redirects.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

bool QtReportPrinter::PrinterIsActive(const QPrinter& printer)
{
    // Only native printers have a queue, so PDF output never counts as busy.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return false;
    return QPrinterInfo::printerInfo(printer.printerName()).state() == QPrinter::Active;
}

bool QtReportPrinter::ChoosePrinter(const QString& fileName)
{
    // The print dialog offers a file named after the document's name less its last
    // suffix (not "print.pdf") until the operator has chosen one.
    if (!fileName.isEmpty())
        printer_->setDocName(fileName + QStringLiteral(".pdf"));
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
    // A still-open document is aborted first, so its sibling is gone and the painter freed before
    // this one starts.
    if (DocumentOpen())
        AbortDocument();
    printer_->setDocName(title);
    endFailure_.clear();
    pdfTarget_.clear();
    pdfSibling_.clear();
    // Only PDF output with a file name is redirected; native printing goes straight to the
    // printer.
    if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty()) {
        pdfTarget_ = printer_->outputFileName();
        const QFileInfo target(pdfTarget_);
        // XXXXXX becomes unique characters: "/out/r.pdf" gives "/out/.r.pdf.<six chars>.pdf" in
        // the target's own folder.
        QTemporaryFile sibling(target.dir().filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX.pdf")));
        // The file must outlive this QTemporaryFile object; CommitPdf or RemoveIncompleteFile
        // deletes it.
        sibling.setAutoRemove(false);
        if (!sibling.open()) {
            endFailure_ = FormatText(GetTextById(kTextPdfNotWritten), {QDir::toNativeSeparators(pdfTarget_), sibling.errorString()});
            pdfTarget_.clear();
            return nullptr;
        }
        pdfSibling_ = sibling.fileName();
        // Closed so that the printer's PDF engine can open it itself.
        sibling.close();
        printer_->setOutputFileName(pdfSibling_);
    }
    painter_ = std::make_unique<QPainter>();
    // On failure endFailure_ stays empty, and the sibling is removed with the output name
    // restored.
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
    // The canvas holds a reference to the painter, so it goes first.
    canvas_.reset();
    const bool ended = painter_->end();
    painter_.reset();
    // A failed end leaves no sibling behind; the chosen file is untouched.
    if (!ended) {
        RemoveIncompleteFile();
        return false;
    }
    // Returns true at once for anything but a redirected PDF.
    return CommitPdf();
}

bool QtReportPrinter::CommitPdf()
{
    if (pdfSibling_.isEmpty())
        return true;
    // Members are cleared before the checks, so a later abort or the destructor cannot touch these
    // files again.
    const QString sibling = pdfSibling_;
    const QString target = pdfTarget_;
    pdfSibling_.clear();
    pdfTarget_.clear();
    // The printer gets the chosen name back whether the commit succeeds or not.
    printer_->setOutputFileName(target);
    // The PDF engine does not report a failed write: a file cut short (a full disk)
    // lacks the end-of-file mark its last write puts there.
    QFile written(sibling);
    QString why;
    if (!written.open(QIODevice::ReadOnly)) {
        why = written.errorString();
    } else {
        const qint64 size = written.size();
        // Reads at most the last 64 bytes; a shorter file is read from its start.
        written.seek(std::max<qint64>(0, size - 64));
        // trimmed drops the line break after the mark.
        if (!written.readAll().trimmed().endsWith("%%EOF"))
            why = FullDisk(target) ? QString::fromLocal8Bit(std::strerror(ENOSPC)) : GetTextById(kTextPdfCutShort);
        written.close();
    }
    // CommitSibling leaves its reason in why when it returns false.
    if (why.isEmpty() && CommitSibling(sibling, target, &why))
        return true;
    // Any failure deletes the sibling, so the earlier file under the target name stays as it was.
    QFile::remove(sibling);
    endFailure_ = FormatText(GetTextById(kTextPdfNotWritten), {QDir::toNativeSeparators(target), why});
    return false;
}

void QtReportPrinter::AbortDocument()
{
    if (!DocumentOpen())
        return;
    canvas_.reset();
    // Not every printer can abort (PDF output cannot); the painter is ended anyway, so
    // that the job is closed and the next one finds the printer free.
    printer_->abort();
    // ends the painter only if the abort left it active.
    if (painter_->isActive())
        painter_->end();
    painter_.reset();
    RemoveIncompleteFile();
}

void QtReportPrinter::RemoveIncompleteFile()
{
    // Only the document's own sibling goes: the chosen file keeps what it held.
    if (!pdfSibling_.isEmpty()) {
        QFile::remove(pdfSibling_);
        // Restores the chosen name, so the next BeginDocument redirects it again.
        printer_->setOutputFileName(pdfTarget_);
    }
    pdfSibling_.clear();
    pdfTarget_.clear();
}
