// A wide curve is painted as segments and discs on raster devices (far cheaper
// than Qt's stroke of the whole zig-zag); it must cover the same pixels as the
// stroked polyline with round joins and ends, up to the blending of edge pixels.
#include "foundation/GraphDisplayList.h"
#include "foundation/ui/GraphPainter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

QList<QPointF> ZigZag(int n)
{
    QList<QPointF> points;
    std::uint32_t s = 7;
    for (int i = 0; i < n; ++i) {
        s = s * 1664525u + 1013904223u;
        points.append(QPointF(10 + i * 2.5, 10 + (s >> 8) % 180));
    }
    return points;
}

QImage White()
{
    QImage image(360, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

TEST(GraphPainter, AWideCurveCoversThePixelsOfTheStrokedPolyline)
{
    for (double width : {2.0, 3.0, 4.0}) {
        SCOPED_TRACE(width);
        const QList<QPointF> points = ZigZag(135);
        QImage reference = White();
        {
            QPainter p(&reference);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(points.constData(), int(points.size()));
        }
        QImage painted = White();
        {
            GraphDisplayList list;
            list.drawn = true;
            list.items.append(GraphPolyline{points, TGraphPen{0xFF000000u, width, TDashStyle::Solid}, true, true, {}});
            QPainter p(&painted);
            ASSERT_TRUE(PaintGraph(p, list));
        }
        int inked = 0, apart = 0;
        for (int y = 0; y < reference.height(); ++y) {
            for (int x = 0; x < reference.width(); ++x) {
                const int a = qGray(reference.pixel(x, y));
                const int b = qGray(painted.pixel(x, y));
                inked += a < 128 ? 1 : 0;
                // Edge pixels blend once per piece that touches them: a little darker.
                if (std::abs(a - b) > 96)
                    ++apart;
            }
        }
        EXPECT_GT(inked, 1000);
        EXPECT_LT(apart, inked / 200) << apart << " of " << inked;
    }
}

// A dashed wide curve is painted as segments too: its pattern runs on across them.
TEST(GraphPainter, ADashedWideCurveKeepsItsPattern)
{
    const QList<QPointF> points = {{10, 100}, {110, 100}, {210, 100}, {310, 100}};
    QImage painted = White();
    GraphDisplayList list;
    list.drawn = true;
    list.items.append(GraphPolyline{points, TGraphPen{0xFF000000u, 2.0, TDashStyle::Dash}, true, false, {}});
    QPainter p(&painted);
    ASSERT_TRUE(PaintGraph(p, list));
    p.end();
    // A dash of 4 widths and a gap of 2 widths, on and on across the segments'
    // joints: runs of 8 inked and 4 blank pixels along the line.
    int changes = 0;
    bool wasInked = false;
    for (int x = 10; x < 310; ++x) {
        const bool inked = qGray(painted.pixel(x, 100)) < 128;
        changes += inked != wasInked ? 1 : 0;
        wasInked = inked;
    }
    EXPECT_NEAR(changes, 2 * 300 / 12, 3);
}

} // namespace

// A thin smoothed level or upright line on a whole coordinate shows in its own colour
// on one row or column of pixels, not at half of it on two: its contrast is the one
// its colour was chosen for. A line of even width lies on the pixels' edges already.
TEST(GraphPainter, AThinSmoothedLineShowsItsWholeColour)
{
    struct Case {
        QPointF from, to;
        double width;
        int rows; // rows (or columns) of the line's full colour
    };
    const Case cases[] = {
        {{20, 100}, {300, 100}, 1.0, 1},
        {{150, 20}, {150, 180}, 1.0, 1},
        {{20, 100}, {300, 100}, 3.0, 3},
        {{20, 100}, {300, 100}, 2.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x() << "," << c.from.y() << " width " << c.width);
        QImage painted = White();
        {
            GraphDisplayList list;
            list.drawn = true;
            list.items.append(GraphLine{c.from, c.to, TGraphPen{0xFFC00000u, c.width, TDashStyle::Solid}, true});
            QPainter p(&painted);
            ASSERT_TRUE(PaintGraph(p, list));
        }
        const bool level = c.from.y() == c.to.y();
        const QPoint middle = ((c.from + c.to) / 2).toPoint();
        int full = 0;
        for (int i = -4; i <= 4; ++i) {
            const QPoint at = level ? middle + QPoint(0, i) : middle + QPoint(i, 0);
            full += painted.pixel(at) == 0xFFC00000u ? 1 : 0;
        }
        EXPECT_EQ(full, c.rows);
    }
}
