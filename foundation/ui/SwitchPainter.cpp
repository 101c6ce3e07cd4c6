/*
 * Draws a TSchalter switch as a pill with a round knob at one end. The geometry comes from the
 * switch after it refreshes its rectangles, and the colours come from the scheme.
 */
#include "foundation/ui/SwitchPainter.h"

#include "foundation/DrawingState.h"
#include "foundation/TSchalter.h"
#include "foundation/ui/UiStyle.h"

#include <QImage>
#include <QPainter>

void DrawSwitch(TSchalter& sw, QImage& image, bool isLeft)
{
    sw.UpdateRects();
    const TColorScheme& s = ColorScheme();
    const double a = 2 * GlobalDpiFactor();
    const double dx = sw.HalfLength();
    const double dy = sw.HalfHeight();
    const QPointF c = sw.GetCenter();
    TColor32 fill = s.switchDisabledColor32;
    if (sw.GetIsEnabled())
        fill = isLeft ? sw.OffColor() : sw.OnColor();

    QPainter p(&image);
    SetCanvasColors(p, s.switchLineColor32, fill, a);
    // The pill's ends are centred where the knob stops, so pill, knob and hit
    // rectangles agree for any proportion.
    p.drawRoundedRect(QRectF(c.x() - dx - dy, c.y() - dy, 2 * (dx + dy), 2 * dy), dy, dy);

    const double knob = dy - a;
    // When the pill is no more than twice the line width high, the knob radius is zero or less and
    // no knob is drawn.
    if (knob <= 0)
        return;
    p.setBrush(sw.GetIsEnabled() ? QBrush(QColor32(s.switchLineColor32)) : QBrush(Qt::NoBrush));
    p.drawEllipse(QPointF(isLeft ? c.x() - dx : c.x() + dx, c.y()), knob, knob);
}
