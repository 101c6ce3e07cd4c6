#pragma once

#include <QRect>
#include <QRectF>

// Sizes of the drawn interface are given for 96 pixels per inch and multiplied by a
// scale (logical DPI / 96). Every rounding here is half to even.

// round(value x scale)
int ScaledPx(double value, double scale);
// Pixel size of the program font for a point size: round(points x 1.375 x scale).
int FontPixelSize(double points, double scale);

// The square of side round(22 x scale) centred in rect.
QRect CenterIconRect(const QRect& rect, double scale);
// rect shrunk by half the stroke width on every side.
QRectF DeflateRectF(const QRectF& rect, double strokeWidth);

// Corner radius of a display-area frame: r when r > 1, otherwise a fraction of the
// area's height (r x height / 2); never more than half the area's width.
double AreaFrameRadius(const QRect& area, double r);
// The level bar: the right 5 % of the area, full height.
QRect LevelBarRect(const QRect& area);
// Upper edge of the bar's fill for a fill fraction.
int LevelBarFillTop(const QRect& area, double fraction);

// Inclusive-exclusive rectangles as the painters use them: right and bottom are
// one past the last pixel (left + width). Qt's QRect::right() is one less.
inline int RightOf(const QRect& r) { return r.x() + r.width(); }
inline int BottomOf(const QRect& r) { return r.y() + r.height(); }
