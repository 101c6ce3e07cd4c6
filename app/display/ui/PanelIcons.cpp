/*
 * Draws one of the panel icons as antialiased strokes or fills into the largest square centred in
 * the given rectangle. The pen width and every coordinate are scaled from that square's side, so
 * an icon keeps its shape at any size. Most icons work inside an inner square inset by a fifth of
 * the side, while the cog uses the full square. The painter state is saved and restored around the
 * drawing, so the caller's pen, brush and render hints are unchanged afterwards.
 */
#include "app/display/ui/PanelIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>

void DrawPanelIcon(QPainter& p, const QRectF& square, PanelIcon icon, const QColor& colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // s is the shorter side, and r centres an s-by-s square in the given rectangle so that a
    // non-square rectangle never stretches an icon; for example, 40 by 20 gives s = 20 and r spans
    // x 10 to 30.
    const double s = std::min(square.width(), square.height());
    const QRectF r(square.center().x() - s / 2, square.center().y() - s / 2, s, s);
    // Inset by 0.2 s on every side, the inner square keeps 0.6 s; with s = 20 it is 12 pixels
    // wide.
    const QRectF in = r.adjusted(s * 0.2, s * 0.2, -s * 0.2, -s * 0.2);
    // The stroke is s / 11 but never thinner than one pixel: s = 22 gives 2, and s = 8 gives 1
    // rather than 0.73.
    QPen pen(colour, std::max(1.0, s / 11.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case PanelIcon::Up:
        // The chevron's ends sit 0.12 s below the inner centre and its apex 0.1 s below the inner
        // top; Down mirrors these offsets.
        p.drawPolyline(QPolygonF({QPointF(in.left(), in.center().y() + s * 0.12), QPointF(in.center().x(), in.top() + s * 0.1),
            QPointF(in.right(), in.center().y() + s * 0.12)}));
        break;
    case PanelIcon::Down:
        p.drawPolyline(QPolygonF({QPointF(in.left(), in.center().y() - s * 0.12),
            QPointF(in.center().x(), in.bottom() - s * 0.1), QPointF(in.right(), in.center().y() - s * 0.12)}));
        break;
    case PanelIcon::CloseX:
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomLeft());
        break;
    case PanelIcon::Menu:
        // Three bars at 20, 50 and 80 percent of the inner height.
        for (double f : {0.2, 0.5, 0.8}) {
            const double y = in.top() + in.height() * f;
            p.drawLine(QPointF(in.left(), y), QPointF(in.right(), y));
        }
        break;
    case PanelIcon::Stop:
        // The brush is set only for the filled icons, and the restore at the end resets it for the
        // caller.
        p.setBrush(colour);
        p.drawRoundedRect(in, s * 0.06, s * 0.06);
        break;
    case PanelIcon::ArrowRight:
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({in.topLeft(), QPointF(in.right(), in.center().y()), in.bottomLeft()}));
        break;
    case PanelIcon::Battery: {
        // The body takes 88 percent of the inner width and the middle half of its height; the nub
        // in the remaining 12 percent is 40 percent of the body's height.
        const QRectF body(in.left(), in.top() + in.height() * 0.25, in.width() * 0.88, in.height() * 0.5);
        p.drawRoundedRect(body, s * 0.05, s * 0.05);
        p.setBrush(colour);
        p.drawRect(QRectF(body.right(), body.center().y() - body.height() * 0.2, in.width() * 0.12,
            body.height() * 0.4));
        // The charge bar is inset 0.08 s and leaves the right 55 percent of the body empty.
        p.drawRect(body.adjusted(s * 0.08, s * 0.08, -body.width() * 0.55, -s * 0.08));
        break;
    }
    case PanelIcon::Setup: {
        // A cog: eight teeth around a ring.
        const QPointF c = r.center();
        // The teeth reach 0.4 s from the centre and the ring is 72 percent of that. Each tooth's
        // base starts at 0.9 of the ring radius, so it overlaps the ring. Tooth 0 points straight
        // up and the rest follow in 45 degree steps.
        const double outer = s * 0.4;
        const double ring = outer * 0.72;
        QPainterPath teeth;
        for (int i = 0; i < 8; ++i) {
            QTransform t;
            t.translate(c.x(), c.y());
            t.rotate(i * 45.0);
            teeth.addPolygon(t.map(QPolygonF({QPointF(-outer * 0.2, -ring * 0.9), QPointF(-outer * 0.14, -outer),
                QPointF(outer * 0.14, -outer), QPointF(outer * 0.2, -ring * 0.9)})));
        }
        teeth.addEllipse(c, ring, ring);
        QPainterPath hole;
        hole.addEllipse(c, ring * 0.42, ring * 0.42);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // simplified() merges the overlapping teeth and the ring into one outline before the hole
        // (0.42 of the ring radius) is cut out; with no pen only the fill shows.
        p.drawPath(teeth.simplified().subtracted(hole));
        break;
    }
    }
    p.restore();
}
