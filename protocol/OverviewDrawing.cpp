/*
 * Turns the single-value model's columns and the data's limits and labels into shapes for the
 * overview bar, and places the position arrow under it; nothing is painted here. Curves, limit
 * lines and labels appear only for the measures the model's rule monitors, while the mark strip
 * follows every column's mark.
 */
#include "protocol/OverviewDrawing.h"

#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"
#include "foundation/TextMeasurer.h"
#include "protocol/SingleValueModel.h"

#include <algorithm>

namespace {

// One pixel per dB, not scaled: 150 dB at the top.
double LevelY(double level)
{
    // Y grows downward: 150 dB maps to 0 and 90 dB to 60; a level above 150 gives a negative y.
    return 150.0 - level;
}

} // namespace

OverviewDrawing LayoutOverview(const SingleValueModel& model, int width, int height, double scale,
    const ITextMeasurer& font, int langId, TColor32 textColor)
{
    OverviewDrawing d;
    const QVector<OverviewColumn>& cols = model.Columns();
    const TDaten* data = model.Data();
    // Three columns or fewer, or no data, leave curves false and every list empty.
    if (cols.size() <= 3 || !data)
        return d;
    d.curves = true;
    d.strokeWidth = 2.0 * scale;
    const ValueMarkRule& rule = model.Rule();
    const int k = int(cols.size()) - 1;
    // The k+1 columns span the full width: with 5 columns at width 200, xstep is 50 and the last
    // point sits at x 200.
    const double xstep = double(width) / k;

    if (rule.leq) {
        // The Leq area is closed along the bottom row by a first and a last point at height - 1.
        d.leqArea << QPointF(0, height - 1);
        for (int j = 0; j <= k; ++j)
            d.leqArea << QPointF(j * xstep, LevelY(cols[j].leq));
        d.leqArea << QPointF(width - 1, height - 1);
    }
    if (rule.leqK)
        for (int j = 0; j <= k; ++j)
            d.leqKLine << QPointF(j * xstep, LevelY(cols[j].leqK));
    if (rule.peak)
        for (int j = 0; j <= k; ++j)
            d.peakLine << QPointF(j * xstep, LevelY(cols[j].peak));

    const int stripTop = int(RoundHalfEven(height - 10.0 * scale));
    // Each run of adjacent marked columns becomes one rect: with columns 1 and 2 of 0..4 marked
    // and xstep 50 it spans x 50 to 150; a run reaching the last column extends to the full width.
    for (int j = 0; j <= k;) {
        if (cols[j].mark == 0) {
            ++j;
            continue;
        }
        const int first = j;
        while (j <= k && cols[j].mark != 0)
            ++j;
        const int left = int(RoundHalfEven(first * xstep));
        const int right = j > k ? width : int(RoundHalfEven(j * xstep));
        // At least one pixel wide, so a run that rounds to nothing still shows.
        d.markRects << QRect(left, stripTop, std::max(1, right - left), height - stripTop);
    }

    // Limit lines are added in peak, Leq, short Leq order and truncated, not rounded, to pixels.
    if (rule.peak)
        d.limitLineYs << int(LevelY(data->limits().GetMaxPeak()));
    if (rule.leq)
        d.limitLineYs << int(LevelY(data->limits().GetMaxLEQ()));
    if (rule.leqK)
        d.limitLineYs << int(LevelY(data->limits().GetMaxLeqK()));

    const int margin = int(RoundHalfEven(scale));
    if (rule.leq) {
        const QString t = data->measures().GetLEQLabel(langId);
        // The Leq label sits at the bottom right, lifted above the mark strip; the peak label goes
        // top left and the short Leq label top right.
        d.labels << OverviewLabel{t,
            QPoint(width - font.TextWidth(t, false) - margin,
                height - font.TextHeight(t, false) - int(RoundHalfEven(10.0 * scale))),
            textColor};
    }
    if (rule.peak)
        d.labels << OverviewLabel{data->measures().GetPeakLabel(), QPoint(margin, 0), kOverviewPeakColor};
    if (rule.leqK) {
        const QString t = data->measures().GetLEQKLabel(langId);
        d.labels << OverviewLabel{
            t, QPoint(int(RoundHalfEven(width - scale - font.TextWidth(t, false))), 0), kOverviewLeqKColor};
    }
    return d;
}

ArrowDrawing LayoutArrow(double adx, int listStart, int overviewLeft, int overviewWidth, double scale)
{
    ArrowDrawing a;
    // The apex sits at listStart * adx from the overview's left edge, so row 40 with adx 0.5 and
    // left 10 gives x 30; the base lies 10 * scale below it.
    if (overviewWidth <= 20 || adx <= 0.0)
        return a;
    a.drawn = true;
    a.strokeWidth = scale;
    a.lineY = int(RoundHalfEven(5.0 * scale));
    a.lineLeft = overviewLeft;
    a.lineWidth = overviewWidth;
    const double x = listStart * adx + overviewLeft;
    const double half = double(RoundHalfEven(5.0 * scale));
    a.triangle << QPointF(x, 0) << QPointF(x + half, 10.0 * scale) << QPointF(x - half, 10.0 * scale);
    return a;
}
