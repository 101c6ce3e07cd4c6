#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

class TOBProMaster;

// Test runs only (ORBALEN_TEST_VIEW with ORBALEN_TEST_MODE): what the main window
// shows, written as JSON through ReplaceFile at most every 500 ms while the window is
// shown (or the start-up waits for a notice or question), and once more at exit, so
// that tests of the whole program read the screen without pixels. Other tests read
// the key names; keep them stable:
//   seq, language (1 German, 2 English), layout (0 light, 1 dark), measuring,
//   windowShown, statusMessung,
//   fields[]  {area "top"|"middle", index 0..3, type, title, value, unit, state 0..5, shownState},
//   peaks[]   {area 4..6, drawn, title, value},
//   meter[]   {channel, lit [segment indices], topDb (the highest lit segment, null
//              when none), clip},
//   status    [three texts],
//   panels    {limits {event, location, rows [{label, limit, maximum, time, marker}]},
//              clock, sound, address, messages [lines, newest first], intervals},
//   topBar    [visible buttons: "start", "stop", "menu", "leave"],
//   topBarRects {button: [x, y, width, height]} in the top bar's coordinates,
//   notice    {header, text, buttons [captions]} or null,
//   chooser   {title, type (the highlighted display type), rowStep} of the open
//             display chooser, or null; its list is the box "chooser",
//   dialog    {title, text, buttons [captions], controls {name: [0, 0, width,
//             height]} of its named painted controls} of the open modal dialog (the
//             text: what a message or the password dialog asks), or null,
//   graph     {drawn (the last redraw), errorsShown, bitmap [w, h], values, range,
//              upperLimit (of the display copy), cursorTime (0 or less: none),
//              cursorX (the cursor line in the graph box, -1 none), antPos, block,
//              status {status, total, showStart, showEnd, bmSize, bmLeft},
//              thumb [x, y, w, h] (empty while none is drawn), lineWidth,
//              curves {leq, leqK, peak, leqP}, mark} or null before the graph exists,
//   boxes     {name: [x, y, width, height]} in the window's coordinates,
//   menu      {shown, items {object name: {caption, visible, enabled, checked}}} of the
//              menu bar, its menus and the clock and test-noise popups.
//   calList   {title, filter, count, strip, startId, selected (log index, -1 none),
//              rows [{id, kind, reference, deviation, calibrator}] from the top down,
//              statistics (the mean and deviation line, or null), deviceLine,
//              frame [x, y, w, h] with the window manager's frame, workArea [x, y, w,
//              h] of its screen} of the open calibration list window, or null.
//   zoom      {id (1 measurement infos, 2 server addresses), header, text, centre
//              [x, y]} of the shown information popup, or null.
// A file that cannot be written is reported once; the program runs on.
class TestViewWriter : public QObject {
    Q_OBJECT
public:
    TestViewWriter(TOBProMaster& window, const QString& path);

    void WriteNow();
    QJsonObject Collect() const;

private:
    void Tick();

    TOBProMaster& window_;
    QString path_;
    QTimer timer_;
    qint64 seq_ = 0;
    bool warned_ = false;
};
