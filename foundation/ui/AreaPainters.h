#pragma once

#include "foundation/TColorScheme.h"

#include <QRect>
#include <QRectF>
#include <QString>

class QImage;
class QPainter;

// Painters for the main display's areas (DisplayAreaState) and the shared symbols.
// They draw into 32-bit back buffers with the program-wide colour scheme.

// The value text centred in area i, its text box ending on the area's baseline.
// A text wider than 98 % of the area gets a proportionally smaller font. Areas
// narrower than 20 pixels get nothing. The given colour is used in the dark layout,
// the value text colour otherwise. Returns where the text went: its glyphs' box with
// room for their smoothed edges (empty when nothing was drawn).
QRect DrawAreaText(QImage& image, int area, const QString& text, int fontHeight, TWinColor colour);
// The caption word-wrapped in the right half of area i, vertically centred.
void DrawAreaCaption(QImage& image, int area, const QString& text);
// A value whose text ends at 47 % of area i's width, vertically centred. The given
// colour is used in the dark layout, the value text colour in the light one.
void DrawAreaValue(QImage& image, int area, const QString& text, int fontHeight, TWinColor colour);
// Frame of area i: r > 1 is a radius, otherwise a fraction of half the height.
void DrawAreaFrame(QImage& image, int area, TColor32 fillColour, double r, bool fill, bool outline);
// The level bar in the right 5 % of area i, filled from the bottom by fraction f;
// r > 0 the rounded style with grid lines, r <= 0 the flat style.
void DrawLevelBar(int area, QImage& image, double r, double fraction);

// Information (kind 0), highlighted information (1) and warning (2) symbols in the
// image's top right corner; returns the symbol's square for hit tests. A scale of
// 0 or less means the global DPI factor.
QRectF DrawInfoSymbol(QImage& image, int kind, double scale);
// The same symbols as high as the image.
void DrawInfoSymbolFull(QImage& image, int kind);
// The hint that the first line is too short (text 622) beside an information symbol.
void DrawMinTextHint(QImage& image, double scale);
// A menu header item: the highlight colour with the text bold and centred.
void DrawHighlightCaption(const QString& text, QPainter& canvas, const QRect& rect);
