#pragma once

#include "protocol/GraphPage.h"
#include "protocol/IReportAttachments.h"

// The attachments of the program's report: the single-value list and the graph page,
// the level graph drawn by the graph renderer as vectors straight onto the page, turned
// by a quarter so that its time axis runs up the portrait page.
class ReportAttachments : public IReportAttachments {
public:
    explicit ReportAttachments(const TPrintColors& colors = {}) : colors_(colors) {}

    void PrintSingleValues(ReportJob& job, const TDaten& data, const TPrintInfo& info, bool doNewPage) override;
    void PrintGraphPage(ReportJob& job, TDaten& data, const TPrintInfo& info, bool highSpeed,
                        bool doNewPage) override;

private:
    TPrintColors colors_;
};
