/*
 * Tests the check box model TSelBox and its painter. The model has four states built from selected
 * and enabled: 1 on/enabled, 2 off/enabled, 3 on/disabled, 4 off/disabled. Each setter returns
 * true only when it changes something. A disabled box refuses clicks and selection, and an
 * invisible box refuses SetEnable. The box takes its scale from the global DPI factor when it is
 * built, and SelBoxWidth later overwrites that scale.
 */
#include "foundation/DrawingState.h"
#include "foundation/TColorScheme.h"
#include "foundation/TSelBox.h"
#include "foundation/TextTable.h"
#include "foundation/ui/SelBoxPainter.h"
#include "UiTestTools.h"

#include <gtest/gtest.h>

TEST(TSelBox, StartsOffEnabledVisible)
{
    SetGlobalDpiFactor(1.5);
    TSelBox box;
    // The factor is restored at once, yet the box keeps 1.5, showing it was read only at
    // construction.
    SetGlobalDpiFactor(1.0);
    EXPECT_EQ(box.GetState(), TSelBox::kOffEnabled);
    EXPECT_TRUE(box.GetVisible());
    EXPECT_EQ(box.GetScale(), 1.5);
    EXPECT_TRUE(box.GetLabel().isEmpty());
}

TEST(TSelBox, StatusFromBothFlags)
{
    struct Case {
        bool on, enabled;
        int state;
    } cases[] = {{true, true, 1}, {false, true, 2}, {true, false, 3}, {false, false, 4}};
    for (const Case& c : cases) {
        TSelBox box;
        // Setting the opposite flags first makes the next SetStatus a real change, so it must
        // return true.
        box.SetStatus(!c.on, !c.enabled);
        EXPECT_TRUE(box.SetStatus(c.on, c.enabled));
        EXPECT_FALSE(box.SetStatus(c.on, c.enabled));
        EXPECT_EQ(box.GetState(), c.state);
        EXPECT_EQ(box.GetIsSelected(), c.on);
        EXPECT_EQ(box.GetIsEnabled(), c.enabled);
    }
}

TEST(TSelBox, DisabledBoxKeepsItsState)
{
    for (bool on : {true, false}) {
        TSelBox box;
        box.SetStatus(on, true);
        EXPECT_TRUE(box.SetEnable(false));
        const int frozen = box.GetState();
        EXPECT_FALSE(box.DoClick());
        // Selection is refused in both directions while disabled, and the state stays frozen.
        EXPECT_FALSE(box.SetSelected(!on));
        EXPECT_FALSE(box.SetSelected(on));
        EXPECT_EQ(box.GetState(), frozen);
        EXPECT_EQ(box.GetIsSelected(), on);

        EXPECT_FALSE(box.SetEnable(false));
        EXPECT_TRUE(box.SetEnable(true));
        EXPECT_EQ(box.GetIsSelected(), on);
        EXPECT_TRUE(box.GetIsEnabled());
    }
}

TEST(TSelBox, EnabledBoxTogglesAndSelects)
{
    TSelBox box;
    EXPECT_TRUE(box.DoClick());
    EXPECT_EQ(box.GetState(), TSelBox::kOnEnabled);
    EXPECT_TRUE(box.DoClick());
    EXPECT_EQ(box.GetState(), TSelBox::kOffEnabled);
    EXPECT_FALSE(box.SetSelected(false));
    EXPECT_TRUE(box.SetSelected(true));
    EXPECT_TRUE(box.GetIsSelected());
}

TEST(TSelBox, InvisibleBoxIgnoresSetEnable)
{
    TSelBox box;
    box.SetVisible(false);
    // Hidden, the box reports no change and stays enabled.
    EXPECT_FALSE(box.SetEnable(false));
    EXPECT_TRUE(box.GetIsEnabled());
}

TEST(TSelBox, LabelChangeIgnoresLetterCaseButStores)
{
    TSelBox box;
    EXPECT_TRUE(box.SetLabel(QStringLiteral("AUTO")));
    // The comparison ignores case, so no change is reported, yet the new spelling is stored.
    EXPECT_FALSE(box.SetLabel(QStringLiteral("Auto")));
    EXPECT_EQ(box.GetLabel(), "Auto");
    box.SetLabel(996);
    EXPECT_EQ(box.GetLabel(), GetTextById(996));
}

namespace {

// Colour at the middle of the round box: left edge s, diameter 14 s, centred vertically.
TColor32 BoxFill(TSelBox& box, double scale)
{
    QImage image = uitest::Buffer(200, 30);
    PaintSelBox(box, image, scale, QStringLiteral("Label"));
    // For scale 1.0 this samples x 8; for 1.5 it samples int(10.5) = 10. y 15 is the middle of the
    // 30-pixel buffer.
    return uitest::Pixel(image, int(scale + 7 * scale), 15);
}

} // namespace

TEST(TSelBox, PaintShowsOnOffFillAndHiddenBackground)
{
    uitest::SchemeGuard guard;
    for (int layout : {kLayoutLight, kLayoutDark}) {
        SetColorScheme(layout);
        const TColorScheme& s = ColorScheme();
        for (double scale : {1.0, 1.5}) {
            TSelBox box;
            for (int state : {1, 2, 3, 4}) {
                box.SetStatus(state == 1 || state == 3, state <= 2);
                // The fill follows only the selection, so disabled states 3 and 4 share the
                // enabled colours.
                const TColor32 expected = (state == 1 || state == 3) ? s.checkOnColor32 : s.checkOffColor32;
                EXPECT_EQ(BoxFill(box, scale), expected) << "state " << state << " scale " << scale;
            }
            box.SetVisible(false);
            QImage image = uitest::Buffer(200, 30);
            PaintSelBox(box, image, scale, QStringLiteral("Label"));
            // A sparse grid with steps of 7 by 3 checks that a hidden box leaves only the form
            // colour. ASSERT stops at the first wrong pixel.
            for (int x = 0; x < 200; x += 7)
                for (int y = 0; y < 30; y += 3)
                    ASSERT_EQ(uitest::Pixel(image, x, y), s.formColor32);
        }
    }
}

TEST(TSelBox, WidthIsLabelPlusTheBox)
{
    TSelBox box;
    box.SetLabel(QStringLiteral("Show password"));
    const int w1 = SelBoxWidth(box, {}, 1.0);
    const int w15 = SelBoxWidth(box, {}, 1.5);
    // SelBoxWidth stores its scale in the box, so the last call's 1.5 remains.
    EXPECT_EQ(box.GetScale(), 1.5);
    EXPECT_GT(w1, 23);
    EXPECT_GT(w15, w1);
    EXPECT_LT(SelBoxWidth(box, QStringLiteral("x"), 1.0), w1); // a given label replaces the stored one
}
