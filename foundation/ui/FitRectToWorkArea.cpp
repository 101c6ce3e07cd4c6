#include "foundation/ui/FitRectToWorkArea.h"

#include "foundation/WorkArea.h"

#include <QGuiApplication>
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
            const int dx = std::max({g.left() - rect.left(), 0, rect.left() - g.right()});
            const int dy = std::max({g.top() - rect.top(), 0, rect.top() - g.bottom()});
            const long long d = 1LL * dx * dx + 1LL * dy * dy;
            if (d < best) {
                best = d;
                screen = s;
            }
        }
    }
    if (!screen)
        return rect.topLeft();
    return FitRectToArea(rect, screen->availableGeometry());
}

QMargins WindowFrameMargins(const QWidget* window)
{
    if (!window)
        return {};
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom());
}
