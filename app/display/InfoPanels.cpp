/*
 * Computes geometry, hit tests and texts for the main window's information panels from sizes,
 * margins and measured text widths. It covers the top bar buttons, the value-field bands, the
 * address bar and clock, the status line, the message and interval lists and the limits panel.
 * Each layout function returns rectangles that the matching hover and click functions test, so a
 * caller lays out first and then hit-tests with that same layout. Scroll positions are passed in
 * and returned, never kept here. Limits are raised by half a displayed digit, so a maximum shown
 * equal to the limit is not over.
 */
#include "app/display/InfoPanels.h"

#include "foundation/TextMeasurer.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"

#include <algorithm>
#include <cmath>

namespace {

// A measure's Status with this value marks it as checked against a limit. Such measures are bolded
// and moved up in the limits panel.
constexpr int kRoleLimit = 2;

} // namespace

// ---- Top bar ----------------------------------------------------------------------

int TopBarButtonAt(int x, int W, int H, int M)
{
    // c is the left edge of the rightmost button. Buttons 1 to 3 cover [c-2H,c-H], [c-H,c] and
    // [c,c+H], so a shared edge goes to the lower number. For example, W=400, M=10, H=30 gives
    // c=360, and x=360 returns 2.
    const int c = W - M - H;
    if (x >= c - 2 * H && x <= c - H)
        return 1;
    if (x >= c - H && x <= c)
        return 2;
    if (x >= c && x <= c + H)
        return 3;
    return 0;
}

bool TopBarButtonShown(int button, bool menuShown, bool measuring, bool canStart)
{
    // An open menu hides all three buttons. Button 1 shows while measuring or when a start is
    // possible, and button 3 only outside a measurement.
    if (menuShown)
        return false;
    switch (button) {
    case 1:
        return measuring || canStart;
    case 2:
        return true;
    case 3:
        return !measuring;
    default:
        return false;
    }
}

std::array<QRect, 3> TopBarButtonSquares(int W, int H, int M, double dpiFactor)
{
    // Each square overlaps its right neighbour by d, the rounded DPI factor. For example, W=400,
    // M=10, H=30, d=1 gives left edges 302, 331 and 360.
    const int d = RoundToInt(dpiFactor);
    const int right3 = W - M;
    std::array<QRect, 3> sq{};
    sq[2] = QRect(right3 - H, 0, H, H);
    sq[1] = QRect(right3 - 2 * H + d, 0, H, H);
    sq[0] = QRect(right3 - 3 * H + 2 * d, 0, H, H);
    return sq;
}

// ---- Value areas --------------------------------------------------------------------

int TopAreaFieldAt(int y, int height)
{
    // Whole percent bands compared in integers: 0.55 x 200 is not 110 in floating point.
    const qint64 y100 = qint64(y) * 100;
    const qint64 h = height;
    // Field 1 is the band from 5% to 45% of the height, field 2 from 55% to 95%, and the gaps give
    // 0. For example, height 200 gives y 10..90 for field 1 and y 110..190 for field 2.
    if (y100 >= 5 * h && y100 <= 45 * h)
        return 1;
    if (y100 >= 55 * h && y100 <= 95 * h)
        return 2;
    return 0;
}

int MiddleAreaFieldAt(int x, int y, int W, int H, int M)
{
    const qint64 y100 = qint64(y) * 100;
    if (y100 < 5 * qint64(H) || y100 > 95 * qint64(H))
        return 0;
    // Doubled coordinates keep the half margins exact: e = (W - M) / 2 + M.
    const qint64 x2 = 2 * qint64(x);
    // Field 3 spans M to e - M/2, field 4 spans e + M/2 to W - M. For example, W=400, M=20 gives
    // e2=420, field 3 at x 20..200 and field 4 at x 220..380.
    const qint64 e2 = qint64(W) - M + 2 * qint64(M);
    if (x >= M && x2 <= e2 - M)
        return 3;
    if (x2 >= e2 + M && x <= W - M)
        return 4;
    return 0;
}

// ---- Address bar --------------------------------------------------------------------

QString BuildAddressText(const ServerAddressInfo& info, bool measuring)
{
    if (!info.hasAddresses)
        return QString();
    // With addresses known but none selected, text 928 shows only outside a measurement.
    if (info.selected.isEmpty())
        return measuring ? QString() : GetTextById(928);
    const int port = info.tls ? info.tlsPort : info.port;
    const int standardPort = info.tls ? 443 : 80;
    QStringList parts;
    for (const QString& address : info.selected)
        parts << (port == standardPort ? address : address + QLatin1Char(':') + QString::number(port));
    const QString scheme = info.tls ? QStringLiteral("https://") : QStringLiteral("http://");
    return scheme + parts.join(QStringLiteral(" \u2022 "));
}

AddressBarLayout LayoutAddressBar(QSize size, int M, int addressTextWidth, int textHeight, int addressTextLength)
{
    const int W = size.width();
    const int H = size.height();
    AddressBarLayout l;
    // The clock takes the right quarter inside the margins. For example, W=400, M=10 gives
    // clockArea x 290..390 and clockX 295.
    const int clockLeft = RoundToInt(W * 0.75 - M);
    l.clockArea = QRect(clockLeft, 0, std::max(0, W - M - clockLeft), H);
    l.clockX = RoundToInt((W - 2 * M) * 0.75) + M;
    // The address never runs under the clock.
    const int textRight = std::min(W - 2 * M - textHeight, clockLeft);
    l.addressTextRect = QRect(M, 0, std::max(0, textRight - M), H);
    // The hover area starts at 0 and covers the text plus a margin on each side, cut at textRight,
    // so it ends before clockArea.
    const int areaRight = std::min(addressTextWidth + 2 * M, textRight);
    l.addressArea = QRect(0, 0, std::max(0, areaRight), H);
    l.addressHover = addressTextLength > 1;
    return l;
}

int AddressBarHitTest(const AddressBarLayout& l, QPoint pos, bool measuring)
{
    if (l.clockArea.contains(pos))
        return 2;
    if (!measuring && l.addressHover && l.addressArea.contains(pos))
        return 1;
    return 0;
}

int ToggledClockMode(int mode)
{
    // Mode 2 becomes 1, and every other mode, 3 included, becomes 2.
    return mode == 2 ? 1 : 2;
}

QString ClockText(int timeShowMode, bool measuring, const QString& timeOfDay, const QString& runTime,
    const QString& remaining)
{
    // Run time (mode 2) and remaining time (mode 3) show only during a measurement. Otherwise
    // every mode shows the time of day.
    if (measuring && timeShowMode == 2)
        return runTime;
    if (measuring && timeShowMode == 3)
        return remaining;
    return timeOfDay;
}

// ---- Status line --------------------------------------------------------------------

StatusLineLayout LayoutStatusLine(QSize size, int M, bool onBattery, const std::array<QString, 3>& texts,
    const ITextMeasurer& m)
{
    const int W = size.width();
    const int H = size.height();
    StatusLineLayout l;
    // One sample with ascenders and descenders centres every text, so all texts share one
    // baseline.
    l.textY = RoundToInt((H - m.TextHeight(QStringLiteral("gPqT"), false)) * 0.5);
    int pos = M;
    // The battery icon is a square of the line's height at the left margin, and it pushes the
    // first text right by H + M.
    if (onBattery) {
        l.batteryIcon = QRect(M, 0, H, H);
        pos = M + H + M;
    }
    auto& s0 = l.slot[0];
    s0.text = texts[0];
    s0.width = m.TextWidth(texts[0], false);
    s0.x = pos;
    s0.visible = !texts[0].isEmpty();
    pos += s0.width + M;

    if (!texts[1].isEmpty()) {
        auto& s1 = l.slot[1];
        s1.text = texts[1];
        s1.width = m.TextWidth(texts[1], false);
        // The middle text is centred in the whole width but starts no earlier than a margin after
        // the first text. For example, W=400, width 100, pos 180 gives x = max(180, 150) = 180.
        s1.x = std::max(pos, RoundToInt((W - s1.width) * 0.5));
        s1.visible = true;
        pos = s1.x + s1.width + M;
    }
    if (!texts[2].isEmpty()) {
        auto& s2 = l.slot[2];
        const int w = m.TextWidth(texts[2], false);
        s2.visible = true;
        // The right text is right-aligned when it fits after the middle one. Otherwise it starts
        // at pos, is shortened in the middle to the room left, and is hidden if nothing remains.
        if (pos + w <= W - M) {
            s2.text = texts[2];
            s2.width = w;
            s2.x = W - M - w;
        } else {
            const int room = std::max(0, W - M - pos);
            s2.text = ElideMiddle(texts[2], room, m, false);
            s2.width = m.TextWidth(s2.text, false);
            s2.x = pos;
            s2.visible = !s2.text.isEmpty();
        }
    }
    return l;
}

bool StatusLineBatteryHit(int x, int M, int H, bool onBattery)
{
    // Only x is tested, against the icon's range M..M+H.
    return onBattery && x >= M && x <= M + H;
}

// ---- Message list -------------------------------------------------------------------

MessageListLayout LayoutMessageList(QSize size, int count, int infoTopId, int lineHeight, int iconSize,
    const std::function<int(int index, int width)>& linesOf)
{
    const int W = size.width();
    const int H = size.height();
    MessageListLayout l;
    l.lineHeight = std::max(1, lineHeight);
    // infoTopId counts the newest messages scrolled past; it is clamped to 0..count.
    infoTopId = std::clamp(infoTopId, 0, std::max(0, count));
    // Places the messages in a width; true when some are left below.
    const auto place = [&](int width) {
        l.lineIndex.clear();
        l.lineCount.clear();
        qint64 y = 0;
        // Messages are placed from the top, newest first after skipping infoTopId, each with
        // linesOf's line count (at least 1). The first one that does not fit ends the placement.
        // Only a first message that does not fit is kept, cut to the lines that remain.
        for (int i = count - infoTopId - 1; i >= 0; --i) {
            const int lines = linesOf ? std::max(1, linesOf(i, width)) : 1;
            if (y + qint64(lines) * l.lineHeight > H) {
                const int room = int((H - y) / l.lineHeight);
                if (l.lineIndex.empty() && room > 0) {
                    l.lineIndex.push_back(i);
                    l.lineCount.push_back(room);
                }
                return true;
            }
            l.lineIndex.push_back(i);
            l.lineCount.push_back(lines);
            y += qint64(lines) * l.lineHeight;
        }
        return false;
    };
    bool overflow = place(W);
    l.strip = infoTopId > 0 || overflow;
    // With the scroll strip needed, placement runs again in the narrower width, because lines may
    // wrap more there and change the overflow.
    if (l.strip)
        overflow = place(std::max(0, W - iconSize));
    l.textArea = QRect(0, 0, std::max(0, W - (l.strip ? iconSize : 0)), H);
    // Bit 1 means messages were scrolled past above, and bit 2 means some do not fit below. For
    // example, scrolled with overflow gives 3.
    l.moreToShow = (infoTopId > 0 ? 1 : 0) + (overflow ? 2 : 0);
    if (l.moreToShow & 1)
        l.upRect = QRect(W - iconSize, 0, iconSize, iconSize);
    if (l.moreToShow & 2)
        l.downRect = QRect(W - iconSize, H - iconSize, iconSize, iconSize);
    return l;
}

QString MessageLineText(const EventLine& line)
{
    return TimeText(line.time) + QStringLiteral(": ") + line.text;
}

int MessageListHover(const MessageListLayout& l, QPoint pos, int count)
{
    if (!l.upRect.isEmpty() && l.upRect.contains(pos))
        return 1;
    if (!l.downRect.isEmpty() && l.downRect.contains(pos))
        return 2;
    if (count > 0 && l.textArea.contains(pos))
        return 3;
    return 0;
}

int MessageListClick(const MessageListLayout& l, QPoint pos, int infoTopId)
{
    // Up lowers infoTopId toward the newest message, never below 0. Down raises it, and the next
    // LayoutMessageList clamps it to count. -1 means no arrow was hit.
    if (!l.upRect.isEmpty() && l.upRect.contains(pos))
        return std::max(0, infoTopId - 1);
    if (!l.downRect.isEmpty() && l.downRect.contains(pos))
        return infoTopId + 1;
    return -1;
}

// ---- Interval list ------------------------------------------------------------------

int ClampIntervalOffset(int offset, int blocks)
{
    return std::clamp(offset, 0, std::max(0, blocks - 1));
}

IntervalListLayout LayoutIntervalList(QSize size, int blocks, int offset, int lineHeight, int iconSize,
    const std::array<int, 3>& roles, const std::array<int, 3>& labelWidths, int gap)
{
    const int W = size.width();
    const int H = size.height();
    IntervalListLayout l;
    l.x1 = RoundToInt(W / 4.0);
    l.x2 = RoundToInt(2 * W / 4.0);
    l.x3 = RoundToInt(3 * W / 4.0);
    l.lineHeight = std::max(1, lineHeight);
    offset = ClampIntervalOffset(offset, blocks);
    l.strip = QRect(W - iconSize, 0, iconSize, H);
    l.up = offset > 0;
    // The list can scroll down when the remaining blocks plus the header line are taller than the
    // panel. For example, H=100, lineHeight 20, 5 blocks and offset 0 give 120 > 100.
    l.down = qint64(blocks - offset + 1) * l.lineHeight > H;
    if (l.up)
        l.upRect = QRect(W - iconSize, 0, iconSize, iconSize);
    if (l.down)
        l.downRect = QRect(W - iconSize, H - iconSize, iconSize, iconSize);

    const bool s1 = roles[0] > 0, s2 = roles[1] > 0, s3 = roles[2] > 0;
    l.column[0] = {s1, l.x1, s2 ? l.x2 : l.x3, roles[0] == kRoleLimit};
    l.column[1] = {s2, l.x2, s3 ? l.x3 : W, roles[1] == kRoleLimit};
    l.column[2] = {s3, l.x3, W, roles[2] == kRoleLimit};
    int end = -1;
    for (size_t i = 0; i < 3; ++i) {
        IntervalColumn& c = l.column[i];
        if (!c.shown)
            continue;
        // Going left to right, a shown column that starts less than gap after the previous shown
        // column's label is pushed right, and right never falls left of x. For example, x1=100,
        // label 150 and gap 10 move column 2 from 200 to 260.
        if (end >= 0 && c.x < end + gap) {
            c.x = end + gap;
            c.right = std::max(c.right, c.x);
        }
        end = c.x + labelWidths[i];
    }
    // Each shown column ends where the next shown one begins.
    for (size_t i = 0; i < 2; ++i) {
        if (!l.column[i].shown)
            continue;
        for (size_t k = i + 1; k < 3; ++k)
            if (l.column[k].shown) {
                l.column[i].right = l.column[k].x;
                break;
            }
    }

    int y = l.lineHeight; // below the header line
    // Blocks are listed newest first after skipping offset, as many whole lines as fit below the
    // header. For example, H=100, lineHeight 20, 5 blocks and offset 1 list blocks 3, 2, 1 and 0.
    for (int b = blocks - offset - 1; b >= 0 && y + l.lineHeight <= H; --b) {
        l.blockIndex.push_back(b);
        y += l.lineHeight;
    }
    return l;
}

int IntervalListHover(const IntervalListLayout& l, QPoint pos)
{
    if (l.up && l.upRect.contains(pos))
        return 1;
    if (l.down && l.downRect.contains(pos))
        return 2;
    // 3 means the text area left of the strip, within the strip's height.
    if (pos.x() >= 0 && pos.x() < l.strip.x() && pos.y() >= 0 && pos.y() < l.strip.height())
        return 3;
    return 0;
}

int IntervalListClick(const IntervalListLayout& l, QPoint pos, int offset, int blocks, bool* inStrip)
{
    // Any x at or right of the strip's left edge counts as the strip, whatever y is. Clicks
    // elsewhere keep the offset.
    const bool strip = pos.x() >= l.strip.x();
    if (inStrip)
        *inStrip = strip;
    if (!strip)
        return offset;
    if (l.up && l.upRect.contains(pos))
        return ClampIntervalOffset(offset - 1, blocks);
    if (l.down && l.downRect.contains(pos))
        return ClampIntervalOffset(offset + 1, blocks);
    return offset;
}

double EffectiveLimit(double limit, int decimals)
{
    // For example, limit 85 with 1 decimal gives 85.05, so 85.04, shown as 85.0, is not over.
    decimals = std::clamp(decimals, 0, 2);
    return limit + 0.5 * std::pow(10.0, -decimals);
}

// ---- Limits panel ---------------------------------------------------------------------

std::array<int, 3> LimitRowOrder(const std::array<int, 3>& roles)
{
    const bool l1 = roles[0] == kRoleLimit, l2 = roles[1] == kRoleLimit, l3 = roles[2] == kRoleLimit;
    // Limit measures move to the top while the others keep their order. For example, only the
    // second as a limit gives {1,0,2}; a first measure that is a limit keeps {0,1,2}.
    if (!l1 && l2 && !l3)
        return {1, 0, 2};
    if (!l1 && !l2 && l3)
        return {2, 0, 1};
    if (!l1 && l2 && l3)
        return {1, 2, 0};
    return {0, 1, 2};
}

LimitsPanelLayout LayoutLimitsPanel(QSize size, double dpiFactor, int l1, int l2)
{
    const int W = size.width();
    const int H = size.height();
    LimitsPanelLayout l;
    l.b = RoundToInt(15 * dpiFactor);
    l.labelX = RoundToInt(1.5 * l.b);
    l.valueX = RoundToInt(W * 0.75);
    // b is 15 scaled by the DPI factor, and headRect leaves b free at the right and bottom.
    l.headRect = QRect(0, 0, std::max(0, W - l.b), std::max(0, H - l.b));
    l.eventY = RoundToInt(l1 / 2.0);
    l.locationY = l.eventY + l1;
    const int Y = l.locationY;
    l.lineY = {Y + l2, Y + l2 + l1, Y + 2 * l2 + l1, Y + 2 * l2 + 2 * l1, Y + 3 * l2 + 2 * l1, Y + 3 * l2 + 3 * l1};
    return l;
}

int LimitsPanelHover(QPoint pos, QSize size, bool measuring)
{
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= size.width() || pos.y() >= size.height())
        return 0;
    // The top quarter gives 1 outside a measurement and 0 during one; the rest gives 2.
    if (pos.y() < size.height() * 0.25)
        return measuring ? 0 : 1;
    return 2;
}

int LimitMarkerState(double maximum, double warning, double limit, int decimals)
{
    // The result uses the field-state numbering: 3 over the limit, 2 over the warning, 1 below.
    if (maximum > EffectiveLimit(limit, decimals))
        return 3;
    if (maximum > EffectiveLimit(warning, decimals))
        return 2;
    return 1;
}

std::array<LimitRow, 3> BuildLimitRows(const TOBPreset& preset, const std::array<MeasureMaximum, 3>& maxima,
    bool measuring, int language)
{
    std::array<int, 3> roles{};
    for (int i = 0; i < 3; ++i)
        roles[size_t(i)] = preset.messungen[size_t(i)].Status;
    const auto order = LimitRowOrder(roles);
    // naKoS sets the decimals, clamped to 0..2 as in EffectiveLimit.
    const int decimals = std::clamp(preset.naKoS, 0, 2);
    std::array<LimitRow, 3> rows{};
    for (size_t r = 0; r < 3; ++r) {
        const int i = order[r];
        const TPresetMessung& def = preset.messungen[size_t(i)];
        LimitRow& row = rows[r];
        // Rows of unused measures stay default and hidden but keep their place in the order.
        if (def.Status <= 0)
            continue;
        row.shown = true;
        row.bold = def.Status == kRoleLimit;
        if (i == 0)
            row.label = GetLeqMeasureLabel(def, true, language);
        else if (i == 1)
            row.label = GetLeqMeasureLabel(def, false, language);
        else
            row.label = GetPeakMeasureLabel(def);
        row.limitText = FormatFixed(def.Rot, decimals);
        const MeasureMaximum& mx = maxima[size_t(i)];
        // Maximum and time appear only during a measurement with a valid maximum. Only limit rows
        // get a marker, with Gelb as the warning and Rot as the limit.
        if (measuring && mx.valid) {
            row.hasMaximum = true;
            row.maximumText = FormatFixed(mx.value, decimals);
            row.maximumTime = DateTimeText(mx.time);
            if (row.bold)
                row.markerState = LimitMarkerState(mx.value, def.Gelb, def.Rot, decimals);
        }
    }
    return rows;
}
