/*
 * Turns a button's look tag and the display scale into drawing sizes. It gives the outline width,
 * the fill alpha, the standard and caption-fitted rectangles, and where the shape and the caption
 * go.
 */
#include "foundation/ButtonLook.h"

#include "foundation/NumberFormat.h"
#include "foundation/UiMetrics.h"

#include <algorithm>

double ButtonOutlineWidth(int tag)
{
    if (tag == kButtonHot)
        return 1.0;
    if (tag == kButtonHotHeld)
        return 3.0;
    return 1.5;
}

int ButtonFillAlpha(int tag)
{
    if (tag == kButtonNormal)
        return 40;
    if (tag == kButtonHot)
        return 200;
    return 255;
}

QSize StandardButtonSize(double scale)
{
    return QSize(ScaledPx(110, scale), ScaledPx(33, scale));
}

int ButtonWidthFor(int captionWidth, double scale)
{
    // Adds 32 scaled pixels of padding. The floor is an unscaled 110: a 60 px caption at scale 1.5
    // gives 108, so 110.
    const int w = int(RoundHalfEven(captionWidth + scale * 2 * 16));
    return w > 109 ? w : 110;
}

QRect CalcButtonRectFor(int captionWidth, int available, double scale, int spacing)
{
    int width = captionWidth;
    // The caption is cut to the room left after four scaled spacings: caption 300, available 250,
    // scale 1 and spacing 8 give 218, then 234 after the spacing on both sides.
    if (available > 0)
        width = std::min(width, available - int(RoundHalfEven(scale * 4 * spacing)));
    width += 2 * spacing;
    width = std::max(width, ScaledPx(110, scale));
    return QRect(0, 0, width, ScaledPx(33, scale));
}

ButtonShape ButtonShapeFor(const QRect& rect, int tag, bool fullRect, int spacing)
{
    if (fullRect) {
        const double w = ButtonOutlineWidth(tag);
        // Inset by the outline width, so even the thick held outline stays inside rect.
        return {QRectF(rect).adjusted(w, w, -w, -w), rect};
    }
    const int half = int(RoundHalfEven(spacing * 0.5));
    const QRect inner = rect.adjusted(spacing, half, -spacing, -half);
    return {QRectF(inner), inner};
}
