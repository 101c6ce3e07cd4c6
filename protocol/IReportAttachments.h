#pragma once

#include "protocol/TPrintInfo.h"

class ReportJob;
class TDaten;

// The attachments that follow the report pages in the same print job and share its
// page frame and page numbers: the list of single values and the graph page.
class IReportAttachments {
public:
    virtual ~IReportAttachments() = default;
    // info: the group's options (measures; option = mark values over a limit / print in
    // colour). doNewPage: pages were printed before, so the attachment starts with the
    // printer's next page.
    virtual void PrintSingleValues(ReportJob& job, const TDaten& data, const TPrintInfo& info, bool doNewPage) = 0;
    // The graph may repair the data's stored level range as it draws.
    virtual void PrintGraphPage(ReportJob& job, TDaten& data, const TPrintInfo& info, bool highSpeed,
                                bool doNewPage) = 0;
};
