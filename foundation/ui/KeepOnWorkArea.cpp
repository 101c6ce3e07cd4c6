/*
 * Moves a watched window so its frame lies on the work area whenever it is shown, moved or resized
 * while visible, and detaches itself once the window reports frame margins.
 */
#include "foundation/ui/KeepOnWorkArea.h"

#include "foundation/ui/FitRectToWorkArea.h"

#include <QEvent>
#include <QWidget>

// Parented to the window, so it dies with it if it never detaches.
KeepOnWorkArea::KeepOnWorkArea(QWidget* window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
}

void KeepOnWorkArea::Install(QWidget* window)
{
    if (window)
        new KeepOnWorkArea(window);
}

bool KeepOnWorkArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_ || !window_->isVisible()
        || (event->type() != QEvent::Show && event->type() != QEvent::Move && event->type() != QEvent::Resize))
        return false;
    const QRect frame = window_->frameGeometry();
    const QPoint fitted = FitRectToWorkArea(frame);
    if (fitted != frame.topLeft())
        window_->move(fitted);
    // With its frame known and fitted once, the window is the person's to move.
    if (!WindowFrameMargins(window_).isNull()) {
        window_->removeEventFilter(this);
        // deleteLater, not delete, because this runs inside the filter's own call.
        deleteLater();
    }
    // The event is never consumed; the window handles it as usual.
    return false;
}
