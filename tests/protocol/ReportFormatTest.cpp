#include "protocol/ReportFormat.h"

#include "foundation/TextTable.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TDateTime Day(int day, int h, int m, int s, int ms = 0)
{
    return EncodeDateTime(2026, 6, day, h, m, s, ms);
}

} // namespace

TEST(ReportFormat, LevelsAboveZeroOnly)
{
    const FormatSettings comma{QLatin1Char(',')};
    EXPECT_EQ(FormatLevel(97.45, 1, comma), "97,4 dB");
    EXPECT_EQ(FormatLevel(97.0, 0, comma), "97 dB");
    EXPECT_EQ(FormatLevel(0.0, 1, comma), "---");
    EXPECT_EQ(FormatLevel(-3.0, 1, comma), "---");
    EXPECT_EQ(FormatLevel(std::numeric_limits<double>::infinity(), 1, comma), "---");
    EXPECT_EQ(FormatLevel(std::numeric_limits<double>::quiet_NaN(), 1, comma), "---");
    EXPECT_EQ(FormatDb(-2.0, 2, comma), "-2,00 dB");
    EXPECT_EQ(FormatDb(std::numeric_limits<double>::quiet_NaN(), 2, comma), "---");
}

TEST(ReportFormat, TimesOfDayAsTheClockShowsThem)
{
    // The seconds are never rounded up: a start at 12:00:00.700 is the second
    // 12:00:00, as the header and the file name say it.
    EXPECT_EQ(FormatTimeOfDay(Day(5, 12, 0, 0, 700), kLangEnglish), "12:00:00");
    EXPECT_EQ(FormatTimeOfDay(Day(5, 23, 59, 59, 600), kLangGerman), "23:59:59");
    EXPECT_EQ(FormatTimeOfDay(Day(5, 0, 0, 0), kLangEnglish), "00:00:00");
    EXPECT_EQ(FormatTimeOfDay(std::numeric_limits<double>::quiet_NaN(), kLangEnglish), "---");
    // Beyond the calendar (a damaged file's number) a time is no time.
    EXPECT_EQ(FormatTimeOfDay(1.25e58, kLangEnglish), "---");
    EXPECT_EQ(FormatEndOfInterval(Day(5, 0, 0, 0), 1e300, kLangEnglish), "---");
    EXPECT_EQ(FormatIntervalLength(Day(5, 0, 0, 0), 1e300), "---");
    EXPECT_EQ(FormatReportDateTime(1e300, kLangEnglish), "---");
}

TEST(ReportFormat, AnIntervalsStartEndAndLengthAgree)
{
    struct Row {
        TDateTime start;
        TDateTime end;
        const char* startText;
        const char* endText;
        const char* length;
    };
    const Row rows[] = {
        // A tenth of a second: the end is not before the start.
        {Day(5, 5, 42, 13, 600), Day(5, 5, 42, 13, 700), "05:42:13", "05:42:13", "00:00:00"},
        // Ten minutes from a start in the middle of a second.
        {Day(5, 5, 46, 0, 738), Day(5, 5, 56, 0, 738), "05:46:00", "05:56:00", "00:10:00"},
        {Day(5, 5, 46, 0, 738), Day(5, 5, 56, 0, 500), "05:46:00", "05:56:00", "00:10:00"},
        // Midnight ends the day it began on.
        {Day(5, 23, 30, 0), Day(6, 0, 0, 0), "23:30:00", "24:00:00", "00:30:00"},
        {Day(5, 23, 30, 0), Day(6, 0, 0, 0, 500), "23:30:00", "24:00:00", "00:30:00"},
        {Day(5, 23, 30, 0), Day(6, 0, 0, 1), "23:30:00", "00:00:01", "00:30:01"},
        {Day(5, 11, 30, 0), Day(5, 12, 0, 0, 700), "11:30:00", "12:00:00", "00:30:00"},
        // Midnight of the same day is the start of that day.
        {Day(5, 0, 0, 0), Day(5, 0, 0, 0), "00:00:00", "00:00:00", "00:00:00"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(FormatTimeOfDay(r.start, kLangEnglish), QString::fromLatin1(r.startText));
        EXPECT_EQ(FormatEndOfInterval(r.start, r.end, kLangEnglish), QString::fromLatin1(r.endText)) << r.endText;
        EXPECT_EQ(FormatIntervalLength(r.start, r.end), QString::fromLatin1(r.length)) << r.startText;
    }
}

TEST(ReportFormat, ClipDurationInSeconds)
{
    EXPECT_EQ(FormatClipDuration(480, {QLatin1Char('.')}), "0.01 s");
    EXPECT_EQ(FormatClipDuration(0, {QLatin1Char('.')}), "0.00 s");
    EXPECT_EQ(FormatClipDuration(72000, {QLatin1Char(',')}), "1,50 s");
}

TEST(ReportFormat, DatesInTheReportLanguage)
{
    const TDateTime t = Day(5, 21, 7, 9);
    EXPECT_EQ(FormatReportDate(t, kLangGerman), "05.06.2026");
    EXPECT_EQ(FormatReportDateTime(t, kLangGerman), "05.06.2026 21:07:09");
    EXPECT_EQ(FormatReportDateTime(t, kLangEnglish), "05/06/2026 21:07:09");
    EXPECT_EQ(FormatReportDateHhMm(t, kLangEnglish), "05/06/2026 21:07");
    // At exactly midnight the time is left out.
    EXPECT_EQ(FormatReportDateHhMm(Day(6, 0, 0, 0), kLangGerman), "06.06.2026");
    // Not a real time.
    EXPECT_EQ(FormatReportDateHhMm(0.0, kLangGerman), "---");
    EXPECT_EQ(FormatReportDateTime(-1.0, kLangGerman), "---");
    EXPECT_EQ(FormatReportDate(std::numeric_limits<double>::quiet_NaN(), kLangEnglish), "---");
}
