#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// Size of the information popup's text area: the measured text, at least 200 wide.
QSize ZoomTextSize(const QSize& measured);

// The popup's frame kept inside the work area of its monitor: moved up to end at
// the work area's bottom; a frame taller than the work area takes its top and
// height (its content scrolls).
QRect FitZoomWindow(const QRect& frame, const QRect& workArea);

// Where a newly created popup of the given size goes: centred on the remembered
// centre when both its coordinates are above 0, else on the work area's centre; then
// moved up to end at the work area's bottom, down to its top and right to its left
// edge. centre: the centre used, to be remembered.
struct ZoomPlacement {
    QPoint topLeft;
    QPoint centre;
};
ZoomPlacement PlaceNewZoomWindow(const QSize& size, const QPoint& remembered, const QRect& workArea);
// The centre remembered when the popup hides.
QPoint ZoomWindowCentre(const QRect& frame);

// The start-up window's client size for a work area width: 0.8 of it, in the
// logo window's proportions 1071 : 201.
QSize StartUpClientSize(int workAreaWidth);
