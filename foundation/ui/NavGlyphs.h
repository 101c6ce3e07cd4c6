#pragma once

#include <QRect>

class PaintBox;
class QImage;
class QPainter;

// The glyph buttons of the protocol viewer's navigation: a rounded frame in the
// accent colour whose look follows the box's tag (foundation/ButtonLook.h), and one
// glyph in the scheme's text colour. Triangles are 13 x scale high and 13 / sqrt(2)
// x scale wide, centred vertically in the box.

// The frame: inset 0.5 x scale in the normal look (tag 0), 1.5 x scale otherwise;
// filled with the accent colour (alpha 40 normal, opaque otherwise), outlined in
// white 2 x scale wide only for a positive tag. Leaves the painter's pen and brush
// in the text colour for the glyph.
void PaintNavFrame(QPainter& canvas, const QRect& client, int tag, double scale);

// Each clears the box's buffer with the form colour, draws the frame and its glyph.
void PaintGlyphBack(PaintBox& box, QImage& image, double scale);
void PaintGlyphForward(PaintBox& box, QImage& image, double scale);
void PaintGlyphFastBack(PaintBox& box, QImage& image, double scale);
void PaintGlyphFastForward(PaintBox& box, QImage& image, double scale);
void PaintGlyphToStart(PaintBox& box, QImage& image, double scale);
void PaintGlyphToEnd(PaintBox& box, QImage& image, double scale);
// The text "FULL" centred on one line.
void PaintGlyphFull(PaintBox& box, QImage& image, double scale);
