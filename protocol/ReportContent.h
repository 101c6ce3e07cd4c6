#pragma once

#include "protocol/ReportColumns.h"
#include "protocol/TPrintInfo.h"

class ReportJob;
class TDaten;

// The report pages of one measurement: the event, the measurement, the correction,
// the calibration and verification, the information rows on the first page(s); the
// summary against the limits, the informative readings, the correction factors, the
// interval table, the special events and the signature block from a new page on.
// protocol: the report group of the print options. The closing line names the
// attachments that follow (single values, graph).
void PrintReportPages(ReportJob& job, const TDaten& data, const ReportColumns& columns, const TPrintInfo& protocol,
                      bool singleValuesFollow, bool graphFollows);
