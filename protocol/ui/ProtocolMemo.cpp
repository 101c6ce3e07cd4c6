#include "protocol/ui/ProtocolMemo.h"

#include "foundation/MessagePrompt.h"
#include "foundation/TextTable.h"
#include "protocol/ReportTexts.h"
#include "protocol/TextProtocol.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace {

constexpr int kTabDialogUnits = 75;

} // namespace

void SetMemoTabStops(QPlainTextEdit& memo)
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double averageLetter = QFontMetricsF(memo.font()).horizontalAdvance(letters) / letters.size();
    memo.setTabStopDistance(kTabDialogUnits * averageLetter / 4.0);
}

void SetMemoLines(QPlainTextEdit& memo, const QStringList& lines)
{
    memo.setUpdatesEnabled(false);
    SetMemoTabStops(memo);
    memo.setPlainText(lines.join(QLatin1Char('\n')));
    memo.moveCursor(QTextCursor::Start);
    memo.verticalScrollBar()->setValue(0);
    memo.horizontalScrollBar()->setValue(0);
    memo.setUpdatesEnabled(true);
}

void MemoProtokoll(QPlainTextEdit& memo, const TDaten* data)
{
    const TextProtocol text = MemoProtokoll(data);
    SetMemoLines(memo, text.lines);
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
