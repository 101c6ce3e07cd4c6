#pragma once

#include <QPoint>
#include <QRect>

// FitRectToArea with the work area of the screen nearest to rect's top-left point.
QPoint FitRectToWorkArea(const QRect& rect);
