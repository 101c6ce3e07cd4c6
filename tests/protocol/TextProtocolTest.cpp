/*
 * Checks the text report and the single-value list that the protocol module writes from a TDaten.
 * Protocol fills a TDaten from the report fixture, makes it complete and renders it with
 * MemoProtokoll in a locale with a decimal point. The tests then either compare whole lines or
 * find one line by its index and check its neighbours. ValueList instead stores one value every 10
 * s and renders it with DatenStringList, with chosen columns and marking. AddWrappedRow and
 * AddMemoRow are also called on their own to check how label and value rows are laid out.
 */
#include "ProtocolTestTools.h"
#include "ReportFixture.h"
#include "SingleValueFixture.h"

#include "foundation/Version.h"
#include "protocol/TextProtocol.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <limits>

using reportfixture::At;
using reportfixture::NextDay;

// The report's text form and the value list, line by line, in English with the
// English dates and a decimal point.
namespace {

// Only the number format is set (decimal point); every other field of the locale keeps its
// default.
ReportLocale UsLocale()
{
    ReportLocale loc;
    loc.numbers = FormatSettings{QLatin1Char('.')};
    return loc;
}

// Members are built in declaration order, so english exists before d is filled and stays until d
// is destroyed.
struct Protocol {
    EnglishTexts english;
    TDaten d;

    Protocol()
    {
        reportfixture::Fill(d, "festival.obm");
        // This packed version appears in the report as "Software used\tOrbalen 2025, Version:
        // 2025.1.0.7".
        d.run().SetOBVersion(qint64(PackVersion(2025, 1, 0, 7)));
        // Without this step the data counts as not loaded, and MemoProtokoll then returns no lines
        // at all (see NothingWithoutALoadedProtocol).
        d.CopyTo(d); // complete, as after loading
    }
    // Only the lines are kept; any error text of the result is dropped here.
    QStringList Lines() const { return MemoProtokoll(&d, UsLocale()).lines; }
};

// Gives -1 when the line is absent, so the tests check the result with > 0 or >= 0 before using it
// as an index.
int IndexOf(const QStringList& lines, const QString& line)
{
    return int(lines.indexOf(line));
}

// Prefix match over all lines; an empty list gives false.
bool AnyStartsWith(const QStringList& lines, const QString& start)
{
    for (const QString& l : lines)
        if (l.startsWith(start))
            return true;
    return false;
}

} // namespace

TEST(TextProtocol, TheFixtureLineByLine)
{
    Protocol p;
    const QStringList lines = p.Lines();
    const QStringList head = {
        "Data of the event",
        "",
        "Location",
        " Festival ground north",
        "",
        " Harbour Road 1",
        " 20457 Hamburg",
        "Name of the event\tSummer Open Air",
        "Date of the event\t05/06/2026",
        "",
        "Organizer\tCity Events Ltd",
        "Start and end\t18:00 - 02:00",
        "",
        "Data of the measurement",
        "  Measuring company\tAcoustic Survey",
        "  Signatory of the report\tJane Roe",
        "  Phone / Mail\tfoh@example.org",
        "  Operator(s) of the PA-system\tFoH crew",
        "  Measurement started\t05/06/2026 18:00:00",
        "  Measurement ended\t06/06/2026 02:00:00",
        "",
        "PA system & position\tLine array, desk 30 m from stage",
        "",
        "The factors were determined by comparing measurements.",
        "",
        "Relevant location of immission RIA:\tBarrier centre",
        "Timestamp\t05/06/2026 17:20",
        "",
        "Relevant location of immission RIC:\tBarrier left",
        "Timestamp\t05/06/2026 17:35",
        "",
        "",
        "Location of measurement\tFoH tower",
        "Timestamp\t05/06/2026 17:40",
        "",
        "\tCalibration",
        "Time:\t05/06/2026 17:00",
        "A calibrator had been used for calibration.",
        "Details of the calibration device\tCalibrator class 1, 94 dB",
        QStringLiteral("Precision\tClass 2 (\u00b1 1.5 dB)"),
        "",
        "\tVerification",
        "Details of the calibration device\tCalibrator class 1",
        "Verification prior to measurement\t05/06/2026 17:00",
        "\tCalibration data used",
        "",
        "Repeat Calibration after Measurement\t06/06/2026 02:10",
        "Deviation from calibration\t+0.3 dB",
        "",
        "Difference\t+0.3 dB",
        "",
        "Peak - Limiting\tLimiter at 132 dB",
        "",
        "Software used\tOrbalen 2025, Version: 2025.1.0.7",
        "",
        "Audio device used\tVirtual input",
        "",
        "Max peak level before clipping\t100.0 dB",
        "",
        "Information  \tWind from the west",
        "",
        "Summary of results",
        "",
        "Limit (LAeq30min (Fixed) Max rating level)\t99.0 dB",
        "Peak measured: LAeq30min (Fixed)\t97.4 dB, 05/06/2026 21:30:00",
        "",
        "Peak measured: LAeq10s\t101.3 dB, 05/06/2026 21:42:10",
        "",
        "Limit (LCpeak Max rating level)\t135.0 dB",
        "Peak measured: LCpeak\t131.2 dB, 05/06/2026 22:05:03",
        "",
        "LAeq120min\t96.1 dB",
        "",
        "LAeq of the whole measurement\t95.0 dB",
        "",
        "Correction factor KA (Leq)\t+1.25 dB",
        "Correction factor KC (peak)\t-0.50 dB",
        "",
        "",
        "Date\tDuration [hh:mm:ss]\tLAeq30min (Fixed)\tLAeq10s",
        "Start [hh:mm:ss]\tEnd [hh:mm:ss]\tLCpeak\tRemark",
        QString(65, QLatin1Char('*')),
        "05/06/2026\t00:30:00\t90.0 dB\t95.0 dB",
        "18:00:00\t18:30:00\t125.0 dB\t---",
        QString(65, QLatin1Char('*')),
    };
    // Asserted first so that the loop below never indexes past the end of lines.
    ASSERT_GE(lines.size(), head.size());
    for (int i = 0; i < head.size(); ++i)
        EXPECT_EQ(lines[i], head[i]) << "line " << i;

    // The interval across midnight, the "delta" remark before the last row, the
    // footnote for it, the events and the signer.
    const int midnight = IndexOf(lines, "23:30:00\t24:00:00\t126.0 dB\t---");
    // Each block takes two lines (date row, then time row), so midnight + 2 is the next block's
    // date row, which carries the new date 06/06/2026.
    ASSERT_GT(midnight, 0);
    EXPECT_EQ(lines[midnight + 2], "06/06/2026\t00:30:00\t91.0 dB\t96.0 dB");
    // The row with the deviation remark must come after the midnight row, that is, near the end of
    // the table.
    EXPECT_GT(IndexOf(lines, "01:00:00\t01:30:00\t129.0 dB\tdelta 2.2%"), midnight);
    const QStringList tail = {
        "01:30:00\t02:00:00\t130.0 dB\t---",
        QString(65, QLatin1Char('*')),
        "* The data-size of the interval deviates from the size calculated by the percentage shown.",
        "",
        "Special Events",
        " 05/06/2026 18:30:00: Support act started",
        " 05/06/2026 20:15:00: Main act started",
        " 05/06/2026 22:40:00: Encore",
        "",
        "",
        "Signatory of the report: Jane Roe",
    };
    ASSERT_GE(lines.size(), tail.size());
    // The last tail.size() lines must match exactly: the last block, its closing rule, the
    // footnote, the events and the signer.
    EXPECT_EQ(lines.mid(lines.size() - tail.size()), tail);
    // One rule under the column header plus one under each block, so kBlocks blocks give kBlocks +
    // 1 rules.
    EXPECT_EQ(lines.count(QString(65, QLatin1Char('*'))), reportfixture::kBlocks + 1);
}

TEST(TextProtocol, LongValuesWrapBelowNinetyCharactersAndLoseNothing)
{
    QStringList lines;
    // 44 + 1 + 45 = 90 characters, which still fit on one line after the label and its tab.
    const QString ninety = QString(44, 'a') + ' ' + QString(45, 'b');
    AddWrappedRow(lines, "Information", ninety);
    EXPECT_EQ(lines, QStringList{"Information\t" + ninety});

    lines.clear();
    const QString ninetyOne = ninety + 'c';
    AddWrappedRow(lines, "Information", ninetyOne);
    // At 91 characters the value breaks at its only space. Once a value wraps, each of its lines
    // gets a leading space, and the label of each continuation line is " ".
    EXPECT_EQ(lines, (QStringList{"Information\t " + QString(44, 'a'), " \t " + QString(45, 'b') + 'c'}));

    // Words are refilled: each line stays below 90 characters.
    lines.clear();
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("word%1").arg(i);
    // Forty words word0..word39: 10 × 5 + 30 × 6 characters plus 39 spaces give 319 characters, so
    // at least three lines.
    AddWrappedRow(lines, "Label", words.join(' '));
    ASSERT_GE(lines.size(), 3);
    QStringList back;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split('\t');
        EXPECT_EQ(parts.first(), i == 0 ? "Label" : " ");
        EXPECT_LE(parts.last().size(), 90);
        // The words are collected back from every line to prove that refilling loses and reorders
        // nothing.
        back << parts.last().split(' ', Qt::SkipEmptyParts);
    }
    EXPECT_EQ(back, words);

    // A word of 95 characters: cut at 89, the rest on the next line.
    lines.clear();
    QString word;
    // A 95-letter word cycling through a..z, which has no space where it could break.
    for (int i = 0; i < 95; ++i)
        word += QChar('a' + i % 26);
    AddWrappedRow(lines, "Remark", "short " + word + " end");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Remark\t short");
    EXPECT_EQ(lines[1], " \t " + word.left(89));
    EXPECT_EQ(lines[2], " \t " + word.mid(89) + " end");

    // Each written line stays a line of its own, a long one refilled by itself; an
    // empty line between two stays.
    lines.clear();
    // "\n\r" counts as two breaks and leaves one empty " \t" line. The trailing "\r\n" adds no
    // line, and only the long third line is refilled.
    AddWrappedRow(lines, "Information", "first\r\nsecond\n\rthird " + ninetyOne + "\r\n");
    EXPECT_EQ(lines, (QStringList{"Information\tfirst", " \tsecond", " \t", " \t third " + QString(44, 'a'),
                          " \t " + QString(45, 'b') + 'c'}));
}

TEST(TextProtocol, EveryLabelTakesOneTabWhateverItsLength)
{
    // A 21- and a 20-character label and an empty one all get exactly one tab before the value,
    // with no padding.
    const struct {
        QString label;
        QString line;
    } cases[] = {
        {QString(21, 'x'), QString(21, 'x') + "\tv"},
        {QString(20, 'x'), QString(20, 'x') + "\tv"},
        {QString(), "\tv"},
    };
    for (const auto& c : cases) {
        QStringList lines;
        AddMemoRow(lines, c.label, "v");
        EXPECT_EQ(lines, QStringList{c.line}) << c.label.size();
    }
}

TEST(TextProtocol, CorrectionKinds)
{
    {
        // Two microphones: the method, when the correction was measured and when the
        // reference microphone was calibrated; no time after the microphone's place.
        Protocol p;
        // Kind 3 gives the two-microphone text followed by the times of the measurement and of the
        // reference mic's calibration.
        p.d.correction().SetKorrArt(3);
        p.d.correction().SetKorrTime(TDaten::kKorrLoudest, At(17, 40, 5));
        p.d.calibration().SetVMicCalTime(At(16, 55));
        const QStringList lines = p.Lines();
        const int method = IndexOf(lines, "The factors had been determined using two microphones");
        ASSERT_GT(method, 0);
        // Formatted from the SetKorrTime value At(17, 40, 5).
        EXPECT_EQ(lines[method + 1], "The measurement had been taken on 05/06/2026 at 17:40:05.");
        EXPECT_EQ(lines[method + 2], "The reference mic had been calibrated on 05/06/2026 at 16:55:00.");
        const int place = IndexOf(lines, "Location of measurement\tFoH tower");
        ASSERT_GT(place, method);
        // In this kind the place row is followed by an empty line and no "Timestamp" row.
        EXPECT_EQ(lines[place + 1], "");
    }
    {
        // No correction: the measurement was taken at the relevant place itself.
        Protocol p;
        // Kind 2 is the no-correction case: one "Location of immission" row replaces the
        // relevant-location and measurement-place rows.
        p.d.correction().SetKorrArt(2);
        const QStringList lines = p.Lines();
        const int none = IndexOf(lines, "No correction factors had been used.");
        ASSERT_GT(none, 0);
        EXPECT_EQ(lines[none + 1], "The measurement had been taken at the location of relevant immission.");
        EXPECT_EQ(lines[none + 2], "Location of immission: \tBarrier centre");
        EXPECT_FALSE(AnyStartsWith(lines, "Relevant location of immission"));
        EXPECT_FALSE(AnyStartsWith(lines, "Location of measurement"));
    }
    {
        // Measured by comparison but never finished: said so, not a second PA row.
        Protocol p;
        // A zero time for the loudest comparison marks the correction as unfinished. "Not done"
        // then comes two lines after the single PA row, and the copy source is not named even
        // though one is set.
        p.d.correction().SetKorrTime(TDaten::kKorrLoudest, 0);
        p.d.run().SetCopyMode(2);
        p.d.techTexts().SetCopyKorFrom("old.obm");
        const QStringList lines = p.Lines();
        const int notDone = IndexOf(lines, "Not done");
        ASSERT_GT(notDone, 0);
        EXPECT_EQ(lines[notDone - 2], "PA system & position\tLine array, desk 30 m from stage");
        EXPECT_EQ(lines.filter("PA system & position").size(), 1);
        EXPECT_FALSE(AnyStartsWith(lines, "The factors were determined"));
        EXPECT_FALSE(AnyStartsWith(lines, "Correction copied from"));
    }
    {
        // Copied factors name their source after the method.
        Protocol p;
        // With the fixture's correction time still set, copy mode 2 adds the source file on the
        // line after the method.
        p.d.run().SetCopyMode(2);
        p.d.techTexts().SetCopyKorFrom("old.obm");
        const QStringList lines = p.Lines();
        const int method = IndexOf(lines, "The factors were determined by comparing measurements.");
        ASSERT_GT(method, 0);
        EXPECT_EQ(lines[method + 1], "Correction copied from old.obm");
    }
}

TEST(TextProtocol, FactorsAndBlockLevelsOutsideTheirRangeAreDashes)
{
    Protocol p;
    // -100.0 lies outside the printed range and gives "---"; -99.99 is still printed with two
    // decimals.
    p.d.correction().SetKorrVal(TDaten::kWeightA, -100.0);
    p.d.correction().SetKorrVal(TDaten::kWeightC, -99.99);
    // The fixture's blocks are removed, so only the four blocks added below show in the table.
    p.d.lists().ClearBlock();
    const struct {
        double leq;
        QString text;
    } levels[] = {{0.05, "---"}, {0.1, "0.1 dB"}, {300.0, "300.0 dB"}, {301.0, "---"}};
    for (const auto& l : levels) {
        TBlockDaten7 b;
        b.start = At(18, 0);
        b.ende = At(18, 30);
        b.leq = l.leq;
        b.leqK = 95.0;
        b.dBCMax = 125.0;
        p.d.lists().AddBlock(b);
    }
    const QStringList lines = p.Lines();
    EXPECT_GE(IndexOf(lines, "Correction factor KA (Leq)\t---"), 0);
    EXPECT_GE(IndexOf(lines, "Correction factor KC (peak)\t-99.99 dB"), 0);
    for (const auto& l : levels)
        EXPECT_GE(IndexOf(lines, "05/06/2026\t00:30:00\t" + l.text + "\t95.0 dB"), 0) << l.leq;
}

TEST(TextProtocol, WithoutThePeakAsThirdMeasureTheTableShowsTheClipping)
{
    Protocol p;
    // With the peak as second measure, the table's third column switches from the peak to the
    // clipping time.
    p.d.measures().SetProtStatus(2, 0, 2); // Leq and peak: the peak is the second measure
    const QStringList lines = p.Lines();
    EXPECT_GE(IndexOf(lines, "Date\tDuration [hh:mm:ss]\tLAeq30min (Fixed)\tLCpeak"), 0);
    EXPECT_GE(IndexOf(lines, "Start [hh:mm:ss]\tEnd [hh:mm:ss]\tClipping\tRemark"), 0);
    // The second block's 480 clipped samples.
    EXPECT_GE(IndexOf(lines, "18:30:00\t19:00:00\t0.01 s\t---"), 0);
}

TEST(TextProtocol, MoreThanTenThousandEventsWriteNoEventSection)
{
    // 10000 events still get their own section with one line each; 10001 drop the section
    // entirely.
    for (int count : {10000, 10001}) {
        Protocol p;
        p.d.lists().ClearSms();
        for (int i = 0; i < count; ++i)
            p.d.lists().AddSmsAt(QStringLiteral("event %1").arg(i), At(19, 0));
        ASSERT_EQ(p.d.lists().GetSmsCount(), count);
        const QStringList lines = p.Lines();
        EXPECT_EQ(lines.contains("Special Events"), count == 10000) << count;
        EXPECT_EQ(lines.filter(" 05/06/2026 19:00:00: event ").size(), count == 10000 ? count : 0);
    }
}

TEST(TextProtocol, NothingWithoutALoadedProtocol)
{
    EnglishTexts english;
    // A null pointer and data that were never completed both give no lines and no error.
    EXPECT_TRUE(MemoProtokoll(nullptr).lines.isEmpty());
    TDaten notLoaded;
    reportfixture::Fill(notLoaded, "festival.obm");
    const TextProtocol t = MemoProtokoll(&notLoaded);
    EXPECT_TRUE(t.lines.isEmpty());
    EXPECT_TRUE(t.error.isEmpty());
}

TEST(TextProtocol, NonFiniteLevelsAndTimesWriteDashes)
{
    Protocol p;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Every kind of value gets NaN or ±infinity: limits, maxima, factors, calibration offsets,
    // block fields and an event time.
    p.d.correction().SetRechMax(nan);
    p.d.run().SetLEQmax(inf, nan);
    p.d.correction().SetKorrVal(TDaten::kWeightA, nan);
    p.d.calibration().SetOffValNach(-inf);
    TBlockDaten7 b;
    b.start = nan;
    b.ende = At(1, 0);
    b.leq = nan;
    b.leqK = inf;
    b.dBCMax = -inf;
    p.d.lists().AddBlock(b);
    p.d.lists().AddSmsAt("late", nan);
    const TextProtocol t = MemoProtokoll(&p.d, UsLocale());
    EXPECT_TRUE(t.error.isEmpty());
    // Case-insensitive, whole-word match, so no line may contain "nan" or "inf" as printed
    // numbers.
    const QRegularExpression number(QStringLiteral("\\b(nan|inf)\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& l : t.lines)
        EXPECT_FALSE(number.match(l).hasMatch()) << l.toStdString();
    EXPECT_GE(IndexOf(t.lines, "Max peak level before clipping\t---"), 0);
    EXPECT_GE(IndexOf(t.lines, "Peak measured: LAeq30min (Fixed)\t---"), 0);
    // The block with non-finite start and levels prints dashes in all four cells of its row.
    EXPECT_GE(IndexOf(t.lines, "---\t---\t---\t---"), 0);
}

// ---- the value list ---------------------------------------------------------------------

namespace {

struct ValueList {
    EnglishTexts english;
    TDaten d;
    QStringList lines;

    explicit ValueList(const std::vector<SvValue>& values, TDateTime start = At(22, 0))
    {
        // A 10 s interval: the first value's end time is start + 10 s, which gives "00001
        // 22:00:10".
        FillSv(d, start, 10, values);
        SetUpSvLabels(d);
    }
    void List(bool mark, bool leq = true, bool leqK = true, bool peak = true)
    {
        lines.clear();
        DatenStringList(&d, lines, mark, leq, leqK, peak, UsLocale());
    }
};

} // namespace

TEST(ValueList, HeaderRowsAndGroupsOfTen)
{
    std::vector<SvValue> values(21);
    // 4800 clipped samples appear as "0.10 s" in the fourth value's row (lines[5]).
    values[3].clip = 4800;
    ValueList v(values);
    v.List(false);
    // "LAeq30min (Fixed)" has 17 characters and stays whole.
    ASSERT_GE(v.lines.size(), 2);
    EXPECT_EQ(v.lines[0], "ID      Time(End)\tLAeq10s\tLAeq30min (Fixed)\tLCpeak\tClipping");
    EXPECT_EQ(v.lines[1], "");
    EXPECT_EQ(v.lines[2], "00001 22:00:10\t* 92.0 dB\t* 90.0 dB\t* 120.0 dB\t* 0.00 s");
    EXPECT_EQ(v.lines[5], "00004 22:00:40\t* 92.0 dB\t* 90.0 dB\t* 120.0 dB\t* 0.10 s");
    // 21 values, an empty line after the 10th and the 20th.
    ASSERT_EQ(v.lines.size(), 2 + 21 + 2);
    EXPECT_EQ(v.lines[12], "");
    EXPECT_TRUE(v.lines[13].startsWith("00011 "));
    EXPECT_EQ(v.lines[23], "");
    EXPECT_TRUE(v.lines[24].startsWith("00021 "));

    // A label over 17 characters is cut to 15 and "..".
    v.d.measures().SetLEQDauer(-2);
    v.List(false);
    const QString leqLabel = v.d.measures().GetLEQLabel(kLangEnglish);
    ASSERT_GT(leqLabel.size(), 17);
    // 15 characters of the label plus ".." make 17, the width a label can keep.
    EXPECT_EQ(v.lines[0].split('\t')[2], leqLabel.left(15) + "..");
}

TEST(ValueList, UnchosenOrMissingValuesAndLongIds)
{
    std::vector<SvValue> values(2);
    values[1].leqK = 0.0;
    values[1].peak = std::numeric_limits<double>::quiet_NaN();
    ValueList v(values);
    // A copy of the second record with a six-digit id. The list is rebuilt so that this id is
    // written in full, wider than the five-digit "00001".
    TSaveIT6 big = v.d.lists().GetWert(1);
    big.id = 123456;
    v.d.lists().ClearWerte();
    v.d.lists().AddWert(SvRecord(0, At(22, 0, 10), values[0]));
    v.d.lists().AddWert(big);
    // The first measure is switched off, so its column is dashes in both rows; the NaN peak gives
    // dashes as well, in the second row only.
    v.List(false, true, false, true);
    EXPECT_EQ(v.lines[2], "00001 22:00:10\t* ---    \t* 90.0 dB\t* 120.0 dB\t* 0.00 s");
    EXPECT_EQ(v.lines[3], "123456 22:00:20\t* ---    \t* 90.0 dB\t* ---    \t* 0.00 s");
}

TEST(ValueList, MarksOnlyValuesAboveTheirEffectiveLimitWhenAsked)
{
    // Leq limit 99 with one decimal: effective 99.05. The short Leq (limit 105) is for
    // information only and never marked.
    std::vector<SvValue> values(4);
    ValueList v(values);
    const double limit = v.d.limits().GetRealLeqLimit();
    // The limit of 99 with one decimal becomes an effective 99.05, half a step above it.
    ASSERT_DOUBLE_EQ(limit, 99.05);
    // Equal to the effective limit is not over it, so only a strictly higher value gets " <---".
    values[0].leq = limit;        // equal: not marked
    values[1].leq = limit + 0.01; // above
    values[2].leqK = 120.0;       // informative measure
    values[3].peak = v.d.limits().GetRealPeakLimit() + 1.0;
    ValueList w(values);
    // Rows 2..5 are values 0..3: only value 1 (Leq above the limit) and value 3 (peak above its
    // limit) are marked.
    w.List(true);
    EXPECT_FALSE(w.lines[2].endsWith(" <---"));
    EXPECT_TRUE(w.lines[3].endsWith(" <---"));
    EXPECT_FALSE(w.lines[4].endsWith(" <---"));
    EXPECT_TRUE(w.lines[5].endsWith(" <---"));
    // With marking off, no line ends with the marker, whatever the levels.
    w.List(false);
    for (const QString& l : w.lines)
        EXPECT_FALSE(l.endsWith(" <---")) << l.toStdString();
}

TEST(ValueList, NothingWithoutData)
{
    QStringList lines{"kept"};
    // Null data leave the given list exactly as it was.
    DatenStringList(nullptr, lines, true, true, true, true);
    EXPECT_EQ(lines, QStringList{"kept"});
}
