#pragma once

#include "protocol/GraphPage.h"
#include "protocol/TAuswertung.h"

#include <memory>

class QWidget;

// The report writer of the program for a window: the options dialog TfPrint and the
// print dialog owned by it, the user's locale, the attachments with the graph in the
// printer colours of the settings. Pass a printer to print elsewhere (a PDF file in
// the tests).
std::unique_ptr<TAuswertung> MakeReportWriter(QWidget* owner, std::unique_ptr<IReportPrinter> printer = {},
                                              const TPrintColors& colors = {});
