#pragma once

#include "foundation/DateTime.h"
#include "foundation/TOBPreset.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class ITextMeasurer;

// Geometry, hit tests and texts of the small painted panels around the value
// fields. Pure functions: the widgets paint what these compute.

// ---- Top bar (three buttons while the menu bar is hidden) ----------------------
// 1 start/stop, 2 show the menu bar, 3 leave; 0 none. H is the bar height, M the
// margin unit; the first matching range wins.
int TopBarButtonAt(int x, int W, int H, int M);
// Whether button 1..3 is on the bar: none while the menu bar shows; leave only while
// idle; start/stop while measuring or while a start is possible.
bool TopBarButtonShown(int button, bool menuShown, bool measuring, bool canStart);
// The squares the three buttons are painted in (index 0 = button 1).
std::array<QRect, 3> TopBarButtonSquares(int W, int H, int M, double dpiFactor);

// ---- Value areas ------------------------------------------------------------------
// Field 1 or 2 of the upper value area for a click at y, 0 for the gaps.
int TopAreaFieldAt(int y, int height);
// Field 3 or 4 of the lower value area, 0 for the gaps and margins.
int MiddleAreaFieldAt(int x, int y, int W, int H, int M);

// ---- Address bar --------------------------------------------------------------------
struct ServerAddressInfo {
    bool hasAddresses = false;   // the machine has local addresses at all
    QStringList selected;        // the addresses the web server listens on
    int port = 80;               // plain HTTP port
    bool tls = false;
    int tlsPort = 443;           // HTTPS port
    QString note;                // why it runs otherwise than chosen, or not at all (the tool tip)
};
// "http://a:8080 • b:8080", "https://a • b"; the port is left out when it is the
// scheme's standard one. No selected address: empty while measuring, else text 928.
QString BuildAddressText(const ServerAddressInfo& info, bool measuring);

struct AddressBarLayout {
    QRect clockArea;
    int clockX = 0;
    QRect addressTextRect; // where the address text is drawn (left-aligned, centred)
    QRect addressArea;     // hover and click area of the address
    bool addressHover = false; // the address area reacts (text longer than one character)
};
AddressBarLayout LayoutAddressBar(QSize size, int M, int addressTextWidth, int textHeight, int addressTextLength);
// 2 clock, 1 address (only while idle), 0 elsewhere.
int AddressBarHitTest(const AddressBarLayout& l, QPoint pos, bool measuring);
// A left click on the clock while measuring: run time (2) and time of day (1) alternate.
int ToggledClockMode(int mode);
// What the clock shows: mode 2 run time, 3 remaining time while measuring, else the time of day.
QString ClockText(int timeShowMode, bool measuring, const QString& timeOfDay, const QString& runTime,
    const QString& remaining);

// ---- Status line --------------------------------------------------------------------
struct StatusLineLayout {
    int textY = 0;
    QRect batteryIcon; // empty when not on battery
    struct Item {
        QString text;  // possibly shortened
        int x = 0;
        int width = 0;
        bool visible = false;
    };
    std::array<Item, 3> slot{};
};
StatusLineLayout LayoutStatusLine(QSize size, int M, bool onBattery, const std::array<QString, 3>& texts,
    const ITextMeasurer& m);
bool StatusLineBatteryHit(int x, int M, int H, bool onBattery);

// ---- Message list (event messages of the running measurement, newest first) ---------
struct EventLine {
    TDateTime time = 0.0;
    QString text;
};
struct MessageListLayout {
    int lineHeight = 1;
    QRect textArea;
    bool strip = false;   // the arrow strip on the right is reserved
    int moreToShow = 0;   // bit 1: scrolled (up arrow), bit 2: more than fit (down arrow)
    QRect upRect, downRect;
    std::vector<int> lineIndex; // message indices of the drawn messages, top to bottom
    std::vector<int> lineCount; // the lines each of them takes
};
// Newest first, each message whole on as many lines as it wraps to in the text
// area's width (linesOf(index, width); one line each without it); a message that
// does not fit whole is left for the down arrow, unless it is the first one, which
// shows as many of its lines as there is room for.
MessageListLayout LayoutMessageList(QSize size, int count, int infoTopId, int lineHeight, int iconSize,
    const std::function<int(int index, int width)>& linesOf = {});
QString MessageLineText(const EventLine& line);
// Hover state: 1 up arrow, 2 down arrow, 3 text area (when there are messages), 0 none.
int MessageListHover(const MessageListLayout& l, QPoint pos, int count);
// The new scroll offset after a click on an arrow; -1 when the click hit no shown
// arrow (then the events balloon opens).
int MessageListClick(const MessageListLayout& l, QPoint pos, int infoTopId);

// ---- Interval list ------------------------------------------------------------------
struct IntervalBlock {
    TDateTime end = 0.0;
    double leq = 0.0;
    double leqK = 0.0;
    double peak = 0.0;
};
struct IntervalColumn {
    bool shown = false;
    int x = 0;       // left of the column
    int right = 0;   // end of the header label and of the column's values
    bool bold = false; // role 2: the measure is monitored against its limit
};
struct IntervalListLayout {
    int x1 = 0, x2 = 0, x3 = 0;
    int lineHeight = 1;
    QRect strip;
    bool up = false, down = false;
    QRect upRect, downRect;
    std::array<IntervalColumn, 3> column{};
    std::vector<int> blockIndex; // blocks of the drawn lines below the header, newest first
};
// labelWidths: the room each column's header label takes in its font; a label wider
// than its quarter moves the shown columns after it right by what it lacks plus gap,
// so no two labels run together (a narrow right column at 1366 x 768).
IntervalListLayout LayoutIntervalList(QSize size, int blocks, int offset, int lineHeight, int iconSize,
    const std::array<int, 3>& roles, const std::array<int, 3>& labelWidths = {}, int gap = 0);
int ClampIntervalOffset(int offset, int blocks);
// Hover: 1 up arrow, 2 down arrow, 3 left of the strip.
int IntervalListHover(const IntervalListLayout& l, QPoint pos);
// The offset after a click in the strip (unchanged elsewhere); `inStrip` tells whether
// the click was in the strip (a click elsewhere shows the memo).
int IntervalListClick(const IntervalListLayout& l, QPoint pos, int offset, int blocks, bool* inStrip);
// The value exceeds the effective limit: the limit plus half a display step.
double EffectiveLimit(double limit, int decimals);

// ---- Limits panel ----------------------------------------------------------------------
// Row order of the three measures (0-based) by which are monitored (role 2).
std::array<int, 3> LimitRowOrder(const std::array<int, 3>& roles);
struct LimitsPanelLayout {
    int b = 15;
    int labelX = 0;
    int valueX = 0;
    QRect headRect;
    int eventY = 0;
    int locationY = 0;
    std::array<int, 6> lineY{}; // (label, maximum) line pairs for the three rows
};
// l1 = round(height of "Gg1q" bold x 1.1), l2 = round(height of "Gg1q" x 1.5).
LimitsPanelLayout LayoutLimitsPanel(QSize size, double dpiFactor, int l1, int l2);
// 1 upper quarter (only while idle), 2 lower three quarters, 0 none.
int LimitsPanelHover(QPoint pos, QSize size, bool measuring);
// Marker state of a monitored maximum: 1 green, 2 yellow over the effective warning
// level, 3 red over the effective limit.
int LimitMarkerState(double maximum, double warning, double limit, int decimals);

struct LimitRow {
    bool shown = false;
    bool bold = false;
    QString label;
    QString limitText;
    bool hasMaximum = false;
    QString maximumText;
    QString maximumTime;
    int markerState = 0; // 0 no marker
};
struct MeasureMaximum {
    bool valid = false;
    double value = 0.0;
    TDateTime time = 0.0;
};
// The three rows (in display order) for a regulation and the maxima so far.
std::array<LimitRow, 3> BuildLimitRows(const TOBPreset& preset, const std::array<MeasureMaximum, 3>& maxima,
    bool measuring, int language);

