/*
 * Geometry for the information popup and the start-up window: the popup's text size, fitting its
 * frame into a work area, placing a new popup on a remembered centre or on the work area's centre,
 * and taking the centre back from a frame. All functions are pure: they read their arguments and
 * return new values.
 */
#include "app/display/ZoomWindowPlacement.h"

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
    // Only a frame taller than the work area still starts above it after the move up. A frame 1200
    // high lands at y -200, then takes top 0 and height 1000.
    if (r.y() < workArea.y()) {
        r.moveTop(workArea.y());
        r.setHeight(workArea.height());
    }
    return r;
}

ZoomPlacement PlaceNewZoomWindow(const QSize& size, const QPoint& remembered, const QRect& workArea)
{
    ZoomPlacement p;
    // A 0 or negative coordinate on either axis counts as no remembered centre.
    if (remembered.x() > 0 && remembered.y() > 0)
        p.centre = remembered;
    else
        p.centre = QPoint(int(std::nearbyint(workArea.x() + workArea.width() / 2.0)),
            int(std::nearbyint(workArea.y() + workArea.height() / 2.0)));
    // For centre (500, 400) and size 300 x 200, this gives left 350 and top 300.
    int left = int(std::nearbyint(p.centre.x() - size.width() / 2.0));
    int top = int(std::nearbyint(p.centre.y() - size.height() / 2.0));
    const int workBottom = workArea.y() + workArea.height();
    if (top + size.height() > workBottom)
        top = workBottom - size.height();
    if (top < workArea.y())
        top = workArea.y();
    if (left < workArea.x())
        left = workArea.x();
    p.topLeft = QPoint(left, top);
    return p;
}

QPoint ZoomWindowCentre(const QRect& frame)
{
    return QPoint(frame.x() + int(std::nearbyint(frame.width() / 2.0)),
        frame.y() + int(std::nearbyint(frame.height() / 2.0)));
}

QSize StartUpClientSize(int workAreaWidth)
{
    const double w = 0.8 * workAreaWidth;
    // For a width of 1000, w is 800 and the height is 800 / 1071 * 201 = 150.1, rounded to 150.
    return QSize(static_cast<int>(std::nearbyint(w)), static_cast<int>(std::nearbyint(w / 1071.0 * 201.0)));
}
