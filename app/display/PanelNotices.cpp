/*
 * Builds the notice and popup requests of the information panels as plain values that callers hand
 * on. Each builder returns nothing when its notice should not appear. ClosingNotice supplies the
 * common setup: a close button and a time-out that both answer kAnswerClose. Multi-line texts use
 * CRLF breaks throughout.
 */
#include "app/display/PanelNotices.h"

#include "app/display/DisplayContext.h"
#include "app/display/DisplayTypes.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"

namespace {

// Time-outs in milliseconds: field help and peak notices close after 5 s, the panel notices after
// 15 s.
constexpr int kFieldInfoTimeoutMs = 5000;
constexpr int kPanelNoticeTimeoutMs = 15000;
constexpr int kPeakNoticeTimeoutMs = 5000;
const QString kLineBreak = QStringLiteral("\r\n");

// One "Close" button; the time-out closes too.
NoticeRequest ClosingNotice(QPoint at, int anchor, const QString& header, const QString& info, int timeoutMs)
{
    // The button and the time-out give the same answer, so the caller treats both alike; the left
    // button stays unset.
    NoticeRequest r;
    r.x = at.x();
    r.y = at.y();
    r.header = header;
    r.info = info;
    r.rightCaption = GetTextById(19);
    r.rightAnswer = kAnswerClose;
    r.timeoutMs = timeoutMs;
    r.timeoutAnswer = kAnswerClose;
    r.anchor = anchor;
    return r;
}

} // namespace

std::optional<NoticeRequest> FieldInfoNotice(int field, QPoint screen, bool showInfo, bool spotSearch,
    const std::array<int, 4>& fieldTypes, const std::function<QString(int)>& helpText)
{
    // Field numbers are 1-based here: 0 or 5 gives nothing, as does the info option being off.
    if (field < 1 || field > 4 || !showInfo)
        return std::nullopt;
    static const int kHeader[4] = {94, 93, 90, 91};
    const size_t i = size_t(field - 1);
    // During the loudest-spot search the fixed spot-search types replace the user's assignment.
    const int type = spotSearch ? kSpotSearchFieldTypes[i] : fieldTypes[i];
    NoticeRequest r = ClosingNotice(screen, kAnchorCentre, GetTextById(kHeader[i]),
        helpText ? helpText(type) : QString(), kFieldInfoTimeoutMs);
    // The chooser button appears only outside the spot search, where the assignment can change.
    if (!spotSearch) {
        r.leftCaption = GetTextById(92);
        r.leftAnswer = kAnswerDisplayChooser;
    }
    return r;
}

std::optional<InfoPopupRequest> IntervalMemoPopup(const QStringList& memoLines)
{
    // A single line gives no popup, and neither does an empty list.
    if (memoLines.size() <= 1)
        return std::nullopt;
    return InfoPopupRequest{kIntervalMemoPopupId, memoLines.join(kLineBreak), GetTextById(868)};
}

NoticeRequest CurrentSettingsNotice(const QString& text, QPoint itemBottomRight)
{
    return ClosingNotice(itemBottomRight, kAnchorTopLeft, GetTextById(175), text, kPanelNoticeTimeoutMs);
}

std::optional<NoticeRequest> BlockPeakNotice(const DisplayContext& ctx, QPoint mouse)
{
    if (!ctx.hasValueLayer || !ctx.running || !ctx.isInterval)
        return std::nullopt;
    // A block peak time that fails AfterYear2010 shows "---" instead of a level.
    const QString peak = AfterYear2010(ctx.currentBlockPeakTime)
        ? FormatFixed(ctx.currentBlockPeak, ctx.nks) + QStringLiteral(" dB")
        : QStringLiteral("---");
    return ClosingNotice(mouse, kAnchorTopLeft, GetTextById(304),
        peak + kLineBreak + kLineBreak + GetFieldLabel(17, ctx), kPeakNoticeTimeoutMs);
}

std::optional<NoticeRequest> MaxPeakNotice(bool measuring, double maxPeak, TDateTime maxPeakTime, int decimals,
    QPoint mouse)
{
    if (!measuring)
        return std::nullopt;
    // Before the measurement's first peak there is no level and no time to show.
    if (maxPeak <= 0.0 || !AfterYear2010(maxPeakTime))
        return ClosingNotice(mouse, kAnchorTopLeft, GetTextById(301), QStringLiteral("---"), kPeakNoticeTimeoutMs);
    // The text is the level, a blank line, then a date line and a time line, each after its label.
    const QString text = FormatFixed(maxPeak, decimals) + QStringLiteral(" dB") + kLineBreak + kLineBreak
        + GetTextById(302) + QLatin1Char(' ') + DateText(maxPeakTime) + kLineBreak + GetTextById(303)
        + QLatin1Char(' ') + TimeText(maxPeakTime);
    return ClosingNotice(mouse, kAnchorTopLeft, GetTextById(301), text, kPeakNoticeTimeoutMs);
}

std::optional<NoticeRequest> EventsNotice(const std::vector<EventLine>& events, QPoint panelTopLeft)
{
    if (events.empty())
        return std::nullopt;
    QStringList lines;
    // One line per message in vector order, as "date time: text".
    for (const EventLine& e : events)
        lines << DateTimeText(e.time) + QStringLiteral(": ") + e.text;
    return ClosingNotice(panelTopLeft, kAnchorTopLeft, GetTextById(861), lines.join(kLineBreak),
        kPanelNoticeTimeoutMs);
}

NoticeRequest TrayEventNotice(const QString& balloon)
{
    // No screen point is known here; corner and the bottom-right anchor place the notice instead.
    NoticeRequest r = ClosingNotice(QPoint(-1, -1), kAnchorBottomRight, GetTextById(101), balloon, kBalloonTimeoutMs);
    r.corner = true;
    return r;
}
