/*
 * Both attachment calls ignore the job, the data and the options and only pass a name to
 * NotBuiltYet.
 */
#include "protocol/IReportAttachments.h"

#include "foundation/NotBuiltYet.h"

void NotBuiltReportAttachments::PrintSingleValues(ReportJob&, const TDaten&, const TPrintInfo&, bool)
{
    NotBuiltYet("PrintProtokoll");
}

void NotBuiltReportAttachments::PrintGraphPage(ReportJob&, const TDaten&, const TPrintInfo&, bool, bool)
{
    NotBuiltYet("PrintGraphPage");
}
