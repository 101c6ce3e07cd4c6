#include "app/ui/TOBProMaster.h"

#include "protocol/ReportCommands.h"
#include "protocol/ui/OpenFileDialog.h"
#include "protocol/ui/QtReportPrinter.h"
#include "protocol/ui/ReportDevices.h"

void MainWindowServices::PrintIt(const QString& file)
{
    ::PrintIt(file, *MakeReportWriter(&window_, MakeReportPrinter()));
}

void MainWindowServices::SelectAndPrintProt()
{
    const QString folder = settings().protocolFolder.isEmpty() ? userDataFolder() : settings().protocolFolder;
    ::SelectAndPrintProt(*MakeOpenFileDialog(), folder, *MakeReportWriter(&window_, MakeReportPrinter()));
}

void MainWindowServices::PrintProtFile(const QString& fileName)
{
    ::PrintProtFile(fileName, *MakeReportWriter(&window_, MakeReportPrinter()));
}

std::unique_ptr<IReportPrinter> MainWindowServices::MakeReportPrinter()
{
    return std::make_unique<QtReportPrinter>(&window_);
}

std::unique_ptr<IOpenFileDialog> MainWindowServices::MakeOpenFileDialog()
{
    return std::make_unique<OpenFileDialog>(&window_);
}
