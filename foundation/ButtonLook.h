#pragma once

#include <QRect>
#include <QRectF>

// A painted button keeps its look in an integer tag: 0 normal, 1 hot (handler
// set A) or pressed (set B), 0x101 hot and held (set A), 2 hot (set B); any other
// value draws like 2.
constexpr int kButtonNormal = 0;
constexpr int kButtonHot = 1;
constexpr int kButtonHotB = 2;
constexpr int kButtonHeldBit = 0x100;
constexpr int kButtonHotHeld = 0x101;

// Handler set A (most dialogs): down ORs the held bit in, up clears it,
// enter makes it hot, leave normal.
constexpr int ButtonTagMouseDownA(int tag) { return tag | kButtonHeldBit; }
constexpr int ButtonTagMouseUpA(int tag) { return tag & 0xFF; }
constexpr int ButtonTagEnterA(int) { return kButtonHot; }
constexpr int ButtonTagLeaveA(int) { return kButtonNormal; }

// Handler set B: down shows pressed (1), enter hot (2), leave normal; a release
// inside the button is hot again, outside normal.
constexpr int ButtonTagPressedB(int) { return kButtonHot; }
constexpr int ButtonTagHotB(int) { return kButtonHotB; }
constexpr int ButtonTagNormalB(int) { return kButtonNormal; }
constexpr int ButtonTagMouseUpAtB(int, bool inside) { return inside ? kButtonHotB : kButtonNormal; }

// Outline width before the DPI factor: 1.0 for 1, 3.0 for 0x101, 1.5 otherwise.
double ButtonOutlineWidth(int tag);
// Fill alpha of the accent colour: 40 normal, 200 for 1, opaque otherwise.
int ButtonFillAlpha(int tag);
// Only looks above normal get an outline.
constexpr bool ButtonHasOutline(int tag) { return tag > 0; }

// Standard button size at a scale: round(110 x s) by round(33 x s).
QSize StandardButtonSize(double scale);
// The width a caption needs: round(captionWidth + 32 x scale), at least 110
// (unscaled: callers that need the scaled minimum use CalcButtonRectFor).
int ButtonWidthFor(int captionWidth, double scale);
// Button rectangle (0, 0, w, round(33 x scale)) for a caption of captionWidth
// pixels: with available > 0 the caption counts at most available - round(scale x
// 4 x spacing); then 2 x spacing is added; at least round(110 x scale).
QRect CalcButtonRectFor(int captionWidth, int available, double scale, int spacing);

// Where a button draws inside rect: with fullRect the shape is rect shrunk by the
// outline width and the caption uses rect; otherwise both are rect shrunk by the
// spacing left and right and by half of it top and bottom.
struct ButtonShape {
    QRectF shape;
    QRect captionBox;
};
ButtonShape ButtonShapeFor(const QRect& rect, int tag, bool fullRect, int spacing);
