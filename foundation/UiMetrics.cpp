/*
 * Turns sizes designed for 96 DPI into pixel values and rectangles for the painters.
 */
#include "foundation/UiMetrics.h"

#include "foundation/NumberFormat.h"

#include <algorithm>

int ScaledPx(double value, double scale)
{
    return int(RoundHalfEven(value * scale));
}

int FontPixelSize(double points, double scale)
{
    return int(RoundHalfEven(points * 1.375 * scale));
}

QRect CenterIconRect(const QRect& rect, double scale)
{
    const int s = ScaledPx(22, scale);
    // E.g. rect x 10, width 40, scale 1: side 22, left = round(9 + 10) = 19.
    const int left = int(RoundHalfEven((rect.width() - s) / 2.0 + rect.x()));
    const int top = int(RoundHalfEven((rect.height() - s) / 2.0 + rect.y()));
    return QRect(left, top, s, s);
}

QRectF DeflateRectF(const QRectF& rect, double strokeWidth)
{
    const double h = strokeWidth * 0.5;
    return rect.adjusted(h, h, -h, -h);
}

double AreaFrameRadius(const QRect& area, double r)
{
    // E.g. r 0.5 with height 40 gives 10, while r 8 is taken as pixels; either is capped at half
    // the width.
    const double radius = r > 1 ? r : area.height() * r * 0.5;
    return std::min(radius, area.width() * 0.5);
}

QRect LevelBarRect(const QRect& area)
{
    const int right = RightOf(area);
    // E.g. x 0, width 200: right 200, left 190, so the bar is 10 wide.
    const int left = int(RoundHalfEven(right - area.width() * 0.05));
    return QRect(left, area.y(), right - left, area.height());
}

int LevelBarFillTop(const QRect& area, double fraction)
{
    // Fraction 0 gives the bottom edge and 1 the area's top; fractions outside 0..1 reach beyond
    // the area.
    return int(RoundHalfEven(BottomOf(area) - area.height() * fraction));
}
