#pragma once

#include "protocol/ReportFormat.h"

#include <QString>
#include <QStringList>

class TDaten;

// The text form of a measurement: the report as plain lines for the protocol viewer's
// memo, and the tab-separated list of the stored values. Texts are in the interface
// language; numbers and dates follow the locale given. The memo shows label and value
// in columns through its tab stops: the report's first stop is its value column, past
// its widest label, whatever the language (protocol/ui/ProtocolMemo.h).

// Label and text, one tab apart.
void AddMemoRow(QStringList& lines, const QString& label, const QString& text);
// The value flattened to one line; longer than 90 characters it is refilled at its
// blanks into lines below 90 characters, the first with the label and every further one
// labelled " ". A word of 90 characters or more is cut into pieces of 89, so nothing of
// it is lost.
void AddWrappedRow(QStringList& lines, const QString& label, const QString& value);

// What MemoProtokoll wrote: the lines (as far as they got) and, when writing stopped
// on an error, its reason. The data object is only read, whatever happens.
struct TextProtocol {
    QStringList lines;
    QString error;
};

// The report of data as text lines: the event, the measurement, the correction and the
// calibration, the verification, the information rows, the summary against the limits,
// the correction factors, the interval table, the special events and the signer.
// Nothing without a loaded data object.
TextProtocol MemoProtokoll(const TDaten* data, const ReportLocale& locale = {});

// Appends the stored values to list: a header line, then per value its id, time and the
// chosen short Leq, Leq and peak columns with the clipping, " <---" after a value over a
// monitored limit when isMarkMax; an empty line after every tenth value. Nothing without
// a data object.
void DatenStringList(const TDaten* data, QStringList& list, bool isMarkMax, bool wLeq, bool wLeqK, bool wPeak,
                     const ReportLocale& locale = {});
