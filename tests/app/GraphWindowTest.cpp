// The graph on the real main window, in-process and offscreen, after the program's
// own start-up: the bitmap the redraw fills, the cursor from the mouse and the keys,
// the slider bar, the popups, the stored settings across a restart and the
// Leq-percent curve after a measurement start. Network time is off and points at
// loopback.
#include "app/display/DisplayContext.h"
#include "app/display/DisplayTypes.h"
#include "app/display/MainGraph.h"
#include "app/hub/MainState.h"
#include "app/settings/Settings.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainGraphView.h"
#include "app/display/ui/MainPanels.h"
#include "app/ui/TOBProMaster.h"
#include "TestStartOptions.h"
#include "foundation/CommandSink.h"
#include "foundation/GraphFixture.h"
#include "foundation/ScreenGraphLayout.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "platform/registry/IniRegistryStore.h"
#include "support/CommandRecorder.h"
#include "support/MeasurementSetup.h"
#include "support/TreePaths.h"
#include "foundation/MainCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class ScriptedColors : public IColorChooser {
public:
    std::optional<TWinColor> answer;
    std::optional<TWinColor> Choose(TWinColor, const QString&) override { return answer; }
};

class GraphWindow : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<IniRegistryStore> store;
    std::unique_ptr<TOBProMaster> window;

    // The directory that SetUp seeds, Open loads and the restart test reads back; it lives inside
    // the temporary directory, so every test starts without stored settings from an earlier one.
    QString config() const { return dir.filePath("config"); }
    // FilePathForKey builds the ini file's path from the key and the config directory; SetUp, Open
    // and the restart test all go through it, so they all see the same file.
    QString iniPath() const { return IniRegistryStore::FilePathForKey("Orbalen2025", config()); }

    // The ini is written before any window exists so that the program's own start-up reads these
    // values; an ASSERT failing here ends the test before its body runs.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        QDir().mkpath(config());
        QDir().mkpath(dir.filePath("protocols"));
        IniRegistryStore seed(iniPath());
        seed.writeBool("SyncWebTime", false);
        seed.writeString("SntpServer", "127.0.0.1");
        seed.writeBool("Grundeinstellung", true);
        seed.writeInteger("Lang", kLangEnglish);
        seed.writeBool("AutoFileName", true);
        seed.writeBool("FileName", false);
        seed.writeString("Verzeichnis", dir.filePath("protocols"));
        // The flush must succeed before Open, whose load reads the same file and must report
        // Loaded.
        ASSERT_TRUE(seed.flush());

        ASSERT_TRUE(WriteCalibratedDefaults(dir.filePath("data/Orbalen_2025")));
    }

    void TearDown() override
    {
        // Close comes first because it reads MeasurementRunning to decide whether to stop a
        // measurement; both flags are globals that outlive the window and would otherwise carry
        // into the next test.
        Close();
        MainWindowReady = false;
        MeasurementRunning = false;
    }

    // Each call builds a fresh store and window from the ini as it stands, which is how the
    // restart test reopens after Close.
    void Open()
    {
        store = std::make_unique<IniRegistryStore>(iniPath());
        ASSERT_EQ(store->load(), IniRegistryStore::LoadStatus::Loaded);
        window = std::make_unique<TOBProMaster>(*store, config());
        MainController::StartOptions o = TestStartOptions(dir.path());
        o.progDir = QFileInfo(ProgramBinary()).absolutePath(); // the regulation library
        window->FormCreate(o);
        // A fixed size gives the graph area, its margins and the bitmap the same dimensions on
        // every run.
        window->resize(990, 720);
        window->show();
        // A few passes of the event loop let the show, resize and layout events land before the
        // test reads any size.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Returns at once when no window is open, so TearDown after a test's own Close does nothing;
    // the restart test reads the ini right after this and finds the new values there.
    void Close()
    {
        if (!window)
            return;
        if (MeasurementRunning)
            window->services().measurementRun().StopMessung(2);
        window->FormDestroy();
        // The window is reset before the store because Open built it over *store.
        window.reset();
        store.reset();
    }

    AppServices& services() { return window->services(); }
    MainWindowParts& windowParts() { return window->windowParts(); }
    MainGraph& graph() { return *services().graph(); }
    MainGraphView& view() { return window->graphView(); }
    MainFace& face() { return *window->panels().face(); }
    PaintBox* area() { return face().box(MainFace::Grafik); }
    PaintBox* bar() { return face().box(MainFace::SliderG); }
    // The horizontal offset of the bitmap inside the graph area: the first test finds bitmap
    // column x at area column x + margin, and the bitmap is two margins narrower than the area.
    int margin() { return face().metrics().marginUnit; }

    // n values of the saw-tooth at one per second in the display copy, drawn.
    void ShowValues(int n, int block = 1800)
    {
        // Goes through Configure, so the display copy's previous contents do not count:
        // ShowValues(600) leaves a graph status with total 600.
        TDaten& d = *services().protocolServices().displayData();
        graphtest::Configure(d, 1, block);
        for (int i = 0; i < n; ++i)
            d.lists().AddWert(graphtest::Value(i, graphtest::TimeOf(i, 1), graphtest::SawTooth(i, 1, block)));
        // The redraw is asked for by signal, as the program's own code does, and the tests read
        // the result as soon as the emit returns.
        emit services().displays().redrawGraph();
    }

    QAction* GraphItem(const char* name)
    {
        // The menu is prepared before the lookup so that each item's enabled and checked state
        // matches the current data; the item is found by object name, and a name that does not
        // exist gives null.
        view().PrepareGraphMenu();
        return view().GraphMenu()->findChild<QAction*>(QLatin1String(name));
    }
    QAction* SliderItem(const char* name)
    {
        view().PrepareSliderMenu();
        return view().SliderMenu()->findChild<QAction*>(QLatin1String(name));
    }

    void Key(int key, Qt::KeyboardModifiers mods)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        // sendEvent delivers the key at once, so the cursor has already moved when the next line
        // reads it.
        QCoreApplication::sendEvent(window.get(), &e);
    }

    // Columns of the graph area's painted buffer that hold the cursor colour.
    int RedColumns()
    {
        // Only the middle row is sampled and a pixel counts only when it equals the red exactly,
        // so one vertical cursor line gives 1 and no cursor gives 0.
        const QImage img = area()->renderBuffer();
        const TColor32 red = ColorScheme().redColor32;
        int n = 0;
        for (int x = 0; x < img.width(); ++x)
            n += uitest::Pixel(img, x, img.height() / 2) == red ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(GraphWindow, TheStartUpMakesTheGraphAndItsTimerAndTheRedrawFillsTheBitmap)
{
    Open();
    ASSERT_NE(services().graph(), nullptr);
    EXPECT_TRUE(graph().TimerActive());
    // The bitmap takes the area's full height and its width less a margin on each side.
    EXPECT_EQ(view().BitmapSize(), QSize(area()->width() - 2 * margin(), area()->height()));
    ShowValues(600);
    EXPECT_TRUE(view().LastDrawn());
    const TGraphStatus st = graph().graph().view().GetGraphStatus();
    EXPECT_EQ(st.total, 600);
    EXPECT_EQ(st.bmSize, view().BitmapSize().width());
    EXPECT_EQ(st.bmLeft, graph().graph().view().GetDeltaL());
    // bmLeft is the width kept for the dB labels left of the time axis; it is only above zero once
    // the fonts have been measured.
    EXPECT_GT(st.bmLeft, 0); // the fonts were measured
    // The area shows the bitmap at the margin.
    const QImage bitmap = view().Bitmap();
    const QImage shown = area()->renderBuffer();
    const int y = bitmap.height() / 2;
    // The left edge, the middle and the right edge of the bitmap are compared with the area at the
    // same row, shifted by the margin.
    for (int x : {0, bitmap.width() / 2, bitmap.width() - 1})
        EXPECT_EQ(uitest::Pixel(shown, x + margin(), y), uitest::Pixel(bitmap, x, y)) << x;
}

TEST_F(GraphWindow, PressesAndKeysMoveTheCursor)
{
    Open();
    ShowValues(300);
    const int M = margin();
    const int left = graph().graph().view().GetDeltaL();
    CommandRecorder rec;
    // Set by hand because this fixture never sets it, and the cursor's repaint command is checked
    // in the recorder right after.
    MainWindowReady = true;

    // Ten pixels right of the time axis: margin, then the label width, then 10.
    uitest::Press(area(), QPoint(M + left + 10, 30));
    const TDateTime onValue = graph().CursorTime();
    EXPECT_GT(onValue, graphtest::kStart);
    EXPECT_EQ(rec.messages().back(), (CommandRecorder::Message{kMsgCommand, MainCmd::RepaintGraphForCursor, 3, false}));
    EXPECT_EQ(graph().CursorLineX(M, area()->width()), M + left + 10);
    EXPECT_EQ(RedColumns(), 1);

    // Left of the bitmap: nothing changes.
    rec.clear();
    uitest::Press(area(), QPoint(M / 2, 30));
    EXPECT_EQ(graph().CursorTime(), onValue);
    EXPECT_TRUE(rec.messages().empty());

    // Shift+Right: ten drawing intervals later; Ctrl+Right: nothing.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    // With one value per second, one drawing interval is 1000 ms, so ten intervals are 10000 ms;
    // Ctrl+Right then leaves it there and a plain Left goes back one interval, to 9000.
    EXPECT_EQ(TDateTimeToMs(graph().CursorTime()) - TDateTimeToMs(onValue), 10000);
    EXPECT_EQ(rec.messages().back(), (CommandRecorder::Message{kMsgCommand, MainCmd::RepaintGraphForCursor, 4, false}));
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(TDateTimeToMs(graph().CursorTime()) - TDateTimeToMs(onValue), 9000);

    // On the dB labels (before the time axis) and right of the plot (past its end):
    // no time there, no cursor and no line; the keys then do nothing.
    for (int x : {M + left / 2, area()->width() - 2}) {
        // The cursor is set on a value first in each round, so the following press has something
        // to clear.
        uitest::Press(area(), QPoint(M + left + 10, 30));
        ASSERT_GT(graph().CursorTime(), 0.0);
        uitest::Press(area(), QPoint(x, 30));
        EXPECT_EQ(graph().CursorTime(), 0.0) << x;
        EXPECT_EQ(RedColumns(), 0) << x;
    }
    Key(Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(graph().CursorTime(), 0.0);
}

TEST_F(GraphWindow, RangeAndUpperLimitItemsRefuseEachOther)
{
    Open();
    TDaten* def = services().protocolServices().defaultData();
    // Gap 80 and range 60: with these, the 100 dB range item is disabled and triggering it leaves
    // the range at 60.
    def->limits().SetGraGap(80);
    def->limits().SetGraRange(60);
    EXPECT_FALSE(GraphItem("N100dB2")->isEnabled());
    EXPECT_TRUE(GraphItem("azb80")->isEnabled());
    EXPECT_TRUE(GraphItem("azb80")->isChecked());
    EXPECT_TRUE(GraphItem("N60dB1")->isChecked());
    GraphItem("N100dB2")->trigger();
    EXPECT_EQ(def->limits().GetGraRange(), 60);

    // The range is first lowered to 80 and the gap raised to 140; only then is the 100 dB range
    // accepted, and the 80 item of the other group becomes disabled.
    GraphItem("N80dB1")->trigger();
    GraphItem("N140dB1")->trigger();
    GraphItem("N100dB2")->trigger();
    // Each change reaches all three data copies, not only the default one.
    for (TDaten* d : {services().protocolServices().defaultData(), services().protocolServices().runningData(), services().protocolServices().displayData()}) {
        EXPECT_EQ(d->limits().GetGraRange(), 100);
        EXPECT_EQ(d->limits().GetGraGap(), 140);
    }
    EXPECT_FALSE(GraphItem("azb80")->isEnabled());
    GraphItem("azb80")->trigger();
    EXPECT_EQ(def->limits().GetGraGap(), 140);
    EXPECT_TRUE(GraphItem("N140dB1")->isChecked());
    // The captions come from the English texts that SetUp selected.
    EXPECT_EQ(GraphItem("Anzeigebereich1")->text(), "Vertical display range");
    EXPECT_EQ(GraphItem("N100dB2")->text(), "100 dB");
}

TEST_F(GraphWindow, SliderThumbDragsToTheStartAndTheDoubleClickFollowsAgain)
{
    Open();
    MeasurementRunning = true;
    // A running measurement with an interval length of 1800 s, matching the block length
    // ShowValues uses, so block mode can be offered later.
    services().protocolServices().runningData()->measures().SetLEQDauer(1800);
    ShowValues(3000);
    const QImage followed = bar()->renderBuffer();
    // The thumb rectangle is only meaningful after the bar has been painted, which the
    // renderBuffer above did.
    QRect thumb = graph().ThumbRect();
    ASSERT_FALSE(thumb.isEmpty());
    const TColor32 accent = ColorScheme().accentColor32;
    // The triangle of the following view: its tip on the box's right edge, its
    // inside in the form colour.
    EXPECT_TRUE(uitest::Near(uitest::Pixel(followed, thumb.right(), thumb.center().y()), accent, 60));
    EXPECT_EQ(uitest::Pixel(followed, thumb.center().x() + 2, thumb.center().y() - 2), ColorScheme().formColor32);

    uitest::Press(bar(), thumb.center());
    // The thumb is dragged to x = 0 in steps of 3 pixels, as a real drag would send moves, and
    // released there; the view then stands at position 0 and reports status 2.
    for (int x = thumb.center().x(); x >= 0; x -= 3)
        uitest::Mouse(bar(), QEvent::MouseMove, QPoint(x, thumb.center().y()), Qt::NoButton);
    uitest::Release(bar(), QPoint(0, thumb.center().y()));
    EXPECT_EQ(graph().graph().cursor().GetAntPos(), 0);
    emit services().displays().redrawGraph();
    EXPECT_EQ(graph().graph().view().GetGraphStatus().status, 2);
    // The bar is painted again so that ThumbRect describes the thumb of the fixed view, not the
    // old triangle.
    bar()->renderBuffer();
    thumb = graph().ThumbRect();
    // A circle now, open: its left edge (within a pixel) in the accent colour.
    const QImage fixed = bar()->renderBuffer();
    const auto accentAt = [&](int x) { return uitest::Near(uitest::Pixel(fixed, x, thumb.center().y()), accent, 60); };
    EXPECT_TRUE(accentAt(thumb.left() - 1) || accentAt(thumb.left()));
    EXPECT_EQ(uitest::Pixel(fixed, thumb.center().x(), thumb.center().y() - 2), ColorScheme().formColor32);
    EXPECT_FALSE(SliderItem("popSliderAutoScroll")->isChecked());
    EXPECT_FALSE(GraphItem("pmGAutoScroll")->isChecked());

    // A double-click on the thumb returns the view to following the newest values, and both menus'
    // auto-scroll items show it.
    uitest::Mouse(bar(), QEvent::MouseButtonDblClick, thumb.center());
    uitest::Release(bar(), thumb.center());
    EXPECT_EQ(graph().graph().cursor().GetAntPos(), TLeqGrafik::kAntFollow);
    EXPECT_TRUE(SliderItem("popSliderAutoScroll")->isChecked());
    EXPECT_TRUE(GraphItem("pmGAutoScroll")->isChecked());

    // Block mode: offered while a measurement with intervals runs.
    EXPECT_TRUE(SliderItem("popSliderBlock")->isEnabled());
    EXPECT_TRUE(GraphItem("pmGBlock")->isEnabled());
    GraphItem("pmGBlock")->trigger();
    emit services().displays().redrawGraph();
    // In block mode the graph status turns to 1.
    EXPECT_EQ(graph().graph().view().GetGraphStatus().status, 1);
    EXPECT_TRUE(GraphItem("pmGBlock")->isChecked());
    // A negative interval length takes block mode away from the graph menu, and stopping the
    // measurement takes it from the slider menu too.
    services().protocolServices().runningData()->measures().SetLEQDauer(-2);
    EXPECT_FALSE(GraphItem("pmGBlock")->isEnabled());
    MeasurementRunning = false;
    EXPECT_FALSE(SliderItem("popSliderBlock")->isEnabled());
    // Idle: no track, no thumb to drag.
    bar()->renderBuffer();
    // With no measurement running the bar draws no track, so the thumb rectangle is empty.
    EXPECT_TRUE(graph().ThumbRect().isEmpty());
}

TEST_F(GraphWindow, ColoursLineWidthAndCurvesSurviveARestart)
{
    Open();
    auto colors = std::make_unique<ScriptedColors>();
    // The peak colour item asks the chooser, which now always answers this value without a dialog.
    colors->answer = 0x123456;
    view().SetColorChooser(std::move(colors));
    GraphItem("Peak1")->trigger();
    // The thick line item is expected to give width 4; the three curve items switch the LeqK curve
    // off, the LeqP curve on and the marks on.
    GraphItem("Dick1")->trigger();
    GraphItem("skLeqK")->trigger();
    GraphItem("skLeqP")->trigger();
    GraphItem("cbDrawMark")->trigger();
    EXPECT_EQ(graph().graph().style().getPEAKColor(), 0x123456u);
    bool leq = false, leqK = true, peak = false;
    services().protocolServices().runningData()->limits().GetFlags(leq, leqK, peak);
    EXPECT_FALSE(leqK);
    Close();

    IniRegistryStore written(iniPath());
    ASSERT_EQ(written.load(), IniRegistryStore::LoadStatus::Loaded);
    // The ini holds the colour as ColorRef builds it from the three bytes, while the graph style
    // holds 0x123456 itself.
    EXPECT_EQ(written.readInteger("Peak"), ColorRef(0x12, 0x34, 0x56));
    EXPECT_EQ(written.readInteger("Linewidth"), 4);
    EXPECT_EQ(written.readBool("dLeqk"), false);
    EXPECT_EQ(written.readBool("dLeqP"), true);
    EXPECT_EQ(written.readBool("DrawMark"), true);

    // The second Open reads the ini just written; each menu item's check must come back as it was
    // set.
    Open();
    EXPECT_EQ(graph().graph().style().getPEAKColor(), 0x123456u);
    EXPECT_EQ(graph().graph().style().GetWidth(), 4);
    EXPECT_TRUE(GraphItem("Dick1")->isChecked());
    EXPECT_FALSE(GraphItem("Normal1")->isChecked());
    EXPECT_FALSE(GraphItem("skLeqK")->isChecked());
    EXPECT_TRUE(GraphItem("skLeq")->isChecked());
    EXPECT_TRUE(GraphItem("skLeqP")->isChecked());
    EXPECT_TRUE(GraphItem("cbDrawMark")->isChecked());
}

TEST_F(GraphWindow, LeqPercentIsHundredAtTheEffectiveLimitAndLiesOnTheLimitLine)
{
    Open();
    // A real start, so the running data gets its limits from the program and not from the test.
    services().measurementRun().MessungStarten(true);
    ASSERT_TRUE(MeasurementRunning);
    const TDaten* running = services().protocolServices().runningData();
    const double limit = running->limits().GetRealLeqLimit();
    // The effective limit lies above the maximum Leq the test compares it with, and Leq percent
    // counts from the effective one.
    ASSERT_GT(limit, running->limits().GetMaxLEQ()); // half a display step above

    DisplayContext ctx = window->DisplayContextNow();
    // With Leq exactly at the effective limit, field 3 must read 100%.
    ctx.leq = limit;
    EXPECT_EQ(GetFieldInfo(3, ctx).mainText, "100%");

    // The display copy, as the start left it, with 120 values at the effective limit.
    TDaten& shown = *services().protocolServices().displayData();
    ASSERT_EQ(shown.limits().GetMaxLEQ(), running->limits().GetMaxLEQ());
    for (int i = 0; i < 120; ++i)
        shown.lists().AddWert(graphtest::Value(i, running->run().GetStartTime() + (i + 1) / kSecondsPerDay, {limit, 40.0, 40.0}));
    Settings& s = services().settings();
    // Only the Leq-percent curve is drawn, so its colour in the bitmap comes from that curve
    // alone.
    s.showLeq = s.showLeqK = s.showPeak = false;
    s.showLeqP = true;
    emit services().displays().redrawGraph();
    ASSERT_TRUE(view().LastDrawn());
    const QImage bm = view().Bitmap();

    // The limit line right of the curve, and the curve's rows a little left of its
    // end. The line is looked for over a span of columns: the time grid's vertical
    // lines move with the clock time of the start and can cover any single column.
    const int left = graph().graph().view().GetDeltaL();
    // Collects every row in which any column from x0 to x1 matches; the break keeps each row in
    // the list once, however many of its columns match.
    const auto rowsIn = [&](int x0, int x1, auto match) {
        std::vector<int> rows;
        for (int y = 0; y < bm.height(); ++y)
            for (int x = x0; x <= x1; ++x)
                if (match(uitest::Pixel(bm, x, y))) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    const TColor32 limitLine = GraphLeqLimitLineColor(ColorScheme());
    // Columns 30 to 10 from the right edge lie past the curve's 120 values, where only the limit
    // line and the grid are drawn.
    const std::vector<int> line = rowsIn(bm.width() - 30, bm.width() - 10, [&](TColor32 c) { return uitest::Near(c, limitLine, 8); });
    // Two pixel rows wide, the limit between them.
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[1], line[0] + 1);
    const TColor32 percent = ToColor32(graph().graph().style().getLeqPColor());
    // Sixty pixels right of the time axis lies inside the 120 values; each curve row there must be
    // at most one row off the limit line's two rows.
    const std::vector<int> curve = rowsIn(left + 60, left + 60, [&](TColor32 c) { return uitest::Near(c, percent, 40); });
    ASSERT_FALSE(curve.empty());
    for (int y : curve) {
        EXPECT_GE(y, line[0] - 1) << y;
        EXPECT_LE(y, line[1] + 1) << y;
    }
}

// The idle timer asks for a redraw every 300 ms: one that would paint what the
// bitmap shows already paints nothing, and anything the picture depends on (a new
// value, the curves, the colours, the size) paints again.
TEST_F(GraphWindow, ARedrawPaintsOnlyWhenThePictureChanges)
{
    Open();
    ShowValues(600);
    // Paints counts real paints of the bitmap, not redraw requests, so it stays at first through
    // the two requests below.
    const int first = view().Paints();
    const QImage before = view().Bitmap();
    emit services().displays().redrawGraph();
    emit services().displays().redrawGraph();
    EXPECT_EQ(view().Paints(), first);
    EXPECT_EQ(view().Bitmap(), before);

    TDaten& d = *services().protocolServices().displayData();
    // One more value changes the picture: one paint more, and a different bitmap.
    d.lists().AddWert(graphtest::Value(600, graphtest::TimeOf(600, 1), {95.0, 100.0, 130.0}));
    emit services().displays().redrawGraph();
    EXPECT_EQ(view().Paints(), first + 1);
    EXPECT_NE(view().Bitmap(), before);

    GraphItem("skPeak")->trigger();
    emit services().displays().redrawGraph();
    EXPECT_EQ(view().Paints(), first + 2);

    // A wider window changes the bitmap size; after the next redraw the bitmap's width follows the
    // new size.
    window->resize(1100, 720);
    QCoreApplication::processEvents();
    emit services().displays().redrawGraph();
    EXPECT_EQ(view().Paints(), first + 3);
    EXPECT_EQ(view().Bitmap().width(), view().BitmapSize().width());
}
