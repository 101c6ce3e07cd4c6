#include "foundation/DrawingState.h"
#include "foundation/TColorScheme.h"
#include "foundation/ui/AreaPainters.h"
#include "foundation/ui/TextFit.h"
#include "UiTestTools.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr TColor32 kBack = 0xFF102030;

class AreaPainters : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = DisplayAreaState();
        DisplayAreas& a = DisplayAreaState();
        a.rect[0] = QRect(10, 10, 200, 80);
        a.baseline[0] = 80;
        a.rect[1] = QRect(10, 100, 19, 80); // too narrow for text
        a.baseline[1] = 170;
        a.rect[2] = QRect(220, 10, 60, 80);
        a.baseline[2] = 80;
        a.rect[3] = QRect(220, 100, 10, 80); // too narrow for a frame
        a.captionFontHeight = 14;
    }
    void TearDown() override
    {
        DisplayAreaState() = saved_;
        SetColorScheme(kLayoutDark);
        SetBoldValues(false);
    }

    // Bounding box of the pixels that differ from the background.
    static QRect Painted(const QImage& image)
    {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (uitest::Pixel(image, x, y) != kBack)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    DisplayAreas saved_;
};

} // namespace

TEST_F(AreaPainters, FrameIsFilledWithTheLevelStateColour)
{
    for (int layout : {kLayoutLight, kLayoutDark}) {
        SetColorScheme(layout);
        for (int state : {0, 1, 2, 3}) {
            QImage image = uitest::Buffer(300, 200, kBack);
            DrawAreaFrame(image, 0, GetStateColor32(state), 0.5, true, true);
            EXPECT_EQ(uitest::Pixel(image, 110, 50), GetStateColor32(state)) << layout << "/" << state;
            // The rounded corner (radius 20 for a 40-pixel half height) leaves the
            // corner pixel alone; the edge in the middle carries the frame colour.
            EXPECT_EQ(uitest::Pixel(image, 10, 10), kBack);
            EXPECT_TRUE(uitest::Near(uitest::Pixel(image, 110, 10), ColorScheme().frameColor32, 90))
                << std::hex << uitest::Pixel(image, 110, 10);
        }
    }
}

TEST_F(AreaPainters, FrameFillOnlyOutlineOnlyAndNarrowArea)
{
    QImage image = uitest::Buffer(300, 200, kBack);
    DrawAreaFrame(image, 0, 0xFFE64C58, 6, false, false);
    EXPECT_TRUE(Painted(image).isEmpty());

    DrawAreaFrame(image, 3, 0xFFE64C58, 6, true, true);
    EXPECT_TRUE(Painted(image).isEmpty()); // 10 pixels wide: nothing

    DrawAreaFrame(image, 0, 0xFFE64C58, 6, false, true);
    EXPECT_EQ(uitest::Pixel(image, 110, 50), kBack); // outline only: inside untouched
    EXPECT_EQ(Painted(image), QRect(10, 10, 200, 80));
}

TEST_F(AreaPainters, TextIsCentredOnTheBaselineAndShrunkWhenTooWide)
{
    QImage image = uitest::Buffer(300, 200, kBack);
    DrawAreaText(image, 1, "88.8", 30, 0xFFFFFF);
    EXPECT_TRUE(Painted(image).isEmpty()); // 19 pixels wide

    DrawAreaText(image, 0, "88.8", 30, 0x00FF66);
    const QRect painted = Painted(image);
    ASSERT_FALSE(painted.isEmpty());
    EXPECT_LE(painted.bottom(), 80);
    EXPECT_NEAR(painted.center().x(), 110, 3);

    QImage wide = uitest::Buffer(300, 200, kBack);
    const QString text = "888.8 dB(A) 888.8 dB(A)";
    DrawAreaText(wide, 2, text, 30, 0xFFFFFF);
    const QRect shrunk = Painted(wide);
    ASSERT_FALSE(shrunk.isEmpty());
    EXPECT_GE(shrunk.left(), 220);
    EXPECT_LE(shrunk.right(), 280);
}

TEST_F(AreaPainters, TextColourFollowsTheLayout)
{
    // The state colour shows in the dark layout; the light layout writes values in
    // the value text colour.
    for (int layout : {kLayoutLight, kLayoutDark}) {
        SetColorScheme(layout);
        QImage image = uitest::Buffer(300, 200, kBack);
        DrawAreaValue(image, 0, QStringLiteral("\u2588\u2588\u2588"), 40, 0xE64C58);
        const TColor32 expected = layout == kLayoutDark ? 0xFFE64C58 : ToColor32(ColorScheme().valueTextColor);
        bool found = false;
        for (int x = 10; x < 210 && !found; ++x)
            for (int y = 10; y < 90 && !found; ++y)
                found = uitest::Pixel(image, x, y) == expected;
        EXPECT_TRUE(found) << "layout " << layout;
        // The value's text ends at 47 % of the width.
        EXPECT_LE(Painted(image).right(), 10 + 94 + 1);
    }
}

TEST_F(AreaPainters, FlatLevelBarFillsFromTheBottom)
{
    QImage image = uitest::Buffer(300, 200, kBack);
    DrawLevelBar(0, image, 0, 0.5);
    const TColor32 frame = ColorScheme().frameColor32;
    // Bar: x 200..209, area y 10..89; fill from y 50 down.
    EXPECT_EQ(uitest::Pixel(image, 205, 60), frame);
    EXPECT_EQ(uitest::Pixel(image, 205, 89), frame);
    EXPECT_EQ(uitest::Pixel(image, 205, 40), kBack);
    EXPECT_EQ(uitest::Pixel(image, 205, 30), frame); // grid line at 25 %
    EXPECT_EQ(uitest::Pixel(image, 199, 60), kBack); // nothing left of the bar
}

TEST_F(AreaPainters, RoundedLevelBarFillsInTheBarColour)
{
    QImage image = uitest::Buffer(300, 200, kBack);
    DrawLevelBar(0, image, 5, 0.75);
    const TColor32 bar = ColorScheme().levelBarColor32;
    EXPECT_EQ(uitest::Pixel(image, 205, 40), bar);
    EXPECT_EQ(uitest::Pixel(image, 205, 25), kBack); // above the fill (fill top 30)
    EXPECT_FALSE(uitest::Near(uitest::Pixel(image, 209, 89), bar, 40)); // rounded bottom-right corner
}

TEST_F(AreaPainters, InfoSymbolSitsInTheTopRightCorner)
{
    QImage image = uitest::Buffer(200, 100, kBack);
    const QRectF square = DrawInfoSymbol(image, 1, 1.0);
    EXPECT_EQ(square, QRectF(200 - 2 - 20, 2, 20, 20));
    EXPECT_EQ(uitest::Pixel(image, 182, 16), ColorScheme().yellowColor32); // filled, beside the "i"
    QImage none = uitest::Buffer(200, 100, kBack);
    DrawInfoSymbol(none, 5, 1.0);
    EXPECT_TRUE(Painted(none).isEmpty());
}

TEST_F(AreaPainters, MinTextHintClearsAndDrawsTheSymbol)
{
    uitest::SchemeGuard guard;
    SetColorScheme(kLayoutLight);
    QImage image = uitest::Buffer(300, 40, kBack);
    DrawMinTextHint(image, 1.0);
    EXPECT_EQ(uitest::Pixel(image, 299, 0), ColorScheme().formColor32);
    // Circle of radius 15 around (17, 20), filled yellow left of its "i".
    EXPECT_EQ(uitest::Pixel(image, 8, 20), ColorScheme().yellowColor32);
    EXPECT_EQ(uitest::Pixel(image, 34, 2), ColorScheme().formColor32);
}

// A caption with a word wider than its half of the area (the peak display's
// "(Measurement)") is written smaller until it fits whole, centred in the area.
TEST_F(AreaPainters, CaptionFitsItsHalfOfTheAreaWhole)
{
    DisplayAreaState().rect[4] = QRect(0, 0, 190, 56);
    DisplayAreaState().captionFontHeight = 16;
    for (const QString& caption : {QStringLiteral("Max LCpeak (Measurement)"), QStringLiteral("LCpeak (Current)"),
             QStringLiteral("Max. LCpeak (Gesamtmessung)")}) {
        QImage image = uitest::Buffer(200, 60, kBack);
        QList<PaintedText> texts;
        SetPaintedTextSink([&](const PaintedText& t) { texts << t; });
        DrawAreaCaption(image, 4, caption);
        SetPaintedTextSink({});
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts[0].shown, caption);
        EXPECT_GE(texts[0].ink.left(), 95);
        EXPECT_LE(texts[0].ink.right(), 190) << caption.toStdString();
        EXPECT_GE(texts[0].ink.top(), 0);
        EXPECT_LE(texts[0].ink.bottom(), 56) << caption.toStdString();
        const QRect painted = Painted(image);
        EXPECT_LE(painted.right(), 190) << caption.toStdString();
    }
}
