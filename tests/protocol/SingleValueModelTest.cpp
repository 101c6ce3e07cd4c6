#include "foundation/FakeTextMeasurer.h"
#include "foundation/TextTable.h"
#include "protocol/KeyRepeat.h"
#include "protocol/NaviPanelLayout.h"
#include "protocol/OverviewDrawing.h"
#include "protocol/SingleValueModel.h"
#include "protocol/SingleValueTable.h"
#include "protocol/TimeSpanModel.h"
#include "protocol/ProtocolTestTools.h"
#include "protocol/SingleValueFixture.h"
#include "support/LanguageGuard.h"

#include <gtest/gtest.h>

namespace {

const TDateTime kSingleValueStart = EncodeDateTime(2024, 3, 9, 22, 0, 0);

} // namespace

// ---------------------------------------------------------------- marks and overview

TEST(SingleValueMarks, OnlyMonitoredMeasuresAndClippingAreMarked)
{
    // Leq and Peak monitored, short Leq informative; limits 99.05, 105.05, 135.05.
    struct Case {
        SvValue v;
        int mark;
    } cases[] = {
        {{90.0, 92.0, 120.0, 0}, 0},
        {{99.04, 92.0, 120.0, 0}, 0},            // below the effective limit
        {{99.1, 92.0, 120.0, 0}, kMarkLeq},
        {{90.0, 110.0, 120.0, 0}, 0},            // informative short Leq never marks
        {{90.0, 92.0, 135.1, 0}, kMarkPeak},
        {{90.0, 92.0, 120.0, 3}, kMarkClip},
        {{101.0, 110.0, 140.0, 1}, kMarkLeq | kMarkPeak | kMarkClip},
    };
    std::vector<SvValue> values;
    for (const Case& c : cases)
        values.push_back(c.v);
    TDaten d;
    FillSv(d, kSingleValueStart, 60, values);
    SingleValueModel m;
    m.Build(d, 100);
    ASSERT_EQ(m.Marks().size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(m.MarkAt(i), cases[i].mark) << i;

    // With the short Leq monitored too, its bit appears.
    d.measures().SetProtStatus(2, 2, 2);
    m.Build(d, 100);
    EXPECT_EQ(m.MarkAt(3), kMarkLeqK);
}

TEST(SingleValueMarks, OverviewColumnsStayWithinValuesAndPixels)
{
    struct Case {
        int n;
        int width;
        int columns;
    } cases[] = {
        {2, 100, 2}, {5, 100, 5}, {101, 100, 101}, {1000, 100, 101}, {43200, 300, 301}, {50, 0, 1},
    };
    for (const Case& c : cases) {
        TDaten d;
        FillSv(d, kSingleValueStart, 1, std::vector<SvValue>(c.n));
        SingleValueModel m;
        m.Build(d, c.width);
        EXPECT_EQ(m.Columns().size(), c.columns) << c.n << " values over " << c.width;
        EXPECT_LE(m.Columns().size(), c.n);
        EXPECT_LE(m.Columns().size(), c.width + 1);
        EXPECT_EQ(m.Marks().size(), c.n);
        EXPECT_DOUBLE_EQ(m.Adx(), double(c.width) / c.n);
    }
}

TEST(SingleValueMarks, ColumnsKeepTheHighestLevelsAndTheirMarks)
{
    // Five values over 4 pixels: one column per value.
    std::vector<SvValue> v(5);
    v[1] = {101.0, 93.0, 125.0, 0};
    v[3] = {95.0, 99.0, 121.0, 48};
    v[4] = {-5.0, -3.0, -1.0, 0}; // below zero: the column keeps 0
    TDaten d;
    FillSv(d, kSingleValueStart, 60, v);
    SingleValueModel m;
    m.Build(d, 4);
    ASSERT_EQ(m.Columns().size(), 5);
    EXPECT_EQ(m.Columns()[1].leq, 101.0);
    EXPECT_EQ(m.Columns()[1].mark, kMarkLeq);
    EXPECT_EQ(m.Columns()[3].leqK, 99.0);
    EXPECT_EQ(m.Columns()[3].mark, kMarkClip);
    EXPECT_EQ(m.Columns()[4].leq, 0.0);
    EXPECT_EQ(m.Columns()[4].peak, 0.0);

    // Five values over 2 pixels: x = 0, 0.5, 1, 1.5, 2 rounded half to even puts
    // values 0..4 into columns 0, 0, 1, 2, 2.
    m.Build(d, 2);
    ASSERT_EQ(m.Columns().size(), 3);
    EXPECT_EQ(m.Columns()[0].leq, 101.0);
    EXPECT_EQ(m.Columns()[0].peak, 125.0);
    EXPECT_EQ(m.Columns()[0].mark, kMarkLeq);
    EXPECT_EQ(m.Columns()[1].mark, 0);
    EXPECT_EQ(m.Columns()[2].leqK, 99.0);
    EXPECT_EQ(m.Columns()[2].mark, kMarkClip);
}

TEST(SingleValueMarks, FewValuesDrawOnlyTheBackgroundEvenAfterALongProtocol)
{
    const FakeTextMeasurer font;
    TDaten d;
    FillSv(d, kSingleValueStart, 1, SvMarkedRows(500, {10, 11}));
    SingleValueModel m;
    m.Build(d, 120);
    EXPECT_TRUE(LayoutOverview(m, 120, 110, 1.0, font, kLangEnglish, 0xFFFFFFFF).curves);

    for (int n : {0, 1, 2, 3}) {
        std::vector<SvValue> few(n);
        if (n == 1)
            few[0].leq = 101.0; // a single value over the monitored Leq limit
        FillSv(d, kSingleValueStart, 1, few);
        m.Build(d, 120);
        const OverviewDrawing o = LayoutOverview(m, 120, 110, 1.0, font, kLangEnglish, 0xFFFFFFFF);
        EXPECT_FALSE(o.curves) << n;
        EXPECT_TRUE(o.markRects.isEmpty() && o.labels.isEmpty() && o.limitLineYs.isEmpty()) << n;
        EXPECT_EQ(m.Marks().size(), n);
        EXPECT_DOUBLE_EQ(m.Adx(), n ? 120.0 / n : 1.0);
    }
    EXPECT_EQ(m.MarkAt(0), 0);
    FillSv(d, kSingleValueStart, 1, {SvValue{101.0, 92.0, 120.0, 0}});
    m.Build(d, 120);
    EXPECT_EQ(m.MarkAt(0), kMarkLeq);
}

TEST(SingleValueMarks, OverviewGeometry)
{
    // Nine values over 80 pixels: one column each, xstep 10; rows 2-3 and the last
    // two marked.
    TDaten d;
    FillSv(d, kSingleValueStart, 60, SvMarkedRows(9, {2, 3, 7, 8}));
    SingleValueModel m;
    m.Build(d, 80);
    const FakeTextMeasurer font(7, 12);
    const OverviewDrawing o = LayoutOverview(m, 80, 110, 1.0, font, kLangEnglish, 0xFFABCDEF);
    ASSERT_TRUE(o.curves);
    // The Leq area is closed along the bottom; levels one pixel per dB below 150.
    ASSERT_EQ(o.leqArea.size(), 9 + 2);
    EXPECT_EQ(o.leqArea.first(), QPointF(0, 109));
    EXPECT_EQ(o.leqArea[3], QPointF(20, 150 - 101.0));
    EXPECT_EQ(o.leqArea.last(), QPointF(79, 109));
    EXPECT_TRUE(o.leqKLine.isEmpty()); // informative short Leq: no line
    EXPECT_EQ(o.peakLine.size(), 9);
    // Marks in the strip from y 100: the run 2..3 ends at column 4, the last run at W.
    ASSERT_EQ(o.markRects.size(), 2);
    EXPECT_EQ(o.markRects[0], QRect(20, 100, 20, 10));
    EXPECT_EQ(o.markRects[1], QRect(70, 100, 10, 10));
    // Limit lines: peak, then Leq.
    EXPECT_EQ(o.limitLineYs, (QVector<int>{150 - 135, 150 - 99}));
    // Leq label bottom right in the text colour, peak label top left in blue.
    ASSERT_EQ(o.labels.size(), 2);
    const QString leqLabel = d.measures().GetLEQLabel(kLangEnglish);
    EXPECT_EQ(o.labels[0].pos, QPoint(80 - 7 * int(leqLabel.size()) - 1, 110 - 12 - 10));
    EXPECT_EQ(o.labels[0].color, 0xFFABCDEFu);
    EXPECT_EQ(o.labels[1].pos, QPoint(1, 0));
    EXPECT_EQ(o.labels[1].color, kOverviewPeakColor);
}

TEST(SingleValueMarks, ArrowUnderTheFirstRow)
{
    const ArrowDrawing a = LayoutArrow(0.5, 40, 6, 110, 1.0);
    ASSERT_TRUE(a.drawn);
    EXPECT_EQ(a.lineY, 5);
    EXPECT_EQ(a.triangle[0], QPointF(26, 0));
    EXPECT_EQ(a.triangle[1], QPointF(31, 10));
    EXPECT_EQ(a.triangle[2], QPointF(21, 10));
    EXPECT_FALSE(LayoutArrow(0.5, 40, 6, 20, 1.0).drawn);
    EXPECT_FALSE(LayoutArrow(0.0, 40, 6, 110, 1.0).drawn);
}

// ---------------------------------------------------------------- texts and columns

TEST(SingleValueTexts, ClipTimes)
{
    const double tf = 1.0 / 48000.0;
    struct Case {
        qint32 clip;
        QChar sep;
        const char* text;
    } cases[] = {
        {24, '.', "0.5ms"}, {2400, '.', "50ms"}, {9600, '.', "0.20s"}, {24, ',', "0,5ms"},
        {9600, ',', "0,20s"}, {479, '.', "10.0ms"}, {4799, '.', "100ms"}, {0, '.', "---"}, {-3, '.', "---"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipTimeText(c.clip, tf, FormatSettings{c.sep}), QString::fromUtf8(c.text)) << c.clip;
}

TEST(SingleValueTexts, LevelsAndIds)
{
    EXPECT_EQ(LevelText(101.25, 1, FormatSettings{'.'}), "101.2 dB"); // half to even
    EXPECT_EQ(LevelText(87.0, 2, FormatSettings{','}), "87,00 dB");
    EXPECT_EQ(LevelText(87.4, 0, FormatSettings{'.'}), "87 dB");
    // Not measured (a Leq stored before its first step): no level of 0.0 dB.
    EXPECT_EQ(LevelText(0.0, 1, FormatSettings{'.'}), "---");
    EXPECT_EQ(LevelText(-1.0, 1, FormatSettings{'.'}), "---");
    EXPECT_EQ(RowIdText(42), "000042");
    EXPECT_EQ(RowIdText(12345678), "12345678");
    EXPECT_EQ(RowIdText(-7), "-000007");
}

TEST(SingleValueTexts, ColumnsShareTheRoomOfTheShownValues)
{
    const EnglishTexts english;
    const FakeTextMeasurer font(10, 12);
    // id 7; time 7 + 80; values from 87 + (8 + 2) x 10 = 187; "Clipping" 80 wide.
    const QString sample = QStringLiteral("22:00:00");
    struct Case {
        bool leq, leqK, peak;
        int xLeq, xLeqK, xPeak, leqEnd;
    } cases[] = {
        {true, true, true, 187, 298, 409, 298},     // 333 / 3 = 111 each
        {true, false, true, 187, -1, 353, 353},     // 166.5 -> 166 (half to even)
        {false, true, false, -1, 187, -1, 520},
        {false, false, false, -1, -1, -1, 520},     // id, time and clipping only
    };
    for (const Case& c : cases) {
        const TableColumns t = LayoutTableColumns(600, font, sample, QStringLiteral("Time"), c.leq, c.leqK, c.peak);
        EXPECT_EQ(t.xId, 7);
        EXPECT_EQ(t.xTime, 87);
        EXPECT_EQ(t.xValues, 187);
        EXPECT_EQ(t.xClip, 520);
        EXPECT_EQ(t.xLeq, c.xLeq);
        EXPECT_EQ(t.xLeqK, c.xLeqK);
        EXPECT_EQ(t.xPeak, c.xPeak);
        EXPECT_EQ(t.leqEnd, c.leqEnd);
    }
}

// A time header wider than the times ("Zeit (Ende)") widens the time column: the
// first value column starts after it.
TEST(SingleValueTexts, TheTimeColumnHoldsItsHeader)
{
    const FakeTextMeasurer font(10, 12);
    const TableColumns t = LayoutTableColumns(600, font, QStringLiteral("22:00:00"), QStringLiteral("Zeit (Ende)"), true,
        false, false);
    EXPECT_EQ(t.xValues, 87 + (11 + 2) * 10);
    EXPECT_EQ(t.xLeq, t.xValues);
}

TEST(SingleValueTexts, PageReadsOnlyWhatFitsAndMarksANewDay)
{
    // 22:00 start, one value a minute for 12 hours: crosses midnight at row 119.
    TDaten d;
    FillSv(d, kSingleValueStart, 60, std::vector<SvValue>(720));
    const int lineHeight = 16; // moveStep 18
    TablePage page = LayoutTablePage(d, 0, 360, lineHeight);
    EXPECT_EQ(page.moveStep, 18);
    EXPECT_EQ(page.listSize, 19);
    EXPECT_TRUE(page.firstDate);
    EXPECT_EQ(page.lines.size(), 18); // from y 36 while y < 360
    EXPECT_EQ(page.lines.first().y, 36);
    EXPECT_EQ(page.lines.last().row, 17);

    page = LayoutTablePage(d, 110, 360, lineHeight);
    int dateLines = 0;
    for (int i = 0; i < page.lines.size(); ++i) {
        const TableLine& l = page.lines[i];
        if (!l.dateLine)
            continue;
        ++dateLines;
        EXPECT_EQ(l.row, 119); // the first value after midnight
        ASSERT_LT(i + 1, page.lines.size());
        EXPECT_EQ(page.lines[i + 1].row, 119);
        EXPECT_EQ(page.lines[i + 1].y, l.y + 18);
    }
    EXPECT_EQ(dateLines, 1);
    EXPECT_EQ(page.lines.size(), 18); // 17 rows and the date line

    // No value at the first row: only the header.
    page = LayoutTablePage(d, 720, 360, lineHeight);
    EXPECT_FALSE(page.firstDate);
    EXPECT_TRUE(page.lines.isEmpty());
    TDaten empty;
    EXPECT_TRUE(LayoutTablePage(empty, 0, 360, lineHeight).lines.isEmpty());
}

// ---------------------------------------------------------------- navigation

TEST(SingleValueNavigation, Marks)
{
    // Runs at 3..5 and 9..10 of 14 rows.
    TDaten d;
    FillSv(d, kSingleValueStart, 60, SvMarkedRows(14, {3, 4, 5, 9, 10}));
    SingleValueModel m;
    m.Build(d, 100);
    struct Case {
        ListStep step;
        int from;
        int to;
    } cases[] = {
        {ListStep::NextMark, 0, 3},
        {ListStep::NextMark, 4, 9},
        {ListStep::NextMark, 9, 13},  // inside the last run: the last row
        {ListStep::NextMark, 12, 13},
        {ListStep::PreviousMark, 9, 3}, // first row of a run: first row of the run before
        {ListStep::PreviousMark, 10, 3},
        {ListStep::PreviousMark, 12, 9},
        {ListStep::PreviousMark, 3, 0}, // no earlier mark
        {ListStep::PreviousMark, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.Target(c.step, c.from, 10), c.to) << int(c.step) << " from " << c.from;

    // A run that starts at row 0 is reached as row 0.
    FillSv(d, kSingleValueStart, 60, SvMarkedRows(8, {0, 1, 5}));
    m.Build(d, 100);
    EXPECT_EQ(m.Target(ListStep::PreviousMark, 5, 10), 0);
}

TEST(SingleValueNavigation, Hours)
{
    // One value every 10 s; the first row's value stamped 23:00:00 exactly.
    TDaten d;
    SetUpSvHeader(d, kSingleValueStart, 10, 1000);
    for (int i = 0; i < 1000; ++i)
        d.lists().AddWert(SvRecord(i, EncodeDateTime(2024, 3, 9, 22, 0, 0) + i * 10.0 / kSecondsPerDay, SvValue{}));
    SingleValueModel m;
    m.Build(d, 100);
    const int onTheHour = 360;
    EXPECT_EQ(m.Target(ListStep::StartOfThisHour, onTheHour, 20), onTheHour - 360);
    EXPECT_EQ(m.Target(ListStep::StartOfNextHour, onTheHour, 20), onTheHour + 360);
    EXPECT_EQ(m.Target(ListStep::HourEarlier, onTheHour, 20), 0);
    EXPECT_EQ(m.Target(ListStep::HourLater, onTheHour, 20), 720);
    // 23:05:30 (row 393): back to 23:00, on to 00:00.
    EXPECT_EQ(m.Target(ListStep::StartOfThisHour, 393, 20), 360);
    EXPECT_EQ(m.Target(ListStep::StartOfNextHour, 393, 20), 720);

    // Without a positive interval the hour steps and the time search do nothing.
    for (int interval : {0, -10}) {
        d.limits().SetDrawInterval(interval);
        for (ListStep s : {ListStep::StartOfThisHour, ListStep::StartOfNextHour, ListStep::HourEarlier,
                 ListStep::HourLater})
            EXPECT_FALSE(m.Target(s, 393, 20).has_value()) << interval;
        EXPECT_FALSE(m.RowForTime(kSingleValueStart + 0.01).has_value());
    }
}

TEST(SingleValueNavigation, RowsPagesWheelAndClamp)
{
    TDaten d;
    FillSv(d, kSingleValueStart, 60, std::vector<SvValue>(100));
    SingleValueModel m;
    m.Build(d, 100);
    const int listSize = 20;
    EXPECT_EQ(m.Target(ListStep::PageForward, 95, listSize), 114);
    EXPECT_EQ(m.ClampListStart(114), 99); // the last value as first row
    EXPECT_EQ(m.Target(ListStep::PageBack, 50, listSize), 31);
    EXPECT_EQ(m.Target(ListStep::ToEnd, 0, listSize), 100 - listSize + 1);
    EXPECT_EQ(m.Target(ListStep::ToStart, 40, listSize), 0);
    EXPECT_EQ(m.Target(ListStep::RowBack, 5, listSize), 4);
    EXPECT_FALSE(m.Target(ListStep::RowBack, 0, listSize).has_value());
    EXPECT_EQ(m.Target(ListStep::RowForward, 5, listSize), 6);
    // A table too low for two rows still pages forward and back by one row.
    EXPECT_EQ(m.Target(ListStep::PageForward, 5, 0), 6);
    EXPECT_EQ(m.Target(ListStep::PageBack, 5, 0), 4);
    // The wheel: away from the user (positive) shows earlier rows, truncated.
    EXPECT_EQ(m.WheelTarget(50, 240), 48);
    EXPECT_EQ(m.WheelTarget(50, -360), 53);
    EXPECT_EQ(m.WheelTarget(50, 119), 50);
    EXPECT_EQ(m.WheelTarget(50, -121), 51);
    EXPECT_EQ(m.ClampListStart(-5), 0);
    EXPECT_EQ(m.ClampListStart(qint64(1) << 40), 99);
    // Overview x: 1 pixel per value here.
    EXPECT_EQ(m.RowFromOverviewX(42, 0), 42);
    EXPECT_FALSE(m.RowFromOverviewX(42, 42).has_value());
    EXPECT_EQ(m.RowFromOverviewX(500, 0), 99);
    EXPECT_EQ(m.RowFromOverviewX(-10, 5), 0);

    // With the values gone (a failed reload empties them) every request ends at 0.
    d.lists().ClearWerte();
    EXPECT_EQ(m.ClampListStart(50), 0);
    EXPECT_FALSE(m.RowFromOverviewX(5, 0).has_value());
    EXPECT_FALSE(m.Target(ListStep::HourLater, 0, 20).has_value());
}

TEST(SingleValueNavigation, DragUpwardsShowsLaterRows)
{
    TableDrag drag;
    EXPECT_FALSE(drag.Move(100, 18, 10).has_value()); // no press
    drag.Press(100, 18);                              // row 5
    EXPECT_FALSE(drag.Move(107, 18, 10).has_value()); // same row
    EXPECT_EQ(drag.Move(60, 18, 10), 12);             // row 3: two rows up
    EXPECT_EQ(drag.Move(80, 18, 12), 11);             // row 4: one down
    drag.End();
    EXPECT_FALSE(drag.Move(0, 18, 11).has_value());
}

TEST(SingleValueNavigation, KeyRepeatSchedule)
{
    KeyRepeat r;
    EXPECT_EQ(r.Start(KeyRepeat::kPageForward), 500);
    std::vector<int> intervals;
    for (int i = 0; i < 18; ++i) {
        const KeyRepeat::Tick t = r.OnTick();
        EXPECT_EQ(t.code, KeyRepeat::kPageForward);
        intervals.push_back(t.nextInterval);
    }
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(intervals[i], 125) << i + 1;
    for (int i = 15; i < 18; ++i)
        EXPECT_EQ(intervals[i], 65) << i + 1;
    // A new press starts slow again.
    EXPECT_EQ(r.Start(KeyRepeat::kRowBack), 500);
    EXPECT_EQ(r.OnTick().nextInterval, 125);
    EXPECT_EQ(KeyRepeat::StepOf(1), ListStep::RowBack);
    EXPECT_EQ(KeyRepeat::StepOf(2), ListStep::RowForward);
    EXPECT_EQ(KeyRepeat::StepOf(17), ListStep::PageBack);
    EXPECT_EQ(KeyRepeat::StepOf(18), ListStep::PageForward);
    EXPECT_FALSE(KeyRepeat::StepOf(3).has_value());
}

TEST(SingleValueNavigation, PanelStackedFromTheBottom)
{
    const NaviPanelLayout l = LayoutNaviPanel(700, 180, 1.0);
    EXPECT_EQ(l.width, 192);
    EXPECT_EQ(l.arrow, QRect(0, 680, 192, 20));
    EXPECT_EQ(l.info, QRect(6, 563, 180, 110));
    EXPECT_EQ(l.glyphs[NaviPanelLayout::GoRight], QRect(6, 500, 56, 56));
    EXPECT_EQ(l.glyphs[NaviPanelLayout::JumpRight], QRect(68, 500, 56, 56));
    EXPECT_EQ(l.glyphs[NaviPanelLayout::GoEnd], QRect(130, 500, 56, 56));
    EXPECT_EQ(l.glyphs[NaviPanelLayout::GoStart].y(), 437);
    EXPECT_EQ(l.textButtons[5], QRect(6, 397, 180, 33));
    EXPECT_EQ(l.textButtons[0].y(), 397 - 5 * 40);

    // At 1.5: gap 10 (10.5 to even), margin 9, glyphs 84, overview 165, strip 30.
    const NaviPanelLayout big = LayoutNaviPanel(1000, 270, 1.5);
    EXPECT_EQ(big.width, 288);
    EXPECT_EQ(big.arrow, QRect(0, 970, 288, 30));
    EXPECT_EQ(big.info, QRect(9, 795, 270, 165));
    EXPECT_EQ(big.glyphs[NaviPanelLayout::GoEnd], QRect(195, 701, 84, 84));
    EXPECT_EQ(big.textButtons[5].height(), 50);
}

// ---------------------------------------------------------------- time search

TEST(TimeSpan, AcrossMidnightOffersTwoDaysAndClamps)
{
    LanguageGuard german(kLangGerman);
    TimeSpanModel t;
    const TDateTime start = EncodeDateTime(2024, 3, 9, 22, 0, 0);
    const TDateTime end = EncodeDateTime(2024, 3, 10, 1, 30, 0);
    t.SetTimeLatch(start);
    t.SetZeiten(start, end);
    ASSERT_TRUE(t.ShowsDayList());
    ASSERT_EQ(t.Days().size(), 2);
    EXPECT_EQ(t.Days()[0].text, "09.03.2024");
    EXPECT_EQ(t.Days()[1].offset, 1);
    EXPECT_EQ(t.TimeLatch(), start); // no choice yet: the start

    const double h21 = 21.0 / 24.0;
    const double h02 = 2.0 / 24.0;
    EXPECT_EQ(TDateTimeToMs(t.ReadPickedTime(h21, 0)), TDateTimeToMs(start));
    EXPECT_EQ(TDateTimeToMs(t.ReadPickedTime(h02, 1)), TDateTimeToMs(end));
    EXPECT_EQ(TDateTimeToMs(t.TimeLatch()), TDateTimeToMs(end));
    const double h0015 = 0.25 / 24.0;
    EXPECT_EQ(TDateTimeToMs(t.ReadPickedTime(h0015, 1)), TDateTimeToMs(EncodeDateTime(2024, 3, 10, 0, 15, 0)));
    EXPECT_EQ(t.StartText(), "09.03.2024 22:00:00" + GetTextById(40));
}

TEST(TimeSpan, WithinOneDayAndBackwards)
{
    LanguageGuard german(kLangGerman);
    TimeSpanModel t;
    const TDateTime start = EncodeDateTime(2024, 3, 9, 14, 0, 0);
    t.SetTimeLatch(start);
    t.SetZeiten(start, EncodeDateTime(2024, 3, 9, 18, 0, 0));
    EXPECT_FALSE(t.ShowsDayList());
    EXPECT_EQ(t.DateText(), "09.03.2024");
    EXPECT_EQ(TDateTimeToMs(t.ReadPickedTime(16.5 / 24.0, 3)), TDateTimeToMs(EncodeDateTime(2024, 3, 9, 16, 30, 0)));

    // An end days before the start: the start day alone, every choice the start.
    t.SetZeiten(start, EncodeDateTime(2024, 3, 1, 12, 0, 0));
    ASSERT_TRUE(t.ShowsDayList());
    EXPECT_EQ(t.Days().size(), 1);
    for (double h : {1.0, 15.0, 23.5})
        EXPECT_EQ(TDateTimeToMs(t.ReadPickedTime(h / 24.0, 0)), TDateTimeToMs(start)) << h;
}

TEST(TimeSpan, RowOfTheChosenTime)
{
    TDaten d;
    FillSv(d, kSingleValueStart, 10, std::vector<SvValue>(2000));
    SingleValueModel m;
    m.Build(d, 100);
    EXPECT_EQ(m.RowForTime(kSingleValueStart), 0);
    EXPECT_EQ(m.RowForTime(kSingleValueStart + 95.0 / kSecondsPerDay), 9);
    EXPECT_EQ(m.RowForTime(EncodeDateTime(2024, 3, 10, 1, 30, 0)), 1260);
    EXPECT_EQ(m.RowForTime(kSingleValueStart - 1.0), 0);
}
