/*
 * Places a window's corner inside an area by clamping each axis on its own, between the area's
 * left/top edge and its exclusive right/bottom edge.
 */
#include "foundation/WorkArea.h"

#include <algorithm>

QPoint FitRectToArea(const QRect& rect, const QRect& area)
{
    // Clipping only affects the arithmetic: a window wider than the area gets x = areaRight -
    // area.width(), which is the area's left edge.
    const int w = std::min(rect.width(), area.width());
    const int h = std::min(rect.height(), area.height());
    // QRect::right() is inclusive; the window ends at area.left() + area.width().
    const int areaRight = area.left() + area.width();
    const int areaBottom = area.top() + area.height();
    int x = std::max(rect.left(), area.left());
    if (x + w > areaRight)
        x = areaRight - w;
    int y = std::max(rect.top(), area.top());
    if (y + h > areaBottom)
        y = areaBottom - h;
    return {x, y};
}
