#include "app/display/InfoWindowModel.h"
#include "app/display/MainLayout.h"
#include "app/display/StatusLine.h"
#include "foundation/TextTable.h"
#include "support/CommandRecorder.h"
#include "foundation/MainCommands.h"

#include <gtest/gtest.h>

TEST(MainLayout, LeftColumnKeepsRightColumnAtLeastAQuarterOr320)
{
    struct Case {
        int width;
        double factor;
        int left;
    };
    const Case cases[] = {
        {1437, 1.0, 1078}, // a quarter (359) beats 320: three quarters, 1077.75 rounded
        {1200, 1.0, 880},  // a quarter is 300: the right column keeps 320
        {1280, 1.0, 960},  // exactly 320 each way: a < b fails, 1280 - 320
        {1437, 1.5, 957},  // 480 at 144 ppi
        {2000, 1.5, 1500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeftColumnWidth(c.width, c.factor), c.left) << c.width << " @" << c.factor;
}

TEST(MainLayout, DerivedSizesAt144PpiRoundHalfToEven)
{
    const MainMetrics m = ScaleToDpi(144.0 / 96.0);
    EXPECT_EQ(m.marginUnit, 24);
    EXPECT_EQ(m.smallGap, 10); // 10.5 goes to the even neighbour
    EXPECT_EQ(m.halfMargin, 12);
    EXPECT_EQ(m.iconSize, 33);
    EXPECT_EQ(m.soundBarHeight, 33);
    EXPECT_EQ(m.smallFontHeight, 18);

    const MainMetrics m1 = ScaleToDpi(1.0);
    EXPECT_EQ(m1.marginUnit, 16);
    EXPECT_EQ(m1.smallGap, 7);
    EXPECT_EQ(m1.halfMargin, 8);
}

TEST(MainLayout, TopBarIsTallOnlyWithoutMenu)
{
    EXPECT_EQ(TopBarHeight(false, 1.0), 30);
    EXPECT_EQ(TopBarHeight(true, 1.0), 10);
    EXPECT_EQ(TopBarHeight(false, 1.5), 45);
    EXPECT_EQ(TopBarHeight(true, 1.5), 15);
}

TEST(MainLayout, DesignWindowPanelsTileTheClientArea)
{
    const MainLayoutGeometry g = ComputeMainLayout(QSize(1437, 975), 1.0, false);
    EXPECT_EQ(g.topBar, QRect(0, 0, 1437, 30));
    EXPECT_EQ(g.statusLine, QRect(0, 956, 1437, 19));
    // Left column from the bottom up: graph 190 (slider 36), sound bar 22, lower area 144.
    EXPECT_EQ(g.graphPanel, QRect(0, 766, 1078, 190));
    EXPECT_EQ(g.sliderPanel, QRect(0, 920, 1078, 36));
    EXPECT_EQ(g.pbGrafik, QRect(0, 766, 1078, 154));
    EXPECT_EQ(g.soundBar, QRect(0, 744, 1078, 22));
    EXPECT_EQ(g.pbMitte, QRect(0, 600, 1078, 144));
    EXPECT_EQ(g.pbTop, QRect(0, 30, 1078, 570));
    // Right column: 359 wide.
    EXPECT_EQ(g.rightColumn, QRect(1078, 30, 359, 926));
    EXPECT_EQ(g.pbVU, QRect(1078, 30, 96, 570));
    // 56 + (570 - 88) / 8 x 6 = 417.5 -> 418
    EXPECT_EQ(g.peakDisplay, QRect(1174, 30, 263, 418));
    EXPECT_EQ(g.pbLogo, QRect(1078, 600, 359, 66)); // 359 / 466.34 x 85.34 = 65.7
    EXPECT_EQ(g.pbRunten, QRect(1094, 666, 327, 154));
    EXPECT_EQ(g.pbIpInfo, QRect(1078, 920, 359, 36));
    EXPECT_EQ(g.pbMInfo, QRect(1094, 820, 327, 100));
    // The message list under the peak display, as wide as the lowest peak field.
    const QRect a6 = g.peakArea[2];
    EXPECT_EQ(g.pbInfoMessung, QRect(1174 + a6.x(), 448, a6.width(), 152));
    EXPECT_EQ(g.levelScale, QRect(8, 16, 96 - 40 - 8, 570 - 8 - 16));
}

TEST(MainLayout, PeakAreasStackWithSmallGaps)
{
    const auto a = LayoutPeakAreas(QSize(263, 418), ScaleToDpi(1.0));
    const int expectH = 128; // (418 - 2.5 x 7 - 16) / 3 = 128.17
    EXPECT_EQ(a[0], QRect(16, 16, 231, expectH));
    EXPECT_EQ(a[1].y(), 16 + expectH + 7);
    EXPECT_EQ(a[2].y(), a[1].y() + expectH + 7);
    EXPECT_EQ(a[3].y(), a[1].y());
    EXPECT_EQ(a[3].y() + a[3].height(), a[2].y() + a[2].height());
}

TEST(MainLayout, SmallWindowsNeverGiveNegativeSizes)
{
    for (QSize s : {QSize(0, 0), QSize(200, 100), QSize(640, 300)}) {
        const MainLayoutGeometry g = ComputeMainLayout(s, 1.0, true);
        for (const QRect& r : {g.pbTop, g.pbMitte, g.soundBar, g.graphPanel, g.pbGrafik, g.pbVU, g.peakDisplay,
                 g.pbInfoMessung, g.pbLogo, g.pbRunten, g.pbMInfo, g.pbIpInfo, g.statusLine}) {
            EXPECT_GE(r.width(), 0);
            EXPECT_GE(r.height(), 0);
        }
    }
}

TEST(MainLayout, TestNoiseControlRectangles)
{
    const QRect F(16, 300, 231, 100);
    const QRect P(16, 190, 231, 210);
    const TestNoiseControl t = LayoutTestNoiseRects(F, P, 1.0);
    // c = round(17.5) = 18, e = 24, h = 30
    EXPECT_EQ(t.volRect, QRect(34, 400 - 18 - 30, 231 - 36, 30));
    const int g = t.volRect.y() - 18;
    EXPECT_EQ(t.tasteRect, QRect(34, g - 24, 48, 24));
    EXPECT_EQ(t.arrowRect, QRect(16 + 231 - 18 - 48, g - 24, 48, 24));
}

TEST(MainLayout, TestNoiseWithoutOutputSaysSoInStatusSlot2)
{
    SetCurrentLanguage(kLangEnglish);
    MainWindowReady = true;
    CommandRecorder rec;
    TStatusLine status;
    TestNoiseControl t;
    t.volRect = QRect(1, 2, 3, 4);
    EXPECT_FALSE(LayoutTestNoiseControl(QRect(0, 0, 100, 100), QRect(0, 0, 100, 200), 1.0, false, status, t));
    EXPECT_EQ(status.Text(2), QStringLiteral("No internal pink noise"));
    EXPECT_EQ(t.volRect, QRect(1, 2, 3, 4));
    EXPECT_TRUE(LayoutTestNoiseControl(QRect(0, 0, 100, 100), QRect(0, 0, 100, 200), 1.0, true, status, t));
    EXPECT_NE(t.volRect, QRect(1, 2, 3, 4));
    MainWindowReady = false;
}

TEST(MainLayout, BlinkCounterCyclesThroughSixSteps)
{
    int c = 0;
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        c = StepBlinkCounter(c);
        seen.push_back(c);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 0, 1}));
    EXPECT_TRUE(BlinkShowsState(2));
    EXPECT_FALSE(BlinkShowsState(3));
}

TEST(StatusLine, SetStatusInfoPostsOnlyOnChange)
{
    MainWindowReady = true;
    CommandRecorder rec;
    TStatusLine s;
    EXPECT_TRUE(s.SetStatusInfo(QStringLiteral("a"), 0));
    EXPECT_FALSE(s.SetStatusInfo(QStringLiteral("a"), 0));
    EXPECT_TRUE(s.SetStatusInfo(QStringLiteral("b"), 2));
    EXPECT_FALSE(s.SetStatusInfo(QStringLiteral("x"), 3));
    EXPECT_FALSE(s.SetStatusInfo(QStringLiteral("x"), -1));
    const auto msgs = rec.messages();
    ASSERT_EQ(msgs.size(), 2u);
    for (const auto& m : msgs) {
        EXPECT_EQ(m.kind, kMsgCommand);
        EXPECT_EQ(m.code, MainCmd::RepaintStatusLine);
        EXPECT_EQ(m.arg, 1);
    }
    EXPECT_EQ(s.Text(0), QStringLiteral("a"));
    EXPECT_EQ(s.Text(1), QString());
    EXPECT_EQ(s.Text(2), QStringLiteral("b"));
    MainWindowReady = false;
}

// A notice the program gives by itself stands in the notice corner over the graph:
// whatever its length, on the screens and scales an operator meets, it covers no value
// field, no peak field, no limit, maximum or block row, nor the level meter, the
// message list, the sound bar, the address line or the status line.
TEST(MainLayout, ACornerNoticeNeverCoversTheValues)
{
    struct Screen {
        QSize client;
        double factor;
        bool menu;
    };
    const Screen screens[] = {
        {{1280, 745}, 1.0, true},  // 1280 x 800 with a frame and the menu bar
        {{1366, 705}, 1.0, true},  // 1366 x 768 maximised with the menu bar
        {{990, 665}, 1.0, true},
        {{1280, 800}, 1.0, false},
        {{1437, 975}, 1.0, false}, // the design size
        {{1920, 1030}, 1.0, true},
        {{1920, 1030}, 1.5, true},
        {{2560, 1400}, 2.0, false},
    };
    for (const Screen& s : screens) {
        const MainLayoutGeometry g = ComputeMainLayout(s.client, s.factor, s.menu);
        const QRect& corner = g.noticeCorner;
        ASSERT_FALSE(corner.isEmpty());
        // The values, the limits with their maxima and the block list; the level meter,
        // the event list, the sound bar and the address line as well.
        const QRect keepClear[] = {g.pbTop, g.pbMitte, g.peakDisplay, g.pbVU, g.pbInfoMessung, g.pbRunten, g.pbMInfo,
            g.pbIpInfo, g.soundBar, g.statusLine};
        for (int lines : {1, 6, 60}) {
            for (bool buttons : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1x%2 @%3, %4 lines%5").arg(s.client.width()).arg(s.client.height())
                                 .arg(s.factor).arg(lines).arg(buttons ? ", buttons" : "").toStdString());
                NoticeRequest r;
                r.corner = true;
                r = InCorner(r, corner, s.factor);
                // Every width the notice may spread to before it scrolls.
                for (const int wished : CornerTextWidths(corner, s.factor)) {
                    r.maxWidth = wished;
                    const int lineStep = int(16 * s.factor);
                    const int width = NoticeTextWidth(s.factor, r.maxWidth, corner);
                    const InfoWindowLayout l
                        = LayoutInfoWindow(s.factor, QSize(width, lines * lineStep), lineStep, corner, buttons);
                    const QRect notice(PlaceNotice(r, l.client, corner), l.client);
                    EXPECT_TRUE(QRect(QPoint(0, 0), s.client).contains(notice));
                    EXPECT_TRUE(g.graphPanel.contains(notice));
                    for (const QRect& area : keepClear)
                        EXPECT_FALSE(notice.intersects(area)) << area.x() << "," << area.y() << " " << area.width()
                                                              << "x" << area.height();
                }
            }
        }
    }
}
