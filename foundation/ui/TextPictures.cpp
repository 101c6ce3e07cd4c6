#include "foundation/ui/TextPictures.h"

#include "foundation/ui/TextFit.h"

#include <QCache>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

// The drawn pixels of a text, cut to where it put ink, and where they go.
struct TextPicture {
    QImage image;
    QPoint offset; // of the picture's corner from the box's, logical pixels
};

// The smallest part of image (device pixels) that is not transparent.
QRect InkedPart(const QImage& image)
{
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == 0)
                continue;
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// What the cache may hold, in bytes of memory really taken. The texts that change
// (the clock, the levels) make a new picture every time, used for moments only: the
// cache holds what a few repaints of every display need and lets the rest go, so a
// measurement of many hours does not keep a picture of every second it showed.
constexpr qsizetype kCacheBytes = 8 * 1024 * 1024;
// A picture's bookkeeping beside its pixels and key: the cache's node and the image's header.
constexpr qsizetype kEntryOverhead = 256;

QCache<QString, TextPicture>& Cache()
{
    static QCache<QString, TextPicture> cache(kCacheBytes);
    return cache;
}

} // namespace

qsizetype TextPicturesHeld()
{
    return Cache().totalCost();
}

void DrawTextPicture(QPainter& painter, const QRect& box, const QString& key, const std::function<void(QPainter&)>& paint)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || PaintedTextsWatched() || box.isEmpty()
        || !painter.transform().isIdentity()) {
        paint(painter);
        return;
    }
    QCache<QString, TextPicture>& cache = Cache();
    // A font's key is long to make, and the program paints with a few fonts only.
    // Kept for the life of the program, never destroyed: fonts outlive the font
    // database at exit badly.
    static QHash<QFont, QString>& fontKeys = *new QHash<QFont, QString>;
    auto known = fontKeys.constFind(painter.font());
    if (known == fontKeys.cend()) {
        if (fontKeys.size() >= 256)
            fontKeys.clear();
        known = fontKeys.insert(painter.font(), painter.font().key());
    }
    const qreal dpr = painter.device()->devicePixelRatioF();
    const QString full = *known + QChar(0) + QString::number(painter.pen().color().rgba(), 16)
        + QChar(0) + QString::number(dpr) + QChar(0) + QString::number(box.x()) + QChar(',')
        + QString::number(box.y()) + QChar(',') + QString::number(box.width()) + QChar(',')
        + QString::number(box.height()) + QChar(0) + key;
    const TextPicture* picture = cache.object(full);
    if (!picture) {
        // Drawn with room around the box: what the painter would draw past its edges
        // (anti-aliasing, a line taller than its box) is kept as well.
        const int pad = std::max(4, painter.fontMetrics().height());
        const QRect canvas = box.adjusted(-pad, -pad, pad, pad);
        QImage drawn(canvas.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(dpr);
        drawn.fill(Qt::transparent);
        {
            QPainter p(&drawn);
            p.setFont(painter.font());
            p.setPen(painter.pen());
            p.setRenderHints(painter.renderHints());
            p.translate(-canvas.topLeft());
            paint(p);
        }
        auto made = std::make_unique<TextPicture>();
        const QRect ink = InkedPart(drawn);
        if (!ink.isEmpty()) {
            // Whole logical pixels, so that the picture lands where the text would.
            const int x0 = int(ink.left() / dpr), y0 = int(ink.top() / dpr);
            const int x1 = int((ink.right() + dpr) / dpr), y1 = int((ink.bottom() + dpr) / dpr);
            const QRect logical(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
            made->image = drawn.copy(QRect(logical.topLeft() * dpr, logical.size() * dpr));
            made->image.setDevicePixelRatio(dpr);
            made->offset = logical.topLeft() + (canvas.topLeft() - box.topLeft());
        }
        // The memory it takes: a text that puts no ink still keeps its key. A cost above
        // the cache's whole size would refuse (and free) the picture.
        const qsizetype bytes = made->image.sizeInBytes() + full.size() * qsizetype(sizeof(QChar)) + kEntryOverhead;
        const qsizetype cost = std::min<qsizetype>(bytes, cache.maxCost());
        picture = made.get();
        cache.insert(full, made.release(), cost);
    }
    if (!picture->image.isNull())
        painter.drawImage(box.topLeft() + picture->offset, picture->image);
}
