/*
 * Lays out the on-screen single-value table and formats its cells. LayoutTableColumns fixes the x
 * positions for a width and font, and LayoutTablePage turns a first row and a height into the
 * lines of one paint. TableDrag turns pointer moves into requested first rows, which the caller
 * still has to clamp.
 */
#include "protocol/SingleValueTable.h"

#include "foundation/Labels.h"
#include "foundation/TDaten.h"
#include "foundation/TextMeasurer.h"
#include "foundation/TextTable.h"
#include "protocol/ReportFormat.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdlib>

TableColumns LayoutTableColumns(int width, const ITextMeasurer& font, const QString& timeSample,
    const QString& timeHeader, bool showLeq, bool showLeqK, bool showPeak)
{
    TableColumns c;
    // The id column is eight digits wide, measured from its start at xId.
    c.xTime = c.xId + font.TextWidth(QStringLiteral("12345678"), false);
    const QString gap = QStringLiteral("  ");
    c.xValues = c.xTime + std::max(font.TextWidth(timeSample + gap, false), font.TextWidth(timeHeader + gap, false));
    // The clipping column ends at the table's right edge and is as wide as text 682.
    c.xClip = width - font.TextWidth(GetTextById(682), false);
    c.leqEnd = c.xClip;

    const bool shown[3] = {showLeq, showLeqK, showPeak};
    int* starts[3] = {&c.xLeq, &c.xLeqK, &c.xPeak};
    const int m = int(shown[0]) + int(shown[1]) + int(shown[2]);
    if (m == 0)
        return c;
    // Shown columns share the room equally, and each start advances by the rounded width: with
    // xValues 200, xClip 500 and two shown columns, they start at 200 and 350.
    const double columnWidth = double(c.xClip - c.xValues) / m;
    qint64 x = c.xValues;
    for (int i = 0; i < 3; ++i) {
        if (!shown[i])
            continue;
        *starts[i] = int(x);
        x += RoundHalfEven(columnWidth);
    }
    if (showLeq)
        c.leqEnd = showLeqK ? c.xLeqK : showPeak ? c.xPeak : c.xClip;
    return c;
}

TablePage LayoutTablePage(const TDaten& data, int listStart, int height, int lineHeight)
{
    TablePage page;
    page.moveStep = std::max(1, lineHeight + 2);
    // One row is taken off for the header: height 300 and moveStep 18 give trunc(16.67 - 1) = 15
    // rows.
    page.listSize = int(std::trunc(double(height) / page.moveStep - 1.0));
    const int count = data.lists().GetWerteAnzahl();
    if (listStart < 0 || listStart >= count)
        return page;

    const TSaveIT6 first = data.lists().GetWert(listStart);
    page.firstDate = true;
    page.firstDateStamp = first.TimeStamp;
    QDate shownDay = FromTDateTime(first.TimeStamp).date();
    // The header sits at y 0 and the first row's date line at moveStep, so the values begin at
    // twice the step.
    int y = 2 * page.moveStep;
    // A line is added only while its top lies above the height; the last line may reach past it.
    for (int row = listStart; row < count && y < height; ++row) {
        const TSaveIT6 v = row == listStart ? first : data.lists().GetWert(row);
        const QDate day = FromTDateTime(v.TimeStamp).date();
        if (day != shownDay) {
            page.lines.append(TableLine{true, y, row, v});
            shownDay = day;
            y += page.moveStep;
        }
        page.lines.append(TableLine{false, y, row, v});
        y += page.moveStep;
    }
    return page;
}

QString RowIdText(qint32 id)
{
    // The value is widened to qint64 so the lowest qint32 can be negated without overflow; -42
    // gives "-000042".
    const QString digits = QString::number(std::abs(qint64(id))).rightJustified(6, QLatin1Char('0'));
    return id < 0 ? QLatin1Char('-') + digits : digits;
}

QString LevelText(double value, int decimals, const FormatSettings& settings)
{
    return FormatLevel(value, decimals, settings);
}

QString ClipTimeText(qint32 clipCount, double secondsPerSample, const FormatSettings& settings)
{
    if (clipCount <= 0)
        return GetNoValueText();
    // At 1/48000 s per sample, 240 samples give "5.0ms", 2400 give "50ms" and 48000 give "1.00s".
    const double t = clipCount * secondsPerSample;
    if (t < 0.01)
        return FormatFixed(t * 1000.0, 1, settings) + QStringLiteral("ms");
    if (t < 0.1)
        return QString::number(RoundHalfEven(t * 1000.0)) + QStringLiteral("ms");
    return FormatFixed(t, 2, settings) + QStringLiteral("s");
}

void TableDrag::Press(int y, int moveStep)
{
    // max(1, ...) keeps a zero step from dividing by zero.
    startRow_ = int(std::floor(double(y) / std::max(1, moveStep)));
}

std::optional<int> TableDrag::Move(int y, int moveStep, int listStart)
{
    if (startRow_ < 0)
        return std::nullopt;
    const int row = int(std::floor(double(y) / std::max(1, moveStep)));
    // Moving the pointer up one row gives d = 1 and asks for a first row one later. The start row
    // follows the pointer, so each row crossed counts once.
    const int d = startRow_ - row;
    if (d == 0)
        return std::nullopt;
    startRow_ = row;
    return listStart + d;
}
