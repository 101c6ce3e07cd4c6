/*
 * Turns a DisplayContext into a PeakDisplayPlan for the three peak areas, coloured by the
 * context's peak warning and limit levels. It also provides the hit tests and the test-noise wedge
 * geometry for the widget. TPeakDisplay is the only stateful part: it keeps the last positive
 * current peak between plans. Everything else is a pure function of its arguments.
 */
#include "app/display/PeakDisplay.h"

#include "app/display/DisplayTypes.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"

#include <algorithm>
#include <cmath>

TColor32 GetPeakColor32(double level, const DisplayContext& ctx)
{
    const TColorScheme& s = ColorScheme();
    // Comparisons are strict. With a warning level of 80 and a limit of 90, a level of 85 is
    // yellow and exactly 90 is still yellow. Anything below 1 is neutral.
    if (level < 1)
        return s.neutralStateColor32;
    if (level > ctx.realPeakLimit)
        return s.redColor32;
    if (level > ctx.realPeakWarn)
        return s.yellowColor32;
    return s.greenColor32;
}

// Without the neutral step, a level of 0 comes out green whenever the warning level is not
// negative.
TWinColor GetPeakColor(double level, const DisplayContext& ctx)
{
    const TColorScheme& s = ColorScheme();
    if (level > ctx.realPeakLimit)
        return s.redColor;
    if (level > ctx.realPeakWarn)
        return s.yellowColor;
    return s.greenColor;
}

void SetPeakAreaColours(PeakAreaPaint& area, const DisplayContext& ctx)
{
    const TColorScheme& s = ColorScheme();
    // In the light layout the frame carries the peak colour; in the dark layout the text does. Any
    // other layout gets fixed colours.
    if (ctx.displayLayout == kLayoutLight) {
        area.frameFill = GetPeakColor32(area.level, ctx);
        area.textColour = s.captionColor;
    } else if (ctx.displayLayout == kLayoutDark) {
        area.frameFill = s.panelColor32;
        area.textColour = GetPeakColor(area.level, ctx);
    } else {
        area.frameFill = 0xFFFFFF00;
        area.textColour = 0x00FF00;
    }
}

PeakDisplayPlan TPeakDisplay::Plan(const DisplayContext& ctx, bool area4LaidOut)
{
    PeakDisplayPlan plan;
    const QString none = GetNoValueText();
    if (area4LaidOut) {
        // cPeak is a linear value; a non-positive one reuses the last positive peak, so a paint
        // without a new peak repeats the previous level. oldPeak_ is 0 until the first positive
        // peak.
        double a = ctx.cPeak;
        if (a > 0)
            oldPeak_ = a;
        else
            a = oldPeak_;
        PeakAreaPaint& p = plan.current;
        p.draw = true;
        p.text = none;
        p.level = 0.0;
        // A full scale of 0 or below shows "CAL" whatever the peak.
        if (ctx.fullScale[2] <= 0) {
            p.text = QStringLiteral("CAL");
        } else if (a > 0) {
            // For example, a = 0.1 with a full scale of 120 gives -20 + 120 = 100 dB. A result of
            // 0 or below keeps the no-value text, but its level stays stored.
            p.level = 20.0 * std::log10(a) + ctx.fullScale[2];
            if (p.level > 0)
                p.text = FormatFixed(p.level, ctx.nks);
        }
        p.caption = GetFieldLabel(16, ctx);
        SetPeakAreaColours(p, ctx);
    }
    // The spot search replaces only the interval area; the measurement area below is still planned
    // while running.
    if (ctx.spotSearch) {
        plan.noiseControls = true;
    } else if (ctx.running && ctx.isInterval) {
        PeakAreaPaint& p = plan.interval;
        // Without a value layer the block peak counts as 0 and shows the no-value text.
        const double v = ctx.hasValueLayer ? ctx.currentBlockPeak : 0.0;
        p.draw = true;
        p.text = v > 0 ? FormatFixed(v, ctx.nks) : none;
        p.level = v;
        p.caption = GetFieldLabel(17, ctx);
        SetPeakAreaColours(p, ctx);
    }
    if (ctx.running) {
        PeakAreaPaint& p = plan.measurement;
        p.draw = true;
        p.text = ctx.maxPeak > 0 ? FormatFixed(ctx.maxPeak, ctx.nks) : none;
        p.level = ctx.maxPeak;
        p.caption = GetFieldLabel(18, ctx);
        SetPeakAreaColours(p, ctx);
    }
    return plan;
}

namespace {

// Edges included on every side.
bool Within(QPoint p, const QRect& r)
{
    // Right and bottom are computed as left+width and top+height, one pixel past QRect::right()
    // and bottom(), so both edges hit.
    return p.x() >= r.left() && p.x() <= r.left() + r.width() && p.y() >= r.top() && p.y() <= r.top() + r.height();
}

} // namespace

int PeakClickBalloon(QPoint pos, const QRect& area5, const QRect& area6, bool running)
{
    if (!running)
        return -1;
    // Only area5's horizontal span is checked, for both areas. Area 5 is tested first, so a shared
    // edge row answers 0.
    if (pos.x() < area5.left() || pos.x() > area5.left() + area5.width())
        return -1;
    if (pos.y() >= area5.top() && pos.y() <= area5.top() + area5.height())
        return 0;
    if (pos.y() >= area6.top() && pos.y() <= area6.top() + area6.height())
        return 1;
    return -1;
}

int HoveredLevelArrow(QPoint pos, const QRect& arrowRect)
{
    const int side = arrowRect.height();
    const QRect down(arrowRect.left(), arrowRect.top(), side, side);
    // The down square is tested first, so its inclusive right edge, at left+side, counts as the
    // down arrow.
    if (Within(pos, down))
        return 1;
    if (Within(pos, arrowRect))
        return 2;
    return 0;
}

NoiseWedge ComputeNoiseWedge(const QRect& volRect, const QRect& arrowRect, double outLevelDb)
{
    NoiseWedge w;
    const double left = volRect.left();
    const double right = volRect.left() + volRect.width();
    const double top = volRect.top();
    const double bottom = volRect.top() + volRect.height();
    w.outline = {QPointF(right, bottom), QPointF(left, bottom), QPointF(right, top)};
    // -80 dB or below draws no fill.
    if (outLevelDb > -80) {
        // share = (level + 80) / 80, capped at 1. For example, -20 dB gives 0.75: the fill reaches
        // 75 % of the width and 75 % of the height. Levels above 0 dB stay full.
        const double share = std::min(1.0, (outLevelDb + 80) / 80);
        const double x = left + volRect.width() * share;
        w.filled = true;
        w.fill = {QPointF(left, bottom), QPointF(x, bottom), QPointF(x, bottom - volRect.height() * share)};
    }
    // Down is offered from -79 dB upward and up below 0 dB, so both show between those levels.
    w.downArrow = outLevelDb >= -79;
    w.upArrow = outLevelDb < 0;
    const int side = arrowRect.height();
    w.downSquare = QRect(arrowRect.left(), arrowRect.top(), side, side);
    w.upSquare = QRect(arrowRect.left() + arrowRect.width() - side, arrowRect.top(), side, side);
    return w;
}

QString PeakSampleText(int decimals)
{
    // For example, 2 decimals gives "199.99". The separator here is always a full stop.
    QString s = QStringLiteral("199");
    if (decimals > 0)
        s += QLatin1Char('.') + QString(decimals, QLatin1Char('9'));
    return s;
}
