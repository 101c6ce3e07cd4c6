#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// FitRectToArea with the work area of the screen nearest to rect's top-left point.
QPoint FitRectToWorkArea(const QRect& rect);

// Where a window of that frame size stands centred over its owner's frame (over the
// work area of the owner's screen while the owner does not show), kept on the work
// area: the top-left corner of its frame.
QPoint CentredOver(const QWidget* owner, QSize frameSize);
// Moves window there now, and once more when the event loop next turns after it
// shows: the frame the window manager puts around it is known only then.
void CentreOver(QWidget* window, const QWidget* owner);

// The frame the window manager puts around a shown window (title bar, borders);
// none for a window not shown yet. A dialog not shown yet gets the frame its owner
// has: the same window manager draws both.
QMargins WindowFrameMargins(const QWidget* window);
