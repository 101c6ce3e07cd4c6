/*
 * Lays out and draws the word-wrapped text blocks of the measurement dialogs, and places and
 * paints their status symbol. MeasureTextBlock and DrawTextBlock use the same flags and the same
 * line-break cleanup, so a drawn block fits the rectangle measured for it. DialogSymbolRect
 * derives the square from a scale, and PaintDialogSymbol recovers that scale from the square's top
 * margin.
 */
#include "protocol/ui/DialogText.h"

#include "foundation/ui/AreaPainters.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kSymbolSide = 40;
constexpr int kSymbolMargin = 2;

// Measuring and drawing both use this text, with each CR LF pair turned into a single LF.
QString plain(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

} // namespace

QRect MeasureTextBlock(const QFont& font, int x, int y, int width, const QString& text)
{
    if (text.isEmpty() || width <= 0)
        return QRect(x, y, std::max(width, 0), 0);
    const QFontMetrics fm(font);
    // A height of 2^20 pixels leaves the wrapped height unbounded.
    const QRect r = fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, plain(text));
    return QRect(x, y, width, r.height());
}

void DrawTextBlock(QPainter& p, const QRect& rect, const QString& text)
{
    p.drawText(rect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, plain(text));
}

QRect DialogSymbolRect(int areaWidth, double scale)
{
    // At scale 1.5 the side is 60 and the margin 3, so in an area 400 wide the square is (337, 3,
    // 60, 60).
    const int side = int(std::nearbyint(kSymbolSide * scale));
    const int margin = int(std::nearbyint(kSymbolMargin * scale));
    return QRect(areaWidth - margin - side, margin, side, side);
}

void PaintDialogSymbol(QImage& image, int kind, const QRect& square)
{
    // The shared painter sizes its symbol by the image height (a fifth of it): a
    // scratch image five symbols high gives the square asked for.
    const double dpr = image.devicePixelRatio();
    QImage scratch(QSize(square.width() + 2 * square.top(), 5 * square.height()) * dpr, QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(dpr);
    scratch.fill(Qt::transparent);
    // For that square the scratch image is 66 by 300 and the scale is 3 / 2 = 1.5; it is drawn
    // from x 334 and cropped to 66 high.
    const double scale = square.top() / double(kSymbolMargin);
    DrawInfoSymbol(scratch, kind, scale > 0 ? scale : 1.0);
    QPainter p(&image);
    p.drawImage(QPointF(square.left() - square.top(), 0), scratch,
        QRectF(0, 0, scratch.width(), (square.bottom() + 1 + square.top()) * dpr));
}
