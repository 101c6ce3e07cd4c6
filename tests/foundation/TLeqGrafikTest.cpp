/*
 * Checks TLeqGrafik's scale calculations, its cursor, its draw guard, its colours and the mapping
 * between screen x and time. The static helpers CalcTimeStep and GetDbStep are tested directly.
 * The view needs InitFontSettings first, because the label width sets the left margin, and its
 * position queries give 0 or -1 until a drawing has been laid out. The TLeqGrafikDrawn fixture
 * lays out 1000 values with LayoutScreenGraph on a 700 by 200 target. The last tests read back the
 * positions and status that the layout left in the view.
 */
#include "foundation/FakeTextMeasurer.h"
#include "foundation/GraphFixture.h"
#include "foundation/ScreenGraphLayout.h"
#include "foundation/TLeqGrafik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace graphtest;

// The step counts values, so its width is step times pixelsPerValue and its span is step times the
// interval. With interval 1 and 0.1 px per value, 600 values cover 10 minutes in 60 px.
TEST(TLeqGrafikScales, TimeStepIsTheFirstMinuteStepAtLeast50PixelsWide)
{
    struct Case {
        int interval;
        double pixelsPerValue;
        double step;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A zero or negative interval, and any non-positive or non-finite width, fall back to 60
    // values. At 0.0001 px per value, 128 hours (460800 values) is only 46 px, so the step doubles
    // once more to 256 hours (921600 values, 92 px).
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
    // Ranges 40 and 60 step by 10 dB, 80 and 100 by 20, and 120 and 140 by 25. Any other range,
    // including 90, 0 and 255, gets 20.
    const int table[][2] = {{40, 10}, {60, 10}, {80, 20}, {100, 20}, {120, 25}, {140, 25}, {90, 20}, {0, 20}, {255, 20}};
    for (const auto& row : table)
        EXPECT_EQ(TLeqGrafik::GetDbStep(row[0]), row[1]) << row[0];
}

TEST(TLeqGrafikScales, FontSettingsLeaveRoomForTheLevelLabels)
{
    TLeqGrafik g;
    const FakeTextMeasurer m(7, 12);
    // With this measurer the widest level label "140 dB" is 6 characters of 7 px and a line is 12
    // px high. DeltaL and DeltaT each add a margin to those sizes, and the trace starts at DeltaL.
    g.view().InitFontSettings(1.0, m);
    EXPECT_EQ(g.view().GetFontHeight(), -10); // round(-9.625)
    EXPECT_EQ(g.view().GetDeltaL(), 1 + 6 * 7); // "140 dB"
    EXPECT_EQ(g.view().GetDeltaT(), 1 + 12);
    EXPECT_EQ(g.view().GetTraceLeftStart(), g.view().GetDeltaL());
    // At scale 1.5 the margin grows from 1 to 2, while the measured label width stays 42.
    g.view().InitFontSettings(1.5, m);
    EXPECT_EQ(g.view().GetFontHeight(), -14); // round(-14.4375)
    EXPECT_EQ(g.view().GetDeltaL(), 2 + 42);
}

TEST(TLeqGrafikCursor, NavigationAndBlockMode)
{
    TLeqGrafik g;
    EXPECT_EQ(g.cursor().GetAntPos(), TLeqGrafik::kAntFollow);
    g.cursor().SetBlock(true);
    // SetAntPos returns false when the position stays as it was, and block mode then stays on. A
    // change to 10 returns true and ends block mode.
    EXPECT_FALSE(g.cursor().SetAntPos(-1)); // unchanged: block mode stays
    EXPECT_TRUE(g.cursor().GetBlock());
    EXPECT_TRUE(g.cursor().SetAntPos(10));
    EXPECT_FALSE(g.cursor().GetBlock());
    g.cursor().AntMinus(4);
    EXPECT_EQ(g.cursor().GetAntPos(), 6);
    // AntMinus stops at 0 instead of going negative: 6 minus 100 gives 0.
    g.cursor().AntMinus(100);
    EXPECT_EQ(g.cursor().GetAntPos(), 0);
    g.cursor().AntPlus(7);
    EXPECT_EQ(g.cursor().GetAntPos(), 7);
    g.cursor().SetBlock(true);
    // Jumping to the end or to the start ends block mode as well as moving the cursor.
    g.cursor().AntEnd();
    EXPECT_EQ(g.cursor().GetAntPos(), TLeqGrafik::kAntToEnd);
    EXPECT_FALSE(g.cursor().GetBlock());
    g.cursor().SetBlock(true);
    g.cursor().AntStart();
    EXPECT_EQ(g.cursor().GetAntPos(), TLeqGrafik::kAntFollow);
    EXPECT_FALSE(g.cursor().GetBlock());
}

TEST(TLeqGrafikCursor, AnotherDrawingOfTheSameGraphIsRefused)
{
    TLeqGrafik g;
    // The guard lets one drawing of a graph run at a time; entered() says whether this guard got
    // it.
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
    EXPECT_EQ(g.style().ClearBrush(), 0xFF000080u);
    EXPECT_EQ(g.style().LeqPen().color, 0xFF00FF00u);
    EXPECT_EQ(g.style().LeqKPen().color, 0xFFFF0000u);
    EXPECT_EQ(g.style().GridPen().dash, TDashStyle::Dot);
    EXPECT_EQ(g.style().LeqLimitPen().color, 0x78FF0000u);
    // getLEQColor returns the colour as it was set, without alpha, and stays 0 until SetColorById
    // sets it.
    EXPECT_EQ(g.style().getLEQColor(), 0u);

    // Each id from kColorPeak to kColorLabel sets one colour. Pens and brushes built from it get
    // 0xFF alpha, and the label colour also feeds the grid pen.
    g.style().SetColorById(TLeqGrafik::kColorPeak, 0x112233);
    g.style().SetColorById(TLeqGrafik::kColorLeqK, 0x223344);
    g.style().SetColorById(TLeqGrafik::kColorLeq, 0x334455);
    g.style().SetColorById(TLeqGrafik::kColorLeqP, 0x445566);
    g.style().SetColorById(TLeqGrafik::kColorLabel, 0x556677);
    g.style().SetColorById(5, 0xFFFFFF); // ignored
    EXPECT_EQ(g.style().getPEAKColor(), 0x112233u);
    EXPECT_EQ(g.style().PeakPen().color, 0xFF112233u);
    EXPECT_EQ(g.style().LeqKBrush(), 0xFF223344u);
    EXPECT_EQ(g.style().getLEQColor(), 0x334455u);
    EXPECT_EQ(g.style().LeqPPen().color, 0xFF445566u);
    EXPECT_EQ(g.style().GridPen().color, 0xFF556677u);
    EXPECT_EQ(g.style().LabelBrush(), 0xFF556677u);
    // Ids 4, 5, -1 and 99 all answer with the label colour, so any id without a colour of its own
    // falls back to it.
    for (int id : {4, 5, -1, 99})
        EXPECT_EQ(g.style().GetColorById(id), 0x556677u) << id;

    // setWidth changes the Leq and peak pens but not the LeqP pen, which keeps width 1.
    g.style().setWidth(3);
    EXPECT_EQ(g.style().LeqPen().width, 3.0);
    EXPECT_EQ(g.style().PeakPen().width, 3.0);
    EXPECT_EQ(g.style().LeqPPen().width, 1.0);
    // The dash setters return true only when the style changes. A second Dot is no change, and the
    // short-Leq pen is already Solid.
    EXPECT_TRUE(g.style().setPeakDash(TDashStyle::Dot));
    EXPECT_FALSE(g.style().setPeakDash(TDashStyle::Dot));
    EXPECT_FALSE(g.style().setLeqKurzDash(TDashStyle::Solid));

    g.style().SetBackgroundColor(0x00FFFFFF); // transparent white is still white, drawn opaque
    EXPECT_EQ(g.style().GetBackgroundColor(), 0x00FFFFFFu);
    EXPECT_EQ(g.style().ClearBrush(), 0xFFFFFFFFu);
}

TEST(TLeqGrafikView, BeforeTheFirstDrawingEveryPositionIsOutside)
{
    TLeqGrafik g;
    for (int x : {-10, 0, 50, 5000})
        EXPECT_EQ(g.view().GetTime(x), 0.0) << x;
    EXPECT_EQ(g.view().GetXPos(NowLocal() + 1.0), -1);
    EXPECT_EQ(g.view().GetXPos(kStart), -1);
}

// Lays out once per test. left is 1 + 6 * 7 = 43 from the label width, and W is 700 - 43 = 657
// columns. At one column per value, 1000 values leave the oldest 343 off screen, so s = 343 is the
// index of the first value shown.
class TLeqGrafikDrawn : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.view().InitFontSettings(1.0, m);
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
    EXPECT_EQ(g.view().GetTime(left - 1), 0.0); // left of the plot
    EXPECT_EQ(g.view().GetTime(left - 30), 0.0);
    // The left edge is the first value shown, the last column the newest value.
    EXPECT_NEAR((g.view().GetTime(left) - TimeOf(s, 1)) * kSecondsPerDay, 0.0, 1e-3);
    // Times are in days, so multiplying the difference by kSecondsPerDay compares them to within a
    // millisecond.
    EXPECT_NEAR((g.view().GetTime(left + W - 1) - TimeOf(999, 1)) * kSecondsPerDay, 0.0, 1e-3);
    // Beyond the last value column, GetTime gives 0 again.
    EXPECT_EQ(g.view().GetTime(left + W + 1), 0.0); // past the last value
    EXPECT_EQ(g.view().GetTime(left + 5000), 0.0);
    // A time before the grid start has no x; times on the plot go back to their x.
    EXPECT_EQ(g.view().GetXPos(TimeOf(s - 1, 1)), -1);
    EXPECT_EQ(g.view().GetXPos(kStart), -1);
    EXPECT_EQ(g.view().GetXPos(std::numeric_limits<double>::quiet_NaN()), -1);
    // Each plotted column maps to a time that maps back to the same column, so the two conversions
    // invert each other on the plot.
    for (int x : {left + 1, left + 60, left + W - 1})
        EXPECT_EQ(g.view().GetXPos(g.view().GetTime(x)), x) << x;
}

TEST_F(TLeqGrafikDrawn, StatusOfTheLastDrawing)
{
    const TGraphStatus st = g.view().GetGraphStatus();
    EXPECT_EQ(st.status, 0); // follows the newest values
    EXPECT_EQ(st.total, 1000);
    EXPECT_EQ(st.showStart, s);
    EXPECT_EQ(st.showEnd, 1000);
    // bmSize is the target width and bmLeft the plot's left edge. 657 of 1000 values shown gives
    // the show factor 0.657, and the last x is the final column, 43 + 657 - 1 = 699.
    EXPECT_EQ(st.bmSize, 700);
    EXPECT_EQ(st.bmLeft, left);
    EXPECT_DOUBLE_EQ(g.view().GetShowFactor(), 0.657);
    EXPECT_EQ(g.view().GetLastStartId(), s);
    EXPECT_DOUBLE_EQ(g.view().GetLastXPos(), left + W - 1.0);
}

} // namespace
