/*
 * Lays out the anti-aliased level graph as a display list: background or outline, a labelled dB
 * grid, a clock-time grid, the Leq limit line, the Leq, LeqK and peak curves, and a legend.
 * ChooseWindow decides which stored values are shown and how many pixels each gets. Layout turns
 * that window into items in the order above. LayoutAntiAliasedGraph returns an empty list without
 * data, and replaces a half-built list by one carrying only an error text when layout throws.
 * Layout also writes back to the graph: it may move the cursor (SetAntPos) and always sets the
 * view's show factor.
 */
#include "foundation/AntiAliasedGraphLayout.h"

#include "foundation/TextTable.h"
#include "foundation/GraphClock.h"
#include "foundation/GraphCurves.h"
#include "foundation/GraphLevelScale.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"
#include "foundation/TLeqGrafik.h"
#include "foundation/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

using namespace GraphClock;

// Clamps to ±1e9 before rounding half to even, so a huge or infinite value still fits an int;
// Rnd(2.5) is 2, Rnd(3.5) is 4.
int Rnd(double v)
{
    return int(RoundHalfEven(std::clamp(v, -1e9, 1e9)));
}

// The pen comes by value, so the style's own pen keeps its width; only the width follows the
// scale.
TGraphPen Scaled(TGraphPen pen, double f)
{
    pen.width *= f;
    return pen;
}

// The stretch of values shown: s the first index, m how many, w pixels per value, k values per
// time-grid step, o how many value widths the first value sits right of the plot's left edge.
struct Window {
    int s = 0;
    int m = 0;
    double w = 1.0;
    double k = 60.0;
    double o = 0.0;
    // Set only in interval-block mode: the view then spans one Leq duration starting at the
    // current block.
    bool block = false;
    int blockMinutes = 0;
    double blockStartLeq = 0.0;
};

// The first value whose time is not before t; n when there is none.
int FirstValueFrom(const TDaten& d, int n, qint64 t)
{
    // A linear scan; values without a valid time stamp are passed over.
    for (int i = 0; i < n; ++i) {
        const TDateTime ts = d.lists().GetWert(i).TimeStamp;
        if (IsValid(ts) && TDateTimeToMs(ts) >= t)
            return i;
    }
    return n;
}

// Three cases. With drawAll, all n values share the width W. Outside block mode, a window of at
// most W values, one pixel each, is shown. In block mode, one Leq duration fills W from the
// current block. For example, drawAll with n = 200 and W = 400 gives w = 2 and m = 200; with n =
// 800 it gives w = 0.5 and m = W = 400.
Window ChooseWindow(TLeqGrafik& g, TDaten& d, const AntiAliasedGraphOptions& o, int n, int W, int interval,
                    TDateTime now)
{
    Window v;
    // No data, or a plot 10 px or narrower: m stays 0, so nothing is drawn.
    if (n <= 0 || W <= 10)
        return v;
    const int leqDuration = d.measures().GetLEQDauer();
    // The grid steps are chosen as at scale 1, so that labels scaled up keep their room.
    if (o.drawAll) {
        v.w = double(W) / n;
        v.k = TLeqGrafik::CalcTimeStep(interval, v.w / o.scale);
        v.m = v.w > 1.0 ? n : W;
        return v;
    }
    if (!g.cursor().GetBlock() || !d.measures().GetIsInterval() || d.measures().IsLeqFull()) {
        const int ant = g.cursor().GetAntPos();
        const int first = ant < 0 ? n : ant;
        // With n = 500 and W = 400, useAnt shows values 100 to 499. Otherwise a cursor at 30
        // starts the window there, while no cursor (first = n) also gives 100.
        v.s = W < n ? (o.useAnt ? n - W : std::min(n - W, first)) : 0;
        v.m = std::min(W, n - v.s);
        // The cursor is moved to the first value shown, so the next layout starts from the same
        // place.
        g.cursor().SetAntPos(v.s);
        return v;
    }
    v.block = true;
    // For example, a Leq duration of 900 s gives blocks of 15 minutes.
    v.blockMinutes = leqDuration / 60;
    // No block is finished yet. The block starts at the run start, rounded down to a multiple of
    // blockMinutes within its hour, and o places the first value that many intervals into the
    // block. Start 10:07 with 15-minute blocks gives 10:00; a second value at 10:08 with a 60 s
    // interval gives o = (480 - 60) / 60 = 7.
    if (d.lists().GetNumBlocks() == 0) {
        if (n > 1) {
            const qint64 start = ToMs(d.run().GetStartTime(), now);
            qint64 blockStart = HourStart(start);
            if (v.blockMinutes > 0)
                blockStart += qint64(Minute(start) - Minute(start) % v.blockMinutes) * kMinute;
            const qint64 second = ToMs(d.lists().GetWert(1).TimeStamp, now);
            v.o = double(RoundHalfEven((double(second - blockStart) / kSecond - interval) / interval));
        }
        v.s = 0;
    } else {
        TBlockDaten7 last;
        d.lists().GetBlock(d.lists().GetNumBlocks() - 1, last);
        // The window starts at the first value at or after the end of the last block. If that
        // value is not on a whole minute, the value before it is taken as well.
        v.s = FirstValueFrom(d, n, ToMs(last.ende, now));
        if (v.s < n && v.s > 0 && Second(ToMs(d.lists().GetWert(v.s).TimeStamp, now)) != 0)
            --v.s;
    }
    v.blockStartLeq = d.lists().GetWert(v.s).leq;
    // One Leq duration fills the width: 900 s at a 60 s interval is 15 values, so W = 450 gives w
    // = 30.
    v.w = double(W) / std::max(1, Rnd(double(leqDuration) / interval));
    v.k = TLeqGrafik::CalcTimeStep(interval, v.w / o.scale);
    v.m = std::min(W, n - v.s);
    return v;
}

// The first tick at a round clock time inside the first grid step after t.
qint64 FirstRoundTick(qint64 t, qint64 stepMs)
{
    // Crossing an hour gives the hour itself. Otherwise minutes are tried from the roundest down,
    // and the first strictly between t's minute and the step end's is taken. For example, t 10:07
    // with a 10-minute step ends at 10:17; 30 fails and 15 fits, so the tick is 10:15. When none
    // fits, t's minute is used, one later if the end has seconds.
    const qint64 end = t + stepMs;
    if (Hour(end) != Hour(t))
        return HourStart(end);
    const int r = Minute(t);
    const int e = Minute(end);
    static constexpr int kCandidates[] = {30, 15, 45, 10, 20, 30, 40, 50, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55};
    for (int c : kCandidates)
        if (c > r && c < e)
            return HourStart(t) + c * kMinute;
    return HourStart(t) + (r + (Second(end) != 0 ? 1 : 0)) * kMinute;
}

// Items are appended in this order: background, dB grid, time grid, limit, curves, legend.
void Layout(GraphDisplayList& list, TLeqGrafik& g, TDaten& d, const AntiAliasedGraphOptions& o, const QRectF& A,
            const ITextMeasurer& m, TDateTime now)
{
    const double f = o.scale;
    const int n = d.lists().GetWerteAnzahl();
    // The negated font height, at least 1 px.
    const int fontPx = std::max(1, -TGraphView::FontHeightFor(f));
    list.highSpeed = o.highSpeed;
    const bool aa = !o.highSpeed;

    // Every line and text stands out from what it is drawn on: the graph's background,
    // or, where a white one draws only an outline, the surface under it (the form, the
    // paper).
    const bool outlineOnly = ToWinColor(g.style().ClearBrush()) == 0xFFFFFF;
    const TWinColor ground = outlineOnly ? o.surface : ToWinColor(g.style().ClearBrush());
    // Pushes a pen's colour to the given contrast against the ground; the limit line asks for text
    // contrast instead of graph contrast.
    const auto readable = [ground](TGraphPen pen, double minimum = kMinGraphContrast) {
        pen.color = OpaqueReadableOn(pen.color, ground, minimum);
        return pen;
    };
    const TGraphPen gridPen = readable(g.style().GridPen());
    const TColor32 label = ToColor32(ReadableOn(ShownOn(g.style().LabelBrush(), ground), ground, kMinTextContrast));

    // Floored and one scaled pixel short, so the outline stays inside the area.
    if (outlineOnly)
        list.items.append(GraphFrame{QRectF(A.x(), A.y(), std::floor(A.width() - f), std::floor(A.height() - f)),
                                     Scaled(gridPen, f), aa});
    else
        list.items.append(GraphFill{A, g.style().ClearBrush()});

    // The widest dB label reserves the left column. For example, A.x 0, width 600, scale 1 and tw
    // 40 give xOff 41 and W 559.
    const int tw = m.TextWidth(QStringLiteral("140 dB"), false);
    const int xOff = Rnd(f + tw + A.x());
    const int W = Rnd(A.width() - tw - f);
    const double top = A.y();
    const double height = A.height();
    // The clock times head the drawing in a band of their own: the level scale, and
    // every curve with it, starts below them, so a peak above the scale's top never
    // runs over a time.
    const double labelTop = Rnd(5 * f + top);
    // Capped at the area's bottom, so a very low area never puts the plot's top below its bottom.
    const double plotTop = std::min(top + height, double(Rnd(labelTop + m.TextHeight(QStringLiteral("00:00"), false) + 2 * f)));
    const double bottom = top + height;
    const GraphLevelScale sc = GraphLevelScale::Read(d, bottom - plotTop);
    const int dbStep = TLeqGrafik::GetDbStep(sc.range);

    // Seconds per stored value; anything below 1 falls back to 60.
    int interval = d.limits().GetDrawInterval();
    if (interval < 1)
        interval = 60;

    Window v = ChooseWindow(g, d, o, n, W, interval, now);
    // A grid step must span at least a minute, since labels are clock minutes: an interval of 10 s
    // with k = 1 doubles to 8, which is 80 s.
    v.k = std::max(v.k, 1.0);
    while (interval * v.k < 60.0)
        v.k *= 2.0;

    // dB grid.
    {
        // Lines start half a dB step below the plot top and are labelled at mid-step: top 100 with
        // step 10 gives 95, 85, and so on. Each line is at least 1 px below the last, so the loop
        // ends even at a tiny pixelsPerDb.
        double y = Rnd(dbStep * 0.5 * sc.pixelsPerDb + plotTop);
        for (int c = 0; y < top + height; ++c) {
            list.items.append(GraphLine{QPointF(xOff, y), QPointF(xOff + W, y), Scaled(gridPen, f), aa});
            list.items.append(GraphText{QString::number(Rnd(sc.top - (c + 0.5) * dbStep)) + QStringLiteral(" dB"),
                                        QPointF(xOff - f, y), GraphText::Right, GraphText::VCenter, label, fontPx});
            y = std::max(y + 1.0, double(Rnd(y + dbStep * sc.pixelsPerDb)));
        }
    }

    // Time grid.
    {
        // The grid's base time is the first shown value's time, else the second value's, else the
        // run start. From the start of the data, one interval is taken off. A base time that is
        // not positive draws lines without labels.
        TDateTime raw = d.run().GetStartTime();
        if (v.s > 0)
            raw = d.lists().GetWert(v.s).TimeStamp;
        else if (n >= 2)
            raw = d.lists().GetWert(1).TimeStamp;
        const bool labels = raw > 0.0;
        qint64 t = ToMs(raw, now);
        if (v.s == 0)
            t -= qint64(interval) * kSecond;
        // Capped before converting to milliseconds, so a huge k cannot overflow.
        const qint64 stepMs = RoundHalfEven(std::min(interval * v.k, 1e12) * kSecond);
        double offset = 0.0;
        qint64 tick;
        // In block mode the ticks start at the block boundary at offset 0. Otherwise the offset is
        // the first round tick's distance in value widths: t 10:07 and tick 10:15 at 60 s give 8.
        if (v.block) {
            const int b = std::max(1, v.blockMinutes);
            tick = HourStart(t) + qint64(Minute(t) - Minute(t) % b) * kMinute;
        } else {
            tick = FirstRoundTick(t, stepMs);
            offset = double(tick - t) / kSecond / interval;
        }
        // Labels advance in whole minutes, for example 5 minutes for a 60 s interval with k = 5.
        // Line positions advance by k values per tick.
        const qint64 labelStep = RoundHalfEven(std::min(interval * v.k / 60.0, 1e12)) * kMinute;
        const double lineTop = plotTop;
        // Bounds the loop even if x never passes the right edge.
        const int maxTicks = W + 16;
        for (int i = 0; i < maxTicks; ++i, tick += labelStep) {
            const double x = (i * v.k + offset) * v.w;
            if (!(x < W + 3))
                break;
            // A tick left of the plot draws nothing, but its time still advances.
            if (Rnd(x) < 0)
                continue;
            const double X = xOff + Rnd(x);
            list.items.append(GraphLine{QPointF(X, top + height), QPointF(X, lineTop), Scaled(gridPen, f), aa});
            // A label that would reach past the graph's edge is left out rather than cut.
            const QString text = Label(tick, false);
            const double half = m.TextWidth(text, false) / 2.0;
            if (labels && X - half >= A.left() && X + half <= A.right())
                list.items.append(GraphText{text, QPointF(X, labelTop), GraphText::HCenter, GraphText::Top, label,
                                            fontPx});
        }
    }

    // Leq limit.
    {
        // With bottomLevel 30, limit 85, 4 px per dB and a bottom at 400, the line lies at y =
        // 180. Outside the plot it is left out.
        const double y = Rnd(top + height - (d.limits().GetMaxLEQ() - sc.bottomLevel) * sc.pixelsPerDb);
        if (y >= plotTop && y <= bottom)
            list.items.append(
                GraphLine{QPointF(xOff, y), QPointF(xOff + W, y),
                          Scaled(readable(g.style().LeqLimitPen(), kMinTextContrast), f), aa});
    }

    // Curves.
    GraphCurves curves;
    if (n > 0 && v.m > 0) {
        GraphCurveFrame c;
        c.s = v.s;
        c.m = v.m;
        c.w = v.w;
        // In block mode o shifts the curves right by whole value widths, to where the first value
        // falls in its block.
        c.x0 = Rnd(v.o * v.w + xOff);
        c.bottom = top + height;
        c.bottomLevel = sc.bottomLevel;
        c.pixelsPerDb = sc.pixelsPerDb;
        c.floorRow = Rnd(height - f + top);
        c.roundRows = true;
        // Fixed intervals are used when a Leq duration is set and the Leq is not full.
        c.fixedIntervals = d.measures().GetLEQDauer() > 0 && !d.measures().IsLeqFull();
        c.dropRow = c.floorRow;
        c.blockMode = v.block;
        c.blockStartLeq = v.blockStartLeq;
        curves = BuildCurves(d, c);
    }
    const QRectF plot(xOff, plotTop, W, bottom - plotTop);
    const double side = g.style().GetWidth() * f;
    // Hidden or empty curves add nothing. More than one point is drawn as a polyline given the
    // plot rectangle. A single point becomes a filled square as wide as the style's width at the
    // scale, centred on the point unless that width is 1.
    auto curve = [&](bool show, const QList<QPointF>& points, TGraphPen pen, TColor32 brush) {
        if (!show || points.isEmpty())
            return;
        pen = readable(pen);
        brush = ReadableOn32(brush, ToColor32(ground));
        if (points.size() > 1) {
            list.items.append(GraphPolyline{points, Scaled(pen, f), false, aa, plot});
        } else {
            const QPointF p = points.first();
            const double shift = g.style().GetWidth() == 1 ? 0.0 : side / 2;
            list.items.append(GraphFill{QRectF(p.x() - shift, p.y() - shift, side, side), brush});
        }
    };
    // LeqK first, Leq last: the Leq curve is appended after the others.
    curve(o.showLeqK, curves.leqK, g.style().LeqKPen(), g.style().LeqKBrush());
    curve(o.showPeak, curves.peak, g.style().PeakPen(), g.style().PeakBrush());
    curve(o.showLeq, curves.leq, g.style().LeqPen(), g.style().LeqBrush());
    // W / n once the window starts past the first value, else -1.
    g.view().SetShowFactor(v.s >= 1 ? double(W) / n : -1.0);

    // Legend.
    {
        // Each entry is a backing box, a 30-unit line sample and its name 35 units in; the next
        // entry starts 10 units after the name.
        const double ly = top + height - 5 * f;
        double x = xOff;
        auto entry = [&](bool show, const QString& text, TGraphPen pen, TColor32 brush) {
            if (!show)
                return;
            pen = readable(pen);
            // The name is read: its colour goes as far as reading takes.
            brush = ReadableOn32(brush, ToColor32(ground), kMinSmallTextContrast);
            // On a backing of the ground's colour above the frame's lower edge: no
            // grid line runs through the name.
            const double th = m.TextHeight(text, false);
            list.items.append(GraphFill{QRectF(x, top + height - th, 35 * f + m.TextWidth(text, false) + 4 * f, th - 2 * f),
                                        ToColor32(ground)});
            list.items.append(GraphLine{QPointF(x, ly), QPointF(x + 30 * f, ly), Scaled(pen, f), aa});
            list.items.append(GraphText{text, QPointF(x + 35 * f, top + height), GraphText::Left, GraphText::Bottom,
                                        brush, fontPx});
            x += 35 * f + m.TextWidth(text, false) + 10 * f;
        };
        entry(o.showLeqK, d.measures().GetLEQKLabel(o.langId), g.style().LeqKPen(), g.style().LeqKBrush());
        // The curves by the names the window and the report give the measures.
        entry(o.showLeq, d.measures().GetLEQLabel(o.langId), g.style().LeqPen(), g.style().LeqBrush());
        entry(o.showPeak, d.measures().GetPeakLabel(), g.style().PeakPen(), g.style().PeakBrush());
    }
    // Set only once layout finished; a throw discards the list before this line.
    list.drawn = true;
}

} // namespace

GraphDisplayList LayoutAntiAliasedGraph(TLeqGrafik& g, TDaten* data, const AntiAliasedGraphOptions& o,
                                        const QRectF& area, const ITextMeasurer& m, TDateTime now)
{
    GraphDisplayList list;
    // Without data the list comes back as default-constructed, with no items.
    if (!data)
        return list;
    try {
        Layout(list, g, *data, o, area, m, now);
    } catch (const std::exception& e) {
        list = GraphDisplayList{};
        list.error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        list = GraphDisplayList{};
        list.error = GetTextById(kTextUnknownError);
    }
    return list;
}
