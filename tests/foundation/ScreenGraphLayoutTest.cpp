#include "foundation/FakeTextMeasurer.h"
#include "foundation/GraphClock.h"
#include "foundation/GraphFixture.h"
#include "foundation/GraphTestTools.h"
#include "foundation/ScreenGraphLayout.h"
#include "foundation/TLeqGrafik.h"
#include "foundation/ui/GraphRenderer.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace graphtest;

constexpr TWinColor kScreenGraphLayoutLabel = 0xC0C0C0;
// Colours that stand out from the dark panel, so the graph draws them as they are.
constexpr TWinColor kScreenGraphLayoutLeq = 0x4080FF;
constexpr TWinColor kScreenGraphLayoutLeqK = 0x00FF00;
constexpr TWinColor kScreenGraphLayoutPeak = 0xFF00FF;
constexpr TWinColor kLeqP = 0x00FFFF;

void Colour(TLeqGrafik& g)
{
    g.style().SetLabelColor(kScreenGraphLayoutLabel);
    g.style().setLEQcolor(kScreenGraphLayoutLeq);
    g.style().setLEQKurzColor(kScreenGraphLayoutLeqK);
    g.style().setPeakColor(kScreenGraphLayoutPeak);
    g.style().setLeqPColor(kLeqP);
}

class ScreenGraph : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetColorScheme(kLayoutDark);
        g.view().InitFontSettings(1.0, m);
        Colour(g);
    }
    GraphDisplayList Draw(TDaten* d, const ScreenGraphOptions& o = {}, QRect target = QRect(0, 0, 700, 200))
    {
        return LayoutScreenGraph(g, d, o, target, target.size(), ColorScheme(), m, kStart);
    }
    int plotLeft() const { return g.view().GetDeltaL(); }
    int plotTop() const { return g.view().GetDeltaT(); }

    FakeTextMeasurer m{7, 12};
    TLeqGrafik g;
};

TEST_F(ScreenGraph, NothingWithoutData)
{
    const GraphDisplayList list = Draw(nullptr);
    EXPECT_FALSE(list.drawn);
    EXPECT_TRUE(list.items.isEmpty());
    EXPECT_TRUE(list.error.isEmpty()); // nothing to report
}

TEST_F(ScreenGraph, ARangeOf20IsDrawnAndStoredAs80)
{
    auto d = SawToothData(100);
    d->limits().SetGraRange(20);
    const GraphDisplayList list = Draw(d.get());
    ASSERT_TRUE(list.drawn);
    EXPECT_EQ(d->limits().GetGraRange(), 80);
    // Top 140, 80 dB in steps of 20: labels half a step below each grid line.
    const QStringList texts = TextsOf(list);
    for (const char* label : {"130 dB", "110 dB", "90 dB", "70 dB"})
        EXPECT_TRUE(texts.contains(QLatin1String(label))) << label;
    EXPECT_FALSE(texts.contains(QStringLiteral("50 dB")));
}

TEST_F(ScreenGraph, NoValuesDrawsBackgroundGridsAndLegendOnly)
{
    TDaten d;
    Configure(d);
    const GraphDisplayList list = Draw(&d);
    ASSERT_TRUE(list.drawn);
    EXPECT_TRUE(ItemsOf<GraphPolyline>(list).isEmpty());
    EXPECT_FALSE(ItemsOf<GraphRoundRect>(list).isEmpty());
    const QStringList texts = TextsOf(list);
    EXPECT_TRUE(texts.contains(QStringLiteral("130 dB")));
    EXPECT_TRUE(texts.contains(d.measures().GetLEQLabel(2)));
    EXPECT_TRUE(texts.contains(d.measures().GetPeakLabel()));
    EXPECT_EQ(g.view().GetGraphStatus().total, 0);
    EXPECT_EQ(g.view().GetLastXPos(), double(g.view().GetDeltaL())); // no peak point
}

// Every name of the legend lies on a backing of the panel's colour drawn after every
// grid line: no grid line runs through it.
TEST_F(ScreenGraph, NoGridLineRunsThroughALegendName)
{
    auto d = SawToothData(600);
    const GraphDisplayList list = Draw(d.get());
    ASSERT_TRUE(list.drawn);
    const QStringList names{d->measures().GetLEQKLabel(2), d->measures().GetLEQLabel(2), d->measures().GetPeakLabel()};
    int named = 0;
    for (qsizetype i = 0; i < list.items.size(); ++i) {
        const auto* t = std::get_if<GraphText>(&list.items[i]);
        if (!t || !names.contains(t->text))
            continue;
        ++named;
        const QRectF box(t->anchor, QSizeF(m.TextWidth(t->text, false), m.TextHeight(t->text, false)));
        qsizetype backing = -1;
        for (qsizetype j = 0; j < i; ++j)
            if (const auto* f = std::get_if<GraphFill>(&list.items[j]);
                f && f->color == ColorScheme().panelColor32 && f->rect.contains(box.adjusted(0, 0, -1, -1)))
                backing = j;
        ASSERT_GE(backing, 0) << t->text.toStdString();
        // Between the backing and the name only the legend's own line, on the backing.
        const QRectF on = std::get<GraphFill>(list.items[backing]).rect;
        for (qsizetype j = backing + 1; j < i; ++j) {
            const auto* l = std::get_if<GraphLine>(&list.items[j]);
            ASSERT_NE(l, nullptr) << t->text.toStdString();
            EXPECT_EQ(l->from.y(), l->to.y());
            EXPECT_TRUE(l->from.y() > on.top() && l->from.y() < on.bottom()) << t->text.toStdString();
        }
    }
    EXPECT_EQ(named, 3);
}

// The Leq of fixed intervals rises within each interval and drops vertically at
// every boundary, both with one value per pixel and with many values per pixel.
struct SawCase {
    bool drawAll;
    int values;
    int interval;
    int boundaries;
};

class ScreenSawTooth : public ScreenGraph, public ::testing::WithParamInterface<SawCase> {};

TEST_P(ScreenSawTooth, LeqDropsAtEveryIntervalBoundary)
{
    const SawCase c = GetParam();
    auto d = SawToothData(c.values, c.interval);
    ScreenGraphOptions o;
    o.drawAll = c.drawAll;
    const GraphDisplayList list = Draw(d.get(), o);
    const GraphPolyline leq = CurveOf(list, ToColor32(kScreenGraphLayoutLeq));
    ASSERT_GT(leq.points.size(), 10);
    const int W = 700 - plotLeft();
    const double w = c.drawAll ? double(W) / c.values : 1.0;
    const int perBlock = 1800 / c.interval;
    const double dropRow = 200 - (0.0 - 40.0) * (200.0 - plotTop()) / 100.0; // the row of 0 dB
    QList<double> dropsAt;
    for (qsizetype i = 1; i < leq.points.size(); ++i) {
        const QPointF a = leq.points[i - 1];
        const QPointF b = leq.points[i];
        if (b.y() > a.y() + 1.0) {
            EXPECT_EQ(a.x(), b.x()) << "a drop is vertical";
            EXPECT_DOUBLE_EQ(b.y(), dropRow);
            dropsAt.append(b.x());
        } else {
            EXPECT_GE(b.x(), a.x());
        }
    }
    ASSERT_EQ(dropsAt.size(), c.boundaries);
    for (int k = 0; k < c.boundaries; ++k)
        EXPECT_NEAR(dropsAt[k], plotLeft() + (k + 1) * perBlock * w, 1.5) << k;
    // The curve is clipped to the plot, so the drop below it never shows.
    EXPECT_EQ(leq.clip, QRectF(plotLeft(), plotTop(), W, 200 - plotTop()));
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenSawTooth,
                         ::testing::Values(SawCase{false, 600, 10, 3},   // one value per pixel
                                           SawCase{true, 5400, 1, 2}));  // nine values per pixel

TEST_F(ScreenGraph, FollowingCursorShowsTheNewestValuesAndFollowsThem)
{
    auto d = SawToothData(1000);
    const int W = 700 - plotLeft();
    Draw(d.get());
    EXPECT_EQ(g.view().GetGraphStatus().showStart, 1000 - W);
    for (int i = 1000; i < 1010; ++i)
        d->lists().AddWert(Value(i, TimeOf(i, 1), SawTooth(i, 1, 1800)));
    Draw(d.get());
    EXPECT_EQ(g.view().GetGraphStatus().showStart, 1010 - W);
    EXPECT_EQ(g.view().GetGraphStatus().status, 0);
    EXPECT_EQ(g.cursor().GetAntPos(), TLeqGrafik::kAntFollow);
}

TEST_F(ScreenGraph, JumpToEndShowsTheNewestOnceThenHolds)
{
    auto d = SawToothData(1000);
    const int W = 700 - plotLeft();
    g.cursor().AntEnd();
    Draw(d.get());
    EXPECT_EQ(g.view().GetGraphStatus().showStart, 1000 - W);
    EXPECT_EQ(g.cursor().GetAntPos(), 1000 - W);
    for (int i = 1000; i < 1010; ++i)
        d->lists().AddWert(Value(i, TimeOf(i, 1), SawTooth(i, 1, 1800)));
    Draw(d.get());
    EXPECT_EQ(g.view().GetGraphStatus().showStart, 1000 - W);
    EXPECT_EQ(g.view().GetGraphStatus().showEnd, 1000);
    EXPECT_EQ(g.view().GetGraphStatus().status, 2);
    // A position before the newest W values is shown as it is.
    g.cursor().SetAntPos(100);
    Draw(d.get());
    EXPECT_EQ(g.view().GetGraphStatus().showStart, 100);
    EXPECT_EQ(g.view().GetLastStartId(), 100);
}

TEST_F(ScreenGraph, BlockViewShowsTheCurrentIntervalFromTheLastBlockEnd)
{
    auto d = SawToothData(2000); // one block ended at 20:30:00, 200 values after it
    g.cursor().SetBlock(true);
    const GraphDisplayList list = Draw(d.get());
    const TGraphStatus st = g.view().GetGraphStatus();
    EXPECT_EQ(st.status, 1);
    EXPECT_EQ(st.showStart, 1799); // the value at the block end
    EXPECT_EQ(st.showEnd, 2000);
    EXPECT_TRUE(g.view().GetViewState().blockIntern);
    // The first tick is the block end, labelled with its clock time.
    EXPECT_TRUE(TextsOf(list).contains(QStringLiteral("20:30")));
    // A drawing of the whole measurement is never a block view.
    ScreenGraphOptions all;
    all.drawAll = true;
    Draw(d.get(), all);
    EXPECT_FALSE(g.view().GetViewState().blockIntern);
}

TEST_F(ScreenGraph, TimeLabelsCloserThanSixTenthsOfTheirWidthAreSkipped)
{
    auto d = SawToothData(1000);
    auto countLabels = [&](int charWidth) {
        FakeTextMeasurer wide(charWidth, 12);
        const QRect target(0, 0, 700, 200);
        const GraphDisplayList list = LayoutScreenGraph(g, d.get(), {}, target, target.size(), ColorScheme(), wide, kStart);
        // Ticks whose label has room inside the graph ("HH:MM" is 5 characters).
        int ticks = 0;
        for (const GraphLine& l : ItemsOf<GraphLine>(list))
            if (l.from.x() == l.to.x() && l.from.y() == plotTop() && l.to.y() == 200
                && l.from.x() + 2.5 * charWidth <= 700)
                ++ticks;
        int labels = 0;
        for (const GraphText& t : ItemsOf<GraphText>(list))
            if (t.hAlign == GraphText::HCenter)
                ++labels;
        return std::pair{ticks, labels};
    };
    // Ticks every 60 px; "HH:MM" 35 px wide fits every tick, 100 px only every other.
    const auto [ticks, labels] = countLabels(7);
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(labels, ticks);
    const auto [ticks2, labels2] = countLabels(20);
    EXPECT_EQ(labels2, (ticks2 + 1) / 2);
}

// The time grid's labels lie whole inside the graph: one whose tick is too near an
// edge is left out, as the screen would cut it.
TEST_F(ScreenGraph, TimeLabelsNeverReachPastTheGraphsEdges)
{
    for (int values : {1000, 1237, 3600}) {
        for (int width : {640, 700, 733}) {
            auto d = SawToothData(values);
            const QRect target(0, 0, width, 200);
            const GraphDisplayList list = LayoutScreenGraph(g, d.get(), {}, target, target.size(), ColorScheme(), m, kStart);
            int labels = 0;
            for (const GraphText& t : ItemsOf<GraphText>(list)) {
                if (t.hAlign != GraphText::HCenter)
                    continue;
                ++labels;
                const double half = m.TextWidth(t.text, false) / 2.0;
                EXPECT_GE(t.anchor.x() - half, 0) << t.text.toStdString();
                EXPECT_LE(t.anchor.x() + half, width) << t.text.toStdString() << " values " << values;
            }
            EXPECT_GE(labels, 5);
        }
    }
}

TEST_F(ScreenGraph, ClockLabelsShowSecondsOnlyWhenThereAreAny)
{
    const qint64 t = GraphClock::ToMs(EncodeDateTime(2024, 6, 1, 7, 5, 0), 0);
    EXPECT_EQ(GraphClock::Label(t, true), QStringLiteral("07:05"));
    EXPECT_EQ(GraphClock::Label(t + 9000, true), QStringLiteral("07:05:09"));
    EXPECT_EQ(GraphClock::Label(t + 9000, false), QStringLiteral("07:05"));
}

TEST_F(ScreenGraph, LeqPercentReachesTheLimitLineAtTheReference)
{
    TDaten d;
    Configure(d);
    for (int i = 0; i < 50; ++i)
        d.lists().AddWert(Value(i, TimeOf(i, 1), {99.0, 90.0, 120.0}));
    ScreenGraphOptions o;
    o.showLeqP = true;
    o.leqPercentReference = std::pow(10.0, 9.9) / 100.0; // the limit's energy is 100 %
    const GraphPolyline p = CurveOf(Draw(&d, o), ToColor32(kLeqP));
    ASSERT_FALSE(p.points.isEmpty());
    const double limitRow = 200 - (99.0 - 40.0) * (200.0 - plotTop()) / 100.0;
    EXPECT_NEAR(p.points.last().y(), limitRow, 1e-6);
    // Without a reference the curve stays on the plot's top and never leaves the target.
    o.leqPercentReference = 0.0;
    const GraphPolyline q = CurveOf(Draw(&d, o), ToColor32(kLeqP));
    ASSERT_FALSE(q.points.isEmpty());
    EXPECT_EQ(q.points.last().y(), 0.0);
}

class ScreenBadInput : public ScreenGraph, public ::testing::WithParamInterface<BadInput> {};

TEST_P(ScreenBadInput, DrawsInEveryView)
{
    TDaten d;
    Configure(d);
    GetParam().spoil(d);
    for (int view = 0; view < 4; ++view) {
        ScreenGraphOptions o;
        o.drawAll = view == 1;
        o.showLeqP = true;
        o.drawMark = view == 3;
        o.leqPercentReference = 1e9;
        g.cursor().SetBlock(view == 2);
        if (view == 3)
            g.cursor().SetAntPos(5);
        for (const QRect target : {QRect(0, 0, 700, 200), QRect(0, 0, 60, 14), QRect(0, 0, 0, 0)}) {
            const GraphDisplayList list = Draw(&d, o, target);
            EXPECT_TRUE(list.drawn || target.isEmpty()) << view;
            EXPECT_TRUE(AllFinite(list)) << view;
        }
    }
}

TEST_F(ScreenGraph, LevelsThatAreNoNumbersLieOnTheFloor)
{
    TDaten d;
    Configure(d);
    kBadInputs[0].spoil(d); // NaN and infinite levels
    const GraphDisplayList list = Draw(&d);
    for (TWinColor c : {kScreenGraphLayoutLeq, kScreenGraphLayoutLeqK, kScreenGraphLayoutPeak}) {
        const GraphPolyline p = CurveOf(list, ToColor32(c));
        ASSERT_EQ(p.points.size(), 40);
        for (QPointF q : p.points)
            EXPECT_EQ(q.y(), 199.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ScreenBadInput, ::testing::ValuesIn(kBadInputs), BadInputName);

// The marks on real pixels: red above the peak limit, orange down to the Leq limit.
TEST(ScreenGraphPixels, MarksFillFromThePeakLimitToTheLeqLimit)
{
    TLeqGrafik g;
    InitFontSettings(g, 1.0);
    Colour(g);
    TDaten d;
    Configure(d); // top 140, range 100, limits 135 / 99
    const int top = g.view().GetDeltaT();
    QImage image(700, top + 200, QImage::Format_ARGB32_Premultiplied);
    ScreenGraphOptions o;
    o.drawMark = true;
    o.showLeq = o.showLeqK = o.showPeak = false;
    const GraphDrawResult r = DrawDirect(g, image, &d, o, image.rect());
    ASSERT_TRUE(r.drawn) << r.error.toStdString();
    const int x0 = g.view().GetDeltaL() + 2;
    const int x1 = 700 - 2;
    const int width = x1 - x0;
    auto share = [&](int row, TColor32 c) { return double(CountInRow(image, row, x0, x1, c)) / width; };
    // 2 px per dB: 135 dB lies 10 rows, 99 dB 82 rows below the plot's top.
    EXPECT_EQ(share(top, kGraphPeakMarkColor), 0.0);
    EXPECT_GT(share(top + 1, kGraphPeakMarkColor), 0.9);
    EXPECT_GT(share(top + 9, kGraphPeakMarkColor), 0.9);
    EXPECT_GT(share(top + 10, kGraphLeqMarkColor), 0.9);
    EXPECT_EQ(share(top + 10, kGraphPeakMarkColor), 0.0);
    EXPECT_GT(share(top + 81, kGraphLeqMarkColor), 0.9);
    EXPECT_EQ(share(top + 82, kGraphLeqMarkColor), 0.0);
    EXPECT_EQ(kGraphLeqMarkColor, qRgb(239, 177, 24));
}

} // namespace
