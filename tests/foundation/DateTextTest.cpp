// The program's one date and time form per interface language, as the text table
// gives it: German "14.12.2026", English "14/12/2026", the time of day in 24 hours.

#include "foundation/DateTime.h"
#include "foundation/TextTable.h"
#include "support/LanguageGuard.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int language;
    TDateTime t;
    const char* date;
    const char* time;
    const char* dateTime;
    const char* dateHhMm;
};

} // namespace

TEST(DateText, OneFormPerLanguage)
{
    const Case cases[] = {
        {kLangGerman, EncodeDateTime(2026, 12, 14, 21, 5, 9), "14.12.2026", "21:05:09", "14.12.2026 21:05:09", "14.12.2026 21:05"},
        {kLangEnglish, EncodeDateTime(2026, 12, 14, 21, 5, 9), "14/12/2026", "21:05:09", "14/12/2026 21:05:09", "14/12/2026 21:05"},
        // Day and month with their leading zeros, so the columns of lists line up.
        {kLangGerman, EncodeDateTime(2026, 3, 5, 7, 8, 0), "05.03.2026", "07:08:00", "05.03.2026 07:08:00", "05.03.2026 07:08"},
        {kLangEnglish, EncodeDateTime(2026, 3, 5, 7, 8, 0), "05/03/2026", "07:08:00", "05/03/2026 07:08:00", "05/03/2026 07:08"},
        // Exactly midnight: a day without its time in the short form.
        {kLangGerman, EncodeDateTime(2027, 1, 1), "01.01.2027", "00:00:00", "01.01.2027 00:00:00", "01.01.2027"},
        {kLangEnglish, EncodeDateTime(2027, 1, 1), "01/01/2027", "00:00:00", "01/01/2027 00:00:00", "01/01/2027"},
        // Milliseconds do not round the seconds up.
        {kLangEnglish, EncodeDateTime(2026, 6, 30, 23, 59, 59, 999), "30/06/2026", "23:59:59", "30/06/2026 23:59:59",
         "30/06/2026 23:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateText(c.t, c.language), QString::fromLatin1(c.date)) << c.date;
        EXPECT_EQ(TimeText(c.t, c.language), QString::fromLatin1(c.time)) << c.time;
        EXPECT_EQ(DateTimeText(c.t, c.language), QString::fromLatin1(c.dateTime)) << c.dateTime;
        EXPECT_EQ(DateHhMmText(c.t, c.language), QString::fromLatin1(c.dateHhMm)) << c.dateHhMm;
        // Without a language: the interface language.
        LanguageGuard interface(c.language);
        EXPECT_EQ(DateText(c.t), QString::fromLatin1(c.date));
        EXPECT_EQ(DateTimeText(c.t), QString::fromLatin1(c.dateTime));
    }
}

TEST(DateText, AnInvalidLanguageWritesTheEnglishForm)
{
    // A stored language of 0 or above 2 makes every table text a failure text; a time
    // stamp must stay a time stamp.
    const TDateTime t = EncodeDateTime(2026, 12, 14, 21, 5, 9);
    EXPECT_EQ(DateTimeText(t, 3), "14/12/2026 21:05:09");
    EXPECT_EQ(DateText(t, 0), "14/12/2026");
}

TEST(DateText, AnEarlierMomentNeverPrintsAfterALaterOne)
{
    // A tenth of a second that straddles no second, and one that does: the start
    // never reads later than the end, and the printed span is their difference.
    struct Span {
        TDateTime start;
        TDateTime end;
        const char* startText;
        const char* endText;
        qint64 seconds;
    };
    const Span spans[] = {
        {EncodeDateTime(2026, 6, 5, 5, 42, 13, 600), EncodeDateTime(2026, 6, 5, 5, 42, 13, 700), "05:42:13", "05:42:13", 0},
        {EncodeDateTime(2026, 6, 5, 5, 42, 13, 950), EncodeDateTime(2026, 6, 5, 5, 42, 14, 50), "05:42:13", "05:42:14", 1},
        {EncodeDateTime(2026, 6, 5, 5, 46, 0, 738), EncodeDateTime(2026, 6, 5, 5, 56, 0, 500), "05:46:00", "05:56:00", 600},
        {EncodeDateTime(2026, 6, 5, 23, 59, 59, 999), EncodeDateTime(2026, 6, 6, 0, 0, 0, 1), "23:59:59", "24:00:00", 1},
    };
    for (const Span& s : spans) {
        EXPECT_EQ(TimeText(s.start, kLangEnglish), QString::fromLatin1(s.startText));
        EXPECT_EQ(SpanEndText(s.start, s.end, kLangGerman), QString::fromLatin1(s.endText)) << s.endText;
        EXPECT_EQ(ClockSecondsBetween(s.start, s.end), s.seconds) << s.startText << " " << s.endText;
    }
    // An end in the first second of a later day is that day's end; a later second is the next day's.
    const TDateTime evening = EncodeDateTime(2026, 6, 5, 23, 30, 0);
    EXPECT_EQ(SpanEndText(evening, EncodeDateTime(2026, 6, 6, 0, 0, 0, 999), kLangEnglish), "24:00:00");
    EXPECT_EQ(SpanEndText(evening, EncodeDateTime(2026, 6, 6, 0, 0, 1), kLangEnglish), "00:00:01");
    EXPECT_EQ(SpanEndText(EncodeDateTime(2026, 6, 5), EncodeDateTime(2026, 6, 5), kLangEnglish), "00:00:00");
    EXPECT_EQ(ClockSecondsBetween(EncodeDateTime(2026, 6, 5, 0, 0, 5), EncodeDateTime(2026, 6, 5, 0, 0, 2)), -3);
}

TEST(DateText, SpansInHoursMinutesAndSeconds)
{
    EXPECT_EQ(HmsText(0), "00:00:00");
    EXPECT_EQ(HmsText(1800), "00:30:00");
    EXPECT_EQ(HmsText(3 * 3600 + 7 * 60 + 9), "03:07:09");
    // Past a day the hours go on.
    EXPECT_EQ(HmsText(100 * 3600 + 61), "100:01:01");
    EXPECT_EQ(HmsText(-5), "00:00:00");
}
