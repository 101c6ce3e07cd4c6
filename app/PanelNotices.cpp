/*
 * Builds the requests for the info window that the information panels open, filling in the
 * position, header, body text, one or two buttons with their answers, a timeout with its answer,
 * and an anchor. The field and interval notices return nothing when there is nothing to show, and
 * the settings notice always returns a request.
 */
#include "app/PanelNotices.h"

#include "foundation/TextTable.h"

namespace {

constexpr int kFieldInfoTimeoutMs = 5000;
constexpr int kPanelNoticeTimeoutMs = 15000;

} // namespace

std::optional<NoticeRequest> FieldInfoNotice(int field, QPoint screen, bool showInfo, bool spotSearch,
    const std::array<int, 4>& fieldTypes, const std::function<QString(int)>& helpText)
{
    // Any field outside 1..4 returns no notice, so fields 0 and 5 both give nullopt, and so does
    // any field while the info option is off.
    if (field < 1 || field > 4 || !showInfo)
        return std::nullopt;
    static const int kHeader[4] = {94, 93, 90, 91};
    const size_t i = size_t(field - 1);
    // During the spot search, the fixed types replace the configured ones. For field 3, i is 2, so
    // the type is kSpotSearchFieldTypes[2], which is 102.
    const int type = spotSearch ? kSpotSearchFieldTypes[i] : fieldTypes[i];
    NoticeRequest r;
    r.x = screen.x();
    r.y = screen.y();
    r.header = GetTextById(kHeader[i]);
    // An empty helpText function leaves the body empty instead of being called.
    r.info = helpText ? helpText(type) : QString();
    r.timeoutMs = kFieldInfoTimeoutMs;
    r.timeoutAnswer = kAnswerClose;
    // The chooser button is offered only outside the spot search, so there the notice has the
    // close button alone.
    if (!spotSearch) {
        r.leftCaption = GetTextById(92);
        r.leftAnswer = kAnswerDisplayChooser;
    }
    r.rightCaption = GetTextById(19);
    r.rightAnswer = kAnswerClose;
    r.anchor = kAnchorCentre;
    return r;
}

std::optional<NoticeRequest> IntervalMemoNotice(const QStringList& memoLines, const QString& eventName,
    QPoint panelTopRight)
{
    if (memoLines.isEmpty())
        return std::nullopt;
    NoticeRequest r;
    r.x = panelTopRight.x();
    r.y = panelTopRight.y();
    r.header = eventName;
    // The lines are joined with CR LF, so {"a", "b"} becomes "a\r\nb".
    r.info = memoLines.join(QStringLiteral("\r\n"));
    r.rightCaption = GetTextById(19);
    r.rightAnswer = kAnswerClose;
    r.timeoutMs = kPanelNoticeTimeoutMs;
    // When the timeout runs out, this notice answers keep-open instead of close.
    r.timeoutAnswer = kAnswerKeepOpen;
    r.anchor = kAnchorBottomRight;
    return r;
}

NoticeRequest CurrentSettingsNotice(const QString& text, QPoint itemBottomRight)
{
    NoticeRequest r;
    r.x = itemBottomRight.x();
    r.y = itemBottomRight.y();
    r.header = GetTextById(175);
    r.info = text;
    r.rightCaption = GetTextById(19);
    r.rightAnswer = kAnswerClose;
    r.timeoutMs = kPanelNoticeTimeoutMs;
    r.timeoutAnswer = kAnswerClose;
    r.anchor = kAnchorTopLeft;
    return r;
}
