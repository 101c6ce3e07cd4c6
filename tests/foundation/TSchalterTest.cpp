/*
 * Tests a two-position switch model and its painter. Setting a width derives a height, and the
 * switch's centre is set by position. Hit rectangles for the off and on halves are built around
 * that centre by UpdateRects or by DrawSwitch. IsOff and IsOn test points against those stored
 * rectangles and answer false while the switch is disabled. Size and position setters only mark
 * the rectangles outdated, so hit tests keep using the old ones until the next draw.
 */
#include "foundation/DrawingState.h"
#include "foundation/TColorScheme.h"
#include "foundation/TSchalter.h"
#include "foundation/ui/SwitchPainter.h"
#include "UiTestTools.h"

#include <gtest/gtest.h>

TEST(TSchalter, Defaults)
{
    TSchalterH sw;
    EXPECT_TRUE(sw.GetIsEnabled());
    EXPECT_EQ(sw.OnColor(), 0xFF007F00u);
    EXPECT_EQ(sw.OffColor(), 0xFFFF0000u);
    EXPECT_EQ(sw.GetWidth(), 0);
    EXPECT_FALSE(sw.IsOn(0, 0)); // nothing to hit before the first draw
}

// The table pins the derived height for several widths, including a zero width giving zero height.
TEST(TSchalter, WidthKeepsProportion)
{
    struct Case {
        int w, h;
    } cases[] = {{33, 17}, {66, 34}, {50, 26}, {0, 0}};
    for (const Case& c : cases) {
        TSchalterH sw;
        sw.SetWidth(c.w);
        EXPECT_EQ(sw.GetHeight(), c.h) << c.w;
    }
}

TEST(TSchalter, HitRectanglesAndCentreLine)
{
    TSchalterH sw;
    sw.SetWidth(66);
    sw.SetPos(QPoint(100, 50));
    sw.UpdateRects();
    // dy 17, dx 16: off half 67..100, on half 100..133, rows 33..67, edges included.
    EXPECT_EQ(sw.OffRect(), QRect(QPoint(67, 33), QPoint(100, 67)));
    EXPECT_EQ(sw.OnRect(), QRect(QPoint(100, 33), QPoint(133, 67)));
    EXPECT_EQ(sw.BoundsRect(), QRect(QPoint(67, 33), QPoint(133, 67)));
    // The corners are inclusive: (67, 33) is the off half's top-left and (100, 67) its
    // bottom-right.
    EXPECT_TRUE(sw.IsOff(67, 33));
    EXPECT_TRUE(sw.IsOff(100, 67));
    // Column 100 belongs to both halves, so the centre point also counts as on.
    EXPECT_TRUE(sw.IsOn(100, 50));
    EXPECT_TRUE(sw.IsOn(133, 67));
    EXPECT_FALSE(sw.IsOn(99, 50));
    EXPECT_FALSE(sw.IsOff(101, 50));
    EXPECT_FALSE(sw.IsOff(66, 50));
    EXPECT_FALSE(sw.IsOn(134, 50));
    EXPECT_FALSE(sw.IsOn(120, 68));

    // SetEnabled reports true only when the flag actually changes, so the repeated call returns
    // false.
    EXPECT_TRUE(sw.SetEnabled(false));
    EXPECT_FALSE(sw.SetEnabled(false));
    EXPECT_FALSE(sw.IsOff(80, 50));
    EXPECT_FALSE(sw.IsOn(120, 50));
    // When disabled, even the shared centre column hits neither half.
    EXPECT_FALSE(sw.IsOn(100, 50));
}

TEST(TSchalter, RectanglesFollowLazilyAndKeepTheirMark)
{
    TSchalterH sw;
    sw.SetSizeAndPos(66, 34, QPoint(100, 50));
    sw.UpdateRects();
    EXPECT_FALSE(sw.RectsOutdated());

    sw.SetWidth(33);                 // marks
    sw.SetPos(QPoint(100, 50));      // no change, but the mark stays
    EXPECT_TRUE(sw.RectsOutdated());
    // Still the width-66 off half (67..100), so x 70 hits.
    EXPECT_TRUE(sw.IsOff(70, 50));   // old rectangles until the next draw
    QImage image = uitest::Buffer(200, 100);
    // Drawing rebuilds the rectangles for width 33, after which x 70 lies outside and x 84 inside
    // the narrower off half.
    DrawSwitch(sw, image, true);
    EXPECT_FALSE(sw.RectsOutdated());
    EXPECT_FALSE(sw.IsOff(70, 50));
    EXPECT_TRUE(sw.IsOff(84, 50));

    sw.SetSizeAndPos(33, 17, QPoint(100, 50)); // same values: no mark
    EXPECT_FALSE(sw.RectsOutdated());
}

namespace {

// An opaque background that no switch colour uses, so untouched pixels can be told apart.
constexpr TColor32 kSchalterBack = 0xFF000000;

QImage Draw(TSchalterH& sw, bool isLeft)
{
    QImage image = uitest::Buffer(200, 100, kSchalterBack);
    DrawSwitch(sw, image, isLeft);
    return image;
}

} // namespace

TEST(TSchalter, DrawShowsPositionColourAndKnob)
{
    uitest::SchemeGuard guard;
    SetColorScheme(kLayoutLight);
    const TColorScheme& s = ColorScheme();
    TSchalterH sw;
    sw.SetColors(s.switchOffColor32, s.switchOnColor32);
    sw.SetWidth(66);
    sw.SetPos(QPoint(100, 50));

    // Off: knob (line colour) on the left, pill fill visible on the right.
    QImage off = Draw(sw, true);
    // x 84 is in the left half and x 116 in the right half; x 60 is left of the bounds, which
    // start at 67.
    EXPECT_EQ(uitest::Pixel(off, 84, 50), s.switchLineColor32);
    EXPECT_EQ(uitest::Pixel(off, 116, 50), s.switchOffColor32);
    EXPECT_EQ(uitest::Pixel(off, 60, 50), kSchalterBack); // outside the pill

    // With isLeft false the knob moves right and the left half shows the on colour.
    QImage on = Draw(sw, false);
    EXPECT_EQ(uitest::Pixel(on, 116, 50), s.switchLineColor32);
    EXPECT_EQ(uitest::Pixel(on, 84, 50), s.switchOnColor32);

    // Disabled: background fill and a hollow knob.
    sw.SetEnabled(false);
    QImage disabled = Draw(sw, false);
    // Both halves show the disabled colour, whichever way the switch points.
    EXPECT_EQ(uitest::Pixel(disabled, 116, 50), s.switchDisabledColor32);
    EXPECT_EQ(uitest::Pixel(disabled, 84, 50), s.switchDisabledColor32);
}
