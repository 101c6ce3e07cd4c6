/*
 * Keeps windows on screen. A rect's top-left picks the screen, or the nearest one when it lies on
 * none, and FitRectToArea clamps the rect into that screen's work area. CentredOver centres a
 * frame size over an owner's frame, or over a screen's work area, before fitting. CentreOver
 * applies that at once and again on the event loop's next turn.
 */
#include "foundation/ui/FitRectToWorkArea.h"

#include "foundation/NumberFormat.h"
#include "foundation/WorkArea.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QScreen>
#include <QWidget>

#include <limits>

QPoint FitRectToWorkArea(const QRect& rect)
{
    QScreen* screen = QGuiApplication::screenAt(rect.topLeft());
    if (!screen) {
        // Not on any screen: the nearest one by distance to its geometry.
        long long best = std::numeric_limits<long long>::max();
        for (QScreen* s : QGuiApplication::screens()) {
            const QRect g = s->geometry();
            // The gap from the point to the screen along x is 0 when inside. For a screen spanning
            // 0 to 1919, x = 2000 gives dx = 81.
            const int dx = std::max({g.left() - rect.left(), 0, rect.left() - g.right()});
            const int dy = std::max({g.top() - rect.top(), 0, rect.top() - g.bottom()});
            // The squares are taken in long long so large coordinates cannot overflow int.
            const long long d = 1LL * dx * dx + 1LL * dy * dy;
            if (d < best) {
                best = d;
                screen = s;
            }
        }
    }
    // With no screens at all, the corner is returned unchanged.
    if (!screen)
        return rect.topLeft();
    return FitRectToArea(rect, screen->availableGeometry());
}

QPoint CentredOver(const QWidget* owner, QSize frameSize)
{
    QRect over;
    if (owner && owner->isVisible()) {
        over = owner->frameGeometry();
    } else {
        // A hidden owner falls back to its screen, otherwise to the primary screen. If neither
        // exists, over stays an empty rect at the origin and the result comes from fitting alone.
        const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen)
            over = screen->availableGeometry();
    }
    // For example, an owner 1000 wide at x 0 and a frame 400 wide give x = round(600 / 2) = 300.
    const QPoint topLeft(over.x() + RoundToInt((over.width() - frameSize.width()) / 2.0),
        over.y() + RoundToInt((over.height() - frameSize.height()) / 2.0));
    return FitRectToWorkArea(QRect(topLeft, frameSize));
}

void CentreOver(QWidget* window, const QWidget* owner)
{
    if (!window)
        return;
    window->move(CentredOver(owner, window->frameGeometry().size()));
    // The window is the timer's context, so the call is dropped if the window goes first. The
    // QPointer turns a deleted owner into null, which then centres on the primary screen's work
    // area.
    QTimer::singleShot(0, window, [window, over = QPointer<const QWidget>(owner)] {
        const QPoint placed = CentredOver(over.data(), window->frameGeometry().size());
        if (placed != window->pos())
            window->move(placed);
    });
}

QMargins WindowFrameMargins(const QWidget* window)
{
    if (!window)
        return {};
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    // QRect right() and bottom() are both inclusive, so these differences give the exact border
    // widths.
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom());
}
