/*
 * Computes where a notice window goes, how wide its text may be, how its header, text area,
 * scroller and button bar are laid out, and how its answers are tagged with the notice's id.
 * PlaceNotice clamps an anchor point into the work area, and the request overload then moves the
 * window beside a keepClear rectangle. LayoutInfoWindow takes the text as measured at
 * NoticeTextWidth's width and switches to scrolling once the window would pass 80 % of the work
 * area's height. TNoticeTracker hands out ids with Open, and Take accepts only answers carrying
 * the current id or id 0.
 */
#include "app/display/InfoWindowModel.h"

#include "foundation/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// The answer sits in the low 8 bits and the id in the next 23, so the encoded value uses 31 bits
// and its sign bit stays clear; id 5 with answer 3 gives (5 << 8) | 3 = 1283.
constexpr int kAnswerBits = 8;
constexpr quint32 kAnswerMask = (1u << kAnswerBits) - 1;
constexpr quint32 kIdMask = 0x7FFFFFu; // keeps the encoded argument positive in 32 bits

} // namespace

QPoint PlaceNotice(int x, int y, QSize size, int anchor, const QRect& workArea)
{
    const int w = size.width();
    const int h = size.height();
    const int waRight = workArea.x() + workArea.width();
    const int waBottom = workArea.y() + workArea.height();

    // A negative x centres horizontally; otherwise the anchor shifts x, then the left edge is
    // pushed inside the work area, the left side winning when the window is wider than the area.
    int left;
    // Work area 0,0 1920 x 1080, width 400, x = -1: left = 760. Centre anchor at x = 1900: x
    // becomes 1700, 1700 + 400 > 1920, so left = 1520.
    if (x < 0) {
        left = RoundToInt((workArea.width() - w) * 0.5) + workArea.x();
    } else {
        if (anchor == kAnchorCentre)
            x -= RoundToInt(w * 0.5);
        else if (anchor == kAnchorBottomRight)
            x -= w;
        if (x < workArea.x())
            left = workArea.x();
        else
            left = x + w > waRight ? waRight - w : x;
    }

    int top;
    // Vertically the test is against the work area's top rather than against 0, so any y above the
    // area centres.
    if (y < workArea.y()) {
        top = RoundToInt((workArea.height() - h) * 0.5) + workArea.y();
    } else {
        if (anchor == kAnchorCentre)
            y -= RoundToInt(h * 0.5);
        else if (anchor == kAnchorBottomRight)
            y -= h;
        if (y < workArea.y())
            top = workArea.y();
        else
            top = y + h > waBottom ? waBottom - h : y;
    }
    return QPoint(left, top);
}

QPoint PlaceNotice(const NoticeRequest& r, QSize size, const QRect& workArea)
{
    const QPoint at = PlaceNotice(r.x, r.y, size, r.anchor, workArea);
    const QRect& clear = r.keepClear;
    // No keepClear rectangle, or no overlap with it, keeps the plain placement; if none of the
    // three alternatives lies whole in the work area, the overlapping placement is used anyway.
    if (clear.isEmpty() || !QRect(at, size).intersects(clear))
        return at;
    const QPoint beside[] = {
        {clear.x() + clear.width(), at.y()},
        {clear.x() - size.width(), at.y()},
        {at.x(), clear.y() + clear.height()},
    };
    for (const QPoint& p : beside)
        if (workArea.contains(QRect(p, size)))
            return p;
    return at;
}

NoticeRequest InCorner(NoticeRequest r, const QRect& corner, double scale)
{
    // The anchor point is the corner's bottom-right pixel boundary and the narrowest corner width
    // is tried first.
    r.x = corner.x() + corner.width();
    r.y = corner.y() + corner.height();
    r.anchor = kAnchorBottomRight;
    r.maxWidth = CornerTextWidths(corner, scale).front();
    return r;
}

std::vector<int> CornerTextWidths(const QRect& corner, double scale)
{
    // Room for the scroller too, so a long text does not push the notice out of the corner.
    const int margins = 2 * RoundToInt(15 * scale) + RoundToInt(20 * scale) + 1;
    const int minimum = RoundToInt(250 * scale);
    const int whole = std::max(minimum, corner.width() - margins);
    std::vector<int> widths;
    for (const double part : {0.3, 0.5, 0.75, 1.0}) {
        const int w = std::max(minimum, RoundToInt(whole * part));
        // Widths raised to the minimum can repeat and are dropped: a corner 1051 wide at scale 1
        // gives 300, 500, 750, 1000, while one 451 wide gives 250, 300, 400.
        if (widths.empty() || w > widths.back())
            widths.push_back(w);
    }
    return widths;
}

namespace {

// The text width at which the title fits between the margin and the close icon
// (the header spans the text area: text width + 2 margins), at most what the work
// area holds.
int TextWidthForHeader(double scale, int headerRoom, const QRect& workArea)
{
    // A title that needs no room sets no lower bound.
    if (headerRoom <= 0)
        return 0;
    const int margin = RoundToInt(15 * scale);
    const int icon = RoundToInt(22 * scale);
    return std::min(headerRoom + icon - margin, workArea.width() - 2 * margin);
}

} // namespace

int NoticeTextWidth(double scale, int maxWidth, const QRect& workArea, int headerRoom)
{
    const int minimum = RoundToInt(250 * scale);
    // maxWidth below the minimum, the default -1 included, asks for 30 % of the work area's width
    // instead.
    const int wished = maxWidth < minimum ? RoundToInt(0.3 * workArea.width()) : maxWidth;
    return std::max(wished, TextWidthForHeader(scale, headerRoom, workArea));
}

InfoWindowLayout LayoutInfoWindow(double scale, QSize textSize, int lineStep, const QRect& workArea, bool barVisible,
    int headerRoom)
{
    InfoWindowLayout l;
    l.scale = scale;
    l.myRand = RoundToInt(15 * scale);
    l.iconSize = RoundToInt(22 * scale);
    l.headerHeight = l.iconSize + 1;
    l.barHeight = RoundToInt(40 * scale);
    l.scrollerWidth = RoundToInt(20 * scale);
    l.lineStep = std::max(1, lineStep);
    l.barVisible = barVisible;
    const int minimum = RoundToInt(250 * scale);
    // The text area is never narrower than the minimum, the given width or the width the title
    // needs; a negative height counts as 0.
    l.textSize = QSize(std::max({minimum, textSize.width(), TextWidthForHeader(scale, headerRoom, workArea)}),
        std::max(0, textSize.height()));

    const int barH = barVisible ? l.barHeight : 0;
    int b = l.textSize.height() + l.headerHeight + l.myRand + barH;
    const int textAreaW = l.textSize.width() + 2 * l.myRand;
    int clientW = textAreaW;
    // Too tall for 80 % of the work area: the client is cut to that height and widened by the
    // scroller plus one pixel.
    if (b > 0.8 * workArea.height()) {
        l.scroll = true;
        b = RoundToInt(0.8 * workArea.height());
        clientW = textAreaW + l.scrollerWidth + 1;
    }
    l.client = QSize(clientW, b);
    l.header = QRect(0, 0, clientW, l.headerHeight);
    l.bar = barVisible ? QRect(0, b - barH, clientW, barH) : QRect();
    l.textArea = QRect(0, l.headerHeight, textAreaW, std::max(0, b - barH - l.headerHeight));
    if (l.scroll) {
        l.scroller = QRect(textAreaW, l.headerHeight, l.scrollerWidth, std::max(0, l.textArea.height() - l.myRand));
        // The scroller counts lines of lineStep pixels: text 1000 high, lineStep 20 and text area
        // 600 give 50 - 30 + 1 = 21.
        l.scrollMax = l.textSize.height() / l.lineStep - l.textArea.height() / l.lineStep + 1;
    }
    return l;
}

int NoticeTopPos(const InfoWindowLayout& l, int position)
{
    // The position is held to 0..scrollMax and the pixel offset to 0..text height - 1, so a stale
    // position cannot scroll past the text.
    position = std::clamp(position, 0, std::max(0, l.scrollMax));
    const int top = position * l.lineStep;
    return std::clamp(top, 0, std::max(0, l.textSize.height() - 1));
}

NoticeBar LayoutNoticeBar(QSize bar, int myRand, int leftCaptionWidth, int rightCaptionWidth, bool hasLeft,
    bool hasRight)
{
    NoticeBar b;
    if (hasLeft)
        b.left = QRect(0, 0, 2 * myRand + leftCaptionWidth, bar.height());
    if (hasRight) {
        const int w = 2 * myRand + rightCaptionWidth;
        b.right = QRect(bar.width() - w, 0, w, bar.height());
    }
    return b;
}

int NoticeBarHover(const NoticeBar& b, QPoint pos)
{
    if (!b.right.isEmpty() && b.right.contains(pos))
        return 2;
    if (!b.left.isEmpty() && b.left.contains(pos))
        return 1;
    return 0;
}

int NoticeBarHit(const NoticeBar& b, QPoint pos)
{
    if (!b.left.isEmpty() && b.left.contains(pos))
        return 1;
    if (!b.right.isEmpty() && b.right.contains(pos))
        return 2;
    return 0;
}

qint32 EncodeNoticeAnswer(quint32 noticeId, int answer)
{
    // Only the low 23 bits of the id and the low 8 bits of the answer survive, so answers above
    // 255 wrap.
    return qint32(((noticeId & kIdMask) << kAnswerBits) | (quint32(answer) & kAnswerMask));
}

quint32 NoticeIdOf(qint32 arg)
{
    return (quint32(arg) >> kAnswerBits) & kIdMask;
}

int NoticeAnswerOf(qint32 arg)
{
    return int(quint32(arg) & kAnswerMask);
}

bool NoticeAnswerCloses(int answer)
{
    switch (answer) {
    case kAnswerClose:
    case kAnswerAudioDialog:
    case kAnswerDisplayChooser:
    case kAnswerKorrWizard:
    case kAnswerCalibration:
        return true;
    default:
        return false;
    }
}

quint32 TNoticeTracker::Open()
{
    // Ids run inside the 23-bit mask and skip 0 after wrapping, since 0 would match any open
    // notice.
    current_ = (current_ + 1) & kIdMask;
    if (current_ == 0)
        current_ = 1;
    open_ = true;
    return current_;
}

TNoticeTracker::Result TNoticeTracker::Take(qint32 arg)
{
    Result r;
    const quint32 id = NoticeIdOf(arg);
    // Nothing open, or an id of a notice already replaced, yields a result with accepted false; id
    // 0 always passes while a notice is open.
    if (!open_ || (id != 0 && id != current_))
        return r;
    r.accepted = true;
    r.answer = NoticeAnswerOf(arg);
    r.close = NoticeAnswerCloses(r.answer);
    // Only closing answers end the open state; others, such as the keep-open time-out, leave the
    // notice tracked.
    if (r.close)
        open_ = false;
    return r;
}
