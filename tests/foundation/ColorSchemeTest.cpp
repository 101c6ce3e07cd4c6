/*
 * Tests the global colour scheme and small drawing helpers. SetColorScheme picks the light or dark
 * layout and fills the TColorScheme that ColorScheme() returns by reference, and every test that
 * switches the layout holds a uitest::SchemeGuard while it does. Further cases check the state
 * colours, the 24-bit and 32-bit conversions and the mode caption, which posts a repaint. They
 * also cover bold values, DPI-scaled spacing, and the UiMetrics rounding and geometry helpers,
 * several of which round half to even.
 */
#include "foundation/DrawingState.h"
#include "foundation/TColorScheme.h"
#include "foundation/UiMetrics.h"
#include "support/CommandRecorder.h"
#include "UiTestTools.h"
#include "foundation/MainCommands.h"

#include <gtest/gtest.h>

namespace {

// A pointer to a quint32 member lets one loop read any colour through .*. The field light holds
// the value expected in the light layout, and dark the value for the dark one.
struct FieldCase {
    const char* name;
    quint32 TColorScheme::*field;
    quint32 light;
    quint32 dark;
};

// Every colour of both layouts, base and derived, as the painters read them.
const FieldCase kFields[] = {
    {"formColor", &TColorScheme::formColor, 0xE6E6E6, 0x000000},
    {"formColor32", &TColorScheme::formColor32, 0xFFE6E6E6, 0xFF000000},
    {"textColor", &TColorScheme::textColor, 0x000000, 0xE6E6E6},
    {"textColor32", &TColorScheme::textColor32, 0xFF000000, 0xFFE6E6E6},
    {"dimTextColor", &TColorScheme::dimTextColor, 0x808080, 0x464646},
    {"frameColor32", &TColorScheme::frameColor32, 0xFF330099, 0xFFFFFFFF},
    {"foreColor32", &TColorScheme::foreColor32, 0xFF000000, 0xFFFFFFFF},
    {"captionColor", &TColorScheme::captionColor, 0x000000, 0xE6E6E6},
    {"captionColor32", &TColorScheme::captionColor32, 0xFF000000, 0xFFE6E6E6},
    {"valueTextColor", &TColorScheme::valueTextColor, 0x000000, 0xFFFFFF},
    {"valueTextColor32", &TColorScheme::valueTextColor32, 0xFF000000, 0xFFFFFFFF},
    {"barColor32", &TColorScheme::barColor32, 0xFF00B1EB, 0xFF303030},
    {"barColor", &TColorScheme::barColor, 0x00B1EB, 0x303030},
    {"editColor", &TColorScheme::editColor, 0xE0E0E0, 0x101010},
    {"editTextColor", &TColorScheme::editTextColor, 0x000000, 0xE6E6E6},
    {"comboDimTextColor", &TColorScheme::comboDimTextColor, 0x808080, 0xB6B6B6},
    {"accentColor32", &TColorScheme::accentColor32, 0xFF00B1EB, 0xFF00B1EB},
    {"buttonTextColor32", &TColorScheme::buttonTextColor32, 0xFFFFFFFF, 0xFFFFFFFF},
    {"checkOnColor32", &TColorScheme::checkOnColor32, 0xFF00B1EB, 0xFF00B1EB},
    {"checkOffColor32", &TColorScheme::checkOffColor32, 0xFFE6E6E6, 0xFFBFBFBF},
    {"switchOffColor32", &TColorScheme::switchOffColor32, 0xFFBFBFBF, 0xFFBFBFBF},
    {"switchOnColor32", &TColorScheme::switchOnColor32, 0xFF00FF66, 0xFF00FF66},
    {"switchLineColor32", &TColorScheme::switchLineColor32, 0xFF000000, 0xFF7F7F7F},
    {"switchDisabledColor32", &TColorScheme::switchDisabledColor32, 0xFFE6E6E6, 0xFF000000},
    {"panelColor", &TColorScheme::panelColor, 0xD3D3D3, 0x1F1F1F},
    {"panelColor32", &TColorScheme::panelColor32, 0xFFD3D3D3, 0xFF1F1F1F},
    {"levelBarColor", &TColorScheme::levelBarColor, 0x6F6F6F, 0x5F5F5F},
    {"levelBarColor32", &TColorScheme::levelBarColor32, 0xFF6F6F6F, 0xFF5F5F5F},
    {"neutralStateColor32", &TColorScheme::neutralStateColor32, 0xFFD3D3D3, 0xFFC0C0D0},
    {"greenColor32", &TColorScheme::greenColor32, 0xFF00FF66, 0xFF00FF66},
    {"yellowColor32", &TColorScheme::yellowColor32, 0xFFF1E513, 0xFFF1E513},
    {"redColor32", &TColorScheme::redColor32, 0xFFE64C58, 0xFFE64C58},
};

} // namespace

TEST(ColorScheme, BothLayoutsHaveTheirColours)
{
    uitest::SchemeGuard guard;
    // Both layouts are checked in turn, and the corner radius and areaFrame are expected to be the
    // same in each.
    for (int layout : {kLayoutLight, kLayoutDark}) {
        SetColorScheme(layout);
        EXPECT_EQ(ColorScheme().layout, layout);
        for (const FieldCase& c : kFields) {
            SCOPED_TRACE(c.name);
            // The output is switched to hex so that a failing colour prints in the same form as
            // the table.
            EXPECT_EQ(ColorScheme().*c.field, layout == kLayoutLight ? c.light : c.dark)
                << std::hex << "layout " << layout;
        }
        EXPECT_EQ(ColorScheme().cornerRadius, 6.0);
        EXPECT_FALSE(ColorScheme().areaFrame);
    }
}

// A wizard's later steps are set back from the current ones, yet read as any text
// does (the dark layout's dim grey on black did not).
TEST(ColorScheme, LaterStepsAreSetBackYetReadable)
{
    uitest::SchemeGuard guard;
    for (int layout : {kLayoutLight, kLayoutDark}) {
        SetColorScheme(layout);
        const TColorScheme& s = ColorScheme();
        // The pending colour must reach kMinTextContrast against the form colour, yet have under
        // half the contrast of normal text. For example, if text has ratio 10, pending must lie
        // between kMinTextContrast and 5.
        EXPECT_GE(ContrastRatio(s.pendingTextColor, s.formColor), kMinTextContrast) << "layout " << layout;
        EXPECT_LT(ContrastRatio(s.pendingTextColor, s.formColor), ContrastRatio(s.textColor, s.formColor) / 2)
            << "layout " << layout;
    }
}

TEST(ColorScheme, ProgramStartsWithTheDarkLayout)
{
    // The stored display layout defaults to dark; the first paint before it is
    // applied must not be black on black.
    EXPECT_EQ(ColorScheme().layout, kLayoutDark);
    // This test holds no SchemeGuard and reads the scheme as it stands when it runs.
    EXPECT_NE(ColorScheme().textColor, ColorScheme().formColor);
}

TEST(ColorScheme, OtherLayoutValueOnlyRederives)
{
    uitest::SchemeGuard guard;
    SetColorScheme(kLayoutLight);
    // These two base fields are edited by hand, so a re-derivation can be seen to keep them rather
    // than reload the layout's table.
    ColorScheme().formColor = 0x123456;
    ColorScheme().accentColor32 = 0xFF010203;
    // 7 is neither layout, so the light layout is expected to stay. Only the derived fields are
    // recomputed from the edited bases: formColor32 and switchDisabledColor32 both become 0xFF
    // followed by formColor, and checkOnColor32 follows accentColor32.
    SetColorScheme(7);
    EXPECT_EQ(ColorScheme().layout, kLayoutLight);
    EXPECT_EQ(ColorScheme().formColor, 0x123456u);
    EXPECT_EQ(ColorScheme().formColor32, 0xFF123456u);
    EXPECT_EQ(ColorScheme().switchDisabledColor32, 0xFF123456u);
    EXPECT_EQ(ColorScheme().checkOnColor32, 0xFF010203u);
}

TEST(ColorScheme, StateColours)
{
    uitest::SchemeGuard guard;
    // States 7 and -1 lie outside 0 to 3 and are expected to get the same colour as state 0,
    // neutralStateColor32.
    struct Case {
        int state;
        TColor32 light32, dark32;
    } cases[] = {
        {0, 0xFFD3D3D3, 0xFFC0C0D0},
        {1, 0xFF00FF66, 0xFF00FF66},
        {2, 0xFFF1E513, 0xFFF1E513},
        {3, 0xFFE64C58, 0xFFE64C58},
        {7, 0xFFD3D3D3, 0xFFC0C0D0},
        {-1, 0xFFD3D3D3, 0xFFC0C0D0},
    };
    for (int layout : {kLayoutLight, kLayoutDark}) {
        SetColorScheme(layout);
        for (const Case& c : cases) {
            const TColor32 expected = layout == kLayoutLight ? c.light32 : c.dark32;
            EXPECT_EQ(GetStateColor32(c.state), expected) << "state " << c.state;
            // GetStateColor must be the same colour without its alpha byte.
            EXPECT_EQ(GetStateColor(c.state), ToWinColor(expected)) << "state " << c.state;
        }
    }
}

TEST(ColorScheme, ColourConversions)
{
    // The alpha goes into the top byte over the low 24 bits of the colour, so 0x28 and 0x00B1EB
    // give 0x2800B1EB. ToColor32 adds an opaque 0xFF, and ToWinColor drops the top byte.
    EXPECT_EQ(ColorToArgb(0x28, 0x00B1EB), 0x2800B1EBu);
    EXPECT_EQ(ColorToArgb(0xFF, 0xFF123456), 0xFF123456u); // alpha of the input ignored
    EXPECT_EQ(ToColor32(0xE64C58), 0xFFE64C58u);
    EXPECT_EQ(ToWinColor(0x80E64C58), 0xE64C58u);
}

TEST(DrawingState, ModeCaptionPostsRepaintOnlyOnChange)
{
    CommandRecorder recorder;
    // MainWindowReady is set only for this test and cleared at the end. The caption is reset to
    // empty and the recorder cleared, so that only the three calls below are counted.
    MainWindowReady = true;
    SetModeCaption(QString());
    recorder.clear();

    EXPECT_TRUE(SetModeCaption("Measuring"));
    EXPECT_FALSE(SetModeCaption("Measuring"));
    EXPECT_TRUE(SetModeCaption("MEASURING")); // exact comparison
    EXPECT_EQ(ModeCaption(), "MEASURING");
    const auto messages = recorder.messages();
    // Two of the three calls change the caption, so exactly two RepaintInfoPanel commands are
    // expected, and the repeated "Measuring" adds none.
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& m : messages)
        EXPECT_EQ(m, (CommandRecorder::Message{kMsgCommand, MainCmd::RepaintInfoPanel, 0, false}));
    MainWindowReady = false;
}

TEST(DrawingState, BoldValuesAndSpacing)
{
    SetBoldValues(true);
    EXPECT_TRUE(GetBoldValues());
    SetBoldValues(false);
    EXPECT_FALSE(GetBoldValues());

    // Spacing is 16 scaled by the factor: 16 × 1.5 = 24 and 16 × 1.25 = 20.
    SetGlobalDpiFactor(1.5);
    EXPECT_EQ(ProgramSpacing(), 24);
    SetGlobalDpiFactor(1.25);
    EXPECT_EQ(ProgramSpacing(), 20);
    SetGlobalDpiFactor(0); // ignored
    EXPECT_EQ(GlobalDpiFactor(), 1.25);
    // Sets the factor back to 1.0 for the tests that follow.
    SetGlobalDpiFactor(1.0);
}

TEST(UiMetrics, ScaledSizesRoundHalfToEven)
{
    EXPECT_EQ(ScaledPx(16, 1.5), 24);
    EXPECT_EQ(ScaledPx(33, 1.5), 50);   // 49.5 -> 50
    EXPECT_EQ(ScaledPx(110, 1.25), 138); // 137.5 -> 138
    EXPECT_EQ(ScaledPx(1, 2.5), 2);     // 2.5 -> 2
    // The unrounded font sizes equal points × 1.375 × scale, for example 9 × 1.375 × 1.5 = 18.5625
    // and 12 × 1.375 = 16.5.
    EXPECT_EQ(FontPixelSize(9, 1.0), 12);  // 12.375
    EXPECT_EQ(FontPixelSize(9, 1.5), 19);  // 18.5625
    EXPECT_EQ(FontPixelSize(12, 1.0), 16); // 16.5 -> 16
}

TEST(UiMetrics, CenterIconRect)
{
    // The icon side is 22 scaled, 22 × 1.5 = 33. Its offsets are (100 − 33) / 2 = 33.5 and (40 −
    // 33) / 2 = 3.5, both rounded half to even.
    const QRect r = CenterIconRect(QRect(10, 20, 100, 40), 1.5);
    EXPECT_EQ(r.size(), QSize(33, 33));
    EXPECT_EQ(r.topLeft(), QPoint(44, 24)); // 33.5 -> 34 (+10), 3.5 -> 4 (+20)
    EXPECT_EQ(CenterIconRect(QRect(0, 0, 22, 22), 1.0), QRect(0, 0, 22, 22));
}

TEST(UiMetrics, AreaFrameRadius)
{
    // A value up to 1 is a fraction of half the shorter side: 0.5 × 40 / 2 = 10. A larger value is
    // in pixels and is capped at half the shorter side, so 30 on a width of 40 gives 20, while 6
    // stays 6.
    EXPECT_DOUBLE_EQ(AreaFrameRadius(QRect(0, 0, 200, 40), 0.5), 10.0);
    EXPECT_DOUBLE_EQ(AreaFrameRadius(QRect(0, 0, 40, 100), 30), 20.0);
    EXPECT_DOUBLE_EQ(AreaFrameRadius(QRect(0, 0, 200, 100), 6), 6.0);
    EXPECT_DOUBLE_EQ(AreaFrameRadius(QRect(0, 0, 200, 100), 1), 50.0); // 1 is a fraction
}

TEST(UiMetrics, LevelBarGeometry)
{
    const QRect area(100, 10, 300, 200);
    // The bar is the rightmost 15 pixels, so 100 + 300 − 15 = 385. The fill top is the bottom
    // minus level × height: 210 − 0.25 × 200 = 160. DeflateRectF by 2 shrinks each side by 1.
    EXPECT_EQ(LevelBarRect(area), QRect(385, 10, 15, 200));
    EXPECT_EQ(LevelBarFillTop(area, 0.0), 210);
    EXPECT_EQ(LevelBarFillTop(area, 1.0), 10);
    EXPECT_EQ(LevelBarFillTop(area, 0.25), 160);
    EXPECT_EQ(DeflateRectF(QRectF(0, 0, 10, 10), 2), QRectF(1, 1, 8, 8));
}
