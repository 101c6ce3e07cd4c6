/*
 * Paints the navigation buttons into their back buffers. PaintGlyphBox fills the box with the form
 * colour, draws the frame with PaintNavFrame, turns the pen off and passes the box's measures as a
 * Glyph to a lambda that places triangles, bars or text. Because PaintNavFrame leaves the brush in
 * the text colour, the triangles and bars are filled without an outline; PaintGlyphFull sets its
 * own font and pen.
 */
#include "foundation/ui/NavGlyphs.h"

#include "foundation/NumberFormat.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/UiStyle.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// W and H are the box size, h and w a triangle's height and width, top the y of its upper edge.
struct Glyph {
    double W, H, h, w, top;
};

Glyph GlyphOf(const PaintBox& box, double scale)
{
    Glyph g;
    g.W = box.width();
    g.H = box.height();
    // At scale 1 in a box 30 high: h is 13, w about 9.19 and top 8.5.
    g.h = 13.0 * scale;
    g.w = g.h / std::sqrt(2.0);
    g.top = (g.H - g.h) / 2.0;
    return g;
}

// A triangle pointing left whose vertical edge stands at x = right.
void LeftTriangle(QPainter& p, const Glyph& g, double right)
{
    // The apex lies at H / 2, halfway down the vertical edge, so the triangle is centred
    // vertically like the box.
    const QPointF pts[3] = {{right, g.top}, {right, g.top + g.h}, {right - g.w, g.H / 2.0}};
    p.drawPolygon(pts, 3);
}

void RightTriangle(QPainter& p, const Glyph& g, double left)
{
    const QPointF pts[3] = {{left, g.top}, {left, g.top + g.h}, {left + g.w, g.H / 2.0}};
    p.drawPolygon(pts, 3);
}

// A vertical bar 2 x scale wide and h high centred on x.
void Bar(QPainter& p, const Glyph& g, double x, double scale)
{
    p.drawRect(QRectF(x - scale, g.top, 2.0 * scale, g.h));
}

// Clears the buffer, draws the frame and leaves the painter ready for the glyph.
template<typename Draw>
void PaintGlyphBox(PaintBox& box, QImage& image, double scale, Draw draw)
{
    QPainter p(&image);
    p.fillRect(box.rect(), QColor32(ColorScheme().formColor32));
    PaintNavFrame(p, box.rect(), box.tag(), scale);
    p.setPen(Qt::NoPen);
    draw(p, GlyphOf(box, scale));
}

} // namespace

void PaintNavFrame(QPainter& canvas, const QRect& client, int tag, double scale)
{
    const TColorScheme& s = ColorScheme();
    // The 1.5 x scale inset keeps the white outline, which reaches scale beyond r on each side,
    // inside the box.
    const double inset = (tag == 0 ? 0.5 : 1.5) * scale;
    const QRectF r = QRectF(client).adjusted(inset, inset, -inset, -inset);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    QColor fill = QColor32(s.accentColor32);
    fill.setAlpha(tag == 0 ? 40 : 255);
    canvas.setBrush(fill);
    if (tag > 0) {
        QPen pen(QColor32(0xFFFFFFFF));
        pen.setWidthF(2.0 * scale);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        canvas.setPen(pen);
    } else {
        canvas.setPen(Qt::NoPen);
    }
    // The corner radius is 6 painter units at every scale.
    canvas.drawRoundedRect(r, 6.0, 6.0);
    canvas.setBrush(QColor32(s.textColor32));
    canvas.setPen(QColor32(s.textColor32));
}

void PaintGlyphBack(PaintBox& box, QImage& image, double scale)
{
    // With its edge at (W + w) / 2 the triangle spans (W - w) / 2 to (W + w) / 2, centred
    // horizontally.
    PaintGlyphBox(box, image, scale, [](QPainter& p, const Glyph& g) { LeftTriangle(p, g, (g.W + g.w) / 2.0); });
}

void PaintGlyphForward(PaintBox& box, QImage& image, double scale)
{
    PaintGlyphBox(box, image, scale, [](QPainter& p, const Glyph& g) { RightTriangle(p, g, (g.W - g.w) / 2.0); });
}

void PaintGlyphFastBack(PaintBox& box, QImage& image, double scale)
{
    PaintGlyphBox(box, image, scale, [scale](QPainter& p, const Glyph& g) {
        // The right triangle's apex is at W / 2 + scale and the left one's edge at W / 2 - scale,
        // leaving a 2 x scale gap around the middle.
        LeftTriangle(p, g, g.W / 2.0 + scale + g.w);
        LeftTriangle(p, g, g.W / 2.0 - scale);
    });
}

void PaintGlyphFastForward(PaintBox& box, QImage& image, double scale)
{
    PaintGlyphBox(box, image, scale, [scale](QPainter& p, const Glyph& g) {
        // The first triangle starts at W / 2 + scale and the second's apex ends at W / 2 - scale,
        // so again 2 x scale separate them.
        RightTriangle(p, g, g.W / 2.0 + scale);
        RightTriangle(p, g, g.W / 2.0 - g.w - scale);
    });
}

void PaintGlyphToStart(PaintBox& box, QImage& image, double scale)
{
    PaintGlyphBox(box, image, scale, [scale](QPainter& p, const Glyph& g) {
        const double right = (g.W + g.w) / 2.0;
        LeftTriangle(p, g, right);
        // The bar, 2 x scale wide, is centred 2 x scale left of the apex at right - w, leaving a
        // gap of scale between them.
        Bar(p, g, right - g.w - 2.0 * scale, scale);
    });
}

void PaintGlyphToEnd(PaintBox& box, QImage& image, double scale)
{
    PaintGlyphBox(box, image, scale, [scale](QPainter& p, const Glyph& g) {
        const double left = (g.W - g.w) / 2.0;
        RightTriangle(p, g, left);
        // The bar is centred 2.5 x scale right of the apex at left + w, so its left edge stands
        // 1.5 x scale from the apex.
        Bar(p, g, left + g.w + 2.5 * scale, scale);
    });
}

void PaintGlyphFull(PaintBox& box, QImage& image, double scale)
{
    PaintGlyphBox(box, image, scale, [&box, scale](QPainter& p, const Glyph&) {
        // Pixel size 12 x scale rounded with RoundHalfEven, e.g. 15 at scale 1.25.
        p.setFont(ProgramFont(int(RoundHalfEven(12.0 * scale))));
        p.setPen(QColor32(ColorScheme().textColor32));
        p.drawText(box.rect(), Qt::AlignCenter | Qt::TextSingleLine, GetTextById(298));
    });
}
