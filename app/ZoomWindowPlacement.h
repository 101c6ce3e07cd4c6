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

// The start-up window's client size for a work area width: 0.8 of it, in the
// logo window's proportions 1071 : 201.
QSize StartUpClientSize(int workAreaWidth);
