#include "app/display/InfoWindowModel.h"
#include "app/display/PanelNotices.h"
#include "foundation/TextTable.h"

#include <gtest/gtest.h>

namespace {
const QRect kWork(0, 0, 1280, 770); // a work area above a 30 px task bar
const QSize kNotice(300, 200);
} // namespace

TEST(InfoWindowModel, PlacementForTheThreeAnchorsInsideTheWorkArea)
{
    struct Case {
        int x, y, anchor;
        QPoint topLeft;
    };
    const Case cases[] = {
        {100, 100, kAnchorTopLeft, {100, 100}},
        {400, 300, kAnchorCentre, {250, 200}},
        {400, 300, kAnchorBottomRight, {100, 100}},
        {-1, -1, kAnchorCentre, {490, 285}},         // centred in the work area
        {1200, 700, kAnchorTopLeft, {980, 570}},     // pushed up and left, bottom on the work area's bottom
        {50, 50, kAnchorBottomRight, {0, 0}},        // would start above/left: clamped to the corner
        {1270, 10, kAnchorCentre, {980, 0}},
        {-5, 300, kAnchorTopLeft, {490, 300}},       // x below 0 centres only that axis
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceNotice(c.x, c.y, kNotice, c.anchor, kWork), c.topLeft) << c.x << "," << c.y << " a" << c.anchor;

    // A work area that does not start at 0 (second monitor, top panel).
    const QRect other(1280, 40, 1920, 1000);
    EXPECT_EQ(PlaceNotice(1300, 10, kNotice, kAnchorTopLeft, other), QPoint(1300, 40 + 400));
    EXPECT_EQ(PlaceNotice(1300, 50, kNotice, kAnchorBottomRight, other), QPoint(1280, 40));
}

// A menu that opens at the notice's point stays above it: the notice goes beside the
// menu, to its right, else to its left, else below it.
TEST(InfoWindowModel, PlacementKeepsClearOfAnOpenMenu)
{
    struct Case {
        QPoint at;
        QRect menu;
        QPoint topLeft;
    };
    const Case cases[] = {
        {{200, 30}, {200, 30, 350, 120}, {550, 30}},   // right of the menu
        {{1000, 30}, {1000, 30, 250, 120}, {700, 30}}, // no room on the right: left of it
        {{200, 30}, {200, 30, 900, 120}, {200, 150}},  // room on neither side: below it
        {{200, 30}, {600, 30, 200, 120}, {200, 30}},   // not in the way: where it was asked
        {{200, 30}, {}, {200, 30}},                    // no menu
        {{0, 30}, {0, 30, 1280, 700}, {0, 30}},        // no room anywhere: where it was asked
    };
    for (const auto& c : cases) {
        NoticeRequest r;
        r.x = c.at.x();
        r.y = c.at.y();
        r.anchor = kAnchorTopLeft;
        r.keepClear = c.menu;
        EXPECT_EQ(PlaceNotice(r, kNotice, kWork), c.topLeft) << c.menu.x() << "," << c.menu.width();
    }
}

TEST(InfoWindowModel, TextWidthFallsBackTo30PercentOfWorkArea)
{
    EXPECT_EQ(NoticeTextWidth(1.0, -1, kWork), 384);
    EXPECT_EQ(NoticeTextWidth(1.0, 249, kWork), 384);
    EXPECT_EQ(NoticeTextWidth(1.0, 250, kWork), 250);
    EXPECT_EQ(NoticeTextWidth(1.5, 300, kWork), 384); // minimum 375 at 144 ppi
}

TEST(InfoWindowModel, TheWindowGrowsSoItsTitleShowsWhole)
{
    // The title needs 300: between the margin (15) and the close icon (22) that is a
    // text width of 307, wider than the 250 asked for.
    EXPECT_EQ(NoticeTextWidth(1.0, 250, kWork, 300), 307);
    EXPECT_EQ(NoticeTextWidth(1.0, 250, kWork, 100), 250); // a short title changes nothing
    EXPECT_EQ(NoticeTextWidth(1.0, 250, kWork, 5000), kWork.width() - 30); // never wider than the work area
    // A text that wraps narrower than the title still leaves the title its room.
    const InfoWindowLayout l = LayoutInfoWindow(1.0, QSize(260, 100), 16, kWork, true, 300);
    EXPECT_EQ(l.textSize.width(), 307);
    EXPECT_EQ(l.header.width() - l.myRand - l.iconSize, 300);
}

TEST(InfoWindowModel, LayoutWithAndWithoutScrolling)
{
    InfoWindowLayout l = LayoutInfoWindow(1.0, QSize(200, 100), 16, kWork, true);
    EXPECT_FALSE(l.scroll);
    EXPECT_EQ(l.textSize.width(), 250); // never narrower than the minimum
    EXPECT_EQ(l.client, QSize(280, 100 + 23 + 15 + 40));
    EXPECT_EQ(l.header, QRect(0, 0, 280, 23));
    EXPECT_EQ(l.bar, QRect(0, 138, 280, 40));
    EXPECT_EQ(l.textArea, QRect(0, 23, 280, 115));
    EXPECT_TRUE(l.scroller.isEmpty());

    // Without buttons there is no bar.
    l = LayoutInfoWindow(1.0, QSize(300, 100), 16, kWork, false);
    EXPECT_EQ(l.client.height(), 138);
    EXPECT_TRUE(l.bar.isEmpty());

    // Taller than 80 % of the work area (616): scroll.
    l = LayoutInfoWindow(1.0, QSize(300, 1600), 16, kWork, true);
    EXPECT_TRUE(l.scroll);
    EXPECT_EQ(l.client, QSize(330 + 20 + 1, 616));
    EXPECT_EQ(l.textArea, QRect(0, 23, 330, 616 - 40 - 23));
    EXPECT_EQ(l.scroller, QRect(330, 23, 20, 553 - 15));
    EXPECT_EQ(l.scrollMax, 100 - 34 + 1);
    EXPECT_EQ(NoticeTopPos(l, 1), 16);
    EXPECT_EQ(NoticeTopPos(l, 67), 67 * 16);
    EXPECT_EQ(NoticeTopPos(l, 500), 67 * 16); // stops at the last line
    EXPECT_EQ(NoticeTopPos(l, -3), 0);
}

TEST(InfoWindowModel, BarButtonsAndTheirOverlap)
{
    NoticeBar b = LayoutNoticeBar(QSize(280, 40), 15, 100, 50, true, true);
    EXPECT_EQ(b.left, QRect(0, 0, 130, 40));
    EXPECT_EQ(b.right, QRect(200, 0, 80, 40));
    EXPECT_EQ(NoticeBarHit(b, QPoint(10, 10)), 1);
    EXPECT_EQ(NoticeBarHit(b, QPoint(250, 10)), 2);
    EXPECT_EQ(NoticeBarHit(b, QPoint(160, 10)), 0);
    // Overlapping buttons: the left wins a click, the right wins the hover.
    b = LayoutNoticeBar(QSize(200, 40), 15, 150, 100, true, true);
    EXPECT_EQ(NoticeBarHit(b, QPoint(100, 10)), 1);
    EXPECT_EQ(NoticeBarHover(b, QPoint(100, 10)), 2);
    // No captions: nothing to hit.
    b = LayoutNoticeBar(QSize(200, 40), 15, 0, 0, false, false);
    EXPECT_EQ(NoticeBarHit(b, QPoint(10, 10)), 0);
    EXPECT_EQ(NoticeBarHit(b, QPoint(190, 10)), 0);
}

TEST(InfoWindowModel, AnswersCarryTheirNoticeAndLateOnesAreDropped)
{
    TNoticeTracker t;
    EXPECT_FALSE(t.Take(EncodeNoticeAnswer(0, 0)).accepted); // nothing open

    const quint32 first = t.Open();
    const qint32 lateAnswer = EncodeNoticeAnswer(first, kAnswerDisplayChooser);
    const quint32 second = t.Open(); // replaces the first
    EXPECT_NE(first, second);
    EXPECT_FALSE(t.Take(lateAnswer).accepted);
    EXPECT_TRUE(t.IsOpen());

    // Keep-open answer: accepted, not closed.
    auto r = t.Take(EncodeNoticeAnswer(second, kAnswerKeepOpen));
    EXPECT_TRUE(r.accepted);
    EXPECT_FALSE(r.close);
    EXPECT_TRUE(t.IsOpen());

    r = t.Take(EncodeNoticeAnswer(second, kAnswerAudioDialog));
    EXPECT_TRUE(r.accepted);
    EXPECT_TRUE(r.close);
    EXPECT_EQ(r.answer, kAnswerAudioDialog);
    EXPECT_FALSE(t.IsOpen());
    EXPECT_FALSE(t.Take(EncodeNoticeAnswer(second, 0)).accepted); // already closed

    // An untagged answer closes whatever is open.
    t.Open();
    r = t.Take(0);
    EXPECT_TRUE(r.accepted);
    EXPECT_TRUE(r.close);
}

TEST(InfoWindowModel, EncodingRoundTripsAndStaysPositive)
{
    for (quint32 id : {1u, 255u, 0x7FFFFFu, 0x800001u}) {
        for (int answer : {0, 1, 3, 4, 255}) {
            const qint32 arg = EncodeNoticeAnswer(id, answer);
            EXPECT_GE(arg, 0);
            EXPECT_EQ(NoticeIdOf(arg), id & 0x7FFFFFu);
            EXPECT_EQ(NoticeAnswerOf(arg), answer);
        }
    }
}

TEST(PanelNotices, FieldInfoNotice)
{
    SetCurrentLanguage(kLangEnglish);
    const std::array<int, 4> types{2, 1, 3, 4};
    std::vector<int> asked;
    auto help = [&](int type) {
        asked.push_back(type);
        return QStringLiteral("help %1").arg(type);
    };
    EXPECT_FALSE(FieldInfoNotice(0, {}, true, false, types, help));
    EXPECT_FALSE(FieldInfoNotice(5, {}, true, false, types, help));
    EXPECT_FALSE(FieldInfoNotice(1, {}, false, false, types, help));

    auto r = FieldInfoNotice(2, QPoint(300, 200), true, false, types, help);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header, QStringLiteral("Value displayed at the middle"));
    EXPECT_EQ(r->info, QStringLiteral("help 1"));
    EXPECT_EQ(r->leftCaption, QStringLiteral("CHANGE DISPLAY"));
    EXPECT_EQ(r->leftAnswer, kAnswerDisplayChooser);
    EXPECT_EQ(r->rightCaption, QStringLiteral("Close"));
    EXPECT_EQ(r->rightAnswer, 0);
    EXPECT_EQ(r->timeoutMs, 5000);
    EXPECT_EQ(r->timeoutAnswer, 0);
    EXPECT_EQ(r->anchor, kAnchorCentre);
    EXPECT_EQ(QPoint(r->x, r->y), QPoint(300, 200));

    // During the spot search: the search's types, no chooser.
    r = FieldInfoNotice(4, QPoint(1, 1), true, true, types, help);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header, QStringLiteral("Value displayed at the lower right"));
    EXPECT_EQ(r->info, QStringLiteral("help 103"));
    EXPECT_TRUE(r->leftCaption.isEmpty());
}

TEST(PanelNotices, MemoAndSettingsNotices)
{
    SetCurrentLanguage(kLangEnglish);
    // The information popup only for more than one line.
    EXPECT_FALSE(IntervalMemoPopup({}));
    EXPECT_FALSE(IntervalMemoPopup({QStringLiteral("a")}));
    auto memo = IntervalMemoPopup({QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->id, 1);
    EXPECT_EQ(memo->header, GetTextById(868)); // "Measurement Info"
    EXPECT_EQ(memo->text, QStringLiteral("a\r\nb"));

    const NoticeRequest s = CurrentSettingsNotice(QStringLiteral("x"), QPoint(120, 40));
    EXPECT_EQ(s.header, QStringLiteral("Current Settings"));
    EXPECT_EQ(s.anchor, kAnchorTopLeft);
    EXPECT_EQ(s.timeoutAnswer, 0);
    EXPECT_EQ(QPoint(s.x, s.y), QPoint(120, 40));
}
