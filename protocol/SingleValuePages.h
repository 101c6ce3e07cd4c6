#pragma once

#include "protocol/TPrintInfo.h"

class ReportJob;
class TDaten;

// The list of every stored value of a measurement as pages of the print job: a row per
// value with its time, the chosen measures (info.leq, leqK, peak) and the clipping, a
// date line before the first row and before the first row of every new day, shaded
// every other row; with info.option ("Mark overruns") the rows over a monitored limit
// framed, consecutive ones in one frame. Every page carries the column header band and
// the note that the values are the interval maxima; "*** END OF LIST ***" and the
// signature block close the list. doNewPage: pages were printed before in the job.
//
// Reads each value once, in order, and draws its row at once.
void PrintProtokoll(ReportJob& job, const TDaten& data, const TPrintInfo& info, bool doNewPage);
