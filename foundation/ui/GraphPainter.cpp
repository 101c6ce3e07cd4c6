#include "foundation/ui/GraphPainter.h"

#include "foundation/ui/UiStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QLineF>
#include <QPaintEngine>
#include <QPainterPath>

#include <cmath>

namespace {

Qt::PenStyle QtStyle(TDashStyle s)
{
    switch (s) {
    case TDashStyle::Dash:
        return Qt::DashLine;
    case TDashStyle::Dot:
        return Qt::DotLine;
    case TDashStyle::DashDot:
        return Qt::DashDotLine;
    case TDashStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case TDashStyle::Solid:
        break;
    }
    return Qt::SolidLine;
}

QPen QtPen(const TGraphPen& pen, bool round)
{
    QPen q(QColor32(pen.color), pen.width, QtStyle(pen.dash), round ? Qt::RoundCap : Qt::FlatCap,
           round ? Qt::RoundJoin : Qt::MiterJoin);
    return q;
}

bool Whole(double v)
{
    return std::abs(v - std::round(v)) < 1e-6;
}

// A thin level or upright line smoothed on a whole coordinate would cover the two
// pixel rows (or columns) beside it by half each and show at half its colour, losing
// the contrast its colour was chosen for: it is drawn on the pixels' centres instead.
QLineF OnPixelCentres(const GraphLine& l)
{
    QLineF line(l.from, l.to);
    const double width = std::max(1.0, l.pen.width); // 0 draws one pixel wide
    if (!l.antialias || !Whole(width) || int(std::round(width)) % 2 == 0)
        return line;
    if (line.y1() == line.y2() && Whole(line.y1()))
        line.translate(0.0, 0.5);
    else if (line.x1() == line.x2() && Whole(line.x1()))
        line.translate(0.5, 0.0);
    return line;
}

class Executor {
public:
    Executor(QPainter& p, bool highSpeed) : p_(p), highSpeed_(highSpeed) {}

    void operator()(const GraphFill& it)
    {
        antialias(false);
        p_.fillRect(it.rect, QColor32(it.color));
    }

    void operator()(const GraphRoundRect& it)
    {
        antialias(true);
        p_.setPen(it.outlined ? QPen(QColor32(it.outline), 1.0) : QPen(Qt::NoPen));
        p_.setBrush(QColor32(it.fill));
        p_.drawRoundedRect(it.rect, it.radius, it.radius);
        p_.setBrush(Qt::NoBrush);
    }

    void operator()(const GraphFrame& it)
    {
        antialias(it.antialias);
        p_.setPen(QtPen(it.pen, false));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(it.rect);
    }

    void operator()(const GraphLine& it)
    {
        antialias(it.antialias);
        QPen pen = QtPen(it.pen, false);
        pen.setCapStyle(Qt::FlatCap);
        p_.setPen(pen);
        p_.drawLine(OnPixelCentres(it));
    }

    void operator()(const GraphPolyline& it)
    {
        antialias(it.antialias);
        p_.save();
        if (!it.clip.isEmpty())
            p_.setClipRect(it.clip, Qt::IntersectClip);
        QPen pen = QtPen(it.pen, it.roundJoins);
        if (it.points.size() == 1) {
            pen.setCapStyle(it.roundJoins ? Qt::RoundCap : Qt::SquareCap);
            p_.setPen(pen);
            p_.drawPoint(it.points.first());
        } else {
            DrawPolyline(it.points, pen);
        }
        p_.restore();
    }

    void operator()(const GraphText& it)
    {
        const QFont font = GraphFont(it.fontPx);
        // The box is measured as the layout measured it (QtTextMeasurer).
        const QFontMetrics fm(font);
        const double w = fm.horizontalAdvance(it.text);
        const double h = fm.height();
        double left = it.anchor.x();
        if (it.hAlign == GraphText::HCenter)
            left -= w / 2;
        else if (it.hAlign == GraphText::Right)
            left -= w;
        double top = it.anchor.y();
        if (it.vAlign == GraphText::VCenter)
            top -= h / 2;
        else if (it.vAlign == GraphText::Bottom)
            top -= h;
        p_.setRenderHint(QPainter::TextAntialiasing, !highSpeed_);
        p_.setFont(font);
        p_.setPen(QColor32(it.color));
        p_.drawText(QPointF(left, top + fm.ascent()), it.text);
    }

private:
    // A wide pen's outline of a long zig-zag line is one huge self-crossing path,
    // and filling it costs Qt's raster engine up to seconds. On a raster device the
    // same line is drawn as its straight segments with flat ends, which the engine
    // fills as simple quadrilaterals, and a disc of the pen's width on each point
    // where two meet (and on the ends for round ends): together the same shape
    // as the stroke with round joins, at about the cost of a 1-pixel line. A
    // dashed line goes on as segments with square ends, its pattern running on
    // across them. Vector devices (PDF, printers) get the polyline itself.
    void DrawPolyline(const QList<QPointF>& points, QPen pen)
    {
        const int n = int(points.size());
        if (pen.widthF() <= 1.0 || n < 3 || !p_.paintEngine() || p_.paintEngine()->type() != QPaintEngine::Raster) {
            p_.setPen(pen);
            p_.drawPolyline(points.constData(), n);
            return;
        }
        lines_.clear();
        for (int i = 1; i < n; ++i)
            lines_.append(QLineF(points[i - 1], points[i]));
        const bool solid = pen.style() == Qt::SolidLine;
        const bool roundEnds = pen.capStyle() == Qt::RoundCap;
        pen.setCapStyle(solid ? Qt::FlatCap : Qt::SquareCap);
        p_.setPen(pen);
        p_.drawLines(lines_);
        if (!solid)
            return;
        p_.setPen(Qt::NoPen);
        p_.setBrush(pen.brush());
        const double r = pen.widthF() / 2;
        for (int i = roundEnds ? 0 : 1; i < (roundEnds ? n : n - 1); ++i)
            p_.drawEllipse(points[i], r, r);
        p_.setBrush(Qt::NoBrush);
    }

    QList<QLineF> lines_;

    void antialias(bool on) { p_.setRenderHint(QPainter::Antialiasing, on && !highSpeed_); }

    QPainter& p_;
    bool highSpeed_;
};

} // namespace

QFont GraphFont(int pixelSize)
{
    return ProgramFont(pixelSize);
}

bool PaintGraph(QPainter& p, const GraphDisplayList& list)
{
    if (!p.isActive())
        return false;
    p.save();
    Executor ex(p, list.highSpeed);
    for (const GraphItem& item : list.items)
        std::visit(ex, item);
    p.restore();
    return true;
}
