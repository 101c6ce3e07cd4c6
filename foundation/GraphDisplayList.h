#pragma once

#include "foundation/TColorScheme.h"
#include "foundation/TLeqGrafik.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <variant>

// What a graph layout asks a painter to draw, in device units, in order. The
// executor (foundation/ui/GraphPainter.h) paints it on any QPainter device.

// A rectangle filled without anti-aliasing: integer rectangles cover exactly their
// pixels (left/top inclusive, right/bottom exclusive).
struct GraphFill {
    QRectF rect;
    TColor32 color = 0;
    bool operator==(const GraphFill&) const = default;
};

// An anti-aliased rounded rectangle, filled, with an optional outline of 1 pixel.
struct GraphRoundRect {
    QRectF rect;
    double radius = 0.0;
    TColor32 fill = 0;
    bool outlined = false;
    TColor32 outline = 0;
    bool operator==(const GraphRoundRect&) const = default;
};

// A rectangle's outline with a pen.
struct GraphFrame {
    QRectF rect;
    TGraphPen pen;
    bool antialias = true;
    bool operator==(const GraphFrame&) const = default;
};

// A straight line with a pen; without anti-aliasing a 1-pixel line at integer
// coordinates covers exactly the pixels of its row or column.
struct GraphLine {
    QPointF from;
    QPointF to;
    TGraphPen pen;
    bool antialias = false;
    bool operator==(const GraphLine&) const = default;
};

// A polyline (a single point is drawn as a dot of the pen's width), clipped to clip
// when clip is not empty.
struct GraphPolyline {
    QList<QPointF> points;
    TGraphPen pen;
    bool roundJoins = false; // round joins and round ends
    bool antialias = true;
    QRectF clip;
    bool operator==(const GraphPolyline&) const = default;
};

// A text in the graph font (pixel size fontPx) placed by an anchor: the text box's
// left / centre / right edge at anchor.x and its top / centre / bottom at anchor.y.
// The box is the measurer's width and height of the text.
struct GraphText {
    enum HAlign { Left, HCenter, Right };
    enum VAlign { Top, VCenter, Bottom };
    QString text;
    QPointF anchor;
    HAlign hAlign = Left;
    VAlign vAlign = Top;
    TColor32 color = 0;
    int fontPx = 10;
    bool operator==(const GraphText&) const = default;
};

using GraphItem = std::variant<GraphFill, GraphRoundRect, GraphFrame, GraphLine, GraphPolyline, GraphText>;

struct GraphDisplayList {
    QList<GraphItem> items;
    // Draw fast: no anti-aliasing of shapes or text.
    bool highSpeed = false;
    // False when the layout drew nothing (no data, a refused re-entry) or failed.
    bool drawn = false;
    // Why a drawing failed; empty when nothing needs reporting.
    QString error;
    bool operator==(const GraphDisplayList&) const = default;
};
