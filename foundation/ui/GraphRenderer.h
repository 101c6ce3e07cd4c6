#pragma once

#include "foundation/AntiAliasedGraphLayout.h"
#include "foundation/ScreenGraphLayout.h"

#include <QRect>
#include <QSize>
#include <QRectF>
#include <QString>

class QImage;
class QPainter;
class TDaten;
class TLeqGrafik;

// The one drawing of the level-over-time graph for every window, report and print.
// Nothing here shows a message: a failed drawing returns drawn false with the
// reason in error (empty when there is nothing to report, e.g. no data), and the
// caller decides whether and when to show it.
struct GraphDrawResult {
    bool drawn = false;
    QString error;
    // False when the bitmap showed this drawing already and nothing was painted.
    bool painted = false;
};

// What a back buffer shows of a graph: the display list last painted into it, at
// the buffer's size and in the graph font. A screen drawing that lays out the
// same list paints nothing. Reset it whenever the buffer is cleared or replaced.
struct GraphPaintMemo {
    GraphDisplayList list;
    QSize size;
    QString fontKey;
    bool valid = false;
    void reset() { valid = false; }
};

// Screen font height and margins of g for a DPI factor, measured with the graph font.
void InitFontSettings(TLeqGrafik& g, double factor);

// Screen renderer into a 32-bit back buffer (Format_ARGB32_Premultiplied), target
// the graph's rectangle in it; colours of the program's colour scheme.
GraphDrawResult DrawDirect(TLeqGrafik& g, QImage& bitmap, TDaten* data, const ScreenGraphOptions& o,
                           const QRect& target);
// The same for a bitmap that keeps its drawing: paints only when the layout
// differs from what memo says the bitmap shows (the layout always runs, so the
// graph's view state stays current).
GraphDrawResult DrawDirect(TLeqGrafik& g, QImage& bitmap, TDaten* data, const ScreenGraphOptions& o,
                           const QRect& target, GraphPaintMemo& memo);
// Short form: the graph's own curve flags, never the whole measurement.
GraphDrawResult DrawDirect(TLeqGrafik& g, QImage& bitmap, TDaten* data, bool drawMark, const QRect& target,
                           int langId, double leqPercentReference);
// Anti-aliased renderer on any paint device (QImage, QPdfWriter, QPrinter, widget):
// in the painter's visible area, or in the given area (painter coordinates). Refuses
// (drawn false, no error) while another drawing of the same graph runs.
GraphDrawResult DrawDirect(TLeqGrafik& g, QPainter& p, TDaten* data, const AntiAliasedGraphOptions& o);
GraphDrawResult DrawDirect(TLeqGrafik& g, QPainter& p, TDaten* data, const AntiAliasedGraphOptions& o,
                           const QRectF& area);

// Through an intermediate image: the anti-aliased renderer at scale 1.0 into an image
// of the visible area's size, then copied to the area's origin; nothing when the
// area is 50 pixels wide or less.
GraphDrawResult drawGraph(TLeqGrafik& g, QPainter& p, TDaten* data, const AntiAliasedGraphOptions& o);
// The screen renderer over the whole bitmap; nothing when it is 50 pixels wide or less.
GraphDrawResult drawGraph(TLeqGrafik& g, QImage& bitmap, TDaten* data, const ScreenGraphOptions& o);
