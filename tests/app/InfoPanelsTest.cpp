#include "app/display/InfoPanels.h"
#include "app/display/MainPanelData.h"
#include "foundation/FakeTextMeasurer.h"
#include "foundation/TextTable.h"

#include <gtest/gtest.h>

TEST(InfoPanels, AddressTextForPortsAndTls)
{
    SetCurrentLanguage(kLangEnglish);
    ServerAddressInfo info;
    info.hasAddresses = true;
    info.selected = {QStringLiteral("192.168.1.10"), QStringLiteral("10.0.0.2")};
    info.port = 8080;
    EXPECT_EQ(BuildAddressText(info, false), QStringLiteral("http://192.168.1.10:8080 \u2022 10.0.0.2:8080"));
    info.port = 80;
    EXPECT_EQ(BuildAddressText(info, false), QStringLiteral("http://192.168.1.10 \u2022 10.0.0.2"));
    info.port = 8080;
    info.tls = true;
    EXPECT_EQ(BuildAddressText(info, true), QStringLiteral("https://192.168.1.10 \u2022 10.0.0.2"));
    // A non-standard HTTPS port must be in the address, or the link leads nowhere.
    info.tlsPort = 8443;
    EXPECT_EQ(BuildAddressText(info, false), QStringLiteral("https://192.168.1.10:8443 \u2022 10.0.0.2:8443"));

    info.selected.clear();
    EXPECT_EQ(BuildAddressText(info, false), QStringLiteral("TCP/IP Server"));
    EXPECT_EQ(BuildAddressText(info, true), QString());
    info.hasAddresses = false;
    EXPECT_EQ(BuildAddressText(info, false), QString());
}

TEST(InfoPanels, UpperValueAreaClickMapsToFieldsOnlyInsideTheirBands)
{
    const int H = 200;
    struct Case {
        int y;
        int field;
    };
    for (const Case c : {Case{5, 0}, Case{10, 1}, Case{50, 1}, Case{90, 1}, Case{91, 0}, Case{100, 0},
             Case{109, 0}, Case{110, 2}, Case{190, 2}, Case{191, 0}})
        EXPECT_EQ(TopAreaFieldAt(c.y, H), c.field) << c.y;
}

TEST(InfoPanels, LowerValueAreaClickSplitsAtTheMiddleGap)
{
    const int W = 1078, H = 144, M = 16;
    // e = (1078 - 16) / 2 + 16 = 547; field 3 up to 539, field 4 from 555 to 1062.
    struct Case {
        int x, y, field;
    };
    for (const Case c : {Case{15, 72, 0}, Case{16, 72, 3}, Case{539, 72, 3}, Case{540, 72, 0}, Case{554, 72, 0},
             Case{555, 72, 4}, Case{1062, 72, 4}, Case{1063, 72, 0}, Case{300, 5, 0}, Case{300, 140, 0}})
        EXPECT_EQ(MiddleAreaFieldAt(c.x, c.y, W, H, M), c.field) << c.x << "," << c.y;
}

TEST(InfoPanels, TopBarButtonsFromTheRight)
{
    const int W = 1000, H = 30, M = 16;
    // c = 954: button 1 [894, 924], 2 [924, 954], 3 [954, 984]; the first match wins at the joints.
    EXPECT_EQ(TopBarButtonAt(893, W, H, M), 0);
    EXPECT_EQ(TopBarButtonAt(894, W, H, M), 1);
    EXPECT_EQ(TopBarButtonAt(924, W, H, M), 1);
    EXPECT_EQ(TopBarButtonAt(925, W, H, M), 2);
    EXPECT_EQ(TopBarButtonAt(954, W, H, M), 2);
    EXPECT_EQ(TopBarButtonAt(955, W, H, M), 3);
    EXPECT_EQ(TopBarButtonAt(984, W, H, M), 3);
    EXPECT_EQ(TopBarButtonAt(985, W, H, M), 0);
    const auto sq = TopBarButtonSquares(W, H, M, 1.0);
    EXPECT_EQ(sq[2], QRect(954, 0, 30, 30));
    EXPECT_EQ(sq[1], QRect(925, 0, 30, 30));
    EXPECT_EQ(sq[0], QRect(896, 0, 30, 30));
}

TEST(InfoPanels, AddressBarAreasAndHitTest)
{
    const AddressBarLayout l = LayoutAddressBar(QSize(400, 36), 16, 150, 12, 20);
    EXPECT_EQ(l.clockArea, QRect(284, 0, 100, 36));
    EXPECT_EQ(l.clockX, 16 + 276);
    EXPECT_EQ(l.addressArea, QRect(0, 0, 182, 36));
    EXPECT_EQ(AddressBarHitTest(l, QPoint(300, 10), true), 2);
    EXPECT_EQ(AddressBarHitTest(l, QPoint(50, 10), false), 1);
    EXPECT_EQ(AddressBarHitTest(l, QPoint(50, 10), true), 0);
    EXPECT_EQ(AddressBarHitTest(l, QPoint(250, 10), false), 0);
    // A long address stops where the clock begins.
    const AddressBarLayout wide = LayoutAddressBar(QSize(400, 36), 16, 900, 12, 80);
    EXPECT_EQ(wide.addressArea.width(), 284); // up to the clock area
    EXPECT_LE(wide.addressTextRect.x() + wide.addressTextRect.width(), wide.clockArea.x());
    // An empty address never reacts.
    const AddressBarLayout none = LayoutAddressBar(QSize(400, 36), 16, 0, 12, 0);
    EXPECT_EQ(AddressBarHitTest(none, QPoint(5, 10), false), 0);

    EXPECT_EQ(ToggledClockMode(2), 1);
    EXPECT_EQ(ToggledClockMode(1), 2);
    EXPECT_EQ(ToggledClockMode(3), 2);
}

TEST(InfoPanels, StatusLineSlots)
{
    const FakeTextMeasurer m(10, 12);
    const std::array<QString, 3> texts{QStringLiteral("aaaa"), QStringLiteral("bb"), QStringLiteral("ccc")};
    StatusLineLayout l = LayoutStatusLine(QSize(500, 19), 16, false, texts, m);
    EXPECT_EQ(l.textY, 4); // (19 - 12) / 2 = 3.5 -> 4
    EXPECT_EQ(l.slot[0].x, 16);
    EXPECT_EQ(l.slot[1].x, 240); // centred: (500 - 20) / 2
    EXPECT_EQ(l.slot[2].x, 500 - 16 - 30);
    EXPECT_EQ(l.slot[2].text, texts[2]);

    // On battery the icon comes first.
    l = LayoutStatusLine(QSize(500, 19), 16, true, texts, m);
    EXPECT_EQ(l.batteryIcon, QRect(16, 0, 19, 19));
    EXPECT_EQ(l.slot[0].x, 16 + 19 + 16);
    EXPECT_TRUE(StatusLineBatteryHit(20, 16, 19, true));
    EXPECT_FALSE(StatusLineBatteryHit(20, 16, 19, false));
    EXPECT_FALSE(StatusLineBatteryHit(40, 16, 19, true));

    // A long slot 1 pushes past the centre.
    const std::array<QString, 3> longer{QString(30, QLatin1Char('a')), QStringLiteral("bb"), QString()};
    l = LayoutStatusLine(QSize(500, 19), 16, false, longer, m);
    EXPECT_EQ(l.slot[1].x, 16 + 300 + 16);
    EXPECT_FALSE(l.slot[2].visible);
}

TEST(InfoPanels, StatusSlot2TooLongIsShortenedInTheMiddle)
{
    const FakeTextMeasurer m(10, 12);
    const QString longText = QStringLiteral("Art-Net output running on 192.168.100.200 universe 0");
    const std::array<QString, 3> texts{QStringLiteral("Measuring"), QString(), longText};
    const StatusLineLayout l = LayoutStatusLine(QSize(400, 19), 16, false, texts, m);
    const auto& s2 = l.slot[2];
    EXPECT_TRUE(s2.visible);
    EXPECT_EQ(s2.x, 16 + 90 + 16);
    EXPECT_LE(s2.x + s2.width, 400 - 16);
    EXPECT_TRUE(s2.text.contains(QChar(0x2026)));
    EXPECT_TRUE(longText.startsWith(s2.text.section(QChar(0x2026), 0, 0)));
    EXPECT_TRUE(longText.endsWith(s2.text.section(QChar(0x2026), 1, 1)));
    EXPECT_FALSE(s2.text.startsWith(QChar(0x2026)));
    EXPECT_FALSE(s2.text.endsWith(QChar(0x2026)));
}

TEST(InfoPanels, MessageListScrollsAndShowsArrows)
{
    // 10 messages of 20 px in 100 px: 5 fit, the rest is below.
    MessageListLayout l = LayoutMessageList(QSize(200, 100), 10, 0, 20, 22);
    EXPECT_TRUE(l.strip);
    EXPECT_EQ(l.moreToShow, 2);
    EXPECT_EQ(l.textArea.width(), 178);
    EXPECT_EQ(l.lineIndex, (std::vector<int>{9, 8, 7, 6, 5}));
    EXPECT_TRUE(l.upRect.isEmpty());
    EXPECT_EQ(MessageListClick(l, QPoint(190, 90), 0), 1);
    EXPECT_EQ(MessageListClick(l, QPoint(190, 5), 0), -1); // no up arrow: the balloon
    EXPECT_EQ(MessageListHover(l, QPoint(50, 50), 10), 3);

    l = LayoutMessageList(QSize(200, 100), 10, 5, 20, 22);
    EXPECT_EQ(l.moreToShow, 1);
    EXPECT_EQ(l.lineIndex, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(MessageListClick(l, QPoint(190, 5), 5), 4);
    EXPECT_EQ(MessageListHover(l, QPoint(190, 5), 10), 1);

    // Few messages: no strip, full width.
    l = LayoutMessageList(QSize(200, 100), 3, 0, 20, 22);
    EXPECT_FALSE(l.strip);
    EXPECT_EQ(l.textArea.width(), 200);
    EXPECT_EQ(l.moreToShow, 0);
    EXPECT_EQ(MessageListHover(LayoutMessageList(QSize(200, 100), 0, 0, 20, 22), QPoint(5, 5), 0), 0);
}

// A long event takes the lines it wraps to: the list never shortens it, and one that
// does not fit whole waits below the down arrow.
TEST(InfoPanels, MessageListGivesALongEventItsLines)
{
    struct Case {
        std::vector<int> lines; // per message, oldest first, at any width
        int infoTopId;
        std::vector<int> shown; // newest first
        std::vector<int> counts;
        int moreToShow;
    } cases[] = {
        {{1, 3, 1}, 0, {2, 1, 0}, {1, 3, 1}, 0},        // 5 lines of 5
        {{1, 3, 2}, 0, {2, 1}, {2, 3}, 2},              // the oldest waits
        {{2, 1, 1}, 1, {1, 0}, {1, 2}, 1},              // scrolled by one
        {{1, 7}, 0, {1}, {5}, 2},                       // taller than the list: what fits
    };
    for (const Case& c : cases) {
        std::vector<int> widths;
        const MessageListLayout l = LayoutMessageList(QSize(200, 100), int(c.lines.size()), c.infoTopId, 20, 22,
            [&](int i, int width) {
                widths.push_back(width);
                return c.lines[size_t(i)];
            });
        EXPECT_EQ(l.lineIndex, c.shown);
        EXPECT_EQ(l.lineCount, c.counts);
        EXPECT_EQ(l.moreToShow, c.moreToShow);
        // Measured in the width they are drawn in: beside the arrows when there are any.
        EXPECT_EQ(widths.back(), l.textArea.width());
        EXPECT_EQ(l.textArea.width(), c.moreToShow ? 178 : 200);
    }
}

TEST(InfoPanels, IntervalListNeverScrollsPastEitherEnd)
{
    const std::array<int, 3> roles{2, 1, 2};
    // 8 blocks, 20 px lines, 100 px: header + 4 lines.
    IntervalListLayout l = LayoutIntervalList(QSize(400, 100), 8, 0, 20, 22, roles);
    EXPECT_FALSE(l.up);
    EXPECT_TRUE(l.down);
    EXPECT_EQ(l.blockIndex, (std::vector<int>{7, 6, 5, 4}));
    bool inStrip = false;
    EXPECT_EQ(IntervalListClick(l, QPoint(390, 5), 0, 8, &inStrip), 0); // no up arrow
    EXPECT_TRUE(inStrip);
    EXPECT_EQ(IntervalListClick(l, QPoint(390, 95), 0, 8, &inStrip), 1);
    EXPECT_EQ(IntervalListClick(l, QPoint(100, 50), 3, 8, &inStrip), 3);
    EXPECT_FALSE(inStrip);

    // Oldest block on top: no further down even if asked.
    l = LayoutIntervalList(QSize(400, 100), 8, 7, 20, 22, roles);
    EXPECT_TRUE(l.up);
    EXPECT_EQ(l.blockIndex, (std::vector<int>{0}));
    EXPECT_EQ(IntervalListClick(l, QPoint(390, 5), 7, 8, &inStrip), 6);
    EXPECT_EQ(ClampIntervalOffset(9, 8), 7);
    EXPECT_EQ(ClampIntervalOffset(-1, 8), 0);
    EXPECT_EQ(ClampIntervalOffset(3, 0), 0);

    // Columns: measure 1 to x2, 2 to x3, 3 to W; bold for role 2.
    EXPECT_EQ(l.column[0].x, 100);
    EXPECT_EQ(l.column[0].right, 200);
    EXPECT_TRUE(l.column[0].bold);
    EXPECT_FALSE(l.column[1].bold);
    EXPECT_EQ(l.column[2].right, 400);
    // Without measure 2 the first label runs to x3.
    const IntervalListLayout l2 = LayoutIntervalList(QSize(400, 100), 1, 0, 20, 22, {2, 0, 2});
    EXPECT_FALSE(l2.column[1].shown);
    EXPECT_EQ(l2.column[0].right, 300);
}

// On a narrow right column (1366 x 768: 310 px) the labels "LAeq30min" and "LAeq10s"
// are wider than their quarters: each column after a wide label moves right by what
// it lacks plus the gap, the values with it, and no two labels run together. Labels
// that fit leave the quarters as they are.
TEST(InfoPanels, IntervalLabelsNeverRunTogether)
{
    const std::array<int, 3> roles{2, 1, 2};
    const IntervalListLayout fits = LayoutIntervalList(QSize(400, 100), 3, 0, 20, 22, roles, {60, 50, 45}, 8);
    EXPECT_EQ(fits.column[0].x, 100);
    EXPECT_EQ(fits.column[1].x, 200);
    EXPECT_EQ(fits.column[2].x, 300);

    const std::array<int, 3> widths{76, 66, 48};
    const IntervalListLayout l = LayoutIntervalList(QSize(310, 100), 3, 0, 20, 22, roles, widths, 8);
    EXPECT_EQ(l.column[0].x, 78);
    EXPECT_EQ(l.column[1].x, 78 + 76 + 8);
    EXPECT_EQ(l.column[2].x, 78 + 76 + 8 + 66 + 8);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_GE(l.column[i + 1].x, l.column[i].x + widths[i]) << i;
        EXPECT_EQ(l.column[i].right, l.column[i + 1].x) << i;
    }
    EXPECT_LE(l.column[2].x + widths[2], l.strip.x());
    // Without the short Leq the peak column follows the Leq's label.
    const IntervalListLayout two = LayoutIntervalList(QSize(310, 100), 3, 0, 20, 22, {2, 0, 2}, widths, 8);
    EXPECT_EQ(two.column[2].x, 232);
    EXPECT_EQ(two.column[0].right, 232);
}

TEST(InfoPanels, LimitRowOrderAndLines)
{
    EXPECT_EQ(LimitRowOrder({1, 2, 1}), (std::array<int, 3>{1, 0, 2}));
    EXPECT_EQ(LimitRowOrder({1, 1, 2}), (std::array<int, 3>{2, 0, 1}));
    EXPECT_EQ(LimitRowOrder({1, 2, 2}), (std::array<int, 3>{1, 2, 0}));
    EXPECT_EQ(LimitRowOrder({2, 2, 2}), (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(LimitRowOrder({2, 0, 2}), (std::array<int, 3>{0, 1, 2}));

    const LimitsPanelLayout l = LayoutLimitsPanel(QSize(327, 154), 1.0, 15, 18);
    EXPECT_EQ(l.b, 15);
    EXPECT_EQ(l.labelX, 22); // 22.5 -> 22
    EXPECT_EQ(l.valueX, 245);
    EXPECT_EQ(l.eventY, 8); // 7.5 -> 8
    EXPECT_EQ(l.locationY, 23);
    EXPECT_EQ(l.lineY, (std::array<int, 6>{41, 56, 74, 89, 107, 122}));

    EXPECT_EQ(LimitsPanelHover(QPoint(10, 10), QSize(300, 160), false), 1);
    EXPECT_EQ(LimitsPanelHover(QPoint(10, 10), QSize(300, 160), true), 0);
    EXPECT_EQ(LimitsPanelHover(QPoint(10, 100), QSize(300, 160), true), 2);
}

TEST(InfoPanels, LimitMarkerUsesEffectiveLevels)
{
    // Limit 99 with no decimals is exceeded above 99.5; warning 95 above 95.5.
    EXPECT_EQ(LimitMarkerState(95.5, 95, 99, 0), 1);
    EXPECT_EQ(LimitMarkerState(95.6, 95, 99, 0), 2);
    EXPECT_EQ(LimitMarkerState(99.5, 95, 99, 0), 2);
    EXPECT_EQ(LimitMarkerState(99.51, 95, 99, 0), 3);
    EXPECT_EQ(LimitMarkerState(99.06, 95, 99, 1), 3);
}

TEST(InfoPanels, LimitRowsFollowTheRegulation)
{
    SetCurrentLanguage(kLangEnglish);
    TOBPreset p;
    p.messungen[0] = {1, 1, 1800, 95.0, 99.0, 2};
    p.messungen[1] = {1, 1, 15, 95.0, 100.0, 1};
    p.messungen[2] = {2, 2, 2, 130.0, 135.0, 2};
    p.naKoS = 1;
    std::array<MeasureMaximum, 3> mx{};
    mx[0] = {true, 99.2, EncodeDateTime(2026, 5, 1, 21, 30, 0)};
    mx[2] = {true, 131.0, EncodeDateTime(2026, 5, 1, 22, 0, 0)};
    auto rows = BuildLimitRows(p, mx, true, kLangEnglish);
    // Measures 1 and 3 monitored: the default order 1, 2, 3.
    EXPECT_TRUE(rows[0].bold);
    EXPECT_EQ(rows[0].limitText, QStringLiteral("99.0"));
    EXPECT_TRUE(rows[0].hasMaximum);
    EXPECT_EQ(rows[0].maximumText, QStringLiteral("99.2"));
    EXPECT_EQ(rows[0].markerState, 3);
    EXPECT_FALSE(rows[1].bold);
    EXPECT_FALSE(rows[1].hasMaximum);
    EXPECT_EQ(rows[1].markerState, 0);
    EXPECT_EQ(rows[2].markerState, 2);
    EXPECT_EQ(rows[2].maximumTime, QStringLiteral("01/05/2026 22:00:00"));
    // Idle: no maxima.
    rows = BuildLimitRows(p, mx, false, kLangEnglish);
    EXPECT_FALSE(rows[0].hasMaximum);
    EXPECT_FALSE(rows[0].label.isEmpty());
}

// What a list is handed of its entries for the room it asks for.
TEST(InfoPanels, AListIsHandedTheEntriesItsRoomShows)
{
    struct Case {
        const char* name;
        int count;
        PanelListRoom room;
        int first, end;
    };
    const Case cases[] = {
        {"newest ones", 100, {0, 8}, 92, 100},
        {"scrolled", 100, {30, 8}, 62, 70},
        {"fewer than the room", 5, {0, 8}, 0, 5},
        {"scrolled past the oldest", 5, {9, 8}, 0, 0},
        {"not laid out yet: a screenful", 1000, {0, 0}, 936, 1000},
        {"empty", 0, {0, 8}, 0, 0},
    };
    for (const Case& c : cases) {
        PanelList<int> list;
        list.SetAll({-1, -2});
        FillPanelList(list, c.count, c.room, [](int i) { return i; });
        EXPECT_EQ(list.count, c.count) << c.name;
        EXPECT_EQ(list.first, c.first) << c.name;
        ASSERT_EQ(int(list.items.size()), c.end - c.first) << c.name;
        for (int i = c.first; i < c.end; ++i)
            EXPECT_EQ(list.at(i) ? *list.at(i) : -1, i) << c.name;
        EXPECT_EQ(list.at(c.first - 1), nullptr) << c.name;
        EXPECT_EQ(list.at(c.end), nullptr) << c.name;
    }
}
