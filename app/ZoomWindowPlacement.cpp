/*
 * Plain geometry for the information popup and the start-up window, with no widget state.
 */
#include "app/ZoomWindowPlacement.h"

#include <algorithm>
#include <cmath>

QSize ZoomTextSize(const QSize& measured)
{
    return QSize(std::max(200, measured.width()), measured.height());
}

QRect FitZoomWindow(const QRect& frame, const QRect& workArea)
{
    QRect r = frame;
    const int workBottom = workArea.y() + workArea.height();
    if (r.y() + r.height() > workBottom)
        r.moveTop(workBottom - r.height());
    // A frame taller than the work area is still above its top after the move up, so it is clamped
    // to the work area's top and height.
    if (r.y() < workArea.y()) {
        r.moveTop(workArea.y());
        r.setHeight(workArea.height());
    }
    return r;
}

QSize StartUpClientSize(int workAreaWidth)
{
    const double w = 0.8 * workAreaWidth;
    // For example, width 1500 gives w = 1200 and a height of 1200 / 1071 * 201 = 225.2, so the
    // size is 1200 × 225.
    return QSize(static_cast<int>(std::nearbyint(w)), static_cast<int>(std::nearbyint(w / 1071.0 * 201.0)));
}
