#pragma once

#include <QStringList>

class QPlainTextEdit;
class TDaten;

// The memo of the protocol viewer's text form: the text protocol and the list of stored
// values put into a multi-line edit in one update.

// The memo's tab stops, 75 dialog units apart (75, 150, 225, ...), so the columns of
// the value list line up. A dialog unit is a quarter of the memo font's average letter
// width.
void SetMemoTabStops(QPlainTextEdit& memo);
// The text protocol's stops: the first is the value column, two stops (150 dialog units)
// from the left or, when a label of lines is wider, a letter past the widest one, so
// every value starts in it whatever the labels' language and length; the further stops
// follow 75 dialog units apart. Returns the value column in pixels.
double SetMemoValueColumn(QPlainTextEdit& memo, const QStringList& lines);
// Replaces the memo's lines as a whole (one update, one undo step off), the caret and
// the view at the start; with valueColumn the stops of the text protocol, else the
// even ones.
void SetMemoLines(QPlainTextEdit& memo, const QStringList& lines, bool valueColumn = false);
// The text protocol of data (TextProtocol.h). Writing that stops on an error leaves the
// lines written so far and tells the operator why; the data object is never changed.
void MemoProtokoll(QPlainTextEdit& memo, const TDaten* data);
// The list of stored values (DatenStringList) in the memo.
void DatenMemoDirekt(QPlainTextEdit& memo, const TDaten* data, bool isMarkMax, bool wLeq, bool wLeqK, bool wPeak);
