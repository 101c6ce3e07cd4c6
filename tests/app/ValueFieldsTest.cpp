/*
 * Tests the paint plans of the value fields, the refresh that feeds the web mirror, and the layout
 * arithmetic. TValueFields holds four field types: the first two go to the top area and the last
 * two to the middle. Each PlanTopPaint or PlanMiddlePaint call compares against the previous call,
 * so tests call them in order and read change, flash and bar flags from the sequence.
 */
#include "app/display/ValueFieldLayout.h"
#include "app/display/ValueFields.h"
#include "remote/WebMirror.h"
#include "DisplayFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(ValueFields, TopAreaPaintsOnlyChangedFieldsAndFlashes)
{
    DisplayContext c = MeasuringContext();
    c.displayLayout = kLayoutLight;
    SetColorScheme(kLayoutLight);
    TValueFields f;
    f.fields = {2, 1, 3, 4};
    c.leq = 99.0;
    c.blinkMode = 0x03; // field 0 warns and flashes; field 1 stays green
    // The first plan paints both fields because nothing has been shown yet. Field 0's state
    // selects brush 4.
    std::array<FieldPaint, 2> p = f.PlanTopPaint(c);
    EXPECT_TRUE(p[0].paint);
    EXPECT_TRUE(p[1].paint);
    EXPECT_EQ(p[0].info.brushId, 4);
    // Counter 1, 2 show the colour; 3, 4, 5 neutral; 0 the colour again.
    std::vector<int> shown{p[0].shownState};
    std::vector<bool> painted1;
    // Each later call steps the flash counter, giving the six states checked below. Field 1's
    // value never changes, so it is never painted again.
    for (int k = 0; k < 6; ++k) {
        p = f.PlanTopPaint(c);
        shown.push_back(p[0].shownState);
        painted1.push_back(p[1].paint);
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 2, 0, 0, 0, 2, 2}));
    EXPECT_EQ(painted1, std::vector<bool>(6, false));
    EXPECT_EQ(p[0].frameFill, GetStateColor32(2));

    // Forcing the repaint makes the next plan paint the unchanged field 1, title included.
    f.ForceTopRepaint();
    p = f.PlanTopPaint(c);
    EXPECT_TRUE(p[1].paint);
    EXPECT_TRUE(p[1].drawTitle);
}

TEST(ValueFields, EmptyFieldsAndProgressBar)
{
    DisplayContext c = MeasuringContext();
    c.displayLayout = kLayoutDark;
    SetColorScheme(kLayoutDark);
    TValueFields f;
    f.fields = {0, 3, 2, 8};
    c.leqDauer = -900;
    c.leqProgress = 0.42;
    std::array<FieldPaint, 2> top = f.PlanTopPaint(c);
    EXPECT_FALSE(top[0].drawValue); // type 0: an empty neutral frame
    EXPECT_EQ(top[0].frameFill, ColorScheme().panelColor32);
    EXPECT_TRUE(top[1].drawBar);
    EXPECT_EQ(top[1].textColour, GetStateColor(top[1].shownState));
    // The bar is drawn only when the progress changes between plans. Here the second plan sees the
    // same 0.42.
    top = f.PlanTopPaint(c); // nothing changed: no bar either
    EXPECT_FALSE(top[1].drawBar);
    f.NoteLeqProgress(0.43);
    top = f.PlanTopPaint(c);
    EXPECT_TRUE(top[1].drawBar);
    f.ClearLeqBarFlag();
    // The progress is tracked in whole per cent: 0.43 and 0.435 both give 43, so the flag stays
    // clear.
    f.NoteLeqProgress(0.435); // the same whole per cent
    EXPECT_FALSE(f.isUpdateLeqBar());

    const std::array<FieldPaint, 2> mid = f.PlanMiddlePaint(c);
    EXPECT_TRUE(mid[0].drawBar);
    EXPECT_FALSE(mid[1].drawBar);
    c.isLeqFull = true;
    // A full Leq interval or a switched-off progress display each hide the bar.
    EXPECT_FALSE(f.ShowsProgressBar(2, c));
    c.isLeqFull = false;
    c.showProgress = false;
    EXPECT_FALSE(f.ShowsProgressBar(2, c));

    f.showNoVals = true;
    c.showProgress = true;
    // With showNoVals the value is left out but the title is still drawn, and the mirror gets
    // empty text with showsValue false.
    EXPECT_FALSE(f.PlanMiddlePaint(c)[0].drawValue);
    EXPECT_TRUE(f.PlanMiddlePaint(c)[0].drawTitle);
    const std::array<MirrorField, 4> mirror = f.MirrorFields(c);
    EXPECT_EQ(mirror[0].mainText, "");
    EXPECT_FALSE(mirror[2].showsValue);
}

// A wizard blanks the fields while it runs; when it closes, every field is painted
// again with its value and title although neither changed meanwhile.
TEST(ValueFields, FieldsBlankedByAWizardComeBackWhenItCloses)
{
    DisplayContext c = MeasuringContext();
    c.displayLayout = kLayoutDark;
    SetColorScheme(kLayoutDark);
    TValueFields f;
    f.fields = {2, 1, 3, 4};
    c.leq = 95.0;
    f.PlanTopPaint(c);
    f.PlanMiddlePaint(c);

    f.showNoVals = true;
    f.ForceTopRepaint(); // the wizard's start repaints the fields empty
    f.ForceMiddleRepaint();
    for (const FieldPaint& p : f.PlanTopPaint(c))
        EXPECT_FALSE(p.drawValue) << p.field;
    for (const FieldPaint& p : f.PlanMiddlePaint(c))
        EXPECT_FALSE(p.drawValue) << p.field;

    // Clearing showNoVals is enough, because the next plan sees the blank frames as changed.
    f.showNoVals = false; // no repaint asked: the next refresh paints them
    for (const FieldPaint& p : f.PlanTopPaint(c)) {
        EXPECT_TRUE(p.paint) << p.field;
        EXPECT_TRUE(p.drawValue) << p.field;
        EXPECT_TRUE(p.drawTitle) << p.field;
    }
    for (const FieldPaint& p : f.PlanMiddlePaint(c)) {
        EXPECT_TRUE(p.paint) << p.field;
        EXPECT_TRUE(p.drawValue) << p.field;
        EXPECT_TRUE(p.drawTitle) << p.field;
    }
    // And then only what changes.
    for (const FieldPaint& p : f.PlanMiddlePaint(c))
        EXPECT_FALSE(p.paint) << p.field;
}

// Each fetch adds 0.01 to the Leq progress, a whole per cent, so the bar flag is set. The flag is
// recorded at paint time to show that RefreshValueDisplays clears it only after painting.
class FakeHost : public IValueDisplayHost {
public:
    DisplayContext ctx = MeasuringContext();
    TValueFields* fields = nullptr;
    int fetches = 0;
    int repaints = 0;
    bool barFlagDuringRepaint = false;
    void FetchDisplayValues() override
    {
        ++fetches;
        ctx.leqProgress += 0.01;
    }
    DisplayContext CurrentDisplayContext() override { return ctx; }
    void PaintChangedValueDisplays() override
    {
        ++repaints;
        barFlagDuringRepaint = fields->isUpdateLeqBar();
    }
};

TEST(ValueFields, RefreshUpdatesTheMirrorWithoutAPaint)
{
    TValueFields f;
    TWebMirror m;
    FakeHost host;
    host.fields = &f;
    host.ctx.leqProgress = 0.5;
    // With true the host fetches first, then the fields are painted and the mirror is filled from
    // the measuring context.
    RefreshValueDisplays(true, host, f, m);
    EXPECT_EQ(host.fetches, 1);
    EXPECT_EQ(host.repaints, 1);
    EXPECT_TRUE(host.barFlagDuringRepaint);
    EXPECT_FALSE(f.isUpdateLeqBar());
    WebMirrorSnapshot s = m.Snapshot();
    EXPECT_EQ(s.aFeldWert[0], "90.0; dB");
    EXPECT_EQ(s.aFeldWert[1], "91.0; dB");
    EXPECT_EQ(s.aStatusWert[0], 1u);

    // Without a fetch the progress stays the same, so the bar flag is not set at paint time.
    RefreshValueDisplays(false, host, f, m); // no fetch: nothing moved
    EXPECT_EQ(host.fetches, 1);
    EXPECT_FALSE(host.barFlagDuringRepaint);
    EXPECT_EQ(m.Snapshot().aStatusWert[0], 1u);

    // A running spot search changes the field labels the mirror receives.
    host.ctx.spotSearch = true; // the search shows its own types
    RefreshValueDisplays(false, host, f, m);
    s = m.Snapshot();
    EXPECT_EQ(s.aFeldLabel[2], QString::fromUtf8("Δ RMS A (SLOW)"));

    // The selected type, 201, is the low part of the result and lands in field slot 0. A negative
    // result is refused.
    EXPECT_TRUE(SelectDisplayResult((1 << 16) | 201, f));
    EXPECT_EQ(f.fields[0], 201);
    EXPECT_FALSE(SelectDisplayResult(-1, f));
}

TEST(ValueFieldLayout, AreasFontsAndBaselines)
{
    // Two stacked areas inset by 16 on each side: the width is 1000 - 2*16 = 968, and the second
    // area starts at 16 + 180 + 16 = 212.
    const auto [a0, a1] = LayoutTopFields(QRect(0, 0, 1000, 400), 16);
    EXPECT_EQ(a0, QRect(16, 16, 968, 180));
    EXPECT_EQ(a1, QRect(16, 212, 968, 180));
    // The middle areas sit side by side with a gap of 16: (1000 - 3*16) / 2 = 476, the second
    // starts at 16 + 476 + 16 = 508, and the height is 144 - 2*8 = 128.
    const auto [a2, a3] = LayoutMiddleFields(QRect(0, 0, 1000, 144), 16, 8);
    EXPECT_EQ(a2, QRect(16, 8, 476, 128));
    EXPECT_EQ(a3, QRect(508, 8, 476, 128));

    EXPECT_EQ(ValueSampleText(0, ','), "199");
    EXPECT_EQ(ValueSampleText(2, ','), "199,99");
    EXPECT_EQ(FitTopValueFont(QSize(968, 180), QSize(100, 60)), 120); // height bound: 144 / 60
    EXPECT_EQ(FitTopValueFont(QSize(20, 5), QSize(100, 60)), 5);
    // An empty sample size still gives 5, the same as the area that is too small.
    EXPECT_EQ(FitTopValueFont(QSize(20, 5), QSize(0, 0)), 5);
    EXPECT_EQ(FitMiddleValueFont(QSize(200, 128), QSize(100, 60)), 85); // width bound: 190 / 100
    EXPECT_EQ(FitTopTitleFont(QSize(1000, 400), QSize(300, 60)), 23);
    EXPECT_EQ(FitMiddleTitleFont(QSize(10, 10), QSize(300, 60)), 3);
    EXPECT_EQ(FieldBaseline(QRect(0, 100, 50, 200), 40, false), 196);
    // The flag moves the baseline 24 lower in the same box: 220 instead of 196.
    EXPECT_EQ(FieldBaseline(QRect(0, 100, 50, 200), 40, true), 220);
    // With the flag set the box is inset 15 on each side, so x = 115 and the width is 200 - 30 =
    // 170. Without it the width is 190.
    EXPECT_EQ(TitleBox(QRect(100, 0, 200, 100), true, 1.0, 20), QRect(115, 77, 170, 23));
    EXPECT_EQ(TitleBox(QRect(100, 0, 200, 100), false, 1.0, 20).width(), 190);
    const PeakFonts pf = FitPeakFonts(QSize(200, 60), QSize(100, 60));
    EXPECT_EQ(pf.big, 45);
    EXPECT_EQ(pf.small, 14);
}

} // namespace
