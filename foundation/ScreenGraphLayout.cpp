/*
 * Turns a measurement's stored values and the graph's cursor, style and view settings into a
 * display list of fills, lines, texts and polylines for the main window's live graph.
 * LayoutScreenGraph checks the input and catches exceptions; ScreenGraphLayoutLayout then emits
 * items in a fixed order: background and panel, limit marks, dB grid, time grid, curves and
 * legend. ScreenGraphLayoutChooseWindow decides which values are visible and how many pixels each
 * takes. After that the layout widens the time step and writes the view state, last drawing,
 * status and jump-to-end cursor back into the graph, so each layout both reads and updates the
 * graph object.
 */
#include "foundation/ScreenGraphLayout.h"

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
#include <limits>

namespace {

using namespace GraphClock;

// Clamps to ±1e9 before rounding half to even, so a huge or infinite coordinate never overflows
// the int conversion; e.g. 2.5 gives 2 and 3.5 gives 4.
int ScreenGraphLayoutRnd(double v)
{
    const double c = std::clamp(v, -1e9, 1e9);
    return int(RoundHalfEven(c));
}

// Inclusive-exclusive rectangle as the renderer reasons about it.
struct Box {
    // Right and bottom are exclusive, so width and height are plain differences.
    int left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    QRectF rectF() const { return QRectF(left, top, width(), height()); }
};

// A solid pen whose Windows colour is converted to a 32-bit colour.
TGraphPen Pen(TWinColor c, double width)
{
    return {ToColor32(c), width, TDashStyle::Solid};
}

// The part of the values the drawing shows and how they map to x.
struct ScreenGraphLayoutWindow {
    int s = 0;           // first value
    int m = 0;           // points
    double w = 1.0;      // pixels per value
    double k = 60.0;     // time grid step in values
    double o = 0.0;      // the first value's offset in values (block view)
    // Set when the window begins at the last finished block's end rather than at a block boundary
    // before the start.
    bool fromBlockEnd = false;
    // Leq of the first shown value, passed to the curve builder for block mode.
    double blockStartLeq = 0.0;
    TDateTime t = 0.0;   // time at the plot's left edge
};

// The last value whose time is not after t (0 when there is none).
int LastValueUpTo(const TDaten& d, int n, qint64 t)
{
    // Walks back from the newest value and skips values with invalid time stamps, so such a value
    // never ends the search.
    for (int i = n - 1; i >= 0; --i) {
        const TDateTime ts = d.lists().GetWert(i).TimeStamp;
        if (IsValid(ts) && TDateTimeToMs(ts) <= t)
            return i;
    }
    return 0;
}

ScreenGraphLayoutWindow ScreenGraphLayoutChooseWindow(TLeqGrafik& g, TDaten& d, const ScreenGraphOptions& o, int n, int W, int interval, bool block,
                    int blockSize, TDateTime now)
{
    // Chooses the window in one of five ways: the whole measurement, block view, fewer than two
    // values, more values than pixels, or all values fitting. With no values or a plot 10 pixels
    // wide or less, the defaults (no points) come back.
    ScreenGraphLayoutWindow v;
    if (n <= 0 || W <= 10)
        return v;
    const int ant = g.cursor().GetAntPos();
    const bool follow = ant == TLeqGrafik::kAntFollow;
    // Only the two cursor codes mean "the newest values"; no other negative is a position.
    const int first = (ant == TLeqGrafik::kAntFollow || ant == TLeqGrafik::kAntToEnd) ? n : std::max(0, ant);
    if (o.drawAll) {
        // Under drawAll every value fits the width; all n are drawn when a value gets more than
        // one pixel, otherwise W points. E.g. W 600, n 300 gives w 2, m 300; n 1200 gives w 0.5, m
        // 600.
        v.w = double(W) / n;
        v.k = TLeqGrafik::CalcTimeStep(interval, v.w);
        v.m = v.w > 1.0 ? n : W;
        v.s = 0;
        v.t = now;
    } else if (block) {
        // b is the block length in minutes; blockSize and interval are seconds.
        const int b = blockSize / 60;
        if (d.lists().GetNumBlocks() == 0) {
            const qint64 start = ToMs(d.run().GetStartTime(), now);
            // Before the first block ends, the window starts at the block boundary holding the
            // start: the start minute rounded down to a multiple of b within its hour. E.g.
            // 10:17:30 with 15-minute blocks gives 10:15; at interval 60 o is ceil(150/60) = 3
            // values, so the first value is drawn three values to the right.
            qint64 t = MinuteStart(start);
            if (b > 0)
                t = HourStart(t) + qint64(Minute(t) - Minute(t) % b) * kMinute;
            v.t = FromMs(t);
            v.o = std::ceil(double(start - t) / kSecond / interval);
            v.s = 0;
        } else {
            TBlockDaten7 last;
            d.lists().GetBlock(d.lists().GetNumBlocks() - 1, last);
            // Once blocks exist, the window starts at the last block's end, cut to the minute, at
            // the last value not after it.
            const qint64 end = MinuteStart(ToMs(last.ende, now));
            v.t = FromMs(end);
            v.s = LastValueUpTo(d, n, end);
            v.o = 0.0;
            v.fromBlockEnd = true;
        }
        // Read at v.s, which is 0 before any block exists.
        v.blockStartLeq = d.lists().GetWert(v.s).leq;
        // p is the number of values one block holds (at least 1), and one block fills the plot;
        // e.g. a 900 s block at interval 60 gives 15 values, so w is W/15.
        const int p = std::max(1, ScreenGraphLayoutRnd(double(blockSize) / interval));
        v.w = double(W) / p;
        v.k = TLeqGrafik::CalcTimeStep(interval, v.w);
        // Every value from s up to the newest is handed on.
        v.m = n - v.s;
        // When interval * w exceeds 20 the grid step is quartered, and above 10 it is halved.
        if (interval * v.w > 20)
            v.k *= 0.25;
        else if (interval * v.w > 10)
            v.k *= 0.5;
    } else if (n < 2) {
        // With a single value m stays 0, so no curves are built.
        v.t = d.run().GetStartTime();
    } else if (W < n) {
        // More values than pixels: one pixel per value (w stays 1) and W values. Following shows
        // the newest W; otherwise the window starts at the cursor but no later than n - W, so it
        // stays full. E.g. n 1000, W 600, cursor 700 gives s 400.
        v.s = follow ? n - W : std::min(n - W, first);
        v.m = W;
        v.t = d.lists().GetWert(v.s).TimeStamp;
    } else {
        v.s = 0;
        v.m = n;
        v.t = d.run().GetStartTime();
    }
    return v;
}

void AddText(GraphDisplayList& list, const QString& text, QPointF anchor, GraphText::HAlign h, GraphText::VAlign va,
             TColor32 color, int px)
{
    list.items.append(GraphText{text, anchor, h, va, color, px});
}

void AddLine(GraphDisplayList& list, QPointF a, QPointF b, const TGraphPen& pen)
{
    list.items.append(GraphLine{a, b, pen, false});
}

void ScreenGraphLayoutLayout(GraphDisplayList& list, TLeqGrafik& g, TDaten& d, const ScreenGraphOptions& o, const QRect& target,
            const QSize& device, const TColorScheme& scheme, const ITextMeasurer& m, TDateTime now)
{
    const int n = d.lists().GetWerteAnzahl();
    // The font height is stored negative; the sign is flipped and the size held at 1 or more.
    const int fontPx = std::max(1, -g.view().GetFontHeight());
    // Everything drawn on the plot stands out from its panel, and the labels around it
    // read on the form as well as on the panel, in either layout and whatever colour
    // was stored or picked.
    const TWinColor panel = ToWinColor(scheme.panelColor32);
    const TWinColor labelColour = g.style().getLabelColor();
    // Made readable first on the panel, then on the form colour, because the labels sit in the
    // margins outside the panel.
    const TColor32 label = ToColor32(
        ReadableOn(ReadableOn(labelColour, panel, kMinTextContrast), scheme.formColor, kMinTextContrast));
    const TGraphPen gridPen = Pen(ReadableOn(labelColour, panel), 1.0);
    const Box R{target.x(), target.y(), target.x() + target.width(), target.y() + target.height()};
    // The plot P leaves the graph's left and top margins for the dB and time labels and shares R's
    // right and bottom.
    const Box P{R.left + g.view().GetDeltaL(), R.top + g.view().GetDeltaT(), R.right, R.bottom};
    const int W = P.width();
    const int H = P.height();

    // The whole device is filled first, so the margins and anything outside target show the form
    // colour.
    list.items.append(GraphFill{QRectF(0, 0, device.width(), device.height()), scheme.formColor32});
    list.items.append(GraphRoundRect{QRectF(P.left + 0.5, P.top + 0.5, W - 1.0, H - 1.0), scheme.cornerRadius,
                                     scheme.panelColor32, scheme.layout == kLayoutDark, scheme.frameColor32});

    const GraphLevelScale sc = GraphLevelScale::Read(d, H);
    // Maps a level in dB to a row: bottomLevel lies on P.bottom, and each dB moves pixelsPerDb
    // upward.
    auto y = [&](double level) { return P.bottom - (level - sc.bottomLevel) * sc.pixelsPerDb; };
    const int dbStep = TLeqGrafik::GetDbStep(sc.range);
    const double leqLimit = d.limits().GetMaxLEQ();
    // Scales the percent curve so that 100 % lies at the Leq limit's height.
    const double pixelsPerPercent = (leqLimit - sc.bottomLevel) * sc.pixelsPerDb / 100.0;

    int interval = d.limits().GetDrawInterval();
    if (interval < 1)
        interval = 60;
    const int leqDuration = d.measures().GetLEQDauer();
    const bool leqFull = d.measures().IsLeqFull();
    // Block view needs the cursor's block flag, an interval measurement, no drawAll, and a Leq
    // duration other than the whole measurement.
    const bool block = g.cursor().GetBlock() && d.measures().GetIsInterval() && !o.drawAll && !leqFull;
    const int blockSize = leqFull ? -1 : leqDuration;

    // Limit marks.
    if (o.drawMark) {
        // Peak limit row, held to the bottom; the red area runs from just inside the top down to
        // it. When the limit lies at or above the top, yP moves to the top so the orange area
        // starts there.
        int yP = std::min(ScreenGraphLayoutRnd(y(d.limits().GetMaxPeak())), P.bottom);
        if (yP > P.top + 1)
            list.items.append(GraphFill{QRectF(QPointF(P.left + 1, P.top + 1), QPointF(P.right - 1, yP)),
                                        kGraphPeakMarkColor});
        else
            yP = P.top + 1;
        const int yL = ScreenGraphLayoutRnd(y(leqLimit));
        // The orange area runs from the peak row to the Leq limit row (held to the bottom), and
        // only when the Leq row lies below the peak row.
        if (yL > P.top + 1 && std::min(yL, P.bottom) > yP)
            list.items.append(GraphFill{QRectF(QPointF(P.left + 1, yP), QPointF(P.right - 1, std::min(yL, P.bottom))),
                                        kGraphLeqMarkColor});
    } else {
        // Without marks only a limit line is drawn, and only when it falls strictly inside the
        // plot.
        const int yL = ScreenGraphLayoutRnd(y(leqLimit));
        if (yL > P.top + 1 && yL < P.bottom)
            AddLine(list, QPointF(P.left + 1, yL), QPointF(P.right - 1, yL),
                    {GraphLeqLimitLineColor(scheme), kGraphLimitLineWidth, TDashStyle::Solid});
    }

    ScreenGraphLayoutWindow v = ScreenGraphLayoutChooseWindow(g, d, o, n, W, interval, block, blockSize, now);
    const qint64 tMs = ToMs(v.t, now);
    // k is at least one value and is doubled until interval * k * w reaches 60; e.g. interval 1, w
    // 1, k 10 becomes 80. The check on w keeps a zero or non-finite w from looping forever.
    v.k = std::max(v.k, 1.0);
    if (v.w > 0.0 && std::isfinite(v.w))
        while (interval * v.k * v.w < 60.0)
            v.k *= 2.0;
    // The grid step in seconds, capped at 1e12 before rounding so it fits a qint64.
    const qint64 gridSeconds = RoundHalfEven(std::min(interval * v.k, 1e12));
    // The view state takes the left time, width, block flag, interval, block size, plot left, and
    // values per pixel (1/w, or 1 when w is 0).
    g.view().SetViewState({FromMs(tMs), W, block, interval, blockSize, P.left, v.w > 0.0 ? 1.0 / v.w : 1.0});

    // dB grid.
    {
        // The first dB line sits half a step below the top, and each next one a step lower; its
        // label is top minus (c + 0.5) steps. E.g. top 120, step 10 labels 115, 105 and so on.
        int yy = ScreenGraphLayoutRnd(dbStep * 0.5 * sc.pixelsPerDb + P.top);
        const int dy = std::max(1, ScreenGraphLayoutRnd(dbStep * sc.pixelsPerDb));
        for (int c = 0; yy < P.bottom; ++c, yy += dy) {
            AddLine(list, QPointF(P.left, yy), QPointF(P.right, yy), gridPen);
            const QString text = QString::number(ScreenGraphLayoutRnd(sc.top - (c + 0.5) * dbStep)) + QStringLiteral(" dB");
            AddText(list, text, QPointF(P.left - 1, yy), GraphText::Right, GraphText::VCenter, label, fontPx);
        }
    }

    // Time grid.
    {
        double offset = 0.0;
        qint64 tick = tMs;
        if (!block) {
            // Outside block view, ticks follow the clock: t0 is the hour start plus the minute
            // rounded down to a multiple of interval. The first tick is one grid step after t0,
            // and offset is that tick's distance from the left edge in values.
            const qint64 t0 = HourStart(tMs) + qint64(Minute(tMs) - Minute(tMs) % interval) * kMinute;
            offset = double(gridSeconds - (tMs - t0) / kSecond) / interval;
            tick = t0 + gridSeconds * kSecond;
        }
        const double step = v.k * v.w;
        int previousRight = std::numeric_limits<int>::min();
        // A step below a pixel only comes from data no measurement writes; cap the ticks.
        const int maxTicks = W + 16;
        for (int i = 0; i < maxTicks; ++i, tick += gridSeconds * kSecond) {
            const double x = (i * v.k + offset) * v.w;
            // Stops past the right edge plus 3 pixels, or when the step is not positive or is NaN,
            // so the loop never runs without advancing.
            if (!(x < W + 3) || !(step > 0.0))
                break;
            // Ticks left of the plot are skipped, but tick still advances for them.
            if (ScreenGraphLayoutRnd(x) < 0)
                continue;
            const int X = P.left + ScreenGraphLayoutRnd(x);
            AddLine(list, QPointF(X, P.top), QPointF(X, P.bottom), gridPen);
            const QString text = Label(tick, true);
            const int tw = m.TextWidth(text, false);
            // A label that would reach past the graph's edge is left out rather than cut.
            const bool whole = X - tw / 2.0 >= R.left && X + tw / 2.0 <= R.right;
            // Draws a label only when its left edge clears the previous label's right edge by a
            // tenth of its width, so labels do not crowd each other.
            if (whole && previousRight < X - 0.6 * tw) {
                AddText(list, text, QPointF(X, R.top + 1), GraphText::HCenter, GraphText::Top, label, fontPx);
                previousRight = ScreenGraphLayoutRnd(X + 0.5 * tw);
            }
        }
    }

    // Curves.
    GraphCurves curves;
    if (n > 0 && v.m > 0) {
        GraphCurveFrame f;
        f.s = v.s;
        f.m = v.m;
        f.w = v.w;
        // Shifts the first value right by o values, which is nonzero only in block view before the
        // first block.
        f.x0 = ScreenGraphLayoutRnd(v.o * v.w + P.left);
        f.bottom = P.bottom;
        f.bottomLevel = sc.bottomLevel;
        f.pixelsPerDb = sc.pixelsPerDb;
        f.floorRow = P.bottom - 1;
        // Fixed intervals means a positive Leq duration that is not the whole measurement.
        f.fixedIntervals = leqDuration > 0 && !leqFull;
        f.dropRow = y(0.0);
        f.blockMode = block;
        f.blockStartLeq = v.blockStartLeq;
        f.withPercent = o.showLeqP;
        f.percentBottom = P.bottom;
        // The percent curve may reach up to R.top, above the plot's top.
        f.percentTop = R.top;
        f.pixelsPerPercent = pixelsPerPercent;
        f.referenceEnergy = o.leqPercentReference;
        curves = BuildCurves(d, f);
    }
    const int traceWidth = g.style().GetWidth();
    // Curves and legend lie on the panel: each colour stands out from it in either layout.
    auto curve = [&](bool show, const QList<QPointF>& points, TWinColor c) {
        // Appended in the order short Leq, percent, peak, Leq, so Leq is the last item.
        if (show && !points.isEmpty())
            list.items.append(GraphPolyline{points, Pen(ReadableOn(c, panel), traceWidth), true, true, P.rectF()});
    };
    curve(o.showLeqK, curves.leqK, g.style().getLEQKurzColor());
    curve(o.showLeqP, curves.leqP, g.style().getLeqPColor());
    curve(o.showPeak, curves.peak, g.style().getPEAKColor());
    curve(o.showLeq, curves.leq, g.style().getLEQColor());
    // Passes W/n only when s is at least 1, otherwise -1.
    g.view().SetLastDrawing(curves.lastPeakX(), v.s, v.s >= 1 ? double(W) / n : -1.0);

    // Legend.
    {
        const int ly = P.bottom - 5;
        int x = P.left;
        auto entry = [&](bool show, const QString& text, TWinColor shownColour) {
            if (!show)
                return;
            const TWinColor c = ReadableOn(shownColour, panel);
            const int th = m.TextHeight(text, false);
            // On a backing of the panel's colour: no grid line runs through the name.
            list.items.append(GraphFill{QRectF(x + 1, P.bottom - th - 1, 35 + m.TextWidth(text, false) + 4, th),
                                        scheme.panelColor32});
            AddLine(list, QPointF(x, ly), QPointF(x + 30, ly), Pen(c, traceWidth));
            // The name is read: its colour goes as far as reading takes.
            AddText(list, text, QPointF(x + 35, P.bottom - th - 1), GraphText::Left, GraphText::Top,
                    ToColor32(ReadableOn(c, panel, kMinSmallTextContrast)), fontPx);
            x += 35 + m.TextWidth(text, false) + 10;
        };
        const QString leqLabel = d.measures().GetLEQLabel(o.langId);
        entry(o.showLeqK, d.measures().GetLEQKLabel(o.langId), g.style().getLEQKurzColor());
        entry(o.showLeq, leqLabel, g.style().getLEQColor());
        entry(o.showLeqP, QStringLiteral("% ") + leqLabel, g.style().getLeqPColor());
        entry(o.showPeak, d.measures().GetPeakLabel(), g.style().getPEAKColor());
    }

    TGraphStatus st;
    const int ant = g.cursor().GetAntPos();
    // Status 1 in block view, 0 when following the newest values, 2 at a fixed cursor position.
    st.status = block ? 1 : ant == TLeqGrafik::kAntFollow ? 0 : 2;
    st.total = n;
    st.showStart = v.s;
    st.showEnd = v.s + v.m;
    st.bmSize = device.width();
    st.bmLeft = g.view().GetDeltaL();
    g.view().SetGraphStatus(st);
    // Gives the cursor n - W (at least 0), the last start that still fills the plot.
    g.cursor().SettleAntEnd(std::max(0, n - W));
    // Set only after every step has run; if an exception occurs, LayoutScreenGraph replaces the
    // list.
    list.drawn = true;
}

} // namespace

TColor32 GraphLeqLimitLineColor(const TColorScheme& scheme)
{
    // The Leq mark colour, made opaque and readable on the panel at text contrast.
    return OpaqueReadableOn(kGraphLeqMarkColor, ToWinColor(scheme.panelColor32), kMinTextContrast);
}

TColor32 GraphCursorLineColor(const TColorScheme& scheme)
{
    // Uses ReadableOn's default contrast, not the text contrast.
    return OpaqueReadableOn(scheme.redColor32, ToWinColor(scheme.panelColor32));
}

ScreenGraphOptions ScreenGraphOptions::FromGraph(const TLeqGrafik& g, bool drawMark, int langId,
                                                 double leqPercentReference)
{
    ScreenGraphOptions o;
    // drawAll is always false here; the curve flags come from the graph's style.
    o.drawAll = false;
    o.showLeq = g.style().getShowLeq();
    o.showLeqP = g.style().getShowLeqP();
    o.showLeqK = g.style().getShowLeqK();
    o.showPeak = g.style().getShowPeak();
    o.drawMark = drawMark;
    o.langId = langId;
    o.leqPercentReference = leqPercentReference;
    return o;
}

GraphDisplayList LayoutScreenGraph(TLeqGrafik& g, TDaten* data, const ScreenGraphOptions& o, const QRect& target,
                                   const QSize& device, const TColorScheme& scheme, const ITextMeasurer& m,
                                   TDateTime now)
{
    GraphDisplayList list;
    // No data or an empty device gives an empty list with drawn left unset.
    if (!data || device.isEmpty())
        return list;
    // An exception discards the partial list and keeps the message (decoded as local 8-bit) or the
    // unknown-error text. Anything already written into the graph before the throw stays.
    try {
        ScreenGraphLayoutLayout(list, g, *data, o, target, device, scheme, m, now);
    } catch (const std::exception& e) {
        list = GraphDisplayList{};
        list.error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        list = GraphDisplayList{};
        list.error = GetTextById(kTextUnknownError);
    }
    return list;
}
