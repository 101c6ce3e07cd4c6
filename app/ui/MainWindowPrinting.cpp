/*
 * Builds report writers for printing protocols and hands them to the free print functions for a
 * given file, a file chosen in a dialog, or a protocol file. Each writer gets a fresh Qt printer
 * and the print colours from the current settings. Every call makes its own writer, and nothing is
 * kept between calls.
 */
#include "app/ui/TOBProMaster.h"

#include "protocol/ReportCommands.h"
#include "protocol/ui/OpenFileDialog.h"
#include "protocol/ui/QtReportPrinter.h"
#include "protocol/ui/ReportDevices.h"

namespace {

TPrintColors PrintColorsOf(const Settings& s)
{
    // The stored colours are converted as 32-bit colour references, in the order grid, Leq, short
    // Leq, peak.
    return {FromColorRef(quint32(s.printGrid)), FromColorRef(quint32(s.printLeq)), FromColorRef(quint32(s.printLeqK)),
            FromColorRef(quint32(s.printPeak))};
}

} // namespace

std::unique_ptr<TAuswertung> MainWindowServices::MakeReportWriter()
{
    return ::MakeReportWriter(&window_, MakeReportPrinter(), PrintColorsOf(settings()));
}

void MainWindowServices::PrintIt(const QString& file)
{
    ::PrintIt(file, *MakeReportWriter());
}

void MainWindowServices::SelectAndPrintProt()
{
    // An empty protocol folder falls back to the user data folder as the dialog's starting folder.
    const QString folder = settings().protocolFolder.isEmpty() ? userDataFolder() : settings().protocolFolder;
    ::SelectAndPrintProt(*MakeOpenFileDialog(), folder, *MakeReportWriter());
}

void MainWindowServices::PrintProtFile(const QString& fileName)
{
    ::PrintProtFile(fileName, *MakeReportWriter());
}

std::unique_ptr<IReportPrinter> MainWindowServices::MakeReportPrinter()
{
    return std::make_unique<QtReportPrinter>(&window_);
}

std::unique_ptr<IOpenFileDialog> MainWindowServices::MakeOpenFileDialog()
{
    return std::make_unique<OpenFileDialog>(&window_);
}
