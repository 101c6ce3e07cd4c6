#pragma once

#include "foundation/TColorScheme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

// Synthetic mouse input for widget tests (no Qt Test in the build).
namespace uitest {

inline void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void Press(QWidget* w, QPoint pos) { Mouse(w, QEvent::MouseButtonPress, pos); }
inline void Release(QWidget* w, QPoint pos) { Mouse(w, QEvent::MouseButtonRelease, pos); }
inline void Click(QWidget* w, QPoint pos)
{
    Press(w, pos);
    Release(w, pos);
}
inline void Click(QWidget* w) { Click(w, w->rect().center()); }
inline void Move(QWidget* w, QPoint pos) { Mouse(w, QEvent::MouseMove, pos, Qt::NoButton); }
inline void Enter(QWidget* w)
{
    const QPointF p(1, 1);
    QEnterEvent e(p, p, QPointF(w->mapToGlobal(QPoint(1, 1))));
    QApplication::sendEvent(w, &e);
}
inline void Leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

inline TColor32 Pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y).rgba();
}

// A blank back buffer like a paint box's.
inline QImage Buffer(int w, int h, TColor32 fill = 0xFF000000)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(fill));
    return image;
}

// Colour of an opaque colour blended with alpha over an opaque background, as the
// painters' premultiplied buffers store it (within rounding).
inline bool Near(TColor32 a, TColor32 b, int tolerance = 2)
{
    auto ch = [](TColor32 c, int shift) { return int((c >> shift) & 0xFF); };
    for (int shift : {0, 8, 16, 24})
        if (std::abs(ch(a, shift) - ch(b, shift)) > tolerance)
            return false;
    return true;
}

// The colour most pixels of the rectangle (within the image) have: what the rest is
// drawn on.
inline TWinColor MostCommonColour(const QImage& image, const QRect& r)
{
    QHash<TWinColor, int> counts;
    const QRect in = r.intersected(image.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            ++counts[TWinColor(image.pixel(x, y) & 0xFFFFFF)];
    TWinColor best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

inline TColor32 Blend(TColor32 fg, int alpha, TColor32 bg)
{
    auto mix = [&](int shift) {
        const int f = (fg >> shift) & 0xFF;
        const int b = (bg >> shift) & 0xFF;
        return quint32((f * alpha + b * (255 - alpha) + 127) / 255) << shift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

// Restores the dark layout after a test changed the scheme.
struct SchemeGuard {
    ~SchemeGuard() { SetColorScheme(kLayoutDark); }
};

} // namespace uitest
