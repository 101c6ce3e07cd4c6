#pragma once

#include "foundation/GraphDisplayList.h"

#include <QImage>
#include <QList>

#include <cmath>

namespace graphtest {

template<typename T>
QList<T> ItemsOf(const GraphDisplayList& list)
{
    QList<T> out;
    for (const GraphItem& item : list.items)
        if (const T* it = std::get_if<T>(&item))
            out.append(*it);
    return out;
}

// The polyline drawn in that colour (a default one when there is none).
inline GraphPolyline CurveOf(const GraphDisplayList& list, TColor32 color)
{
    for (const GraphPolyline& p : ItemsOf<GraphPolyline>(list))
        if (p.pen.color == color)
            return p;
    return {};
}

inline QStringList TextsOf(const GraphDisplayList& list)
{
    QStringList out;
    for (const GraphText& t : ItemsOf<GraphText>(list))
        out.append(t.text);
    return out;
}

// Every coordinate of the list is a finite number.
inline bool AllFinite(const GraphDisplayList& list)
{
    auto ok = [](QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
    auto okRect = [&](const QRectF& r) { return ok(r.topLeft()) && ok(r.bottomRight()); };
    for (const GraphItem& item : list.items) {
        if (auto* f = std::get_if<GraphFill>(&item); f && !okRect(f->rect))
            return false;
        if (auto* l = std::get_if<GraphLine>(&item); l && !(ok(l->from) && ok(l->to)))
            return false;
        if (auto* t = std::get_if<GraphText>(&item); t && !ok(t->anchor))
            return false;
        if (auto* p = std::get_if<GraphPolyline>(&item))
            for (QPointF q : p->points)
                if (!ok(q))
                    return false;
    }
    return true;
}

// Pixels of exactly that colour in row y between x0 and x1 (exclusive).
inline int CountInRow(const QImage& image, int y, int x0, int x1, TColor32 color)
{
    int n = 0;
    for (int x = x0; x < x1; ++x)
        if (image.pixel(x, y) == color)
            ++n;
    return n;
}

} // namespace graphtest
