/*
 * Lays out the level-over-time graph and paints the resulting display list with PaintGraph,
 * turning an undrawn layout, an inactive painter or an exception into a GraphDrawResult instead of
 * a throw. The bitmap path measures text in the graph font at the view's font height and, given a
 * GraphPaintMemo, skips painting when list, size and font match what the bitmap shows. The painter
 * path lays out in the painter's visible area under a guard that refuses a second drawing of the
 * same graph. drawGraph adds a minimum width and, for painters, an intermediate transparent image.
 */
#include "foundation/ui/GraphRenderer.h"

#include "foundation/TextTable.h"
#include "foundation/SharedTools.h"
#include "foundation/TLeqGrafik.h"
#include "foundation/ui/GraphPainter.h"
#include "foundation/ui/QtTextMeasurer.h"

#include <QImage>
#include <QPainter>
#include <QPaintDevice>

#include <exception>

namespace {

constexpr int kMinWidth = 50;

QString PainterError()
{
    return GetTextById(1409);
}

// A list the layout did not draw passes its own error on; an inactive painter gets the painter
// error, an exception its message, and only a success reports painted true.
GraphDrawResult Paint(QPainter& p, const GraphDisplayList& list)
{
    if (!list.drawn)
        return {false, list.error};
    try {
        if (!PaintGraph(p, list))
            return {false, PainterError()};
    } catch (const std::exception& e) {
        return {false, QString::fromLocal8Bit(e.what())};
    }
    return {true, QString(), true};
}

// The part of the device the painter can reach, in painter coordinates.
QRectF VisibleArea(const QPainter& p)
{
    const QPaintDevice* dev = p.device();
    if (!dev)
        return {};
    // Device pixels are mapped back through the inverse of the painter's full transform: with a
    // painter scaled by 2, a 200 x 100 device gives a 100 x 50 area, which the clip may narrow
    // further.
    QRectF area = p.combinedTransform().inverted().mapRect(QRectF(0, 0, dev->width(), dev->height()));
    if (p.hasClipping())
        area = area.intersected(p.clipBoundingRect());
    return area;
}

} // namespace

void InitFontSettings(TLeqGrafik& g, double factor)
{
    const QtTextMeasurer m(GraphFont(-TGraphView::FontHeightFor(factor)));
    g.view().InitFontSettings(factor, m);
}

GraphDrawResult DrawDirect(TLeqGrafik& g, QImage& bitmap, TDaten* data, const ScreenGraphOptions& o,
                           const QRect& target)
{
    // A memo that starts invalid, so this form paints whenever the layout draws.
    GraphPaintMemo none;
    return DrawDirect(g, bitmap, data, o, target, none);
}

GraphDrawResult DrawDirect(TLeqGrafik& g, QImage& bitmap, TDaten* data, const ScreenGraphOptions& o,
                           const QRect& target, GraphPaintMemo& memo)
{
    if (!data || bitmap.isNull())
        return {};
    const QFont font = GraphFont(-g.view().GetFontHeight());
    const QtTextMeasurer m(font);
    GraphDisplayList list = LayoutScreenGraph(g, data, o, target, bitmap.size(), ColorScheme(), m, NowCorrected());
    if (!list.drawn) {
        // After a failed layout the memo no longer describes the bitmap, so the next successful
        // layout paints.
        memo.reset();
        return {false, list.error};
    }
    const QString fontKey = font.key();
    // All four must match: a resized bitmap or another font paints again even for an equal list; a
    // skip reports drawn true and painted false.
    if (memo.valid && memo.size == bitmap.size() && memo.fontKey == fontKey && memo.list == list)
        return {true, QString(), false};
    GraphDrawResult r;
    {
        QPainter p(&bitmap);
        r = Paint(p, list);
    }
    // A failed paint leaves the memo invalid, so the next call paints again.
    memo.valid = r.drawn;
    memo.size = bitmap.size();
    memo.fontKey = fontKey;
    memo.list = std::move(list);
    return r;
}

GraphDrawResult DrawDirect(TLeqGrafik& g, QImage& bitmap, TDaten* data, bool drawMark, const QRect& target,
                           int langId, double leqPercentReference)
{
    return DrawDirect(g, bitmap, data, ScreenGraphOptions::FromGraph(g, drawMark, langId, leqPercentReference), target);
}

GraphDrawResult DrawDirect(TLeqGrafik& g, QPainter& p, TDaten* data, const AntiAliasedGraphOptions& o)
{
    return DrawDirect(g, p, data, o, VisibleArea(p));
}

GraphDrawResult DrawDirect(TLeqGrafik& g, QPainter& p, TDaten* data, const AntiAliasedGraphOptions& o,
                           const QRectF& area)
{
    // The guard is held until return, covering both layout and painting.
    TLeqGrafik::OneDrawGuard guard(g);
    if (!guard.entered() || !data)
        return {};
    if (!p.isActive())
        return {false, PainterError()};
    // Text is measured with the font height for the output scale, matching the sizes the layout
    // places.
    const QtTextMeasurer m(GraphFont(-TGraphView::FontHeightFor(o.scale)));
    return Paint(p, LayoutAntiAliasedGraph(g, data, o, area, m, NowCorrected()));
}

GraphDrawResult drawGraph(TLeqGrafik& g, QPainter& p, TDaten* data, const AntiAliasedGraphOptions& o)
{
    // toAlignedRect rounds outward to whole pixels, so a fractional visible area is fully covered.
    const QRect area = VisibleArea(p).toAlignedRect();
    if (area.width() <= kMinWidth)
        return {};
    // A failed allocation gives a null image, reported as a painter error.
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {false, PainterError()};
    image.fill(Qt::transparent);
    AntiAliasedGraphOptions one = o;
    one.scale = 1.0;
    GraphDrawResult r;
    {
        QPainter ip(&image);
        r = DrawDirect(g, ip, data, one, QRectF(0, 0, area.width(), area.height()));
    }
    // Only a successful drawing is copied, so a refusal leaves the painter's device untouched.
    if (r.drawn)
        p.drawImage(area.topLeft(), image);
    return r;
}

GraphDrawResult drawGraph(TLeqGrafik& g, QImage& bitmap, TDaten* data, const ScreenGraphOptions& o)
{
    if (bitmap.width() <= kMinWidth)
        return {};
    return DrawDirect(g, bitmap, data, o, bitmap.rect());
}
