#include "PdfTestTools.h"
#include "ProtocolTestTools.h"
#include "ReportFixture.h"
#include "SingleValueFixture.h"

#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "protocol/ui/QtReportPrinter.h"
#include "protocol/ui/ReportDevices.h"
#include "protocol/ui/TfPrint.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using reportfixture::At;

// The attachments printed to PDF through the program's printer and options dialog
// (boxes clicked as a user does), read back with pdftotext and pdftoppm.
namespace {

// The rows of the options dialog's groups: main box, Leq, short Leq, peak, option.
enum GroupRow { kMain = 0, kRowLeq = 1, kRowLeqK = 2, kRowPeak = 3, kRowOption = 4 };

void ReportAttachmentsPdfClickRow(PaintBox* box, int row, int rows)
{
    uitest::Click(box, QPoint(10, box->height() * row / rows + 3));
}

struct AttachmentJob {
    EnglishTexts english;
    QTemporaryDir dir;
    QString pdf = dir.filePath("attachments.pdf");
    TDaten data;
    TPrintColors colors;

    AttachmentJob()
    {
        reportfixture::Fill(data, dir.filePath("festival.obm"));
        // A value a minute from 23:00 to 01:30: midnight after the 60th.
        std::vector<SvValue> values(150);
        for (size_t i = 0; i < values.size(); ++i) {
            values[i].leq = 85.0 + double(i % 17);
            values[i].leqK = 88.0 + double(i % 13);
            values[i].peak = 118.0 + double(i % 19);
            values[i].clip = int(i % 7) * 480;
        }
        FillSv(data, At(23, 0), 60, values);
    }

    // Prints with the report group off and the clicks given on the other two groups.
    PrintOutcome Print(std::function<void(TfPrint&)> clicks)
    {
        auto printer = std::make_unique<QtReportPrinter>(nullptr, [this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        });
        auto writer = MakeReportWriter(nullptr, std::move(printer), colors);
        AnswerOptionsDialog(true, [clicks](TfPrint& dialog) {
            ReportAttachmentsPdfClickRow(dialog.ReportBox(), kMain, 4);
            clicks(dialog);
        });
        return writer->DoProt(&data, false);
    }
};

struct Word {
    double xMin, yMin, xMax, yMax;
    QString text;
};

// The words of each page with their boxes in points.
QList<QList<Word>> PdfWords(const QString& pdf)
{
    QList<QList<Word>> pages;
    const QString html = RunTool("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression page(QStringLiteral("<page "));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    const QStringList parts = html.split(page);
    for (int i = 1; i < parts.size(); ++i) {
        QList<Word> words;
        auto it = word.globalMatch(parts[i]);
        while (it.hasNext()) {
            const auto m = it.next();
            words.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                          m.captured(4).toDouble(), m.captured(5)});
        }
        pages.append(words);
    }
    return pages;
}

// Right edges of words that end a column: they group within `spread` of each other.
std::vector<double> EdgeGroups(std::vector<double> edges, double spread)
{
    std::sort(edges.begin(), edges.end());
    std::vector<double> groups;
    double start = -1e9;
    for (double e : edges) {
        if (e - start > 10.0) {
            groups.push_back(e);
            start = e;
        }
        EXPECT_LE(e - start, spread) << "an edge " << e << " strays from " << start;
    }
    return groups;
}

bool IsTime(const QString& text)
{
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    return time.match(text).hasMatch();
}

} // namespace

TEST(AttachmentsPdf, SingleValueListAcrossMidnight)
{
    AttachmentJob job;
    ASSERT_EQ(job.Print([](TfPrint& d) { ReportAttachmentsPdfClickRow(d.SingleBox(), kMain, 5); }), PrintOutcome::Printed);
    if (qEnvironmentVariableIsSet("ORBALEN_KEEP_REPORT"))
        QFile::copy(job.pdf, qEnvironmentVariable("ORBALEN_KEEP_REPORT"));
    const QList<QStringList> pages = PdfText(job.pdf);
    ASSERT_GE(pages.size(), 4);
    const QString day1 = DateText(At(23, 0));
    const QString day2 = DateText(reportfixture::NextDay(0, 0));
    int dateLines = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList& lines = pages[p];
        EXPECT_EQ(lines[0], "Measurement Log");
        EXPECT_GE(FindLine(lines, QStringLiteral("Page: %1").arg(p + 1)), 0);
        const int header = FindLine(lines, "Time (End)");
        ASSERT_GE(header, 0) << p;
        EXPECT_EQ(lines[header], "Time (End) LAeq10s LAeq30min (Fixed) LCpeak Clipping");
        EXPECT_GE(FindLine(lines, "Note: The values are the maximum values occurring in the interval"), 0) << p;
        dateLines += int(lines.count(day1) + lines.count(day2));
        // A page in the middle of a day starts with a value.
        if (p > 0 && p < pages.size() - 1 && lines[header + 1] != day2)
            EXPECT_TRUE(IsTime(lines[header + 1].section(' ', 0, 0))) << lines[header + 1].toStdString();
    }
    EXPECT_EQ(dateLines, 2);
    const QStringList& first = pages[0];
    EXPECT_EQ(first[FindLine(first, "Time (End)") + 1], day1);
    EXPECT_EQ(first[FindLine(first, "Time (End)") + 2], "23:01:00 88.0 dB 85.0 dB 118.0 dB 0.00 s");
    QStringList all;
    for (const QStringList& page : pages)
        all << page;
    const int midnight = int(all.indexOf(day2));
    ASSERT_GT(midnight, 0);
    EXPECT_TRUE(all[midnight + 1].startsWith("00:00:00 ")) << all[midnight + 1].toStdString();
    EXPECT_GE(FindLine(pages.last(), "*** END OF LIST ***"), 0);
    EXPECT_GE(FindLine(pages.last(), "Place, date, signature"), 0);
    EXPECT_GE(FindLine(pages.last(), "Jane Roe"), 0);

    // The columns' right edges from row to row.
    for (const QList<Word>& words : PdfWords(job.pdf)) {
        std::vector<double> times, levels, seconds;
        for (const Word& w : words) {
            if (IsTime(w.text))
                times.push_back(w.xMax);
            else if (w.text == "dB")
                levels.push_back(w.xMax);
            else if (w.text == "s")
                seconds.push_back(w.xMax);
        }
        if (times.empty())
            continue;
        EXPECT_EQ(EdgeGroups(times, 0.5).size(), 1u);
        EXPECT_EQ(EdgeGroups(levels, 0.5).size(), 3u);
        EXPECT_EQ(EdgeGroups(seconds, 0.5).size(), 1u);
    }
}

TEST(AttachmentsPdf, OnlyThePeakAndNoSigner)
{
    AttachmentJob job;
    job.data.eventTexts().SetUnterzeichner(QString());
    ASSERT_EQ(job.Print([](TfPrint& d) {
        ReportAttachmentsPdfClickRow(d.SingleBox(), kMain, 5);
        ReportAttachmentsPdfClickRow(d.SingleBox(), kRowLeq, 5);
        ReportAttachmentsPdfClickRow(d.SingleBox(), kRowLeqK, 5);
    }),
              PrintOutcome::Printed);
    if (qEnvironmentVariableIsSet("ORBALEN_KEEP_REPORT"))
        QFile::copy(job.pdf, qEnvironmentVariable("ORBALEN_KEEP_REPORT") + ".peak.pdf");
    const QList<QStringList> pages = PdfText(job.pdf);
    ASSERT_GE(pages.size(), 3);
    const QStringList& first = pages[0];
    EXPECT_GE(FindLine(first, "Time (End) LCpeak Clipping"), 0);
    EXPECT_GE(FindLine(first, "23:01:00 118.0 dB 0.00 s"), 0);
    const QStringList& last = pages.last();
    const int place = FindLine(last, "Place, date, signature");
    ASSERT_GE(place, 0);
    // No signer below the line: only the note and the footer follow.
    ASSERT_EQ(place, last.size() - 3);
    EXPECT_EQ(last[place + 1], "Note: The values are the maximum values occurring in the interval");
    EXPECT_TRUE(last.last().startsWith("File: "));
}

namespace {

struct Ink {
    int inside = 0;  // dark pixels in the picture's box
    int outside = 0; // dark pixels outside the picture, the page frame and the footer
    int red = 0;       // the peak's printer colour and the limit line
    int blueGreen = 0; // the Leq's and the short Leq's printer colours
};

// The graph page at 50 dpi: where the ink is.
Ink InkOf(const QString& pdf, int page)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("graph");
    RunTool("pdftoppm", {"-r", "50", "-f", QString::number(page), "-l", QString::number(page), "-png", pdf, base});
    QImage image;
    for (const QString& name : QDir(dir.path()).entryList({"graph*.png"}))
        image.load(dir.filePath(name));
    Ink ink;
    if (image.isNull()) {
        ink.outside = -1;
        return ink;
    }
    const double w = image.width(), h = image.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60) {
                if (c.red() > c.green() && c.red() > c.blue())
                    ++ink.red;
                else
                    ++ink.blueGreen;
            }
            if (c.lightness() > 230)
                continue;
            const bool inBox = x >= 0.1 * w - 1 && x <= 0.9 * w + 1 && y >= 0.12 * h - 1 && y <= 0.92 * h + 1;
            // The page frame above 10.5 % and the footer below 96 % of the page.
            const bool frame = y < 0.105 * h || y > 0.96 * h;
            if (inBox)
                ++ink.inside;
            else if (!frame)
                ++ink.outside;
        }
    }
    return ink;
}

} // namespace

TEST(AttachmentsPdf, GraphPageFillsItsBoxInColourOrInBlack)
{
    Ink colouredInk, blackInk;
    for (bool coloured : {true, false}) {
        AttachmentJob job;
        ASSERT_EQ(job.Print([coloured](TfPrint& d) {
            ReportAttachmentsPdfClickRow(d.GraphBox(), kMain, 5);
            if (coloured)
                ReportAttachmentsPdfClickRow(d.GraphBox(), kRowOption, 5);
        }),
                  PrintOutcome::Printed);
        if (qEnvironmentVariableIsSet("ORBALEN_KEEP_REPORT"))
            QFile::copy(job.pdf, qEnvironmentVariable("ORBALEN_KEEP_REPORT") + (coloured ? ".colour.pdf" : ".black.pdf"));
        ASSERT_EQ(PdfPages(job.pdf), 1);
        const QList<QStringList> pages = PdfText(job.pdf);
        ASSERT_EQ(pages.size(), 1);
        // The page frame heads the page: nothing of the picture above its title.
        EXPECT_GE(FindLine(pages[0], "Measurement Log"), 0);
        EXPECT_GE(FindLine(pages[0], "Page: 1"), 0);
        const QList<Word> words = PdfWords(job.pdf).value(0);
        double titleTop = -1, highest = 1e9;
        for (const Word& w : words) {
            highest = std::min(highest, w.yMin);
            if (w.text == "Measurement")
                titleTop = w.yMin;
        }
        EXPECT_DOUBLE_EQ(titleTop, highest);
        // The picture's texts stay texts, the curves named as the report names them.
        const QString text = RunTool("pdftotext", {job.pdf, "-"});
        EXPECT_TRUE(text.contains(job.data.measures().GetLEQLabel(kLangEnglish))) << text.toStdString();
        EXPECT_TRUE(text.contains(job.data.measures().GetPeakLabel()));
        (coloured ? colouredInk : blackInk) = InkOf(job.pdf, 1);
    }
    for (const Ink& ink : {colouredInk, blackInk}) {
        EXPECT_GT(ink.inside, 2000);
        EXPECT_EQ(ink.outside, 0);
    }
    // In colour the printer colours show; in black the curves are black and only the
    // red limit line keeps its colour.
    EXPECT_GT(colouredInk.blueGreen, 200);
    EXPECT_EQ(blackInk.blueGreen, 0);
    EXPECT_GT(colouredInk.red, 2 * blackInk.red);
}

TEST(AttachmentsPdf, ReportSingleValuesAndGraphShareThePageNumbers)
{
    AttachmentJob job;
    auto printer = std::make_unique<QtReportPrinter>(nullptr, [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(job.pdf);
        return true;
    });
    auto writer = MakeReportWriter(nullptr, std::move(printer));
    AnswerOptionsDialog(true, [](TfPrint& d) {
        ReportAttachmentsPdfClickRow(d.SingleBox(), kMain, 5);
        ReportAttachmentsPdfClickRow(d.GraphBox(), kMain, 5);
    });
    ASSERT_EQ(writer->DoProt(&job.data, false), PrintOutcome::Printed);
    const QList<QStringList> pages = PdfText(job.pdf);
    ASSERT_GE(pages.size(), 6);
    for (int p = 0; p < pages.size(); ++p)
        EXPECT_GE(FindLine(pages[p], QStringLiteral("Page: %1").arg(p + 1)), 0) << p;
    // The report names its attachments; the list follows it, the graph ends the job.
    int reportPages = -1;
    for (int p = 0; p < pages.size() && reportPages < 0; ++p)
        if (FindLine(pages[p], "This document contains") >= 0)
            reportPages = p + 1;
    ASSERT_GT(reportPages, 0);
    EXPECT_GE(FindLine(pages[reportPages - 1], QStringLiteral("This document contains %1 pages.").arg(reportPages)),
              0);
    EXPECT_GE(FindLine(pages[reportPages - 1], "Attachments: Single values, Graphic"), 0);
    EXPECT_GE(FindLine(pages[reportPages], "Time (End)"), 0);
    EXPECT_GE(FindLine(pages[pages.size() - 2], "*** END OF LIST ***"), 0);
    EXPECT_EQ(FindLine(pages.last(), "Time (End)"), -1);
}
