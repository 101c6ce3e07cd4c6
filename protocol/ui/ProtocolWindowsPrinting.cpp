#include "protocol/ui/ProtocolWindows.h"

#include "protocol/IProtocolWindowsHost.h"
#include "protocol/ReportCommands.h"
#include "protocol/TAuswertung.h"
#include "protocol/ui/OpenFileDialog.h"
#include "protocol/ui/QtReportPrinter.h"
#include "protocol/ui/ReportDevices.h"

std::unique_ptr<TAuswertung> ProtocolWindows::MakeReportWriter(QWidget* owner)
{
    return ::MakeReportWriter(owner, MakeReportPrinter(owner), host_.PrintColors());
}

void ProtocolWindows::PrintIt(const QString& file)
{
    ::PrintIt(file, *MakeReportWriter(&owner_));
}

void ProtocolWindows::SelectAndPrintProt()
{
    ::SelectAndPrintProt(*MakeOpenFileDialog(), host_.ProtocolFolder(), *MakeReportWriter(&owner_));
}

void ProtocolWindows::PrintProtFile(const QString& fileName)
{
    ::PrintProtFile(fileName, *MakeReportWriter(&owner_));
}

std::unique_ptr<IReportPrinter> ProtocolWindows::MakeReportPrinter(QWidget* owner)
{
    if (!owner)
        owner = &owner_;
    // A print whose dialog the end of the session interrupted does not run: the
    // answers the dialog gives then (a question about replacing the file, closed
    // unanswered) are nobody's.
    return std::make_unique<QtReportPrinter>(owner, [this, owner](QPrinter& printer) {
        return QtReportPrinter::ShowPrintDialog(printer, owner) && !host_.SessionEnding();
    });
}

std::unique_ptr<IOpenFileDialog> ProtocolWindows::MakeOpenFileDialog()
{
    return std::make_unique<OpenFileDialog>(&owner_);
}
