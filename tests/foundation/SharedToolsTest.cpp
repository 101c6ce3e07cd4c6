/*
 * Checks the shared helper layer from the outside. It covers the count-prefixed UTF-16 stream
 * string, read through both LeReader and a QIODevice; text and file-name cleanup; the IO state
 * flags and the commands they post, captured by CommandRecorder; the clock offset; TDateTime
 * conversion, including doubles far outside the calendar; saturating half-even rounding and
 * decimal formatting; Windows-1252 conversion; and packed version ids. Some tests set global state
 * such as MainWindowReady, the IO flags or the time offset, then set it back, so later tests start
 * from the same state.
 */
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/StreamString.h"
#include "foundation/TextTable.h"
#include "foundation/Version.h"
#include "foundation/Windows1252.h"
#include "support/CommandRecorder.h"
#include "foundation/MainCommands.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Writes a little-endian i32 count followed by raw bytes, so a case can declare a length that
// disagrees with the data that follows.
QByteArray withCount(qint32 n, const QByteArray& body = {})
{
    QByteArray b;
    LeWriter w(b);
    w.i32(n);
    w.bytes(body);
    return b;
}

} // namespace

TEST(StreamString, WriteLayout)
{
    QByteArray b;
    LeWriter w(b);
    // A null string writes only the zero count, so 4 bytes are returned and written.
    EXPECT_EQ(WriteStreamString(w, QString()), 4);
    EXPECT_EQ(b, QByteArray("\0\0\0\0", 4));
    b.clear();
    // The count is in bytes, not characters: "abc" is 6 bytes of UTF-16, so 4 + 6 = 10.
    EXPECT_EQ(WriteStreamString(w, "abc"), 10);
    EXPECT_EQ(b, QByteArray("\x06\0\0\0a\0b\0c\0", 10));
}

// Each case gives the text expected and where the reader must stop. Counts 0, 1 and negative yield
// empty text with only the count consumed. An odd count consumes all its bytes but drops the last
// one. A count of 2502 bytes exceeds the 1250 characters the round-trip test still reads back, so
// it is skipped when the data is there and left alone when it is not.
TEST(StreamString, ReadLengthRules)
{
    struct Case {
        QByteArray data;
        QString text;
        qsizetype posAfter;
    } cases[] = {
        {withCount(0, "xx"), "", 4},
        {withCount(1, "xx"), "", 4},
        {withCount(-4, "xxxx"), "", 4},
        {withCount(2, QByteArray("z\0", 2)), "z", 6},
        {withCount(3, QByteArray("z\0q", 3)), "z", 7}, // odd last byte dropped
        {withCount(6, QByteArray(" \0 \0 \0", 6)), "", 10}, // blanks come back empty
        {withCount(2502, QByteArray(2502, 'a')), "", 2506}, // skipped whole: fields behind stay aligned
        {withCount(2502, QByteArray(10, 'a')), "", 4},      // beyond the data: nothing is skipped
        {withCount(100, QByteArray("a\0", 2)), "a", 6},     // truncated text never reads past the end
    };
    for (const auto& c : cases) {
        LeReader r(c.data);
        EXPECT_EQ(ReadStreamString(r), c.text);
        // The first four bytes, in hex, name the failing case's count.
        EXPECT_EQ(r.pos(), c.posAfter) << c.data.left(4).toHex().constData();

        // The QIODevice overload must agree with the LeReader one on both the text and the final
        // position.
        QBuffer buf;
        buf.setData(c.data);
        buf.open(QIODevice::ReadOnly);
        EXPECT_EQ(ReadStreamString(&buf), c.text);
        EXPECT_EQ(buf.pos(), c.posAfter);
    }
    // No data at all, or a count cut to 2 bytes, also gives an empty string.
    const QByteArray nothing;
    LeReader empty(nothing);
    EXPECT_EQ(ReadStreamString(empty), QString());
    const QByteArray half("\x02\0", 2);
    LeReader shortCount(half);
    EXPECT_EQ(ReadStreamString(shortCount), QString());
}

// 1250 characters is the longest length expected to survive. The euro sign at index 0 puts a
// character outside Latin-1 into every string, and the trailing "next" proves the reader stops
// exactly at the end of each string.
TEST(StreamString, RoundTripsUpTo1250Characters)
{
    for (int len : {1, 2, 100, 1250}) {
        QString text;
        for (int i = 0; i < len; ++i)
            text.append(QChar(u'a' + i % 26));
        text[0] = QChar(0x20AC);
        QByteArray b;
        LeWriter w(b);
        WriteStreamString(w, text);
        WriteStreamString(w, "next");
        LeReader r(b);
        EXPECT_EQ(ReadStreamString(r), text);
        EXPECT_EQ(ReadStreamString(r), "next");
    }
}

// JoinWithBullet drops the separator when either side is empty. FlattenLineBreaks trims the ends
// and turns each CR, LF or CRLF into one space, so two CRLF pairs give two spaces.
// FilterEnterEscape maps CR (13) and ESC (27) to NUL and passes everything else.
TEST(SharedTools, JoinAndFlatten)
{
    EXPECT_EQ(JoinWithBullet("", "b"), "b");
    EXPECT_EQ(JoinWithBullet("a", ""), "a");
    EXPECT_EQ(JoinWithBullet("a", "b"), QStringLiteral("a \u2022 b"));
    EXPECT_EQ(FlattenLineBreaks(QStringLiteral("  a\rb\nc\r\n  ")), "a b c");
    EXPECT_EQ(FlattenLineBreaks(QStringLiteral("x\r\n\r\ny")), "x  y");
    EXPECT_EQ(FilterEnterEscape(QChar(13)), QChar(0));
    EXPECT_EQ(FilterEnterEscape(QChar(27)), QChar(0));
    EXPECT_EQ(FilterEnterEscape(QChar('a')), QChar('a'));
}

// Slashes, backslashes, the reserved characters, tab and newline all become underscores, as do
// dots at the start. For example, "../../etc/passwd" becomes "___.._etc_passwd". Inner dots and
// non-ASCII letters stay.
TEST(SharedTools, CleanFileNameStaysInItsFolder)
{
    const std::pair<QString, QString> cases[] = {
        {"Club 2025", "Club 2025"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {QStringLiteral("tab\there\n"), "tab_here_"},
        {".hidden", "_hidden"},
        {"Müller.v2", "Müller.v2"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CleanFileName(in), out) << in.toStdString();
}

TEST(SharedTools, InputRunningPostsEveryTime)
{
    CommandRecorder rec;
    // Resets the flags first so state from earlier tests cannot leak into the counts below.
    ClearIoState();
    SetHasOutput(true);
    SetInputRunning(true);
    SetInputRunning(true);
    SetInputRunning(false);
    const auto msgs = rec.messages();
    // Three calls leave two messages. After the final false the input no longer runs, while output
    // stays set.
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0], (CommandRecorder::Message{kMsgInputStarted, MainCmd::InputStarted, 3, false}));
    EXPECT_FALSE(IsInputRunning());
    EXPECT_TRUE(HasOutput());
    SetHasSecondInput(true);
    // With output and second input set and input not running, the flag word reads 6.
    EXPECT_EQ(IoStateFlags(), 6u);
    ClearIoState();
    EXPECT_EQ(IoStateFlags(), 0u);
}

// Nothing is posted, and false is returned, while MainWindowReady is false. The flag is put back
// to false so other tests see it unset.
TEST(SharedTools, PostMainCommandNeedsTheReadyFlag)
{
    CommandRecorder rec;
    MainWindowReady = false;
    EXPECT_FALSE(PostMainCommand(MainCmd::EvaluateStatus, 1));
    MainWindowReady = true;
    EXPECT_TRUE(PostMainCommand(MainCmd::EvaluateStatus, 2));
    MainWindowReady = false;
    ASSERT_EQ(rec.messages().size(), 1u);
    EXPECT_EQ(rec.messages()[0], (CommandRecorder::Message{kMsgCommand, MainCmd::EvaluateStatus, 2, false}));
}

TEST(SharedTools, TimeOffset)
{
    // SetTimeOffset returns whether the offset changed, so this first reset makes the next call
    // return false.
    SetTimeOffset(0);
    EXPECT_FALSE(SetTimeOffset(0));
    EXPECT_TRUE(SetTimeOffset(-1500));
    const TDateTime local = EncodeDateTime(2026, 6, 1, 12, 0, 0);
    // An offset of -1500 moves the corrected time 1500 ms earlier.
    EXPECT_EQ(TDateTimeToMs(CorrectedTime(local)), TDateTimeToMs(local) - 1500);
    SetTimeOffset(0);
    EXPECT_DOUBLE_EQ(CorrectedTime(local), local);
}

// TDateTime counts days from 1899-12-30, with the time of day as the fraction: 1900-01-01 12:00 is
// 2 days plus 0.5 = 2.5.
TEST(DateTime, EpochAndRoundTrip)
{
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1900, 1, 1, 12), 2.5);
    const TDateTime t = EncodeDateTime(2026, 12, 13, 7, 38, 48, 250);
    EXPECT_EQ(FromTDateTime(t), QDateTime(QDate(2026, 12, 13), QTime(7, 38, 48, 250)));
    // SecondsBetween truncates, so 1.9 s counts as 1.
    EXPECT_EQ(SecondsBetween(t, t + 1.9 / kSecondsPerDay), 1);
    EXPECT_EQ(FormatDateTime(t, "dd.MM.yyyy hh:mm:ss"), "13.12.2026 07:38:48");
}

// Times read from a damaged file can be any double: none may reach a conversion out of
// range (undefined behaviour, fatal under the sanitizers), and none may read as a date.
TEST(DateTime, TimesBeyondTheCalendarAreNoDatesAndConvertSafely)
{
    // Each value is outside the calendar. kEndTDateTime itself is excluded, and so is the day
    // before kFirstTDateTime. Each must be out of range, give an invalid QDateTime, print as a
    // single space and give a non-negative second count.
    const double inf = std::numeric_limits<double>::infinity();
    for (double t : {1.25e58, -1.25e58, inf, -inf, std::numeric_limits<double>::quiet_NaN(), 1e300, -1e20,
                     kEndTDateTime, kFirstTDateTime - 1.0}) {
        EXPECT_FALSE(IsTDateTimeInRange(t)) << t;
        EXPECT_FALSE(FromTDateTime(t).isValid()) << t;
        EXPECT_EQ(DateTimeText(t, kLangEnglish), " ") << t;
        EXPECT_GE(SecondsBetween(t, 46000.0), 0) << t;
    }
    // Conversion to milliseconds saturates at the qint64 limits, and NaN gives 0.
    EXPECT_EQ(TDateTimeToMs(1.25e58), std::numeric_limits<qint64>::max());
    EXPECT_EQ(TDateTimeToMs(-1.25e58), std::numeric_limits<qint64>::min());
    EXPECT_EQ(TDateTimeToMs(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(SecondsBetween(1.25e58, -1.25e58), std::numeric_limits<qint64>::max() / 1000);
    // The ends of the calendar are dates.
    EXPECT_EQ(FromTDateTime(kFirstTDateTime), QDateTime(QDate(1, 1, 1), QTime(0, 0)));
    // For negative values the fraction counts forward as the time of day, so half a day below
    // kFirstTDateTime is still 1 January of year 1, at noon.
    EXPECT_EQ(FromTDateTime(kFirstTDateTime - 0.5), QDateTime(QDate(1, 1, 1), QTime(12, 0)));
    EXPECT_EQ(FromTDateTime(kEndTDateTime - 0.5), QDateTime(QDate(9999, 12, 31), QTime(12, 0)));
    EXPECT_TRUE(IsTDateTimeInRange(-1.0));
}

// Results beyond qint64 clamp to its limits and NaN gives 0. -2^63 is exactly representable, so it
// lands on the minimum itself. RoundToInt clamps to int the same way.
TEST(NumberFormat, RoundingHoldsToTheEndsOfTheResult)
{
    EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<qint64>::max());
    EXPECT_EQ(RoundHalfEven(-1e300), std::numeric_limits<qint64>::min());
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()), std::numeric_limits<qint64>::max());
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundHalfEven(-9223372036854775808.0), std::numeric_limits<qint64>::min());
    EXPECT_EQ(RoundToInt(1e12), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToInt(-1e12), std::numeric_limits<int>::min());
    EXPECT_EQ(RoundToInt(-2.5), -2);
}

// Ties round to the even neighbour: 99.25 to one place gives 99.2 and 0.125 gives 0.12. A result
// that rounds to zero prints without a minus sign. ParseDecimal accepts a comma or a dot and
// surrounding blanks, but rejects trailing letters through ok.
TEST(NumberFormat, RoundsHalfToEvenAndUsesTheSeparator)
{
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(FormatFixed(99.25, 1, QLatin1Char(',')), "99,2");
    EXPECT_EQ(FormatFixed(0.125, 2, QLatin1Char('.')), "0.12");
    EXPECT_EQ(FormatFixed(-0.04, 1, QLatin1Char('.')), "0.0");
    EXPECT_EQ(FormatFixed(100.0, 0, QLatin1Char('.')), "100");
    bool ok = false;
    EXPECT_DOUBLE_EQ(ParseDecimal(" 12,5 ", &ok), 12.5);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(ParseDecimal("12.5", &ok), 12.5);
    ParseDecimal("12a", &ok);
    EXPECT_FALSE(ok);
}

// Every character in the round-trip text has a Windows-1252 byte: the euro sign becomes 0x80. A
// character with no mapping becomes '?'.
TEST(Windows1252, RoundTripAndUnmappable)
{
    const QString text = QStringLiteral("Delta: 5% \u20AC \u00E4\u00F6\u00FC\u00DF \u2022");
    EXPECT_EQ(FromWindows1252(ToWindows1252(text)), text);
    EXPECT_EQ(ToWindows1252(QStringLiteral("\u20AC")), QByteArray("\x80"));
    EXPECT_EQ(ToWindows1252(QStringLiteral("\u4E2D")), QByteArray("?"));
}

TEST(Version, PackedIdMatchesTheBuild)
{
    EXPECT_EQ(PackVersion(1, 2, 3, 4), 0x0001000200030004ull);
    EXPECT_EQ(ProgramVersionId() >> 48, quint64(ORBALEN_VERSION_MAJOR));
    EXPECT_EQ(MakeVersionString(0), "0.0.0.0");
    EXPECT_EQ(MakeVersionString(0x0007000100020003ull), "7.1.2.3");
    EXPECT_EQ(MakeVersionString(PackVersion(2025, 1, 0, 1)), "2025.1.0.1");
}
