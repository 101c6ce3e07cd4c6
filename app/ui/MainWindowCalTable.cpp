#include "app/ui/TOBProMaster.h"

#include "calibration/ui/TShowCalTable.h"
#include "protocol/ReportPrinter.h"

void MainWindowServices::ShowCalTable()
{
    CloseCalTable();
    hCalTable = new TShowCalTable(&window_, calLog(), [this] { return protocolWindows_.MakeReportPrinter(); });
    hCalTable->show();
    hCalTable->raise();
    hCalTable->activateWindow();
}

void MainWindowServices::CloseCalTable()
{
    if (!hCalTable)
        return;
    TShowCalTable* t = hCalTable;
    hCalTable.clear();
    // Freed after the current message: the list's own message form may still be on the stack.
    t->Dismiss();
}

TShowCalTable* MainWindowServices::CalTable() const
{
    return hCalTable.data();
}
