/*
 * Tests TDatenFile::SaveAsCSV. Values added through d.lists() are written one per CRLF line: date
 * and time, then the peak, LeqK and Leq columns chosen by flags, then the clipping count. The
 * header, field separator and decimal sign are chosen per call. The fixture gives each test a
 * fresh temporary folder, a RecordingPrompt and a TDaten. The prompt records every question asked
 * before a file is replaced and returns its preset answer.
 */
#include "foundation/DateTime.h"
#include "foundation/IProtocolPrompt.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class RecordingPrompt : public IProtocolPrompt {
public:
    // kRight is the default answer, which in the tests below leaves an existing file untouched.
    int answer = kRight;
    QStringList headers, texts, lefts, rights;
    // A password request is always declined, and sleepMs returns at once.
    bool askPassword(const QString&, QString&) override { return false; }
    int showMessage(const QString& header, const QString& text, const QString& left, const QString& right) override
    {
        headers << header;
        texts << text;
        lefts << left;
        rights << right;
        return answer;
    }
    void sleepMs(int) override {}
};

// 2026-08-14 20:15:30 (a literal: other translation units' statics may not be ready yet).
constexpr TDateTime kWhen = 46248.0 + (20 * 3600 + 15 * 60 + 30) / 86400.0;

// Each minute moves the time stamp on by 1/1440 of a day, and the minute is also used as the id.
TSaveIT6 csvExportValue(double peak, double leqK, double leq, qint32 clip, int minute = 0)
{
    TSaveIT6 w;
    w.id = minute;
    w.TimeStamp = kWhen + minute / 1440.0;
    w.Peak = peak;
    w.LeqK = leqK;
    w.leq = leq;
    w.clipCount = clip;
    return w;
}

constexpr auto kWritten = TDatenFile::CsvResult::Written;
constexpr auto kNotWritten = TDatenFile::CsvResult::NotWritten;
constexpr auto kFailed = TDatenFile::CsvResult::Failed;

// Every file must end in CRLF. The empty piece after the last CRLF is dropped, and no bare CR or
// LF may remain inside a line.
QStringList linesOf(const QByteArray& b)
{
    EXPECT_TRUE(b.endsWith("\r\n"));
    QStringList lines = QString::fromLatin1(b).split(QStringLiteral("\r\n"));
    lines.removeLast();
    for (const QString& l : lines)
        EXPECT_FALSE(l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r')));
    return lines;
}

class CsvExport : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    RecordingPrompt prompt;
    TDaten d;
};

} // namespace

TEST_F(CsvExport, AllMeasuresWithTheChosenSeparatorAndDecimalSign)
{
    // The user's settings are kept so that, at the end, the decimal sign given to this export can
    // be shown not to have leaked into them.
    const FormatSettings before = UserFormatSettings();
    d.lists().AddWert(csvExportValue(95.33, 97.2, 94.36, 0));
    d.lists().AddWert(csvExportValue(123.46, 104.0, 0.0, 12, 1));
    d.lists().AddWert(csvExportValue(101.0, -1.0, std::nan(""), 0, 2));
    ASSERT_EQ(d.file().SaveAsCSV(path("out.csv"), ';', ',', false, true, true, true, &prompt), kWritten);
    EXPECT_TRUE(prompt.texts.isEmpty());
    const QStringList lines = linesOf(ReadFileBytes(path("out.csv")));
    ASSERT_EQ(lines.size(), 3);
    const QStringList first = lines[0].split(';');
    ASSERT_EQ(first.size(), 6);
    EXPECT_EQ(first[0], DateText(kWhen)); // the interface language's form
    EXPECT_EQ(first[1], TimeText(kWhen));
    EXPECT_TRUE(first[1].contains(":15:30")) << first[1].toStdString();
    EXPECT_FALSE(first[1].contains(QLatin1String("UTC")));
    // Levels keep one decimal: 95.33 gives 95,3 and 94.36 gives 94,4, with the comma asked for.
    EXPECT_EQ(first.mid(2), QStringList({"95,3", "97,2", "94,4", "0"}));
    // A level of 0 dB or less, or none at all, was not measured (a Leq stored
    // before its first step): no number stands for it.
    EXPECT_EQ(lines[1].split(';').mid(2), QStringList({"123,5", "104,0", "---", "12"}));
    EXPECT_EQ(lines[2].split(';').mid(2), QStringList({"101,0", "---", "---", "0"}));
    // The decimal sign went only into this file.
    EXPECT_EQ(UserFormatSettings().decimalSeparator, before.decimalSeparator);
}

TEST_F(CsvExport, HeaderLineAndChosenColumns)
{
    // The header's level labels are read from d.measures() after this filter is set, so the
    // expected line below is built from the same calls.
    d.measures().SetFilter(TDaten::kMessLeq, TDaten::kWeightA);
    d.lists().AddWert(csvExportValue(130.04, 101.25, 99.95, 3));
    ASSERT_EQ(d.file().SaveAsCSV(path("h.csv"), '\t', '.', true, true, true, true, &prompt), kWritten);
    QStringList lines = linesOf(ReadFileBytes(path("h.csv")));
    ASSERT_EQ(lines.size(), 2);
    const int lang = CurrentLanguage();
    EXPECT_EQ(lines[0], QStringList({GetTextById(774), GetTextById(681), d.measures().GetPeakLabel(), d.measures().GetLEQKLabel(lang),
                                     d.measures().GetLEQLabel(lang), GetTextById(764)})
                            .join('\t'));
    // The point is used as the decimal sign here. 130.04 is written as 130.0 and 101.25 as 101.2.
    EXPECT_EQ(lines[1].split('\t').mid(2), QStringList({"130.0", "101.2", "100.0", "3"}));

    // Only the Leq, no header: date, time, Leq, clipping.
    ASSERT_EQ(d.file().SaveAsCSV(path("leq.csv"), ',', '.', false, true, false, false, &prompt), kWritten);
    lines = linesOf(ReadFileBytes(path("leq.csv")));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].count(','), 3);
    EXPECT_TRUE(lines[0].endsWith(",100.0,3"));

    // Header with peak only: the clipping column is written whether or not any level is chosen.
    ASSERT_EQ(d.file().SaveAsCSV(path("peak.csv"), ';', ',', true, false, false, true, &prompt), kWritten);
    lines = linesOf(ReadFileBytes(path("peak.csv")));
    EXPECT_EQ(lines[0], GetTextById(774) + ";" + GetTextById(681) + ";" + d.measures().GetPeakLabel() + ";" + GetTextById(764));
    EXPECT_TRUE(lines[1].endsWith(";130,0;3"));
}

TEST_F(CsvExport, ExistingFileIsReplacedOnlyWhenTheUserAgrees)
{
    d.lists().AddWert(csvExportValue(95.0, 96.0, 97.0, 0));
    const QString fn = path("exists.csv");
    {
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // With the default answer the existing file keeps its content. The question names its absolute
    // path through text 782.
    ASSERT_EQ(d.file().SaveAsCSV(fn, ';', ',', false, true, true, true, &prompt), kNotWritten);
    EXPECT_EQ(ReadFileBytes(fn), "keep");
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts[0], FormatText(GetTextById(782), {QFileInfo(fn).absoluteFilePath()}));
    EXPECT_EQ(prompt.headers[0], GetTextById(288));
    EXPECT_EQ(prompt.lefts[0], GetTextById(1123));
    EXPECT_EQ(prompt.rights[0], GetTextById(403));

    prompt.answer = IProtocolPrompt::kClosed;
    ASSERT_EQ(d.file().SaveAsCSV(fn, ';', ',', false, true, true, true, &prompt), kNotWritten);
    EXPECT_EQ(ReadFileBytes(fn), "keep");

    prompt.answer = IProtocolPrompt::kLeft;
    // Only the left answer replaces the file, and the new content is the normal export line.
    ASSERT_EQ(d.file().SaveAsCSV(fn, ';', ',', false, true, true, true, &prompt), kWritten);
    EXPECT_TRUE(ReadFileBytes(fn).endsWith(";95,0;96,0;97,0;0\r\n"));
}

TEST_F(CsvExport, NoValuesNoFile)
{
    // With no values the result is NotWritten, no file appears and no question is asked.
    ASSERT_EQ(d.file().SaveAsCSV(path("empty.csv"), ';', ',', true, true, true, true, &prompt), kNotWritten);
    EXPECT_FALSE(QFileInfo::exists(path("empty.csv")));
    EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(CsvExport, AFileThatCannotBeWrittenIsReported)
{
    d.lists().AddWert(csvExportValue(95.0, 96.0, 97.0, 0));
    // The missing folders are not created, and the export reports Failed.
    EXPECT_EQ(d.file().SaveAsCSV(path("no/such/folder/x.csv"), ';', ',', true, true, true, true, &prompt), kFailed);
    EXPECT_FALSE(QFileInfo::exists(path("no")));
}

TEST_F(CsvExport, LevelsKeepOneDecimalWhateverTheirSize)
{
    // Large levels still keep one decimal, and −3.25 is below 0 dB, so it is written as "---".
    d.lists().AddWert(csvExportValue(1234.56, 12345.0, -3.25, 0));
    ASSERT_EQ(d.file().SaveAsCSV(path("big.csv"), ';', '.', false, true, true, true, &prompt), kWritten);
    const QStringList lines = linesOf(ReadFileBytes(path("big.csv")));
    // A level below 0 dB is no measured level, as in the report: "---".
    EXPECT_EQ(lines[0].split(';').mid(2), QStringList({"1234.6", "12345.0", "---", "0"}));
}
