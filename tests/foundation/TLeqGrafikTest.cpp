#include "foundation/FakeTextMeasurer.h"
#include "foundation/GraphFixture.h"
#include "foundation/ScreenGraphLayout.h"
#include "foundation/TLeqGrafik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace graphtest;

TEST(TLeqGrafikScales, TimeStepIsTheFirstMinuteStepAtLeast50PixelsWide)
{
    struct Case {
        int interval;
        double pixelsPerValue;
        double step;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {10, 1.0, 60.0},   // 10 minutes, 60 px
        {1, 1.0, 60.0},    // 1 minute, 60 px
        {1, 0.1, 600.0},   // 10 minutes, 60 px
        {0, 1.0, 60.0},    // no interval
        {-5, 1.0, 60.0},
        {60, 1.0, 60.0},   // 60 minutes at 1 px per minute
        {1, 0.0001, 480.0 * 32 * 60}, // doubling past 4 hours: 256 hours, 92 px
        {1, 0.0, 60.0},    // no width: the plain step instead of searching for ever
        {1, -2.0, 60.0},
        {1, nan, 60.0},
        {1, inf, 60.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TLeqGrafik::CalcTimeStep(c.interval, c.pixelsPerValue), c.step)
            << c.interval << " s, " << c.pixelsPerValue << " px";
    // Any positive width ends with a step at least 50 px wide.
    EXPECT_GE(TLeqGrafik::CalcTimeStep(1, 1e-12) * 1e-12, 50.0);
}

TEST(TLeqGrafikScales, DbStepOfEachRange)
{
    const int table[][2] = {{40, 10}, {60, 10}, {80, 20}, {100, 20}, {120, 25}, {140, 25}, {90, 20}, {0, 20}, {255, 20}};
    for (const auto& row : table)
        EXPECT_EQ(TLeqGrafik::GetDbStep(row[0]), row[1]) << row[0];
}

TEST(TLeqGrafikScales, FontSettingsLeaveRoomForTheLevelLabels)
{
    TLeqGrafik g;
    const FakeTextMeasurer m(7, 12);
    g.InitFontSettings(1.0, m);
    EXPECT_EQ(g.GetFontHeight(), -10); // round(-9.625)
    EXPECT_EQ(g.GetDeltaL(), 1 + 6 * 7); // "140 dB"
    EXPECT_EQ(g.GetDeltaT(), 1 + 12);
    EXPECT_EQ(g.GetTraceLeftStart(), g.GetDeltaL());
    g.InitFontSettings(1.5, m);
    EXPECT_EQ(g.GetFontHeight(), -14); // round(-14.4375)
    EXPECT_EQ(g.GetDeltaL(), 2 + 42);
}

TEST(TLeqGrafikCursor, NavigationAndBlockMode)
{
    TLeqGrafik g;
    EXPECT_EQ(g.GetAntPos(), TLeqGrafik::kAntFollow);
    g.SetBlock(true);
    EXPECT_FALSE(g.SetAntPos(-1)); // unchanged: block mode stays
    EXPECT_TRUE(g.GetBlock());
    EXPECT_TRUE(g.SetAntPos(10));
    EXPECT_FALSE(g.GetBlock());
    g.AntMinus(4);
    EXPECT_EQ(g.GetAntPos(), 6);
    g.AntMinus(100);
    EXPECT_EQ(g.GetAntPos(), 0);
    g.AntPlus(7);
    EXPECT_EQ(g.GetAntPos(), 7);
    g.SetBlock(true);
    g.AntEnd();
    EXPECT_EQ(g.GetAntPos(), TLeqGrafik::kAntToEnd);
    EXPECT_FALSE(g.GetBlock());
    g.SetBlock(true);
    g.AntStart();
    EXPECT_EQ(g.GetAntPos(), TLeqGrafik::kAntFollow);
    EXPECT_FALSE(g.GetBlock());
}

TEST(TLeqGrafikCursor, AnotherDrawingOfTheSameGraphIsRefused)
{
    TLeqGrafik g;
    TLeqGrafik::OneDrawGuard outer(g);
    EXPECT_TRUE(outer.entered());
    {
        TLeqGrafik::OneDrawGuard inner(g);
        EXPECT_FALSE(inner.entered());
    }
    // The refused one did not release the running drawing.
    TLeqGrafik::OneDrawGuard again(g);
    EXPECT_FALSE(again.entered());
}

TEST(TLeqGrafikColours, IdsPensAndBrushes)
{
    TLeqGrafik g;
    // Defaults before any owner sets its colours.
    EXPECT_EQ(g.ClearBrush(), 0xFF000080u);
    EXPECT_EQ(g.LeqPen().color, 0xFF00FF00u);
    EXPECT_EQ(g.LeqKPen().color, 0xFFFF0000u);
    EXPECT_EQ(g.GridPen().dash, TDashStyle::Dot);
    EXPECT_EQ(g.LeqLimitPen().color, 0x78FF0000u);
    EXPECT_EQ(g.getLEQColor(), 0u);

    g.SetColorById(TLeqGrafik::kColorPeak, 0x112233);
    g.SetColorById(TLeqGrafik::kColorLeqK, 0x223344);
    g.SetColorById(TLeqGrafik::kColorLeq, 0x334455);
    g.SetColorById(TLeqGrafik::kColorLeqP, 0x445566);
    g.SetColorById(TLeqGrafik::kColorLabel, 0x556677);
    g.SetColorById(5, 0xFFFFFF); // ignored
    EXPECT_EQ(g.getPEAKColor(), 0x112233u);
    EXPECT_EQ(g.PeakPen().color, 0xFF112233u);
    EXPECT_EQ(g.LeqKBrush(), 0xFF223344u);
    EXPECT_EQ(g.getLEQColor(), 0x334455u);
    EXPECT_EQ(g.LeqPPen().color, 0xFF445566u);
    EXPECT_EQ(g.GridPen().color, 0xFF556677u);
    EXPECT_EQ(g.LabelBrush(), 0xFF556677u);
    for (int id : {4, 5, -1, 99})
        EXPECT_EQ(g.GetColorById(id), 0x556677u) << id;

    g.setWidth(3);
    EXPECT_EQ(g.LeqPen().width, 3.0);
    EXPECT_EQ(g.PeakPen().width, 3.0);
    EXPECT_EQ(g.LeqPPen().width, 1.0);
    EXPECT_TRUE(g.setPeakDash(TDashStyle::Dot));
    EXPECT_FALSE(g.setPeakDash(TDashStyle::Dot));
    EXPECT_FALSE(g.setLeqKurzDash(TDashStyle::Solid));

    g.SetBackgroundColor(0x00FFFFFF); // transparent white is still white, drawn opaque
    EXPECT_EQ(g.GetBackgroundColor(), 0x00FFFFFFu);
    EXPECT_EQ(g.ClearBrush(), 0xFFFFFFFFu);
}

TEST(TLeqGrafikView, BeforeTheFirstDrawingEveryPositionIsOutside)
{
    TLeqGrafik g;
    for (int x : {-10, 0, 50, 5000})
        EXPECT_EQ(g.GetTime(x), 0.0) << x;
    EXPECT_EQ(g.GetXPos(NowLocal() + 1.0), -1);
    EXPECT_EQ(g.GetXPos(kStart), -1);
}

class TLeqGrafikDrawn : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.InitFontSettings(1.0, m);
        // 1000 values at 1 s on a plot of 657 px (700 less "140 dB" and 1): the newest 657 shown.
        data = SawToothData(1000);
        list = LayoutScreenGraph(g, data.get(), ScreenGraphOptions{}, target, target.size(), ColorScheme(), m, kStart);
        ASSERT_TRUE(list.drawn);
        ASSERT_EQ(W, 657);
    }
    const FakeTextMeasurer m{7, 12};
    const QRect target{0, 0, 700, 200};
    TLeqGrafik g;
    std::unique_ptr<TDaten> data;
    GraphDisplayList list;
    const int left = 43;
    const int W = target.width() - left;
    const int s = 1000 - 657;
};

TEST_F(TLeqGrafikDrawn, TimesUnderThePlotAndBack)
{
    EXPECT_EQ(g.GetTime(left - 1), 0.0); // left of the plot
    EXPECT_EQ(g.GetTime(left - 30), 0.0);
    // The left edge is the first value shown, the last column the newest value.
    EXPECT_NEAR((g.GetTime(left) - TimeOf(s, 1)) * kSecondsPerDay, 0.0, 1e-3);
    EXPECT_NEAR((g.GetTime(left + W - 1) - TimeOf(999, 1)) * kSecondsPerDay, 0.0, 1e-3);
    EXPECT_EQ(g.GetTime(left + W + 1), 0.0); // past the last value
    EXPECT_EQ(g.GetTime(left + 5000), 0.0);
    // A time before the grid start has no x; times on the plot go back to their x.
    EXPECT_EQ(g.GetXPos(TimeOf(s - 1, 1)), -1);
    EXPECT_EQ(g.GetXPos(kStart), -1);
    EXPECT_EQ(g.GetXPos(std::numeric_limits<double>::quiet_NaN()), -1);
    for (int x : {left + 1, left + 60, left + W - 1})
        EXPECT_EQ(g.GetXPos(g.GetTime(x)), x) << x;
}

TEST_F(TLeqGrafikDrawn, StatusOfTheLastDrawing)
{
    const TGraphStatus st = g.GetGraphStatus();
    EXPECT_EQ(st.status, 0); // follows the newest values
    EXPECT_EQ(st.total, 1000);
    EXPECT_EQ(st.showStart, s);
    EXPECT_EQ(st.showEnd, 1000);
    EXPECT_EQ(st.bmSize, 700);
    EXPECT_EQ(st.bmLeft, left);
    EXPECT_DOUBLE_EQ(g.GetShowFactor(), 0.657);
    EXPECT_EQ(g.GetLastStartId(), s);
    EXPECT_DOUBLE_EQ(g.GetLastXPos(), left + W - 1.0);
}

} // namespace
