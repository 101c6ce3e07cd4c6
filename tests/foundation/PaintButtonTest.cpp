/*
 * Unit tests for the button look helpers and for painting and mouse handling on a PaintBox. Two
 * sets of tag-transition functions are stepped through directly and then driven by simulated mouse
 * events. The look helpers map a tag to fill alpha, outline width and outline presence, and
 * compute sizes and shapes from caption width and scale. Paint tests render into an image and
 * compare sampled pixels with colors from the active scheme.
 */
#include "foundation/ButtonLook.h"
#include "foundation/DrawingState.h"
#include "foundation/TColorScheme.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "UiTestTools.h"

#include <gtest/gtest.h>

TEST(ButtonLook, HandlerSetA)
{
    // The tag is fed back into each call, so every check depends on the state left by the step
    // before it.
    int tag = kButtonNormal;
    tag = ButtonTagEnterA(tag);
    EXPECT_EQ(tag, kButtonHot);
    tag = ButtonTagMouseDownA(tag);
    EXPECT_EQ(tag, kButtonHotHeld);
    tag = ButtonTagMouseUpA(tag);
    EXPECT_EQ(tag, kButtonHot);
    tag = ButtonTagMouseDownA(tag);
    tag = ButtonTagLeaveA(tag); // leaving while held: normal
    EXPECT_EQ(tag, kButtonNormal);
    tag = ButtonTagMouseDownA(tag); // pressed without hover (0x100)
    EXPECT_EQ(tag, 0x100);
    EXPECT_EQ(ButtonTagMouseUpA(tag), kButtonNormal);
}

TEST(ButtonLook, HandlerSetB)
{
    // In set B, pressing from the hover-B state gives kButtonHot, and a release inside returns to
    // kButtonHotB.
    EXPECT_EQ(ButtonTagPressedB(kButtonHotB), kButtonHot);
    EXPECT_EQ(ButtonTagHotB(kButtonNormal), kButtonHotB);
    EXPECT_EQ(ButtonTagNormalB(kButtonHotB), kButtonNormal);
    EXPECT_EQ(ButtonTagMouseUpAtB(kButtonHot, true), kButtonHotB);
    EXPECT_EQ(ButtonTagMouseUpAtB(kButtonHot, false), kButtonNormal);
}

TEST(ButtonLook, FillAndOutlineByTag)
{
    struct Case {
        int tag;
        int alpha;
        double width;
        bool outline;
    } cases[] = {
        {0, 40, 1.5, false},
        {1, 200, 1.0, true},
        {0x101, 255, 3.0, true},
        {2, 255, 1.5, true},
        {0x100, 255, 1.5, true},
    };
    // The tag is streamed into each failure message, so a failing row can be told apart.
    for (const Case& c : cases) {
        EXPECT_EQ(ButtonFillAlpha(c.tag), c.alpha) << c.tag;
        EXPECT_EQ(ButtonOutlineWidth(c.tag), c.width) << c.tag;
        EXPECT_EQ(ButtonHasOutline(c.tag), c.outline) << c.tag;
    }
}

TEST(ButtonLook, Sizes)
{
    // The standard size scales 110x33 by the factor, so 1.5 gives 165 by 49.5, shown as 50.
    EXPECT_EQ(StandardButtonSize(1.0), QSize(110, 33));
    EXPECT_EQ(StandardButtonSize(1.5), QSize(165, 50));
    // The caption width rule keeps the unscaled minimum ...
    EXPECT_EQ(ButtonWidthFor(20, 2.0), 110);
    // The width is the caption width plus 32 scaled padding, with a floor of 110: 77 + 32 = 109 is
    // raised to 110, 79 + 32 = 111, and 100 + 48 = 148.
    EXPECT_EQ(ButtonWidthFor(77, 1.0), 110); // 109 is not above 109
    EXPECT_EQ(ButtonWidthFor(79, 1.0), 111);
    EXPECT_EQ(ButtonWidthFor(100, 1.5), 148);
    // ... while the rectangle rule scales it.
    EXPECT_EQ(CalcButtonRectFor(20, 0, 2.0, 32), QRect(0, 0, 220, 66));
    // With an available width of 300 + 32 = 332, the rectangle is not narrowed. At scale 2.0 the
    // 220x66 result is twice the 110x33 minimum.
    EXPECT_EQ(CalcButtonRectFor(300, 0, 1.0, 16), QRect(0, 0, 332, 33)); // available 0: never narrowed
    EXPECT_EQ(CalcButtonRectFor(300, 200, 1.0, 16), QRect(0, 0, 168, 33)); // 200 - 64 + 32
    // Narrowing to 100 - 64 + 32 = 68 falls below the 110 floor, so the floor wins.
    EXPECT_EQ(CalcButtonRectFor(300, 100, 1.0, 16), QRect(0, 0, 110, 33));
}

TEST(ButtonLook, ShapeInsideTheBox)
{
    const QRect box(0, 0, 110, 33);
    const ButtonShape full = ButtonShapeFor(box, 0x101, true, 16);
    // With the outline on, the shape is the box shrunk by the 3-pixel outline width, and the
    // caption keeps the whole box.
    EXPECT_EQ(full.shape, QRectF(3, 3, 104, 27));
    EXPECT_EQ(full.captionBox, box);
    const ButtonShape inner = ButtonShapeFor(box, 1, false, 16);
    // Without it, the caption is inset by 16 horizontally and 8 vertically (110 - 32 = 78, 33 - 16
    // = 17), and the shape matches it.
    EXPECT_EQ(inner.captionBox, QRect(16, 8, 78, 17));
    EXPECT_EQ(inner.shape, QRectF(16, 8, 78, 17));
}

TEST(PaintButton, FillAlphaShowsOverTheBackground)
{
    // The guard stays in scope across the loop that switches the global scheme.
    uitest::SchemeGuard guard;
    for (int layout : {kLayoutLight, kLayoutDark}) {
        SetColorScheme(layout);
        const TColorScheme& s = ColorScheme();
        for (bool alt : {false, true}) {
            // alt selects the panel background instead of the form background.
            const TColor32 back = alt ? s.panelColor32 : s.formColor32;
            for (int tag : {0, 1, 0x101}) {
                PaintBox box;
                InitButton(box, true, 1.0);
                box.setTag(tag);
                QImage image = uitest::Buffer(110, 33);
                PaintButton(box, image, QString(), true, alt);
                EXPECT_EQ(uitest::Pixel(image, 0, 0), back); // the corner stays background
                // The expected inner pixel is the accent color blended over that background at the
                // tag's fill alpha, compared with a tolerance.
                const TColor32 expected = uitest::Blend(s.accentColor32, ButtonFillAlpha(tag), back);
                EXPECT_TRUE(uitest::Near(uitest::Pixel(image, 30, 16), expected))
                    << std::hex << uitest::Pixel(image, 30, 16) << " vs " << expected << " tag " << tag;
            }
        }
    }
}

TEST(PaintButton, OutlineOnlyAboveNormal)
{
    // Uses whatever scheme is active, and compares with a tolerance of 40.
    const TColorScheme& s = ColorScheme();
    for (int tag : {0, 0x101}) {
        PaintBox box;
        InitButton(box, true, 1.0);
        box.setTag(tag);
        QImage image = uitest::Buffer(110, 33);
        PaintButton(box, image, QString(), true, false);
        // A 3-pixel outline covers the middle of the top edge at y 3 (shape shrunk by 3).
        const TColor32 top = uitest::Pixel(image, 55, 3);
        if (tag == 0)
            EXPECT_FALSE(uitest::Near(top, s.buttonTextColor32, 40));
        else
            EXPECT_TRUE(uitest::Near(top, s.buttonTextColor32, 40)) << std::hex << top;
    }
}

TEST(PaintButton, InitSizeAndFont)
{
    PaintBox box;
    box.setTag(5);
    InitButton(box, true, 1.5);
    EXPECT_EQ(box.size(), QSize(165, 50));
    EXPECT_EQ(box.tag(), 0);
    // A scale of 1.5 gives a 19-pixel font and 1.0 gives 12. The false call changes the font but
    // leaves the earlier 165x50 size.
    EXPECT_EQ(box.font().pixelSize(), 19);
    InitButton(box, false, 1.0);
    EXPECT_EQ(box.size(), QSize(165, 50));
    EXPECT_EQ(box.font().pixelSize(), 12);
    // A short caption at scale 2.0 hits the unscaled 110 floor, while the rectangle rule gives at
    // least the scaled 220.
    EXPECT_EQ(GetButtonWidth(box, "Ok", 2.0), 110);
    EXPECT_GE(CalcButtonRect(box, 0, "Ok", 2.0).width(), 220);
    SizeButton(box, 0, "Ok", 1.0);
    EXPECT_EQ(box.size(), QSize(110, 33));
}

TEST(PaintButton, MouseDrivesHandlerSetA)
{
    PaintBox box;
    box.resize(110, 33);
    WireButtonHandlersA(box);
    uitest::Enter(&box);
    EXPECT_EQ(box.tag(), kButtonHot);
    uitest::Press(&box, QPoint(5, 5));
    EXPECT_EQ(box.tag(), kButtonHotHeld);
    uitest::Release(&box, QPoint(5, 5));
    EXPECT_EQ(box.tag(), kButtonHot);
    uitest::Leave(&box);
    EXPECT_EQ(box.tag(), kButtonNormal);

    PaintBox noDown;
    noDown.resize(110, 33);
    // Wired with false, a press leaves the tag at kButtonHot instead of the held state.
    WireButtonHandlersA(noDown, false);
    uitest::Enter(&noDown);
    uitest::Press(&noDown, QPoint(5, 5));
    EXPECT_EQ(noDown.tag(), kButtonHot);
}

TEST(PaintButton, MouseDrivesHandlerSetB)
{
    PaintBox box;
    box.resize(110, 33);
    WireButtonHandlersB(box);
    int clicks = 0;
    // The counter shows that clicked is emitted only when the release lands inside the box.
    QObject::connect(&box, &PaintBox::clicked, [&] { ++clicks; });
    uitest::Enter(&box);
    EXPECT_EQ(box.tag(), kButtonHotB);
    uitest::Press(&box, QPoint(5, 5));
    EXPECT_EQ(box.tag(), kButtonHot);
    uitest::Release(&box, QPoint(5, 5));
    EXPECT_EQ(box.tag(), kButtonHotB);
    EXPECT_EQ(clicks, 1);
    uitest::Press(&box, QPoint(5, 5));
    uitest::Release(&box, QPoint(200, 5)); // released outside: normal, no click
    EXPECT_EQ(box.tag(), kButtonNormal);
    EXPECT_EQ(clicks, 1);
}
