#include "protocol/ui/ProtocolWindows.h"

#include "protocol/IProtocolWindowsHost.h"
#include "protocol/ReportCommands.h"
#include "protocol/TAuswertung.h"
#include "protocol/ui/OpenFileDialog.h"
#include "protocol/ui/QtReportPrinter.h"
#include "protocol/ui/ReportDevices.h"

std::unique_ptr<TAuswertung> ProtocolWindows::MakeReportWriter()
{
    return ::MakeReportWriter(&owner_, MakeReportPrinter(), host_.PrintColors());
}

void ProtocolWindows::PrintIt(const QString& file)
{
    ::PrintIt(file, *MakeReportWriter());
}

void ProtocolWindows::SelectAndPrintProt()
{
    ::SelectAndPrintProt(*MakeOpenFileDialog(), host_.ProtocolFolder(), *MakeReportWriter());
}

void ProtocolWindows::PrintProtFile(const QString& fileName)
{
    ::PrintProtFile(fileName, *MakeReportWriter());
}

std::unique_ptr<IReportPrinter> ProtocolWindows::MakeReportPrinter()
{
    return std::make_unique<QtReportPrinter>(&owner_);
}

std::unique_ptr<IOpenFileDialog> ProtocolWindows::MakeOpenFileDialog()
{
    return std::make_unique<OpenFileDialog>(&owner_);
}
