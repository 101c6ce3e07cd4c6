#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

// FitRectToArea with the work area of the screen nearest to rect's top-left point.
QPoint FitRectToWorkArea(const QRect& rect);

// The frame the window manager puts around a shown window (title bar, borders);
// none for a window not shown yet. A dialog not shown yet gets the frame its owner
// has: the same window manager draws both.
QMargins WindowFrameMargins(const QWidget* window);
