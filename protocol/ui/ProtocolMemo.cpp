/*
 * Puts the text protocol and the stored-value list into a plain-text edit and sets its tab stops
 * from the memo font. The value list gets even stops. The text protocol gets a value column past
 * its widest label, and a dynamic property on the memo marks this, so that SetMemoTabStops can
 * rebuild the column from the memo's own text when the font changes.
 */
#include "protocol/ui/ProtocolMemo.h"

#include "foundation/MessagePrompt.h"
#include "foundation/TextTable.h"
#include "protocol/ReportTexts.h"
#include "protocol/TextProtocol.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace {

constexpr int kTabDialogUnits = 75;
// Stops after the value column: the interval table's columns.
constexpr int kFurtherStops = 8;
// Set on a memo that shows the text protocol.
constexpr char kValueColumnProperty[] = "orbalenValueColumn";

// The mean advance of the 52 letters; a quarter of it is one dialog unit.
double AverageLetter(const QFontMetricsF& fm)
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return fm.horizontalAdvance(letters) / letters.size();
}

} // namespace

void SetMemoTabStops(QPlainTextEdit& memo)
{
    QTextOption option = memo.document()->defaultTextOption();
    option.setTabs({});
    memo.document()->setDefaultTextOption(option);
    memo.setTabStopDistance(kTabDialogUnits * AverageLetter(QFontMetricsF(memo.font())) / 4.0);
    // A new font (another screen) moves the text protocol's value column with it.
    if (memo.property(kValueColumnProperty).toBool())
        SetMemoValueColumn(memo, memo.toPlainText().split(QLatin1Char('\n')));
}

double SetMemoValueColumn(QPlainTextEdit& memo, const QStringList& lines)
{
    const QFontMetricsF fm(memo.font());
    const double letter = AverageLetter(fm);
    // With a 7-pixel letter a step is 75 * 7 / 4 = 131.25 px and the column starts at 262.5; a
    // 300-pixel label moves it to 307.
    const double step = kTabDialogUnits * letter / 4.0;
    double column = 2 * step;
    for (const QString& line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Only a tab after some label text counts; lines without a tab, or starting with one,
        // leave the column alone.
        if (tab > 0)
            column = std::max(column, fm.horizontalAdvance(line.left(tab)) + letter);
    }
    QList<qreal> stops;
    // Nine stops: the value column and eight more, one step apart.
    for (int i = 0; i <= kFurtherStops; ++i)
        stops << column + i * step;
    QTextOption option = memo.document()->defaultTextOption();
    option.setTabArray(stops);
    memo.document()->setDefaultTextOption(option);
    return column;
}

void SetMemoLines(QPlainTextEdit& memo, const QStringList& lines, bool valueColumn)
{
    memo.setUpdatesEnabled(false);
    // Cleared first, so SetMemoTabStops does not rebuild the column from the text that is about to
    // be replaced.
    memo.setProperty(kValueColumnProperty, false);
    SetMemoTabStops(memo);
    memo.setProperty(kValueColumnProperty, valueColumn);
    if (valueColumn)
        SetMemoValueColumn(memo, lines);
    memo.setPlainText(lines.join(QLatin1Char('\n')));
    memo.moveCursor(QTextCursor::Start);
    memo.verticalScrollBar()->setValue(0);
    memo.horizontalScrollBar()->setValue(0);
    memo.setUpdatesEnabled(true);
}

void MemoProtokoll(QPlainTextEdit& memo, const TDaten* data)
{
    const TextProtocol text = MemoProtokoll(data);
    SetMemoLines(memo, text.lines, true);
    // The lines written so far are already in the memo when the message shows.
    if (!text.error.isEmpty())
        ShowMessageText({FormatText(GetTextById(reporttext::kNotWritten), {text.error}), reporttext::kReportHeader, 0, 0,
                         reporttext::kOkay});
}

void DatenMemoDirekt(QPlainTextEdit& memo, const TDaten* data, bool isMarkMax, bool wLeq, bool wLeqK, bool wPeak)
{
    QStringList lines;
    DatenStringList(data, lines, isMarkMax, wLeq, wLeqK, wPeak);
    SetMemoLines(memo, lines);
}
