/*
 * Wraps a graph object with its style, view and cursor and turns mouse, key and menu input into
 * changes on it, posting a main command for each redraw rather than painting. Colours move between
 * the settings' colour refs and the style's colours through two byte-swapping converters. A 50 ms
 * timer counts ticks and asks for a redraw every sixth tick while no measurement runs. The cursor
 * time, the slider's drag flag and the shown-error flag are kept between calls; popup choices also
 * write into up to three TDaten records the caller passes.
 */
#include "app/display/MainGraph.h"

#include "app/hub/MainState.h"
#include "app/settings/Settings.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/NumberFormat.h"
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"

#include <algorithm>
#include <cmath>

namespace {

// Passed as the argument of RepaintGraphForCursor to tell a mouse-placed cursor from a key-stepped
// one.
constexpr int kCursorByMouse = 3;
constexpr int kCursorByKey = 4;
constexpr int kTimerMs = 50;
constexpr int kTicksPerRedraw = 6; // 300 ms while idle

void Redraw()
{
    PostMainCommand(MainCmd::RedrawGraph, 0);
}

} // namespace

TWinColor WinColorOfColorRef(qint32 ref)
{
    const quint32 v = quint32(ref);
    // Swaps the lowest and third bytes and drops the top one: 0x00123456 becomes 0x00563412.
    return ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

qint32 ColorRefOfWinColor(TWinColor c)
{
    // Hands the three colour bytes to ColorRef from the highest to the lowest.
    return ColorRef(int((c >> 16) & 0xFFu), int((c >> 8) & 0xFFu), int(c & 0xFFu));
}

MainGraph::MainGraph(const Settings& s)
{
    // The first colours; the stored ones replace them at once and again with each
    // settings pass.
    graph_.style().SetBackgroundColor(0xFF000000u);
    graph_.style().SetLabelColor(ColorScheme().textColor);
    graph_.style().setLEQcolor(0x0000FF);
    graph_.style().setLEQKurzColor(0x00FF00);
    graph_.style().setPeakColor(0xFF0000);
    // The stored settings override the starting colours straight away; the peak default set here
    // is overwritten, and the LeqP colour comes only from the settings.
    ApplySettings(s);
    timer_.setInterval(kTimerMs);
    // Each tick reads MeasurementRunning afresh, so the idle redraws stop and start with the
    // measurement without touching the timer.
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(MeasurementRunning.load()); });
}

void MainGraph::ApplySettings(const Settings& s)
{
    graph_.style().setLEQcolor(WinColorOfColorRef(s.colorLeq));
    graph_.style().setLeqPColor(WinColorOfColorRef(s.colorLeqP));
    graph_.style().SetLabelColor(WinColorOfColorRef(s.colorLabel));
    graph_.style().setPeakColor(WinColorOfColorRef(s.colorPeak));
    graph_.style().setLEQKurzColor(WinColorOfColorRef(s.colorLeqKurz));
    // Stored line widths outside 1..4 are held to that range here; SetLineWidth takes its width as
    // given.
    graph_.style().setWidth(std::clamp(s.lineWidth, 1, 4));
}

void MainGraph::CollectSettings(Settings& s) const
{
    s.colorLeq = ColorRefOfWinColor(graph_.style().getLEQColor());
    s.colorLeqP = ColorRefOfWinColor(graph_.style().getLeqPColor());
    s.colorLabel = ColorRefOfWinColor(graph_.style().getLabelColor());
    s.colorPeak = ColorRefOfWinColor(graph_.style().getPEAKColor());
    s.colorLeqKurz = ColorRefOfWinColor(graph_.style().getLEQKurzColor());
}

// ---------------------------------------------------------------- timer

void MainGraph::EnableTimer(bool on)
{
    if (on)
        timer_.start();
    else
        timer_.stop();
}

void MainGraph::RestartTimer()
{
    timer_.stop();
    timer_.start();
}

void MainGraph::Tick(bool measuring)
{
    // The counter restarts every sixth tick even while measuring, so idle redraws keep their 300
    // ms rhythm when a measurement ends.
    if (++gug_ >= kTicksPerRedraw) {
        if (!measuring)
            Redraw();
        gug_ = 0;
    }
}

// ---------------------------------------------------------------- cursor

bool MainGraph::PressAt(int x, int marginUnit, int clientWidth)
{
    // x is made relative to the margin; a press left of it or beyond clientWidth sets no cursor.
    const int bx = x - marginUnit;
    if (bx < 0 || bx > clientWidth)
        return false;
    cursorTime_ = graph_.view().GetTime(bx);
    PostMainCommand(MainCmd::RepaintGraphForCursor, kCursorByMouse);
    return true;
}

bool MainGraph::StepCursor(int key, Qt::KeyboardModifiers modifiers, const TDaten* display)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    // The keypad flag is ignored so the keypad arrows act like the main ones; Ctrl, Alt or other
    // combinations give 0 steps and decline the key.
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    int steps = 0;
    if (m == Qt::NoModifier)
        steps = 1;
    else if (m == Qt::ShiftModifier)
        steps = 10;
    // Keys move the cursor only after a press has set a positive cursor time.
    if (steps == 0 || !(cursorTime_ > 0) || !display)
        return false;
    // One step is the display's draw interval times 1000 ms: with an interval of 2, Shift+Right
    // moves 10 x 2 x 1000 = 20000 ms.
    const qint64 ms = qint64(steps) * display->limits().GetDrawInterval() * 1000;
    cursorTime_ = MsToTDateTime(TDateTimeToMs(cursorTime_) + (key == Qt::Key_Left ? -ms : ms));
    PostMainCommand(MainCmd::RepaintGraphForCursor, kCursorByKey);
    return true;
}

int MainGraph::CursorLineX(int marginUnit, int clientWidth) const
{
    // -1 means no cursor line: none set, or its time maps outside margin..clientWidth.
    if (!(cursorTime_ > 0))
        return -1;
    const int x = graph_.view().GetXPos(cursorTime_) + marginUnit;
    return x >= marginUnit && x <= clientWidth ? x : -1;
}

// ---------------------------------------------------------------- navigation

void MainGraph::AutoScroll()
{
    graph_.cursor().AntStart();
    Redraw();
}

void MainGraph::ToEnd()
{
    // Redraws only when the cursor reports that the position changed.
    if (graph_.cursor().SetAntPos(TLeqGrafik::kAntToEnd))
        Redraw();
}

void MainGraph::ToStart()
{
    if (graph_.cursor().SetAntPos(0))
        Redraw();
}

void MainGraph::ToggleBlock()
{
    graph_.cursor().SetBlock(!graph_.cursor().GetBlock());
    Redraw();
}

// ---------------------------------------------------------------- slider

GraphSliderLayout MainGraph::LayoutSlider(int W, int H, int M, double dpiFactor, bool measuring) const
{
    GraphSliderLayout l;
    // The button square is always laid out; the track and thumb exist only while measuring.
    l.button = QRect(M, 0, H, H);
    if (!measuring)
        return l;
    const TGraphStatus st = graph_.view().GetGraphStatus();
    const int room = st.bmSize - st.bmLeft;
    // Without values every index is the first: the whole track.
    const double k = st.total > 0 && room < st.total ? double(room) / st.total : 1.0;
    const double x0 = M + st.bmLeft;
    const double cx = std::min(x0 + st.showEnd * k, double(M + st.bmSize));
    const double cy = H / 2.0;
    l.track = true;
    l.lineWidth = dpiFactor;
    double shownFrom = x0;
    if (st.showStart > 0) {
        l.before = true;
        l.beforeFrom = QPointF(x0, cy);
        shownFrom = x0 + st.showStart * k;
        l.beforeTo = QPointF(shownFrom, cy);
    }
    l.shownFrom = QPointF(shownFrom, cy);
    l.shownTo = QPointF(cx, cy);
    // The part after the thumb is drawn only when the values outnumber the track's pixels.
    if (k < 1.0) {
        l.after = true;
        l.afterFrom = QPointF(cx, cy);
        l.afterTo = QPointF(W - M, cy);
    }
    const double r = 0.2 * H;
    l.thumb = QRectF(cx - r, cy - r, 2 * r, 2 * r);
    switch (st.status) {
    case 0: {
        // Status 0 draws a right-pointing triangle whose tip is the thumb square's right edge and
        // whose base lies sqrt(2) x r left of it; status 1 a box, any other a circle.
        const double left = cx + r - std::sqrt(2.0) * r;
        l.shape = GraphThumbShape::Triangle;
        l.triangle = {QPointF(left, cy - r), QPointF(cx + r, cy), QPointF(left, cy + r)};
        break;
    }
    case 1:
        l.shape = GraphThumbShape::Box;
        break;
    default:
        l.shape = GraphThumbShape::Circle;
        break;
    }
    return l;
}

bool MainGraph::SliderMove(int x, int marginUnit, int height)
{
    // Moves are ignored unless a drag runs, and also over the button square from marginUnit to
    // marginUnit + height.
    if (!dragging_ || (x >= marginUnit && x <= marginUnit + height))
        return false;
    const TGraphStatus st = graph_.view().GetGraphStatus();
    const int xp = std::min(x - marginUnit, st.bmSize) - st.bmLeft;
    if (st.bmLeft >= st.bmSize || xp <= 0)
        return false;
    const int d = st.bmSize - st.bmLeft;
    // With 1200 values over d = 600 pixels, xp 600 gives round(1200) - 600 = 600 and xp 300 gives
    // 0; results below 0 become 0.
    const int p = int(std::max<qint64>(0, RoundHalfEven(double(st.total) * xp / d) - d));
    // An unchanged position posts no redraw.
    if (p == graph_.cursor().GetAntPos())
        return false;
    graph_.cursor().SetAntPos(p);
    Redraw();
    return true;
}

SliderMenuState MainGraph::SliderMenu(bool measuring) const
{
    SliderMenuState m;
    m.blockEnabled = measuring;
    m.autoScrollChecked = graph_.cursor().GetAntPos() == TLeqGrafik::kAntFollow;
    m.blockChecked = graph_.cursor().GetBlock();
    return m;
}

// ---------------------------------------------------------------- graph popup

GraphMenuState MainGraph::Menu(const Settings& s, const TDaten* defaults, const TDaten* running, bool measuring,
                               int langId) const
{
    GraphMenuState m;
    if (defaults) {
        m.range = defaults->limits().GetGraRange();
        m.upperLimit = defaults->limits().GetGraGap();
        // 100 is offered as range only when the upper limit is above 80, and 80 as upper limit
        // only when the range is below 100.
        m.range100Enabled = m.upperLimit > 80;
        m.upper80Enabled = m.range < 100;
        m.leqKColorCaption = defaults->measures().GetLEQKLabel(langId);
    }
    if (running) {
        m.leqCaption = running->measures().GetLEQLabel(langId);
        m.leqKCaption = running->measures().GetLEQKLabel(langId);
        m.peakCaption = running->measures().GetPeakLabel();
    }
    m.leq = s.showLeq;
    m.leqK = s.showLeqK;
    m.peak = s.showPeak;
    m.leqP = s.showLeqP;
    m.mark = s.drawMark;
    m.lineWidth = s.lineWidth;
    m.autoScrollChecked = !graph_.cursor().GetBlock() && graph_.cursor().GetAntPos() == TLeqGrafik::kAntFollow;
    // Block mode is offered only during a running interval measurement, and shows checked only
    // then.
    m.blockEnabled = measuring && running && running->measures().GetIsInterval();
    m.blockChecked = m.blockEnabled && graph_.cursor().GetBlock();
    return m;
}

bool MainGraph::ChooseRange(int range, TDaten* defaults, TDaten* running, TDaten* display)
{
    // A range above the current upper limit is refused; otherwise each record present gets it.
    if (!defaults || range > defaults->limits().GetGraGap())
        return false;
    for (TDaten* d : {defaults, running, display})
        if (d)
            d->limits().SetGraRange(quint8(range));
    Redraw();
    return true;
}

bool MainGraph::ChooseUpperLimit(int top, TDaten* defaults, TDaten* running, TDaten* display)
{
    // An upper limit below the current range is refused.
    if (!defaults || top < defaults->limits().GetGraRange())
        return false;
    for (TDaten* d : {defaults, running, display})
        if (d)
            d->limits().SetGraGap(top);
    Redraw();
    return true;
}

bool MainGraph::ChooseColor(int id, IColorChooser& chooser, const QString& title)
{
    const std::optional<TWinColor> c = chooser.Choose(graph_.style().GetColorById(id), title);
    if (!c)
        return false;
    // The top byte of the chosen colour is cleared before it is stored.
    graph_.style().SetColorById(id, *c & 0x00FFFFFFu);
    Redraw();
    return true;
}

void MainGraph::SetLineWidth(Settings& s, int width)
{
    s.lineWidth = width;
    graph_.style().setWidth(width);
    Redraw();
}

void MainGraph::ToggleCurve(Settings& s, GraphCurve c, TDaten* running)
{
    switch (c) {
    case GraphCurve::Leq:
        s.showLeq = !s.showLeq;
        if (running)
            running->limits().SetShowLeq(s.showLeq);
        break;
    case GraphCurve::LeqK:
        s.showLeqK = !s.showLeqK;
        if (running)
            running->limits().SetShowLeqK(s.showLeqK);
        break;
    case GraphCurve::Peak:
        s.showPeak = !s.showPeak;
        if (running)
            running->limits().SetShowPeak(s.showPeak);
        break;
    case GraphCurve::LeqP:
        // LeqP lives only in the settings; no running record takes it.
        s.showLeqP = !s.showLeqP;
        break;
    }
    Redraw();
}

void MainGraph::ToggleMark(Settings& s)
{
    s.drawMark = !s.drawMark;
    Redraw();
}

// ---------------------------------------------------------------- errors

bool MainGraph::TakeErrorToShow(bool drawn, const QString& error, bool measuring)
{
    // A drawn graph re-arms the flag, so each run of failed draws reports its error once, and
    // never while measuring or with an empty error.
    if (drawn) {
        errorShown_ = false;
        return false;
    }
    if (error.isEmpty() || measuring || errorShown_)
        return false;
    errorShown_ = true;
    return true;
}
