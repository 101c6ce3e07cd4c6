#pragma once

#include <QPoint>
#include <QRect>

// The top-left corner at which a window of rect's size lies inside area: the size
// is clipped to the area, then the corner is moved right/down to the area's
// top-left and left/up so that the window ends inside it. The size is not changed.
QPoint FitRectToArea(const QRect& rect, const QRect& area);
