/*
 * Draws the main display's areas into QImage back buffers: value texts, captions, frames and level
 * bars, plus information and warning symbols. Each area is looked up by index in DisplayAreaState,
 * which holds its rectangle and baseline. Colours come from ColorScheme. Value texts and captions
 * are drawn through DrawTextPicture, which is given a string and a drawing callback. Every public
 * function opens its own QPainter on the image, so the image must not already be held by another
 * active painter.
 */
#include "foundation/ui/AreaPainters.h"

#include "foundation/DrawingState.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/TextPictures.h"
#include "foundation/ui/UiStyle.h"
#include "foundation/ui/WrappedText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {

// An index outside 0..kDisplayAreaCount-1 gives an empty QRect. DrawAreaText (width below 20) and
// DrawAreaFrame (width 10 or less) then return without drawing.
QRect AreaRect(int i)
{
    if (i < 0 || i >= kDisplayAreaCount)
        return {};
    return DisplayAreaState().rect[size_t(i)];
}

// An index outside 0..kBaselineAreaCount-1 gives baseline 0.
int AreaBaseline(int i)
{
    if (i < 0 || i >= kBaselineAreaCount)
        return 0;
    return DisplayAreaState().baseline[size_t(i)];
}

// A value text with its box's top-left corner at (x, y). The big value texts are
// drawn from their outlines (Qt caches glyphs only up to a small size), and levels
// come back to the same few texts again and again: each is drawn once and copied.
// Returns the box it drew in.
QRect DrawValueText(QPainter& p, int x, int y, const QString& text)
{
    const QFontMetrics fm = p.fontMetrics();
    constexpr int kPad = 2; // anti-aliasing may reach past the glyphs' box
    // y is the top of the font's ascent. With ascent 30 and y = 10, the baseline falls at 40.
    const QPoint baseline(x, y + fm.ascent());
    // boundingRect is measured from a baseline origin. It is widened by kPad on every side and
    // then moved onto the real baseline point.
    const QRect box = fm.boundingRect(text).adjusted(-kPad, -kPad, kPad, kPad).translated(baseline);
    DrawTextPicture(p, box, text, [&](QPainter& q) { q.drawText(baseline, text); });
    return box;
}

void DrawCircle(QPainter& p, QPointF centre, double radius)
{
    p.drawEllipse(centre, radius, radius);
}

} // namespace

QRect DrawAreaText(QImage& image, int i, const QString& text, int fontHeight, TWinColor colour)
{
    const QRect area = AreaRect(i);
    if (area.width() < 20)
        return {};
    QPainter p(&image);
    QFont font = ProgramFont(fontHeight, GetBoldValues());
    p.setFont(font);
    int width = p.fontMetrics().horizontalAdvance(text);
    // The font shrinks once, by the overflow ratio. With fontHeight 40, text width 300 and area
    // width 250, the limit is 245, so the new pixel size is round(40 / (300 / 245)) = 33. The
    // width is then measured again.
    if (width > 0.98 * area.width()) {
        font.setPixelSize(std::max(1, RoundToInt(fontHeight / (width / (0.98 * area.width())))));
        p.setFont(font);
        width = p.fontMetrics().horizontalAdvance(text);
    }
    const int x = RoundToInt((area.width() - width) * 0.5 + area.x());
    // The box top is the baseline minus the full font height, so the glyph baseline lands descent
    // pixels above the area's baseline and the descenders end on it.
    const int y = AreaBaseline(i) - p.fontMetrics().height();
    const TColorScheme& s = ColorScheme();
    // Only the dark layout keeps the given colour; every other layout uses the scheme's value text
    // colour.
    p.setPen(QWinColor(s.layout == kLayoutDark ? colour : s.valueTextColor));
    return DrawValueText(p, x, y, text);
}

void DrawAreaCaption(QImage& image, int i, const QString& text)
{
    const QRect area = AreaRect(i);
    QPainter p(&image);
    p.setPen(QWinColor(ColorScheme().captionColor));
    // The caption starts at the area's middle and stops 2 % of the width short of RightOf(area). A
    // negative span is clamped to width 0.
    const int left = RoundToInt(area.width() * 0.5) + area.x();
    const int right = RoundToInt(RightOf(area) - area.width() * 0.02);
    const int width = std::max(0, right - left);
    const int full = DisplayAreaState().captionFontHeight;
    const QRect room(left, area.y(), width, area.height());
    // The string passed along puts the caption font height before the text, with a NUL character
    // between them. The same caption at two font heights therefore passes two different strings.
    DrawTextPicture(p, room, QString::number(full) + QChar(0) + text, [&](QPainter& q) {
        // The caption's half of the area is fixed: a caption with a word wider than it,
        // or more lines than its height holds, is written smaller until it fits (down
        // to six tenths of the caption font; only below that it is cut with "…").
        QFont font = ProgramFont(full);
        // Every pixel size from full down to 60 % of it is tried (20 down to 12, for example). The
        // loop stops at the first size where both the widest word and the wrapped height fit. If
        // none fits, font is left at the smallest size tried.
        for (int px = full; px >= std::max(1, RoundToInt(full * 0.6)); --px) {
            font = ProgramFont(px);
            int widest = 0;
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                widest = std::max(widest, TextRoom(font, word));
            if (widest <= width && WrappedTextHeight(font, width, text) <= area.height())
                break;
        }
        q.setFont(font);
        // The height is capped at the area's, so a caption that is still too tall gets a box with
        // top area.y() and the area's full height.
        const int textHeight = std::min(area.height(), WrappedTextHeight(font, width, text));
        const QRect box(left, RoundToInt((area.height() - textHeight) * 0.5 + area.y()), width, textHeight);
        DrawWrappedText(q, box, text, TextFitKind::MustFit);
    });
}

void DrawAreaValue(QImage& image, int i, const QString& text, int fontHeight, TWinColor colour)
{
    const QRect area = AreaRect(i);
    QPainter p(&image);
    p.setFont(ProgramFont(fontHeight, GetBoldValues()));
    const QFontMetrics fm = p.fontMetrics();
    // The text ends at 47 % of the width. With area x 0, width 200 and a text advance of 50, x =
    // round(94 - 50) = 44.
    const int x = RoundToInt(area.width() * 0.47 + area.x() - fm.horizontalAdvance(text));
    // Puts the middle of the font's box on the middle of the area.
    const int y = RoundToInt(BottomOf(area) - (area.height() + fm.height()) * 0.5);
    const TColorScheme& s = ColorScheme();
    // Here only the light layout replaces the given colour; every other layout keeps it.
    p.setPen(QWinColor(s.layout == kLayoutLight ? s.valueTextColor : colour));
    DrawValueText(p, x, y, text);
}

void DrawAreaFrame(QImage& image, int i, TColor32 fillColour, double r, bool fill, bool outline)
{
    if (!fill && !outline)
        return;
    const QRect area = AreaRect(i);
    if (area.width() <= 10)
        return;
    QPainter p(&image);
    // Pen and brush are set for both parts. The two checks below remove whichever part is switched
    // off.
    SetCanvasColors(p, ColorScheme().frameColor32, fillColour, 1.0);
    if (!outline)
        p.setPen(Qt::NoPen);
    if (!fill)
        p.setBrush(Qt::NoBrush);
    const double radius = AreaFrameRadius(area, r);
    // With an outline, the shape is deflated by 1.0; a fill alone uses the area as it is.
    const QRectF shape = DeflateRectF(QRectF(area), outline ? 1.0 : 0.0);
    // A radius of 1 pixel or less draws a plain rectangle.
    if (radius > 1)
        p.drawRoundedRect(shape, radius, radius);
    else
        p.drawRect(shape);
}

void DrawLevelBar(int i, QImage& image, double r, double fraction)
{
    const QRect area = AreaRect(i);
    const QRect bar = LevelBarRect(area);
    const int top = area.y();
    const int bottom = BottomOf(area);
    const int fillTop = LevelBarFillTop(area, fraction);
    const TColorScheme& s = ColorScheme();
    QPainter p(&image);
    if (r > 0) {
        // A value of 1 or more is a radius in pixels; below 1 it is a fraction of half the area
        // height. For example, r = 0.4 with height 50 gives 10.
        const double radius = r >= 1 ? r : r * 0.5 * area.height();
        p.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(QColor32(s.levelBarColor32));
        pen.setWidthF(1.0);
        p.setPen(pen);
        // The half-pixel offset centres the 1-pixel antialiased line on one pixel column instead
        // of spreading it over two.
        p.drawLine(QPointF(bar.x() + 0.5, top), QPointF(bar.x() + 0.5, bottom));
        // Grid lines at one quarter, one half and three quarters of the area height.
        for (int k = 1; k <= 3; ++k) {
            const double y = top + area.height() * 0.25 * k;
            p.drawLine(QPointF(bar.x(), y), QPointF(RightOf(bar), y));
        }
        // The fill is the lower part of a bar whose right corners are rounded:
        // a low fill cuts the lower arc, the upper arc shows only near the top.
        QPainterPath rounded;
        // The radius is capped at half the area height, so the top and bottom arcs never cross.
        const double rr = std::min({radius, bar.width() * 1.0, area.height() * 0.5});
        rounded.moveTo(bar.x(), top);
        rounded.lineTo(RightOf(bar) - rr, top);
        rounded.arcTo(QRectF(RightOf(bar) - 2 * rr, top, 2 * rr, 2 * rr), 90, -90);
        rounded.lineTo(RightOf(bar), bottom - rr);
        rounded.arcTo(QRectF(RightOf(bar) - 2 * rr, bottom - 2 * rr, 2 * rr, 2 * rr), 0, -90);
        rounded.lineTo(bar.x(), bottom);
        rounded.closeSubpath();
        QPainterPath below;
        below.addRect(QRectF(bar.x(), fillTop, bar.width(), bottom - fillTop));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor32(s.levelBarColor32));
        // Intersecting with the rectangle from fillTop down keeps only the filled part, with
        // rounded corners where the fill reaches them.
        p.drawPath(rounded.intersected(below));
        return;
    }
    const QColor frame = QColor32(s.frameColor32);
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    // A 1-pixel pen draws QRect outlines one pixel past the right and bottom edges, so the
    // rectangle is shrunk by one to stay inside the bar.
    p.drawRect(bar.adjusted(0, 0, -1, -1));
    for (int k = 1; k <= 3; ++k) {
        const int y = RoundToInt(area.height() * 0.25 * k + top);
        p.drawLine(bar.x(), y, RightOf(bar) - 2, y);
    }
    // In the flat style the fill uses the frame colour, not the level bar colour.
    p.fillRect(QRect(bar.x(), fillTop, bar.width(), bottom - fillTop), frame);
}

namespace {

void DrawSymbol(QPainter& p, const QRectF& square, int kind, double strokeWidth, TColor32 circleOutline,
    double fontScale)
{
    const TColorScheme& s = ColorScheme();
    const double q = square.height();
    QPen pen(QColor32(circleOutline));
    pen.setWidthF(strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // Pixel size from the square's height, scaled by 1.375 × 72 × 0.8 / 96 and divided by the DPI
    // scale. For example, q = 40 at scale 1 gives round(40 × 1.375 × 72 × 0.8 / 96) = 33.
    QFont font = ProgramFont(RoundToInt(q * 1.375 * 72 * 0.8 / (fontScale * 96)), true);
    p.setFont(font);
    if (kind == 0 || kind == 1) {
        p.setPen(pen);
        p.setBrush(kind == 1 ? QBrush(QColor32(s.yellowColor32)) : QBrush(Qt::NoBrush));
        DrawCircle(p, square.center(), q * 0.5);
        p.setPen(QWinColor(s.textColor));
        p.drawText(square, Qt::AlignCenter, QStringLiteral("i"));
    } else if (kind == 2) {
        pen.setColor(Qt::black);
        p.setPen(pen);
        p.setBrush(QColor32(s.yellowColor32));
        const QPointF tri[3] = {QPointF(square.center().x(), square.top()), square.bottomRight(),
            square.bottomLeft()};
        p.drawPolygon(tri, 3);
        p.setPen(Qt::black);
        const double h = square.height() * 0.6;
        // The '!' box starts 0.1 of the height lower (0.6h - 0.5h), moving the mark down into the
        // wide part of the triangle.
        p.drawText(QRectF(square.left(), square.top() + h - square.height() * 0.5, square.width(),
                       square.height()),
            Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("!"));
    }
}

} // namespace

QRectF DrawInfoSymbol(QImage& image, int kind, double scale)
{
    if (scale <= 0)
        scale = GlobalDpiFactor();
    const QSizeF box = image.deviceIndependentSize();
    // The square is a fifth of the image height and sits 2 × scale in from the top and right. For
    // example, a 300 × 100 image at scale 1 gives a 20-pixel square at (278, 2).
    const double m = 2 * scale;
    const double q = 0.2 * box.height();
    const QRectF square(box.width() - m - q, m, q, q);
    // An unknown kind draws nothing but still returns where the square would be.
    if (kind < 0 || kind > 2)
        return square;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The stroke grows with the image: 2 pixels per 285 pixels of height.
    DrawSymbol(p, square, kind, 2 * box.height() / 285, ColorScheme().valueTextColor32, scale);
    return square;
}

void DrawInfoSymbolFull(QImage& image, int kind)
{
    if (kind < 0 || kind > 2)
        return;
    const double dpi = GlobalDpiFactor();
    const QSizeF box = image.deviceIndependentSize();
    const double m = 5 * dpi;
    const double q = box.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const TColorScheme& s = ColorScheme();
    // Warning symbols get a fixed outline colour; information symbols use the scheme's text
    // colour.
    QPen pen(QColor32(kind == 2 ? 0xFF000000 : s.textColor32));
    // Ten pixels of stroke per 285 pixels of height, five times the corner symbol's.
    pen.setWidthF(2 * 5 * q / 285);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setFont(ProgramFont(RoundToInt(q * 1.375 * 72 * 0.8 / (dpi * 96)), true));
    if (kind == 0 || kind == 1) {
        p.setBrush(kind == 1 ? QBrush(QColor32(s.yellowColor32)) : QBrush(Qt::NoBrush));
        // The circle fills the q × q square minus a margin. With q = 60 at DPI factor 1, m = 5 and
        // the radius is 27.5, spanning x 2.5 to 57.5.
        const double radius = (q - m) / 2;
        DrawCircle(p, QPointF(q / 2, q / 2), radius);
        p.setPen(QWinColor(s.textColor));
        p.drawText(QRectF(0, 0, q, q), Qt::AlignCenter, QStringLiteral("i"));
    } else {
        p.setBrush(QColor32(s.yellowColor32));
        // The triangle's right corner uses the image width, while the circle uses only the height.
        const QPointF tri[3] = {QPointF(m, q - m), QPointF(q / 2, m), QPointF(box.width() - m, q - m)};
        p.drawPolygon(tri, 3);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 0, q, q), Qt::AlignCenter, QStringLiteral("!"));
    }
}

void DrawMinTextHint(QImage& image, double scale)
{
    const TColorScheme& s = ColorScheme();
    // The whole image is filled first, so every pixel is repainted on each call.
    image.fill(QColor32(s.formColor32));
    const QSizeF box = image.deviceIndependentSize();
    const double h = box.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(Qt::black);
    pen.setWidthF(scale);
    p.setPen(pen);
    p.setBrush(QColor32(s.yellowColor32));
    // With h = 30 and scale 1, the centre is (13, 15) and the radius 11, so the circle spans x 2
    // to 24 (0.8h).
    const QPointF centre(scale + 0.4 * h, h / 2);
    const double radius = 0.4 * h - scale;
    DrawCircle(p, centre, radius);
    p.setFont(ProgramFont(RoundToInt(scale * 12 * 1.375), true));
    p.setPen(Qt::black);
    p.drawText(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), Qt::AlignCenter,
        QStringLiteral("i"));
    p.setFont(ProgramFontPt(9, scale));
    p.setPen(QWinColor(s.textColor));
    // The text starts at h + scale, leaving 0.2h + scale between it and the circle's right edge at
    // 0.8h.
    const int left = RoundToInt(h + scale);
    p.drawText(QRectF(left, 0, box.width() - left, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
        GetTextById(622));
}

void DrawHighlightCaption(const QString& text, QPainter& canvas, const QRect& rect)
{
    // save/restore hand the canvas back with the caller's font, pen and brush.
    canvas.save();
    const QPalette pal = QApplication::palette();
    canvas.fillRect(rect, pal.color(QPalette::Highlight));
    QFont font = canvas.font();
    font.setBold(true);
    canvas.setFont(font);
    canvas.setPen(pal.color(QPalette::HighlightedText));
    canvas.drawText(rect, Qt::AlignCenter, text);
    canvas.restore();
}
