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
    // A print whose dialog the end of the session interrupted does not run: the
    // answers the dialog gives then (a question about replacing the file, closed
    // unanswered) are nobody's.
    return std::make_unique<QtReportPrinter>(&owner_, [this](QPrinter& printer) {
        return QtReportPrinter::ShowPrintDialog(printer, &owner_) && !host_.SessionEnding();
    });
}

std::unique_ptr<IOpenFileDialog> ProtocolWindows::MakeOpenFileDialog()
{
    return std::make_unique<OpenFileDialog>(&owner_);
}
