/*
 * Tests the peak display's helpers against the fixture's measuring context, which puts the peak
 * warning at 130.05 and the limit at 135.05. The helpers cover colour choice at those levels, the
 * plan that TPeakDisplay builds for its current, interval and measurement areas, hit tests for
 * clicks and arrows, and the noise wedge geometry. Call order matters in the plan tests, because
 * TPeakDisplay keeps the last peak from one Plan call to the next.
 */
#include "app/display/PeakDisplay.h"
#include "DisplayFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PeakDisplay, ColourThresholdsAtTheEffectiveLevels)
{
    SetColorScheme(kLayoutLight);
    const TColorScheme& s = ColorScheme();
    const DisplayContext c = MeasuringContext(); // peak warning 130.05, limit 135.05
    struct Case { double level; TColor32 c32; TWinColor c; };
    // Each threshold is checked on both sides: 130.05 stays green and 130.06 turns yellow, and
    // 135.05 stays yellow while 135.06 turns red. At 0.5 the 32-bit colour is the neutral one, but
    // the plain colour is still green.
    const Case cases[] = {
        {0.5, s.neutralStateColor32, s.greenColor},
        {1.0, s.greenColor32, s.greenColor},
        {130.05, s.greenColor32, s.greenColor},
        {130.06, s.yellowColor32, s.yellowColor},
        {135.05, s.yellowColor32, s.yellowColor},
        {135.06, s.redColor32, s.redColor},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(GetPeakColor32(k.level, c), k.c32) << k.level;
        EXPECT_EQ(GetPeakColor(k.level, c), k.c) << k.level;
    }
    // A level of 131 lies between warning and limit, so it is yellow. The light layout fills the
    // frame yellow with caption-coloured text, and the dark layout swaps these to a panel fill
    // with yellow text.
    PeakAreaPaint a;
    a.level = 131;
    DisplayContext light = c;
    light.displayLayout = kLayoutLight;
    SetPeakAreaColours(a, light);
    EXPECT_EQ(a.frameFill, s.yellowColor32);
    EXPECT_EQ(a.textColour, s.captionColor);
    DisplayContext dark = c;
    dark.displayLayout = kLayoutDark;
    SetPeakAreaColours(a, dark);
    EXPECT_EQ(a.frameFill, s.panelColor32);
    EXPECT_EQ(a.textColour, s.yellowColor);
}

TEST(PeakDisplay, CurrentPeakLatchAndCalibration)
{
    DisplayContext c = MeasuringContext();
    TPeakDisplay d;
    PeakDisplayPlan p = d.Plan(c, true);
    EXPECT_EQ(p.current.text, "120.0");
    EXPECT_NEAR(p.current.level, 120.0, 1e-9);
    EXPECT_EQ(p.current.caption, "LCpeak (Current)");
    c.cPeak = 0.0; // no new peak: the previous one stays
    p = d.Plan(c, true);
    EXPECT_EQ(p.current.text, "120.0");
    EXPECT_DOUBLE_EQ(d.oldPeak(), 0.1);
    // Zeroing the third full-scale entry makes the current area show "CAL", and the caption loses
    // "(Current)".
    c.fullScale[2] = 0.0;
    p = d.Plan(c, true);
    EXPECT_EQ(p.current.text, "CAL");
    EXPECT_EQ(p.current.caption, "LCpeak");
    // With the second argument false, the current area is not drawn at all.
    EXPECT_FALSE(d.Plan(c, false).current.draw);
}

TEST(PeakDisplay, LowerAreasByMode)
{
    DisplayContext c = MeasuringContext();
    TPeakDisplay d;
    PeakDisplayPlan p = d.Plan(c, true);
    EXPECT_TRUE(p.interval.draw);
    EXPECT_EQ(p.interval.text, "121.0");
    EXPECT_TRUE(p.measurement.draw);
    EXPECT_EQ(p.measurement.text, "125.0");
    EXPECT_TRUE(p.measurement.caption.startsWith("Max LCpeak (Measurement)"));
    c.isInterval = false; // moving Leq: no interval peak even while measuring
    p = d.Plan(c, true);
    EXPECT_FALSE(p.interval.draw);
    EXPECT_TRUE(p.measurement.draw);
    c.maxPeak = 0;
    EXPECT_EQ(d.Plan(c, true).measurement.text, "---");
    c.running = false;
    p = d.Plan(c, true);
    EXPECT_FALSE(p.interval.draw);
    EXPECT_FALSE(p.measurement.draw);
    c.spotSearch = true;
    EXPECT_TRUE(d.Plan(c, true).noiseControls);
}

TEST(PeakDisplay, ClicksAndHover)
{
    // Each area counts up to left+width and top+height inclusive, so (216,180) still hits a5. A
    // point at x 217 misses, and y 183 falls in the gap before a6 starts at 187.
    const QRect a5(16, 100, 200, 80);
    const QRect a6(16, 187, 200, 80);
    EXPECT_EQ(PeakClickBalloon(QPoint(16, 100), a5, a6, true), 0);
    EXPECT_EQ(PeakClickBalloon(QPoint(216, 180), a5, a6, true), 0);
    EXPECT_EQ(PeakClickBalloon(QPoint(100, 200), a5, a6, true), 1);
    // With the last argument false, a6 gives no hit.
    EXPECT_EQ(PeakClickBalloon(QPoint(100, 200), a5, a6, false), -1);
    EXPECT_EQ(PeakClickBalloon(QPoint(217, 200), a5, a6, true), -1);
    EXPECT_EQ(PeakClickBalloon(QPoint(100, 183), a5, a6, true), -1);

    // The 48-pixel strip splits at its midpoint: x 100 to 124 is arrow 1, x 125 onwards is arrow
    // 2, and 149 lies outside.
    const QRect arrows(100, 50, 48, 24);
    EXPECT_EQ(HoveredLevelArrow(QPoint(100, 50), arrows), 1);
    EXPECT_EQ(HoveredLevelArrow(QPoint(124, 60), arrows), 1);
    EXPECT_EQ(HoveredLevelArrow(QPoint(125, 60), arrows), 2);
    EXPECT_EQ(HoveredLevelArrow(QPoint(149, 60), arrows), 0);
}

TEST(PeakDisplay, NoiseWedgeAtItsEnds)
{
    const QRect vol(20, 100, 160, 40);
    const QRect arrows(132, 52, 48, 24);
    // Levels from -80 to 0 map linearly across the 160-by-40 box. At -80 it is empty with only the
    // up arrow; at 0 it is full with only the down arrow.
    NoiseWedge w = ComputeNoiseWedge(vol, arrows, -80);
    EXPECT_FALSE(w.filled);
    EXPECT_FALSE(w.downArrow);
    EXPECT_TRUE(w.upArrow);
    w = ComputeNoiseWedge(vol, arrows, 0);
    EXPECT_TRUE(w.filled);
    EXPECT_TRUE(w.downArrow);
    EXPECT_FALSE(w.upArrow);
    ASSERT_EQ(w.fill.size(), 3u);
    EXPECT_EQ(w.fill[2], QPointF(180, 100)); // full: the right-top corner
    // At -40, halfway, x is 20+80=100 and the top edge is 140-20=120.
    w = ComputeNoiseWedge(vol, arrows, -40);
    EXPECT_EQ(w.fill[1], QPointF(100, 140));
    EXPECT_EQ(w.fill[2], QPointF(100, 120));
    EXPECT_TRUE(w.downArrow && w.upArrow);
    // The arrow strip becomes two 24-pixel squares, down on the left and up on the right.
    EXPECT_EQ(w.downSquare, QRect(132, 52, 24, 24));
    EXPECT_EQ(w.upSquare, QRect(156, 52, 24, 24));
    w = ComputeNoiseWedge(vol, arrows, -79.5); // not yet a step above the bottom
    EXPECT_TRUE(w.filled);
    EXPECT_FALSE(w.downArrow);
    EXPECT_EQ(PeakSampleText(2), "199.99");
}

} // namespace
