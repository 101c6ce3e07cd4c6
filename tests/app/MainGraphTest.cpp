// The rules of the main window's graph without a window: timer, cursor, slider,
// popup rules, stored colours and the drawing-error latch.
#include "app/display/MainGraph.h"
#include "app/settings/Settings.h"
#include "foundation/CommandSink.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "support/CommandRecorder.h"
#include "foundation/MainCommands.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class MainGraphRules : public ::testing::Test {
protected:
    // Declared before the graph, which is built from it.
    Settings s;
    std::unique_ptr<MainGraph> g = std::make_unique<MainGraph>(s);
    CommandRecorder rec;

    // Posting refuses while the window is not ready, so the flag must be set for redraw requests
    // to reach the recorder.
    void SetUp() override { MainWindowReady = true; }
    void TearDown() override { MainWindowReady = false; }

    // Counts the recorded messages that carry the given command code.
    int Posted(int code) const
    {
        int n = 0;
        for (const auto& m : rec.messages())
            n += m.code == code ? 1 : 0;
        return n;
    }

    // A drawing as the screen renderer records it: 600 values shown from showStart
    // on a bitmap of 700 pixels with a left margin of 40.
    void Drawn(int status, int total, int showStart, int showEnd)
    {
        // Passes the status, the total number of values, the shown range, the bitmap width and the
        // left margin.
        g->graph().view().SetGraphStatus({status, total, showStart, showEnd, 700, 40});
    }
};

// Records the colour offered and returns the preset answer. No answer stands for a cancelled
// choice.
class FakeChooser : public IColorChooser {
public:
    std::optional<TWinColor> answer;
    TWinColor offered = 0;
    std::optional<TWinColor> Choose(TWinColor current, const QString&) override
    {
        offered = current;
        return answer;
    }
};

} // namespace

TEST_F(MainGraphRules, IdleTimerRedrawsEverySixthTickOnly)
{
    // Five idle ticks post nothing, the sixth posts a redraw, and the count then starts again, so
    // six more ticks post a second one.
    for (int i = 0; i < 5; ++i)
        g->Tick(false);
    EXPECT_EQ(Posted(MainCmd::RedrawGraph), 0);
    g->Tick(false);
    EXPECT_EQ(Posted(MainCmd::RedrawGraph), 1);
    for (int i = 0; i < 6; ++i)
        g->Tick(false);
    EXPECT_EQ(Posted(MainCmd::RedrawGraph), 2);

    // While measuring the engine asks for the redraws; the count still starts anew.
    rec.clear();
    for (int i = 0; i < 6; ++i)
        g->Tick(true);
    for (int i = 0; i < 5; ++i)
        g->Tick(false);
    EXPECT_EQ(Posted(MainCmd::RedrawGraph), 0);
    g->Tick(false);
    EXPECT_EQ(Posted(MainCmd::RedrawGraph), 1);
}

TEST_F(MainGraphRules, CursorKeysMoveByDrawingIntervals)
{
    TDaten shown;
    // One drawing interval is 5 seconds, so a plain arrow moves the cursor by 5 seconds and Shift
    // moves it by ten intervals, 50 seconds. The keypad modifier is ignored, while Control or Alt
    // in any combination, or a vertical key, leaves the cursor where it is.
    shown.limits().SetDrawInterval(5);
    const TDateTime t0 = EncodeDateTime(2026, 5, 1, 21, 0, 0);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        bool used;
        int seconds;
    };
    const Case cases[] = {
        {Qt::Key_Right, Qt::NoModifier, true, 5},
        {Qt::Key_Left, Qt::NoModifier, true, -5},
        {Qt::Key_Right, Qt::ShiftModifier, true, 50},
        {Qt::Key_Left, Qt::ShiftModifier, true, -50},
        {Qt::Key_Right, Qt::ShiftModifier | Qt::KeypadModifier, true, 50},
        {Qt::Key_Right, Qt::ControlModifier, false, 0},
        {Qt::Key_Right, Qt::AltModifier, false, 0},
        {Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, false, 0},
        {Qt::Key_Up, Qt::NoModifier, false, 0},
    };
    for (const Case& c : cases) {
        rec.clear();
        g->SetCursorTime(t0);
        EXPECT_EQ(g->StepCursor(c.key, c.mods, &shown), c.used) << c.key << " " << int(c.mods);
        // The expected movement is in seconds, and the difference is compared in milliseconds.
        EXPECT_EQ(TDateTimeToMs(g->CursorTime()) - TDateTimeToMs(t0), c.seconds * 1000LL);
        ASSERT_EQ(rec.messages().size(), c.used ? 1u : 0u);
        // Each used key posts exactly one cursor repaint, with the argument shown.
        if (c.used)
            EXPECT_EQ(rec.messages()[0], (CommandRecorder::Message{kMsgCommand, MainCmd::RepaintGraphForCursor, 4, false}));
    }
    // Without a cursor or a display copy the keys are not used.
    g->SetCursorTime(0.0);
    EXPECT_FALSE(g->StepCursor(Qt::Key_Right, Qt::NoModifier, &shown));
    g->SetCursorTime(t0);
    EXPECT_FALSE(g->StepCursor(Qt::Key_Right, Qt::NoModifier, nullptr));
}

TEST_F(MainGraphRules, PressLeftOfTheBitmapChangesNothing)
{
    const TDateTime before = 45000.5;
    g->SetCursorTime(before);
    // 15 lies left of 16, and 617 lies beyond 16 + 600. Neither press moves the cursor or posts
    // anything.
    EXPECT_FALSE(g->PressAt(15, 16, 600));
    EXPECT_FALSE(g->PressAt(16 + 601, 16, 600));
    EXPECT_EQ(g->CursorTime(), before);
    EXPECT_TRUE(rec.messages().empty());
    // Inside: before any drawing the graph has no time there, so no cursor.
    EXPECT_TRUE(g->PressAt(16, 16, 600));
    EXPECT_EQ(g->CursorTime(), 0.0);
    // With no time under the press, the cursor line has no x position.
    EXPECT_EQ(g->CursorLineX(16, 632), -1);
    EXPECT_EQ(rec.messages().back(), (CommandRecorder::Message{kMsgCommand, MainCmd::RepaintGraphForCursor, 3, false}));
}

TEST_F(MainGraphRules, ThumbShapeFollowsTheStatus)
{
    const std::pair<int, GraphThumbShape> cases[] = {
        {0, GraphThumbShape::Triangle}, {1, GraphThumbShape::Box}, {2, GraphThumbShape::Circle}};
    for (const auto& [status, shape] : cases) {
        // 660 of 1320 values are shown, ending at the last value, for each of the three statuses.
        Drawn(status, 1320, 660, 1320);
        const GraphSliderLayout l = g->LayoutSlider(732, 36, 16, 1.0, true);
        EXPECT_EQ(l.shape, shape) << status;
        EXPECT_EQ(l.button, QRect(16, 0, 36, 36));
        ASSERT_TRUE(l.track);
        // 660 of 1320 values fit: k = 0.5; the thumb sits at the last value shown.
        const double cx = 16 + 40 + 1320 * 0.5;
        // The shown range 660 to 1320 at k = 0.5 spans 330 to 660 pixels past the 16 + 40 start.
        // The part before the shown range therefore ends at 386, and the thumb centre sits at 716,
        // which is also the track's right end, 732 - 16.
        EXPECT_DOUBLE_EQ(l.thumb.center().x(), cx);
        // The thumb is 0.4 of the 36-pixel height, that is 14.4 pixels wide.
        EXPECT_DOUBLE_EQ(l.thumb.width(), 0.4 * 36);
        EXPECT_TRUE(l.before);
        EXPECT_DOUBLE_EQ(l.beforeTo.x(), 16 + 40 + 330.0);
        EXPECT_DOUBLE_EQ(l.shownFrom.x(), l.beforeTo.x());
        EXPECT_DOUBLE_EQ(l.shownTo.x(), cx);
        EXPECT_TRUE(l.after);
        EXPECT_DOUBLE_EQ(l.afterTo.x(), 732 - 16);
    }
    // The triangle points right, its tip on the thumb's right edge.
    Drawn(0, 100, 0, 100);
    const GraphSliderLayout l = g->LayoutSlider(732, 36, 16, 1.0, true);
    EXPECT_DOUBLE_EQ(l.triangle[1].x(), l.thumb.right());
    // The tip lies at half the height of 36.
    EXPECT_DOUBLE_EQ(l.triangle[1].y(), 18.0);
    EXPECT_LT(l.triangle[0].x(), l.triangle[1].x());
    EXPECT_FALSE(l.before);
    EXPECT_FALSE(l.after); // everything fits
    // Idle: the button only.
    EXPECT_FALSE(g->LayoutSlider(732, 36, 16, 1.0, false).track);
}

TEST_F(MainGraphRules, DraggingTheThumbFarLeftKeepsPositionZero)
{
    // 660 of 3000 values are shown, and the thumb square spans x from 650 to 664.
    Drawn(0, 3000, 2340, 3000);
    g->SetThumbRect(QRect(650, 11, 14, 14));
    // The press at 20 misses the thumb, so no drag starts and a move changes nothing.
    g->SliderPress(QPoint(20, 18)); // not on the thumb
    EXPECT_FALSE(g->Dragging());
    EXPECT_FALSE(g->SliderMove(300, 16, 36));

    g->SliderPress(QPoint(655, 18));
    ASSERT_TRUE(g->Dragging());
    // x' = 300 - 16 - 40 = 244 of d = 660: round(3000 * 244 / 660) - 660 = 449.
    EXPECT_TRUE(g->SliderMove(300, 16, 36));
    EXPECT_EQ(g->graph().cursor().GetAntPos(), 449);
    EXPECT_EQ(Posted(MainCmd::RedrawGraph), 1);
    EXPECT_FALSE(g->SliderMove(300, 16, 36)); // same position: no redraw
    // x' = 1 gives round(3000 * 1 / 660) - 660 = 5 - 660, which is held at position 0.
    EXPECT_TRUE(g->SliderMove(57, 16, 36));   // x' = 1
    EXPECT_EQ(g->graph().cursor().GetAntPos(), 0);
    for (int x : {56, 40, 16, 0, -30}) { // the labels, the button square, the margin
        EXPECT_FALSE(g->SliderMove(x, 16, 36)) << x;
        EXPECT_EQ(g->graph().cursor().GetAntPos(), 0) << x;
    }
    // After the release, moves are ignored again.
    g->SliderRelease();
    EXPECT_FALSE(g->SliderMove(300, 16, 36));
}

TEST_F(MainGraphRules, NavigationAsksForARedrawOnlyWhenTheViewChanges)
{
    // The first jump to the start moves the view and posts a redraw. The second jump changes
    // nothing and posts none.
    g->ToStart();
    EXPECT_EQ(g->graph().cursor().GetAntPos(), 0);
    g->ToStart();
    EXPECT_EQ(Posted(MainCmd::RedrawGraph), 1);
    g->ToEnd();
    EXPECT_EQ(g->graph().cursor().GetAntPos(), TLeqGrafik::kAntToEnd);
    EXPECT_EQ(Posted(MainCmd::RedrawGraph), 2);
    g->ToggleBlock();
    EXPECT_TRUE(g->graph().cursor().GetBlock());
    g->AutoScroll();
    EXPECT_FALSE(g->graph().cursor().GetBlock());
    EXPECT_EQ(g->graph().cursor().GetAntPos(), TLeqGrafik::kAntFollow);
    g->AutoScroll();
    EXPECT_EQ(Posted(MainCmd::RedrawGraph), 5);
}

TEST_F(MainGraphRules, RangeAndUpperLimitRefuseEachOther)
{
    TDaten defaults, running, shown;
    for (TDaten* d : {&defaults, &running, &shown}) {
        d->limits().SetGraGap(80);
        d->limits().SetGraRange(60);
    }
    // With an upper limit of 80 and a range of 60, the menu disables range 100 and enables upper
    // limit 80.
    GraphMenuState m = g->Menu(s, &defaults, &running, false, kLangEnglish);
    EXPECT_FALSE(m.range100Enabled);
    EXPECT_TRUE(m.upper80Enabled);
    EXPECT_EQ(m.range, 60);
    EXPECT_EQ(m.upperLimit, 80);
    // A refused range changes none of the three data sets and posts no redraw. An accepted range
    // is written to all three and posts one redraw.
    EXPECT_FALSE(MainGraph::ChooseRange(100, &defaults, &running, &shown));
    EXPECT_EQ(shown.limits().GetGraRange(), 60);
    EXPECT_EQ(Posted(MainCmd::RedrawGraph), 0);
    EXPECT_TRUE(MainGraph::ChooseRange(80, &defaults, &running, &shown));
    for (TDaten* d : {&defaults, &running, &shown})
        EXPECT_EQ(d->limits().GetGraRange(), 80);
    EXPECT_EQ(Posted(MainCmd::RedrawGraph), 1);

    // After raising the upper limit to 140, range 100 is accepted, and lowering the limit back to
    // 80 is then refused.
    EXPECT_TRUE(MainGraph::ChooseUpperLimit(140, &defaults, &running, &shown));
    EXPECT_TRUE(MainGraph::ChooseRange(100, &defaults, &running, &shown));
    m = g->Menu(s, &defaults, &running, false, kLangEnglish);
    EXPECT_TRUE(m.range100Enabled);
    EXPECT_FALSE(m.upper80Enabled);
    EXPECT_FALSE(MainGraph::ChooseUpperLimit(80, &defaults, &running, &shown));
    for (TDaten* d : {&defaults, &running, &shown}) {
        EXPECT_EQ(d->limits().GetGraGap(), 140);
        EXPECT_EQ(d->limits().GetGraRange(), 100);
    }
    // Without the default data nothing can be judged.
    EXPECT_FALSE(MainGraph::ChooseRange(40, nullptr, &running, &shown));
}

TEST_F(MainGraphRules, PopupChecksFollowPositionBlockAndMeasurement)
{
    TDaten running;
    running.measures().SetLEQDauer(1800); // intervals
    // Intervals are set, but nothing is measuring, so the block entry is disabled. Following the
    // newest values shows as auto scroll.
    GraphMenuState m = g->Menu(s, nullptr, &running, false, kLangEnglish);
    EXPECT_TRUE(m.autoScrollChecked);
    EXPECT_FALSE(m.blockEnabled);
    EXPECT_TRUE(g->SliderMenu(false).autoScrollChecked);
    EXPECT_FALSE(g->SliderMenu(false).blockEnabled);

    g->graph().cursor().SetBlock(true);
    // Measuring in block mode enables and checks the block entry and clears auto scroll.
    m = g->Menu(s, nullptr, &running, true, kLangEnglish);
    EXPECT_FALSE(m.autoScrollChecked); // block mode
    EXPECT_TRUE(m.blockEnabled);
    EXPECT_TRUE(m.blockChecked);
    EXPECT_TRUE(g->SliderMenu(true).blockChecked);

    running.measures().SetLEQDauer(-2); // the Leq of the whole measurement: no intervals
    m = g->Menu(s, nullptr, &running, true, kLangEnglish);
    EXPECT_FALSE(m.blockEnabled);
    EXPECT_FALSE(m.blockChecked);

    // A fixed position other than following clears auto scroll in both menus.
    g->graph().cursor().SetAntPos(12);
    EXPECT_FALSE(g->SliderMenu(true).autoScrollChecked);
    EXPECT_FALSE(g->Menu(s, nullptr, &running, true, kLangEnglish).autoScrollChecked);
}

TEST_F(MainGraphRules, CurveFlagsReachTheRunningMeasurement)
{
    TDaten running;
    running.limits().SetShowLeq(true);
    running.limits().SetShowLeqK(true);
    running.limits().SetShowPeak(true);
    // Each toggle flips the stored setting and the running measurement's matching flag. The other
    // two flags keep their values.
    g->ToggleCurve(s, GraphCurve::LeqK, &running);
    g->ToggleCurve(s, GraphCurve::LeqP, &running);
    EXPECT_FALSE(s.showLeqK);
    EXPECT_TRUE(s.showLeqP);
    bool leq = false, leqK = true, peak = false;
    running.limits().GetFlags(leq, leqK, peak);
    EXPECT_TRUE(leq);
    EXPECT_FALSE(leqK);
    EXPECT_TRUE(peak);
    g->ToggleMark(s);
    EXPECT_TRUE(s.drawMark);
    g->SetLineWidth(s, 4);
    EXPECT_EQ(s.lineWidth, 4);
    EXPECT_EQ(g->graph().style().GetWidth(), 4);
    // The two toggles, the mark and the line width each posted one redraw.
    EXPECT_EQ(Posted(MainCmd::RedrawGraph), 4);
}

TEST_F(MainGraphRules, StoredColoursGoToTheGraphAndBack)
{
    // The packed value 0x123456 and the three channels 0x12, 0x34 and 0x56 convert into each other
    // both ways.
    EXPECT_EQ(WinColorOfColorRef(ColorRef(0x12, 0x34, 0x56)), 0x123456u);
    EXPECT_EQ(ColorRefOfWinColor(0x123456), ColorRef(0x12, 0x34, 0x56));

    Settings stored;
    stored.colorLeq = ColorRef(1, 2, 3);
    stored.colorLeqP = ColorRef(4, 5, 6);
    stored.colorLabel = ColorRef(7, 8, 9);
    stored.colorPeak = ColorRef(10, 11, 12);
    stored.colorLeqKurz = ColorRef(13, 14, 15);
    stored.lineWidth = 9;
    g->ApplySettings(stored);
    EXPECT_EQ(g->graph().style().getLEQColor(), 0x010203u);
    EXPECT_EQ(g->graph().style().GetColorById(TLeqGrafik::kColorLeqK), 0x0D0E0Fu);
    // A stored width of 9 reaches the graph as 4.
    EXPECT_EQ(g->graph().style().GetWidth(), 4);

    FakeChooser chooser;
    // Without an answer, nothing changes and no redraw is posted. The chooser is still offered the
    // stored peak colour.
    EXPECT_FALSE(g->ChooseColor(TLeqGrafik::kColorPeak, chooser, "Peak"));
    EXPECT_EQ(chooser.offered, 0x0A0B0Cu);
    chooser.answer = 0xA0B0C0;
    EXPECT_TRUE(g->ChooseColor(TLeqGrafik::kColorPeak, chooser, "Peak"));
    EXPECT_EQ(Posted(MainCmd::RedrawGraph), 1);

    Settings back;
    // The chosen peak colour is collected back, and every other colour comes back as it was
    // stored.
    g->CollectSettings(back);
    EXPECT_EQ(back.colorPeak, ColorRef(0xA0, 0xB0, 0xC0));
    EXPECT_EQ(back.colorLeq, stored.colorLeq);
    EXPECT_EQ(back.colorLeqP, stored.colorLeqP);
    EXPECT_EQ(back.colorLabel, stored.colorLabel);
    EXPECT_EQ(back.colorLeqKurz, stored.colorLeqKurz);
}

TEST_F(MainGraphRules, DrawingErrorShownOnceUntilADrawingSucceeds)
{
    // The error is shown once. Repeats, and results with nothing to draw, are not shown. A
    // successful drawing rearms the latch, so the next error is shown again.
    EXPECT_FALSE(g->TakeErrorToShow(false, "broken", true)); // measuring: never
    EXPECT_TRUE(g->TakeErrorToShow(false, "broken", false));
    EXPECT_FALSE(g->TakeErrorToShow(false, "broken", false));
    EXPECT_FALSE(g->TakeErrorToShow(false, QString(), false)); // nothing to draw is no error
    EXPECT_FALSE(g->TakeErrorToShow(true, QString(), false));
    EXPECT_TRUE(g->TakeErrorToShow(false, "broken again", false));
}
