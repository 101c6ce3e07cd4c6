#pragma once

#include "foundation/DateTime.h"
#include "foundation/TLeqGrafik.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTimer>

#include <array>
#include <optional>

struct Settings;
class TDaten;

// Asks the user for a colour (the standard colour dialog in the program); nullopt
// when the user cancels.
class IColorChooser {
public:
    virtual ~IColorChooser() = default;
    virtual std::optional<TWinColor> Choose(TWinColor current, const QString& title) = 0;
};

// The curves the graph popup switches on and off.
enum class GraphCurve { Leq, LeqK, Peak, LeqP };

enum class GraphThumbShape { Triangle, Box, Circle };

// The slider bar below the graph as painted: the button square, and while a
// measurement runs the track (the part shown in the accent colour) and the thumb.
struct GraphSliderLayout {
    QRect button;
    bool track = false;
    bool before = false; // the values before the part shown
    QPointF beforeFrom, beforeTo;
    QPointF shownFrom, shownTo;
    bool after = false; // the values after the part shown
    QPointF afterFrom, afterTo;
    double lineWidth = 1.0;
    QRectF thumb;
    GraphThumbShape shape = GraphThumbShape::Circle;
    std::array<QPointF, 3> triangle{};
};

// What the graph popup shows when it opens.
struct GraphMenuState {
    int range = 0;      // checked range item (40, 60, 80, 100)
    int upperLimit = 0; // checked upper-limit item (80 .. 160)
    bool range100Enabled = true;
    bool upper80Enabled = true;
    QString leqKColorCaption; // the default data's short-Leq label
    QString leqCaption, leqKCaption, peakCaption; // the running measurement's labels
    bool leq = false, leqK = false, peak = false, leqP = false, mark = false;
    int lineWidth = 0;
    bool autoScrollChecked = false;
    bool blockEnabled = false;
    bool blockChecked = false;
};

// What the slider's popup shows when it opens.
struct SliderMenuState {
    bool autoScrollChecked = false;
    bool blockEnabled = false;
    bool blockChecked = false;
};

// The main window's level graph as the user steers it: the graph object with the
// stored colours and line width, the 50 ms graph timer, the cursor, the slider
// bar and the rules of the two popups. Which curves show, the marker and the line
// width are settings (Settings); the vertical scale lives in the data objects.
// Every change that needs a new drawing posts command 2; a cursor change posts 51.
// Main thread only, except the graph's cursor (atomic, TLeqGrafik).
class MainGraph {
public:
    // The graph in its first colours (black background, labels in the scheme's text
    // colour), then the stored colours and line width of s.
    explicit MainGraph(const Settings& s);
    MainGraph(const MainGraph&) = delete;
    MainGraph& operator=(const MainGraph&) = delete;

    TLeqGrafik& graph() { return graph_; }
    const TLeqGrafik& graph() const { return graph_; }

    // --- settings ---
    // The stored screen colours and the line width handed to the graph.
    void ApplySettings(const Settings& s);
    // The graph's screen colours back into the settings for writing.
    void CollectSettings(Settings& s) const;

    // --- the graph timer (50 ms) ---
    void EnableTimer(bool on);
    void RestartTimer();
    bool TimerActive() const { return timer_.isActive(); }
    // One tick: every sixth tick posts a redraw while no measurement runs (during a
    // measurement the engine's new values ask for it).
    void Tick(bool measuring);

    // --- the cursor ---
    // 0 or less: no cursor.
    TDateTime CursorTime() const { return cursorTime_; }
    void SetCursorTime(TDateTime t) { cursorTime_ = t; }
    // A press at x of the graph area whose bitmap starts at marginUnit: inside
    // (0 .. clientWidth from the bitmap's left) the cursor becomes the time there
    // (0 outside the time axis) and 51 with 3 is posted; false left of the bitmap.
    bool PressAt(int x, int marginUnit, int clientWidth);
    // Left / Right: one drawing interval, ten with Shift, only with a cursor and a
    // display copy; other modifiers do nothing. True when the key was used (51 with 4 posted).
    bool StepCursor(int key, Qt::KeyboardModifiers modifiers, const TDaten* display);
    // x of the cursor line in the graph area, or -1 when none is drawn.
    int CursorLineX(int marginUnit, int clientWidth) const;

    // --- navigation (each asks for a redraw) ---
    void AutoScroll();
    void ToEnd();   // redraw only when the position changed
    void ToStart(); // likewise
    void ToggleBlock();

    // --- the slider bar (client W x H, margin M) ---
    GraphSliderLayout LayoutSlider(int W, int H, int M, double dpiFactor, bool measuring) const;
    // The thumb's box as last painted (integers), for the press test.
    void SetThumbRect(const QRect& r) { thumbRect_ = r; }
    QRect ThumbRect() const { return thumbRect_; }
    bool Dragging() const { return dragging_; }
    void SliderPress(QPoint p) { dragging_ = thumbRect_.contains(p); }
    void SliderRelease() { dragging_ = false; }
    // A move while dragging, outside the button square: the position follows the
    // pointer; true when it changed (a redraw is posted).
    bool SliderMove(int x, int marginUnit, int height);
    SliderMenuState SliderMenu(bool measuring) const;

    // --- the graph popup ---
    GraphMenuState Menu(const Settings& s, const TDaten* defaults, const TDaten* running, bool measuring,
                        int langId) const;
    // The vertical range of the three data objects; refused above the upper limit.
    static bool ChooseRange(int range, TDaten* defaults, TDaten* running, TDaten* display);
    // The upper limit of the three data objects; refused below the range.
    static bool ChooseUpperLimit(int top, TDaten* defaults, TDaten* running, TDaten* display);
    // Colour id as TLeqGrafik; true when the user chose one.
    bool ChooseColor(int id, IColorChooser& chooser, const QString& title);
    void SetLineWidth(Settings& s, int width);
    // The running measurement keeps which of its curves are shown.
    void ToggleCurve(Settings& s, GraphCurve c, TDaten* running);
    void ToggleMark(Settings& s);

    // --- drawing errors ---
    // After a drawing: whether its error is to be shown now. Shown only while no
    // measurement runs, and once until a drawing succeeds again.
    bool TakeErrorToShow(bool drawn, const QString& error, bool measuring);

private:
    TLeqGrafik graph_;
    QTimer timer_;
    int gug_ = 0;
    TDateTime cursorTime_ = -1.0;
    QRect thumbRect_;
    bool dragging_ = false;
    bool errorShown_ = false;
};

// The stored colour value (red in the low byte) as a window colour and back.
TWinColor WinColorOfColorRef(qint32 ref);
qint32 ColorRefOfWinColor(TWinColor c);
