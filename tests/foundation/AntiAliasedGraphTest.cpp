/*
 * Tests the level graph of TLeqGrafik. Most tests lay the graph out with LayoutAntiAliasedGraph
 * through the fixture's Draw, using a fake text measurer with fixed sizes, and then filter the
 * returned display list by item type: lines, texts, fills, frames and polylines. Other tests paint
 * with DrawDirect onto a QImage or a PDF, save the pages under the build tree's artifacts
 * directory, and count pixels of exactly one curve colour. The PDF test also runs pdftotext and
 * pdftoppm. Parameterised suites run the layout over spoiled data in every view, and the screen
 * and print renderers at factors 1.0 and 1.5.
 */
#include "foundation/AntiAliasedGraphLayout.h"
#include "foundation/FakeTextMeasurer.h"
#include "foundation/GraphFixture.h"
#include "foundation/GraphTestTools.h"
#include "foundation/NumberFormat.h"
#include "foundation/TLeqGrafik.h"
#include "foundation/ui/GraphPainter.h"
#include "foundation/ui/GraphRenderer.h"
#include "foundation/ui/QtTextMeasurer.h"
#include "support/TreePaths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace graphtest;

// Four distinct colours, so any pixel or pen in a list can be traced to the labels or to one
// curve.
constexpr TWinColor kLabel = 0x222222;
constexpr TWinColor kLeq = 0x0000FF;
constexpr TWinColor kLeqK = 0x00A000;
constexpr TWinColor kPeak = 0xE00000;

void PrintColours(TLeqGrafik& g)
{
    // A white background; LegendLinesScale relies on it to get an outline rather than a filled
    // surface.
    g.style().SetBackgroundColor(0x00FFFFFF);
    g.style().SetLabelColor(kLabel);
    g.style().setLEQcolor(kLeq);
    g.style().setLEQKurzColor(kLeqK);
    g.style().setPeakColor(kPeak);
}

class AntiAliased : public ::testing::Test {
protected:
    GraphDisplayList Draw(TDaten* d, const AntiAliasedGraphOptions& o, QRectF area = QRectF(0, 0, 800, 300))
    {
        // Every layout uses the fixture's graph, its fake measurer and the shared start time
        // kStart.
        return LayoutAntiAliasedGraph(g, d, o, area, m, kStart);
    }
    // 7 pixels per character: "140 dB" is 6 × 7 = 42 pixels, the width of the level scale used at
    // 803 and 859.
    FakeTextMeasurer m{7, 12};
    TLeqGrafik g;
};

TEST_F(AntiAliased, LegendLinesScaleWithThePrintAndLieLevel)
{
    PrintColours(g);
    auto d = SawToothData(3600);
    AntiAliasedGraphOptions o;
    o.scale = 4.0;
    // At scale 4 in this area, the legend row is 100 + 1600 - 5 × 4 = 1680.
    const GraphDisplayList list = Draw(d.get(), o, QRectF(100, 100, 3200, 1600));
    ASSERT_TRUE(list.drawn);
    QList<GraphLine> legend;
    for (const GraphLine& l : ItemsOf<GraphLine>(list))
        if (l.from.y() == 100 + 1600 - 5 * 4.0 && l.to.y() == l.from.y())
            legend.append(l);
    ASSERT_EQ(legend.size(), 3); // short Leq, Leq, peak
    for (const GraphLine& l : legend) {
        // Each legend line is 120 long (30 × 4) and has pen width 4.
        EXPECT_DOUBLE_EQ(l.to.x() - l.from.x(), 120.0);
        EXPECT_DOUBLE_EQ(l.pen.width, 4.0);
    }
    EXPECT_EQ(legend[0].pen.color, ToColor32(kLeqK));
    EXPECT_EQ(legend[1].pen.color, ToColor32(kLeq));
    EXPECT_EQ(legend[2].pen.color, ToColor32(kPeak));
    const QStringList texts = TextsOf(list);
    EXPECT_TRUE(texts.contains(d->measures().GetLEQLabel(2)));
    EXPECT_TRUE(texts.contains(d->measures().GetPeakLabel()));
    EXPECT_TRUE(texts.contains(d->measures().GetLEQKLabel(2)));
    for (const GraphText& t : ItemsOf<GraphText>(list))
        EXPECT_EQ(t.fontPx, 38) << t.text.toStdString(); // 7 points at 4: round(38.5)
    // A white background draws an outline, not a fill: the only fills are the backings
    // of the legend's names, in the colour of the surface, in the lowest text row.
    const QList<GraphFill> fills = ItemsOf<GraphFill>(list);
    EXPECT_EQ(fills.size(), 3);
    for (const GraphFill& f : fills) {
        EXPECT_EQ(f.color, 0xFFFFFFFFu);
        EXPECT_LT(f.rect.height(), 4.0 * 20);
    }
    EXPECT_EQ(ItemsOf<GraphFrame>(list).size(), 1);
}

// Peaks above the scale's top are cut at the top of the plot, which lies below the
// clock times: a peak never runs over them, on paper or in the viewer.
TEST_F(AntiAliased, APeakAboveTheScaleStaysBelowTheClockTimes)
{
    PrintColours(g);
    auto d = SawToothData(3600);
    // With the scale's top below the 118 dB peaks, the peak curve has to be cut.
    d->limits().SetGraGap(112); // the peaks reach 118 dB
    for (double scale : {1.0, 4.0}) {
        AntiAliasedGraphOptions o;
        o.scale = scale;
        o.drawAll = true;
        // Both scales use an area scaled with the factor, so the comparison holds for screen and
        // print sizes.
        const GraphDisplayList list = Draw(d.get(), o, QRectF(0, 0, 800 * scale, 300 * scale));
        ASSERT_TRUE(list.drawn);
        // Clock labels look like "H:MM" or "HH:MM".
        static const QRegularExpression clock(QStringLiteral("^[0-9]{1,2}:[0-9]{2}$"));
        double timesBottom = -1.0;
        for (const GraphText& t : ItemsOf<GraphText>(list))
            if (clock.match(t.text).hasMatch()) {
                ASSERT_EQ(t.vAlign, GraphText::Top);
                // The labels are top-aligned, so their bottom is the anchor plus the text height.
                timesBottom = std::max(timesBottom, t.anchor.y() + m.TextHeight(t.text, false));
            }
        ASSERT_GT(timesBottom, 0.0) << "scale " << scale;
        const QList<GraphPolyline> curves = ItemsOf<GraphPolyline>(list);
        ASSERT_EQ(curves.size(), 3);
        bool cut = false;
        for (const GraphPolyline& c : curves) {
            EXPECT_GE(c.clip.top(), timesBottom) << "scale " << scale;
            // Points above the clip's top show that the curve is cut by the clip, not pressed down
            // onto it.
            for (const QPointF& pt : c.points)
                cut = cut || pt.y() < c.clip.top();
        }
        EXPECT_TRUE(cut) << "a peak above the scale";
    }

    // On paper: no pixel of the peak's colour in the band of the clock times.
    TLeqGrafik printed;
    PrintColours(printed);
    QImage page(800, 300, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        AntiAliasedGraphOptions o;
        o.drawAll = true;
        ASSERT_TRUE(DrawDirect(printed, p, d.get(), o, QRectF(0, 0, 800, 300)).drawn);
    }
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    page.save(artifacts + QStringLiteral("/graph-print-peak-above-scale.png"));
    const QtTextMeasurer font(GraphFont(-TGraphView::FontHeightFor(1.0)));
    // The band is 5 plus the height of "00:00" in the scale-1 graph font. Peak-coloured pixels
    // must lie only below it.
    const int band = int(RoundHalfEven(5.0)) + font.TextHeight(QStringLiteral("00:00"), false);
    int inBand = 0;
    int below = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) == ToColor32(kPeak))
                ++(y <= band ? inBand : below);
    EXPECT_EQ(inBand, 0);
    EXPECT_GT(below, 100);
}

TEST_F(AntiAliased, ScrollingViewSetsTheCursorToTheFirstValueShown)
{
    auto d = SawToothData(2000);
    AntiAliasedGraphOptions o;
    o.drawAll = false;
    // 800 - 42 - 1 = 757 plot pixels, so 757 values fit at one value per pixel.
    const int W = 800 - 6 * 7 - 1; // area less "140 dB" less the scale
    g.cursor().SetAntPos(10);
    Draw(d.get(), o);
    EXPECT_EQ(g.cursor().GetAntPos(), 10);
    // Without useAnt the cursor stays at 10, and the show factor is 757 / 2000.
    EXPECT_DOUBLE_EQ(g.view().GetShowFactor(), double(W) / 2000);
    o.useAnt = true;
    Draw(d.get(), o);
    // useAnt moves the cursor to 2000 - 757 = 1243, so the last 757 values are shown.
    EXPECT_EQ(g.cursor().GetAntPos(), 2000 - W);
    o.useAnt = false;
    // After AntEnd, a draw without useAnt keeps the cursor at that same end position.
    g.cursor().AntEnd();
    Draw(d.get(), o);
    EXPECT_EQ(g.cursor().GetAntPos(), 2000 - W);
    // The whole measurement leaves the cursor alone.
    g.cursor().SetAntPos(3);
    o.drawAll = true;
    Draw(d.get(), o);
    EXPECT_EQ(g.cursor().GetAntPos(), 3);
    // The whole measurement reports a show factor of -1.
    EXPECT_DOUBLE_EQ(g.view().GetShowFactor(), -1.0);
}

TEST_F(AntiAliased, FirstTickAtARoundClockTime)
{
    struct Case {
        int hour, minute, second;
        const char* firstLabel;
    };
    // 10 s per value, 10-minute grid: the first round time inside the first step.
    const Case cases[] = {
        {20, 7, 13, "20:15"}, // 15 before 10, 20
        {20, 1, 0, "20:10"},  // 10 is the first candidate between 1 and 11
        {20, 55, 0, "21:00"}, // the step ends in the next hour
        {20, 36, 0, "20:45"},
        {23, 58, 0, "00:00"}, // over midnight
    };
    for (const Case& c : cases) {
        TDaten d;
        Configure(d, 10);
        const TDateTime t0 = EncodeDateTime(2024, 6, 1, c.hour, c.minute, c.second);
        // 100 values, 10 s apart; times are in days, hence the 10 / kSecondsPerDay.
        for (int i = 0; i < 100; ++i)
            d.lists().AddWert(Value(i, t0 + i * 10.0 / kSecondsPerDay, SawTooth(i, 10, 1800)));
        AntiAliasedGraphOptions o;
        o.drawAll = false;
        const GraphDisplayList list = Draw(&d, o);
        QList<GraphText> ticks;
        for (const GraphText& t : ItemsOf<GraphText>(list))
            if (t.hAlign == GraphText::HCenter)
                ticks.append(t);
        ASSERT_FALSE(ticks.isEmpty()) << c.firstLabel;
        EXPECT_EQ(ticks.first().text, QLatin1String(c.firstLabel));
        // Labelled at its own place, right of the level scale ("140 dB", 6 x 7 pixels):
        // seconds from the first value / 10 s per pixel.
        const QStringList hm = QString::fromLatin1(c.firstLabel).split(QLatin1Char(':'));
        // For 20:07:13 and "20:15", minutes = 8 and the offset is (480 - 13) / 10 = 46.7, so the
        // anchor is near 42 + 1 + 46.7 = 89.7.
        int minutes = hm[0].toInt() * 60 + hm[1].toInt() - (c.hour * 60 + c.minute);
        if (minutes < 0)
            minutes += 24 * 60;
        const double offset = (minutes * 60 - c.second) / 10.0;
        EXPECT_NEAR(ticks.first().anchor.x(), 42 + 1 + offset, 0.51) << c.firstLabel;
        if (ticks.size() > 1) {
            // Ten minutes at 10 s per pixel puts the next tick 60 pixels on.
            EXPECT_NEAR(ticks[1].anchor.x() - ticks[0].anchor.x(), 60.0, 1.0);
        }
    }
}

TEST_F(AntiAliased, OnePointIsASquare)
{
    TDaten d;
    Configure(d);
    // A single value with three levels, one for each curve.
    d.lists().AddWert(Value(0, TimeOf(0, 1), {90, 90, 100}));
    g.style().setWidth(3);
    const GraphDisplayList list = Draw(&d, AntiAliasedGraphOptions{});
    EXPECT_TRUE(ItemsOf<GraphPolyline>(list).isEmpty());
    int squares = 0;
    for (const GraphFill& f : ItemsOf<GraphFill>(list))
        if (f.rect.width() == 3.0 && f.rect.height() == 3.0)
            ++squares;
    // With no second point there is no polyline, so each curve is drawn as one square of the pen
    // width, 3 × 3.
    EXPECT_EQ(squares, 3);
}

TEST_F(AntiAliased, FixedIntervalsDropToTheFloor)
{
    auto d = SawToothData(5400);
    PrintColours(g);
    const GraphDisplayList list = Draw(d.get(), AntiAliasedGraphOptions{});
    const GraphPolyline leq = CurveOf(list, ToColor32(kLeq));
    // The floor is the last pixel row, 299.
    const double floorRow = 300 - 1.0;
    int drops = 0;
    for (qsizetype i = 1; i < leq.points.size(); ++i)
        if (leq.points[i].y() == floorRow && leq.points[i].x() == leq.points[i - 1].x())
            ++drops;
    EXPECT_EQ(drops, 2);
    for (QPointF p : leq.points)
        EXPECT_EQ(p.y(), std::round(p.y())) << "whole rows";
}

TEST_F(AntiAliased, AnotherDrawingOfTheSameGraphIsRefusedSilently)
{
    auto d = SawToothData(100);
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // While the guard holds the graph, a second draw is refused and leaves no error text.
    TLeqGrafik::OneDrawGuard running(g);
    const GraphDrawResult r = DrawDirect(g, p, d.get(), AntiAliasedGraphOptions{});
    EXPECT_FALSE(r.drawn);
    EXPECT_TRUE(r.error.isEmpty());
}

class AntiAliasedBadInput : public AntiAliased, public ::testing::WithParamInterface<BadInput> {};

TEST_P(AntiAliasedBadInput, DrawsInEveryView)
{
    TDaten d;
    Configure(d);
    GetParam().spoil(d);
    // The three views are the whole measurement, following the cursor, and block mode. Each runs
    // in a normal area, a tiny one and a zero-sized one, and must give finite coordinates.
    for (int view = 0; view < 3; ++view) {
        AntiAliasedGraphOptions o;
        o.drawAll = view == 0;
        o.useAnt = view == 1;
        g.cursor().SetBlock(view == 2);
        for (const QRectF area : {QRectF(0, 0, 800, 300), QRectF(0, 0, 50, 10), QRectF(5, 5, 0, 0)}) {
            const GraphDisplayList list = Draw(&d, o, area);
            EXPECT_TRUE(list.drawn) << view;
            EXPECT_TRUE(AllFinite(list)) << view;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AntiAliasedBadInput, ::testing::ValuesIn(kBadInputs), BadInputName);

// ---------------------------------------------------------------- on real devices

// Runs a tool to its end; false when it could not run or failed.
bool RunTool(const QString& program, const QStringList& args, QString* out = nullptr)
{
    // Waits up to 60 s; a timeout, crash or non-zero exit counts as failure, and stdout is read
    // only on success.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}

// Longest run of pixels close to colour c in row y.
int LongestRun(const QImage& image, int y, TColor32 c, int* start = nullptr)
{
    // A tolerance of 40 per channel lets anti-aliased edge pixels count as the colour.
    auto near = [&](QRgb p) {
        return std::abs(qRed(p) - qRed(c)) < 40 && std::abs(qGreen(p) - qGreen(c)) < 40 &&
               std::abs(qBlue(p) - qBlue(c)) < 40;
    };
    int best = 0, run = 0;
    for (int x = 0; x < image.width(); ++x) {
        run = near(image.pixel(x, y)) ? run + 1 : 0;
        // The strict > keeps the first of equally long runs, and start points at that run's first
        // pixel.
        if (run > best) {
            best = run;
            if (start)
                *start = x - run + 1;
        }
    }
    return best;
}

TEST(AntiAliasedPdf, PrintAtScale4ReadsBackAndKeepsItsLegend)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("graph.pdf"));
    TLeqGrafik g;
    PrintColours(g);
    g.style().setWidth(1);
    auto d = SawToothData(3600);
    const QRectF area(200, 200, 3600, 2000);
    {
        QPdfWriter writer(pdf);
        // At 384 dpi, one device unit is one pixel when rasterised at the same resolution.
        writer.setResolution(384); // 4 x 96
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        AntiAliasedGraphOptions o;
        o.scale = 4.0;
        const GraphDrawResult r = DrawDirect(g, p, d.get(), o, area);
        ASSERT_TRUE(r.drawn) << r.error.toStdString();
    }
    QString text;
    ASSERT_TRUE(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &text)) << "pdftotext (poppler-utils)";
    // The scale's end labels and the legend names must survive as text in the PDF.
    for (const QString& s : {QStringLiteral("130 dB"), QStringLiteral("50 dB"), d->measures().GetLEQLabel(2),
             d->measures().GetPeakLabel()})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    // Ticks every 5 minutes (at least 50 units at scale 1, so 200 here).
    EXPECT_GE(text.count(QRegularExpression(QStringLiteral("\\b20:[0-5][0-9]\\b"))), 5) << text.toStdString();
    EXPECT_TRUE(text.contains(d->measures().GetLEQKLabel(2))) << text.toStdString();

    // Rasterised at the writer's resolution, one device unit is one pixel: the legend
    // lines are 120 pixels long on the row 20 units above the plot's bottom.
    ASSERT_TRUE(RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("384"), QStringLiteral("-png"),
                                                     QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))}));
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    QFile::remove(artifacts + QStringLiteral("/graph-print-scale4.pdf"));
    QFile::copy(pdf, artifacts + QStringLiteral("/graph-print-scale4.pdf"));
    // area.bottom() is 2200, so the legend row is 2180: 5 units × 4 above the bottom.
    const int row = int(area.bottom() - 20);
    for (TWinColor c : {kLeqK, kLeq, kPeak}) {
        int start = 0;
        const int run = LongestRun(page, row, ToColor32(c), &start);
        EXPECT_NEAR(run, 120, 2) << std::hex << c;
        // Level: the same span one row above and below (the pen is 4 units wide).
        int startAbove = 0;
        // The pen is 4 units wide, so the rows just above and below carry the same run at the same
        // start.
        EXPECT_NEAR(LongestRun(page, row - 1, ToColor32(c), &startAbove), run, 1);
        EXPECT_NEAR(startAbove, start, 1);
        EXPECT_NEAR(LongestRun(page, row + 1, ToColor32(c)), run, 1);
    }
}

// ---------------------------------------------------------------- offscreen renders

struct Render {
    // name, factor and the view flags choose the test's name and the artifact file.
    const char* name;
    bool screen;
    bool drawAll;
    double factor;
};

class GraphRender : public ::testing::TestWithParam<Render> {};

TEST_P(GraphRender, TwoHoursDrawCurvesInsideThePlotOnly)
{
    const Render r = GetParam();
    SetColorScheme(kLayoutDark);
    auto d = SawToothData(7200);
    TLeqGrafik g;
    g.style().SetBackgroundColor(0xFF101820);
    g.style().SetLabelColor(0xC8C8C8);
    g.style().setLEQcolor(0x3090FF);
    g.style().setLEQKurzColor(0x40E040);
    g.style().setPeakColor(0xFF4040);
    g.style().setLeqPColor(0xE0E000);
    g.style().setWidth(2);
    InitFontSettings(g, r.factor);
    // The image is 900 × 180 scaled by the factor.
    QImage image(int(900 * r.factor), int(180 * r.factor), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QRect plot;
    GraphDrawResult res;
    if (r.screen) {
        ScreenGraphOptions o;
        o.drawAll = r.drawAll;
        o.drawMark = false;
        res = DrawDirect(g, image, d.get(), o, image.rect());
        // On screen the plot starts at the view's left and top margins and runs to the image's
        // edge.
        plot = QRect(g.view().GetDeltaL(), g.view().GetDeltaT(), image.width() - g.view().GetDeltaL(), image.height() - g.view().GetDeltaT());
    } else {
        QPainter p(&image);
        AntiAliasedGraphOptions o;
        o.drawAll = r.drawAll;
        o.scale = r.factor;
        res = DrawDirect(g, p, d.get(), o);
        const QtTextMeasurer m(GraphFont(-TGraphView::FontHeightFor(r.factor)));
        const int tw = m.TextWidth(QStringLiteral("140 dB"), false);
        // In print the plot starts right of the factor plus the width of "140 dB" in the real
        // font, and spans the full height.
        const int left = int(RoundHalfEven(r.factor + tw));
        plot = QRect(left, 0, int(RoundHalfEven(image.width() - tw - r.factor)), image.height());
    }
    ASSERT_TRUE(res.drawn) << res.error.toStdString();
    const QString dir = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    image.save(dir + QStringLiteral("/graph-%1-%2.png").arg(QLatin1String(r.name)).arg(r.factor, 0, 'f', 1));

    // Only exact-colour pixels count: each curve must draw more than 100 inside the plot and none
    // outside. The Leq P colour is not checked.
    for (TWinColor c : {0x3090FFu, 0x40E040u, 0xFF4040u}) {
        int inside = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == ToColor32(c))
                    ++(plot.contains(x, y) ? inside : outside);
        EXPECT_GT(inside, 100) << std::hex << c;
        EXPECT_EQ(outside, 0) << std::hex << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Views, GraphRender,
                         ::testing::Values(Render{"screen-follow", true, false, 1.0},
                                           Render{"screen-follow", true, false, 1.5},
                                           Render{"screen-all", true, true, 1.0},
                                           Render{"screen-all", true, true, 1.5},
                                           Render{"print-all", false, true, 1.0},
                                           Render{"print-all", false, true, 1.5}),
                         [](const ::testing::TestParamInfo<Render>& info) {
                             // The name is extended with the factor, and dashes become
                             // underscores, because gtest test names take only letters, digits and
                             // underscores.
                             std::string n = std::string(info.param.name) + (info.param.factor == 1.0 ? "_1_0" : "_1_5");
                             for (char& c : n)
                                 if (c == '-')
                                     c = '_';
                             return n;
                         });

} // namespace
