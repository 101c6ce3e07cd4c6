#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

// The notification window without its widget: the request, placement, text layout,
// button bar, scrolling and the tagging of its answers.

enum NoticeAnchor { kAnchorTopLeft = 0, kAnchorCentre = 1, kAnchorBottomRight = 2 };

// How long the tray's balloon stays, and a notice the program gives by itself
// where the balloon would be too little.
constexpr int kBalloonTimeoutMs = 60000;

// Answers the main window acts on (command 21); 0 only closes the notice.
constexpr int kAnswerClose = 0;
constexpr int kAnswerAudioDialog = 1;
constexpr int kAnswerDisplayChooser = 3;
// Time-out answer that leaves the notice open until the user closes it.
constexpr int kAnswerKeepOpen = 4;
constexpr int kAnswerKorrWizard = 5;
constexpr int kAnswerCalibration = 6;
// The answers that close the notice: close, audio dialog, display chooser, correction
// wizard, calibration. Any other (the keep-open time-out among them) leaves it open.
bool NoticeAnswerCloses(int answer);

struct NoticeRequest {
    int x = -1, y = -1; // anchor point in screen pixels; negative centres on that axis
    QString info;
    QString header;
    int timeoutMs = 0; // > 0: the time-out answer after that many milliseconds
    QString leftCaption;
    int leftAnswer = 0;
    QString rightCaption;
    int rightAnswer = 0;
    int timeoutAnswer = 0;
    int maxWidth = -1; // below round(250 x scale): 30 % of the work area's width
    int anchor = kAnchorTopLeft;
    // A rectangle in screen pixels the notice must not cover (an open menu that
    // stays above it); empty: none.
    QRect keepClear;
    // A notice the program gives by itself rather than the answer to a click: it
    // stands in the main window's notice corner, clear of the values, below any
    // window the operator works in (InCorner).
    bool corner = false;
    // Reads the texts again in the current language (a language switch while the
    // notice is open); without it the notice keeps the texts it was given.
    std::function<void(NoticeRequest&)> recaption;
};

// Top-left corner of a window of the given size for the anchor point, kept inside
// the work area.
QPoint PlaceNotice(int x, int y, QSize size, int anchor, const QRect& workArea);
// The request's placement; a notice that would cover its keepClear rectangle goes
// beside it: right of it, else left of it, else below it, wherever it lies whole in
// the work area first.
QPoint PlaceNotice(const NoticeRequest& request, QSize size, const QRect& workArea);

// The request placed in the notice corner (screen pixels): its bottom-right corner on
// the corner's, its text as wide as the first of CornerTextWidths. The notice is laid
// out and placed with the corner as its work area.
NoticeRequest InCorner(NoticeRequest request, const QRect& corner, double scale);
// The text widths a corner notice tries, narrowest first: about a third of the corner,
// then wider up to all the corner holds with a scroller beside the text (never below
// the notice's minimum), so a long text spreads out before it scrolls in a low corner.
std::vector<int> CornerTextWidths(const QRect& corner, double scale);

struct InfoWindowLayout {
    double scale = 1.0;
    int myRand = 15;
    int iconSize = 22;
    int headerHeight = 23;
    int barHeight = 40;
    int scrollerWidth = 20;
    int lineStep = 1;
    bool barVisible = false;
    QSize textSize;  // laid-out text (width at least the minimum)
    bool scroll = false;
    QSize client;
    QRect header;
    QRect textArea;
    QRect bar;
    QRect scroller;  // empty when not scrolling
    int scrollMax = 0;
};

// textSize: the text measured word-wrapped in NoticeTextWidth(...); lineStep: the
// height of "Hg19" in the text font. headerRoom: the room the title needs on its line
// in the bold header font (TextRoom); the text grows wider so the title shows whole
// between the margin and the close icon, never wider than the work area.
int NoticeTextWidth(double scale, int maxWidth, const QRect& workArea, int headerRoom = 0);
InfoWindowLayout LayoutInfoWindow(double scale, QSize textSize, int lineStep, const QRect& workArea, bool barVisible,
    int headerRoom = 0);
// Scroll offset in pixels for a scroller position, never past the text's end.
int NoticeTopPos(const InfoWindowLayout& l, int position);

struct NoticeBar {
    QRect left;  // empty without a left button
    QRect right; // empty without a right button
};
NoticeBar LayoutNoticeBar(QSize bar, int myRand, int leftCaptionWidth, int rightCaptionWidth, bool hasLeft,
    bool hasRight);
// Hover 1 left, 2 right (the right one wins where both meet), 0 elsewhere.
int NoticeBarHover(const NoticeBar& b, QPoint pos);
// 1 left, 2 right (the left one wins where both meet), 0 nothing.
int NoticeBarHit(const NoticeBar& b, QPoint pos);

// Answers travel as command 21 with the notice's id in the upper bits, so an answer
// that arrives after its notice was replaced is recognised and dropped. Id 0 stands
// for "whichever notice is open" (the main window's own close).
qint32 EncodeNoticeAnswer(quint32 noticeId, int answer);
quint32 NoticeIdOf(qint32 arg);
int NoticeAnswerOf(qint32 arg);

// Which notice is open, and whether an answer still belongs to it.
class TNoticeTracker {
public:
    struct Result {
        bool accepted = false; // the answer belongs to the open notice
        int answer = 0;
        bool close = false;    // the notice closes (NoticeAnswerCloses)
    };

    // A new notice replaces the open one; returns its id.
    quint32 Open();
    // The open notice was closed by other means.
    void Closed() { open_ = false; }
    bool IsOpen() const { return open_; }
    quint32 Current() const { return open_ ? current_ : 0; }
    Result Take(qint32 arg);

private:
    quint32 current_ = 0;
    bool open_ = false;
};
