/*
 * Tests the notice requests behind the peak panel's balloons: block peak, maximum peak, event list
 * and tray event. Each request is checked for header, text, position, timeout and answer. Every
 * test first sets English and a '.' decimal separator through PeakNoticesEnglish, so formatted
 * numbers and dates compare literally. Measuring() gives the context in which a block peak notice
 * is offered.
 */
#include "app/display/DisplayContext.h"
#include "app/display/PanelNotices.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"

#include <gtest/gtest.h>

namespace {

// The language and number format it sets are global, so each test builds one first and its
// expected strings do not depend on test order.
struct PeakNoticesEnglish {
    PeakNoticesEnglish()
    {
        SetCurrentLanguage(kLangEnglish);
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
    }
};

// A running measurement with fixed intervals and a value layer.
DisplayContext Measuring()
{
    DisplayContext ctx;
    ctx.hasValueLayer = true;
    ctx.running = true;
    ctx.isInterval = true;
    // Going by the expected text, one decimal here turns 128.26 into "128.3 dB".
    ctx.nks = 1;
    ctx.preset.messungen[2].Filter = 2;
    ctx.preset.messungen[2].Dauer = 2;
    return ctx;
}

} // namespace

TEST(PeakNotices, BlockPeakBeforeTheFirstPeakShowsDashes)
{
    PeakNoticesEnglish english;
    DisplayContext ctx = Measuring();
    ctx.currentBlockPeak = 0.0;
    ctx.currentBlockPeakTime = EncodeDateTime(2010, 12, 31, 23, 59, 59); // no peak yet
    const auto r = BlockPeakNotice(ctx, QPoint(700, 300));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header, GetTextById(304));
    // With no peak yet, dashes stand where the level would be.
    EXPECT_TRUE(r->info.startsWith("---\r\n\r\n")) << r->info.toStdString();
    EXPECT_EQ(r->x, 700);
    EXPECT_EQ(r->y, 300);
    // The notice closes itself after 5000 ms, answering kAnswerClose.
    EXPECT_EQ(r->timeoutMs, 5000);
    EXPECT_EQ(r->timeoutAnswer, kAnswerClose);
    EXPECT_EQ(r->rightCaption, GetTextById(19));

    ctx.currentBlockPeak = 128.26;
    ctx.currentBlockPeakTime = EncodeDateTime(2025, 6, 14, 21, 3, 7);
    const auto peak = BlockPeakNotice(ctx, QPoint(700, 300));
    ASSERT_TRUE(peak);
    // The level with the data's decimals, then the field title with the peak's time.
    EXPECT_TRUE(peak->info.startsWith("128.3 dB\r\n\r\n")) << peak->info.toStdString();
    EXPECT_TRUE(peak->info.endsWith("21:03:07")) << peak->info.toStdString();
}

TEST(PeakNotices, BlockPeakOnlyWhileMeasuringWithIntervals)
{
    PeakNoticesEnglish english;
    // off picks the one condition cleared: 0 the value layer, 1 running, 2 intervals. Clearing any
    // one alone suppresses the notice.
    for (int off = 0; off < 3; ++off) {
        DisplayContext ctx = Measuring();
        (off == 0 ? ctx.hasValueLayer : off == 1 ? ctx.running : ctx.isInterval) = false;
        EXPECT_FALSE(BlockPeakNotice(ctx, QPoint()).has_value()) << off;
    }
}

TEST(PeakNotices, MaxPeakShowsLevelDateAndTime)
{
    PeakNoticesEnglish english;
    const TDateTime t = EncodeDateTime(2025, 6, 14, 22, 41, 9);
    // The fourth argument sets the decimals: 2 gives "134.25" and 0 gives "134". The date is
    // day/month/year.
    const auto r = MaxPeakNotice(true, 134.25, t, 2, QPoint(10, 20));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header, GetTextById(301));
    EXPECT_EQ(r->info, "134.25 dB\r\n\r\nDate: 14/06/2025\r\nTime: 22:41:09");
    EXPECT_EQ(MaxPeakNotice(true, 134.25, t, 0, QPoint())->info.left(9), "134 dB\r\n\r");
    // A false first argument yields no notice.
    EXPECT_FALSE(MaxPeakNotice(false, 134.25, t, 1, QPoint()).has_value());
    // Right after the start: no peak yet, so neither a level nor a date.
    EXPECT_EQ(MaxPeakNotice(true, 0.0, 0.0, 1, QPoint())->info, "---");
}

TEST(PeakNotices, EventsAreListedOldestFirst)
{
    PeakNoticesEnglish english;
    const std::vector<EventLine> events{
        {EncodeDateTime(2025, 6, 14, 20, 0, 5), "Exceed LAeq"},
        {EncodeDateTime(2025, 6, 14, 20, 4, 0), "Fall below LAeq"},
    };
    // Lines are "date time: text", joined by CRLF in the order given, anchored top-left, for 15 s.
    // An empty list yields no notice.
    const auto r = EventsNotice(events, QPoint(900, 500));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header, GetTextById(861));
    EXPECT_EQ(r->info, "14/06/2025 20:00:05: Exceed LAeq\r\n14/06/2025 20:04:00: Fall below LAeq");
    EXPECT_EQ(r->anchor, kAnchorTopLeft);
    EXPECT_EQ(r->timeoutMs, 15000);
    EXPECT_FALSE(EventsNotice({}, QPoint()).has_value());
}

TEST(PeakNotices, TrayEventWithoutATrayStandsInTheNoticeCorner)
{
    PeakNoticesEnglish english;
    // The text passes through unchanged under the program's name, placed in the corner, and closes
    // after 60 s.
    const NoticeRequest r = TrayEventNotice("Exceed LAeq\n14.06.2025 20:00:05");
    EXPECT_EQ(r.header, "Orbalen 2025");
    EXPECT_EQ(r.info, "Exceed LAeq\n14.06.2025 20:00:05");
    EXPECT_TRUE(r.corner);
    EXPECT_EQ(r.timeoutMs, 60000);
    EXPECT_EQ(r.timeoutAnswer, kAnswerClose);
}
