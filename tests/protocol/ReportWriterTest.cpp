/*
 * Prints reports end to end and checks what was drawn. Each test fills a data set through the
 * shared report fixture, lets a scripted options dialog give its answer, prints through a
 * recording printer and then searches the texts and frames that printer recorded. Writer builds
 * the writer's devices itself and keeps plain pointers to the dialog and printer it hands over, so
 * a test can steer them before a print and inspect them after it. The canvas is read as a flat
 * sequence of drawn texts in drawing order, where a row draws its label and then its value, so
 * most checks step one or a few entries past an index. The last tests print stored protocol files
 * through the report commands, with a scripted reader that answers password requests.
 */
#include "ProtocolTestTools.h"
#include "RecordingReportCanvas.h"
#include "ReportFixture.h"

#include "foundation/IProtocolPrompt.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "protocol/PrintOptionsModel.h"
#include "protocol/ProtocolFileKeeper.h"
#include "protocol/ReportCommands.h"
#include "protocol/TAuswertung.h"
#include "protocol/TextProtocol.h"
#include "protocol/ui/ReportAttachments.h"
#include "support/ScriptedMessagePrompt.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using reportfixture::At;

namespace {

// The person at the options dialog: answers Print or Cancel, may change the choice.
class ScriptedOptions : public IPrintOptionsDialog {
public:
    // What Execute returns: true stands for Print, false for Cancel.
    bool answer = true;
    // Any nonzero value overwrites the language the writer passed in.
    int language = 0; // 0: keep the preselected one
    // Runs on the model before Execute returns, so a test can click options the way the person at
    // the dialog would.
    std::function<void(PrintOptionsModel&)> change;
    // Counts calls to Execute; a job that stops before the dialog leaves it at 0.
    int shown = 0;
    // Caption and language from the most recent call, kept so tests can check what the writer
    // offered.
    QString caption;
    int offeredLanguage = 0;

    // Records the call first, then applies the scripted change and language, in that order, and
    // returns the scripted answer.
    bool Execute(PrintOptionsModel& model, const QString& c, int& lang) override
    {
        ++shown;
        caption = c;
        offeredLanguage = lang;
        if (change)
            change(model);
        if (language)
            lang = language;
        return answer;
    }
};

// Builds one report writer with scripted devices. The two raw pointers give tests access to the
// dialog and printer after their ownership has moved into the device set.
struct Writer {
    ScriptedOptions* options = nullptr;
    RecordingPrinter* printer = nullptr;
    std::unique_ptr<TAuswertung> report;

    Writer()
    {
        TAuswertung::Devices devices;
        auto o = std::make_unique<ScriptedOptions>();
        auto p = std::make_unique<RecordingPrinter>();
        // The pointers must be taken before the moves below, because the unique_ptrs are empty
        // after them.
        options = o.get();
        printer = p.get();
        devices.options = std::move(o);
        devices.printer = std::move(p);
        devices.attachments = std::make_unique<ReportAttachments>();
        // '.' is used so that expected texts such as "+1.25 dB" match whatever the system locale
        // is.
        devices.locale.numbers = FormatSettings{QLatin1Char('.')};
        // A fixed clock. Every page's print time is compared against 23:30.
        devices.now = [] { return At(23, 30); };
        report = std::make_unique<TAuswertung>(std::move(devices));
    }
    // The most recent recorded document. It is only meaningful after a print that reached the
    // printer.
    RecordingReportCanvas& doc() { return printer->last(); }
};

// Appears in each page footer as "File: " followed by this path.
const QString kSaveName = QStringLiteral("/data/Orbalen_2025/festival.obm");

// One data set and one writer per test, so no state carries over between tests.
struct ReportWriterFixture {
    EnglishTexts english;
    TDaten data;
    Writer w;
    ReportWriterFixture() { reportfixture::Fill(data, kSaveName); }
    // Runs a complete job: options dialog, printer, drawing. Its outcome is the value the tests
    // assert on.
    PrintOutcome Print() { return w.report->DoProt(&data, false); }
};

// The value drawn right after a label (rows draw the label, then the value).
QString ValueAfter(const RecordingReportCanvas& c, const QString& label, int from = 0)
{
    // Searches from index from onward. Returns the entry after the label, or "<missing>" so that a
    // label that is absent or drawn last shows up as a readable mismatch rather than an
    // out-of-range access.
    const int i = c.IndexOf(label, from);
    return i >= 0 && i + 1 < int(c.texts.size()) ? c.texts[size_t(i) + 1].text : QStringLiteral("<missing>");
}

} // namespace

TEST(ReportWriter, EveryPageCarriesTheFrameWithItsNumberAndTheFooter)
{
    ReportWriterFixture f;
    ASSERT_EQ(f.Print(), PrintOutcome::Printed);
    EXPECT_EQ(f.w.printer->ended, 1);
    EXPECT_EQ(f.w.printer->title, "Orbalen report Summer Open Air");
    const RecordingReportCanvas& c = f.w.doc();
    // At least three pages, so the loop also checks page numbers after the first.
    ASSERT_GE(c.pages(), 3);
    const QString printTime = DateHhMmText(At(23, 30), kLangEnglish);
    for (int p = 0; p < c.pages(); ++p) {
        const QStringList texts = c.PageTexts(p);
        // The first five texts of every page make up the frame: two headings, page number, file
        // and print time.
        ASSERT_GE(texts.size(), 5) << "page " << p;
        EXPECT_EQ(texts[0], "Measurement Log");
        EXPECT_EQ(texts[1], "for SPL logging according to DIN 15905-5");
        EXPECT_EQ(texts[2], QStringLiteral("Page: %1").arg(p + 1));
        EXPECT_EQ(texts[3], "File: " + kSaveName);
        EXPECT_EQ(texts[4], printTime);
    }
    // The results start a page of their own.
    const int summary = c.IndexOf("Summary of results");
    ASSERT_GE(summary, 0);
    const int page = c.texts[size_t(summary)].page;
    EXPECT_GT(page, 0);
    // The heading is the sixth text on its page, the first one after the five frame texts. That is
    // what starting a page means here.
    EXPECT_EQ(c.PageTexts(page).at(5), "Summary of results");
    // The closing line counts the report pages.
    EXPECT_EQ(c.texts.back().text, QStringLiteral("This document contains %1 pages.").arg(c.pages()));
    // The closing line is the last text of all and sits on the last page. Its count matches the
    // recorded page count.
    EXPECT_EQ(c.texts.back().page, c.pages() - 1);
}

TEST(ReportWriter, WithoutASaveNameThePagesHaveNoFooter)
{
    ReportWriterFixture f;
    // Clearing both texts removes the footer. With no event name, the dialog caption is also
    // empty.
    f.data.techTexts().SetSaveName(QString());
    f.data.eventTexts().SetVeranstaltung(QString());
    ASSERT_EQ(f.Print(), PrintOutcome::Printed);
    for (const auto& t : f.w.doc().texts)
        EXPECT_FALSE(t.text.startsWith("File: ")) << t.text.toStdString();
    EXPECT_EQ(f.w.options->caption, "");
}

TEST(ReportWriter, TwoJobsInARowBothStartAtPageOne)
{
    ReportWriterFixture f;
    ASSERT_EQ(f.Print(), PrintOutcome::Printed);
    // The second job runs on the same writer. Its page count must restart at 1 and must not
    // continue from the first job.
    ASSERT_EQ(f.Print(), PrintOutcome::Printed);
    ASSERT_EQ(f.w.printer->documents.size(), 2u);
    for (const auto& doc : f.w.printer->documents) {
        EXPECT_EQ(doc.PageTexts(0).at(2), "Page: 1");
        EXPECT_EQ(doc.texts.back().text, QStringLiteral("This document contains %1 pages.").arg(doc.pages()));
    }
}

TEST(ReportWriter, CorrectionsMeasuredAtDifferentTimesEachGetTheirTimestamp)
{
    ReportWriterFixture f;
    ASSERT_EQ(f.Print(), PrintOutcome::Printed);
    const RecordingReportCanvas& c = f.w.doc();
    const int mia = c.IndexOf("Relevant location of immission RIA");
    // Each correction row draws, in order: label, location, "Timestamp" label, time. RIA was
    // measured at 17:20 and RIC at 17:35.
    ASSERT_GE(mia, 0);
    EXPECT_EQ(c.texts[size_t(mia) + 1].text, "Barrier centre");
    EXPECT_EQ(c.texts[size_t(mia) + 2].text, "Timestamp");
    EXPECT_EQ(c.texts[size_t(mia) + 3].text, DateHhMmText(At(17, 20), kLangEnglish));
    const int mic = c.IndexOf("Relevant location of immission RIC");
    ASSERT_GT(mic, mia);
    EXPECT_EQ(c.texts[size_t(mic) + 1].text, "Barrier left");
    EXPECT_EQ(c.texts[size_t(mic) + 2].text, "Timestamp");
    EXPECT_EQ(c.texts[size_t(mic) + 3].text, DateHhMmText(At(17, 35), kLangEnglish));
    // Only corrections in use are listed. The fixture has no flat-weighted one.
    EXPECT_EQ(c.IndexOf("Relevant location of immission RIZ"), -1); // no flat weighting in use
    // Where the microphone stood, with its time for a serial measurement.
    const int foh = c.IndexOf("Location of measurement");
    ASSERT_GT(foh, mic);
    EXPECT_EQ(c.texts[size_t(foh) + 1].text, "FoH tower");
    EXPECT_EQ(c.texts[size_t(foh) + 2].text, "Timestamp");
    // The explanatory sentence comes directly before the first correction row.
    EXPECT_EQ(c.IndexOf("The factors were determined by comparing measurements."), mia - 1);
    EXPECT_EQ(ValueAfter(c, "Correction factor KA (Leq)"), "+1.25 dB");
    EXPECT_EQ(ValueAfter(c, "Correction factor KC (peak)"), "-0.50 dB");
}

TEST(ReportWriter, ParallelCorrectionNamesTheReferenceCalibrationAndNoMicrophoneTime)
{
    // The same check is run in both languages, with the dialog switching the language.
    for (int lang : {kLangEnglish, kLangGerman}) {
        ReportWriterFixture f;
        // Sets the correction kind to 3, the kind this test treats as parallel.
        f.data.correction().SetKorrArt(3);
        f.data.calibration().SetVMicCalTime(At(16, 45, 20));
        f.w.options->language = lang;
        ASSERT_EQ(f.Print(), PrintOutcome::Printed);
        const RecordingReportCanvas& c = f.w.doc();
        // Text 732 filled with the calibration date and a time that keeps its seconds, 16:45:20.
        const QString expected = FormatText(GetTextByIdLang(732, lang),
            {DateText(At(16, 45, 20), lang), "16:45:20"});
        EXPECT_GE(c.IndexOf(expected), 0) << lang;
        const int foh = c.IndexOf(GetTextByIdLang(726, lang));
        ASSERT_GE(foh, 0);
        // Checks the entry two past the measurement location label, where the serial case of the
        // previous test draws its "Timestamp" row.
        EXPECT_NE(c.texts[size_t(foh) + 2].text, GetTextByIdLang(1067, lang));
    }
}

TEST(ReportWriter, VerificationSectionFollowsTheTimes)
{
    struct Case {
        const char* name;
        double before;
        double after;
        bool section;
        bool calibrationUsed;
        QStringList deviations; // in order
        QString difference;     // empty: no difference row
    } cases[] = {
        {"before is the calibration, after later", At(17, 0), At(23, 10), true, true, {"+0.3 dB"}, ""},
        {"both later", At(17, 50), At(23, 10), true, false, {"-0.2 dB", "+0.3 dB"}, "+0.5 dB"},
        {"none later", At(17, 0), At(16, 0), false, false, {}, ""},
    };
    for (const Case& k : cases) {
        ReportWriterFixture f;
        f.data.calibration().SetOffTimeVor(k.before);
        // -0.2 dB shows up only when the before check is listed as a deviation of its own, as in
        // case two.
        f.data.calibration().SetOffValVor(-0.2);
        f.data.calibration().SetOffTimeNach(k.after);
        ASSERT_EQ(f.Print(), PrintOutcome::Printed) << k.name;
        const RecordingReportCanvas& c = f.w.doc();
        EXPECT_EQ(c.IndexOf("Verification") >= 0, k.section) << k.name;
        EXPECT_EQ(c.IndexOf("Calibration data used") >= 0, k.calibrationUsed) << k.name;
        QStringList deviations;
        // Collects every deviation value in drawing order by restarting the search one past each
        // hit.
        for (int i = c.IndexOf("Deviation from calibration"); i >= 0; i = c.IndexOf("Deviation from calibration", i + 1))
            deviations << c.texts[size_t(i) + 1].text;
        EXPECT_EQ(deviations, k.deviations) << k.name;
        // If no "Difference" row is drawn, an empty string stands in for the value, which matches
        // the cases that expect none.
        EXPECT_EQ(c.IndexOf("Difference") >= 0 ? ValueAfter(c, "Difference") : QString(), k.difference) << k.name;
    }
}

TEST(ReportWriter, IntervalTableMarksADeltaRemarkAndAddsTheFootnote)
{
    ReportWriterFixture f;
    ASSERT_EQ(f.Print(), PrintOutcome::Printed);
    const RecordingReportCanvas& c = f.w.doc();
    // The asterisk after the remark refers to the footnote, text 766.
    EXPECT_GE(c.IndexOf("delta 2.2%*"), 0);
    const int note = c.IndexOf(GetTextByIdLang(766, kLangEnglish));
    ASSERT_GE(note, 0);
    // Below the last row, not over it.
    const auto& lastFrame = c.frames.back();
    // The footnote must start at or below the bottom of the table's last frame, so it never
    // overlaps the last row.
    EXPECT_GE(c.texts[size_t(note)].rect.top(), lastFrame.rect.bottom());
    // Header: the Leq, then the short Leq; the peak under the third column.
    EXPECT_GE(c.IndexOf("LAeq30min"), 0);
    EXPECT_GE(c.IndexOf("LAeq10s"), 0);
    const int start = c.IndexOf("Start [hh:mm:ss]");
    ASSERT_GE(start, 0);
    // Two entries after the start header: the third column's header is the peak label that the
    // data set supplies.
    EXPECT_EQ(c.texts[size_t(start) + 2].text, f.data.measures().GetPeakLabel());
    // The interval that ends at midnight ends at 24:00:00, the next starts at 00:00:00.
    const int midnight = c.IndexOf("24:00:00");
    ASSERT_GE(midnight, 0);
    // The interval from 23:30 ends at 24:00:00, not 00:00:00, so its end is never earlier than its
    // start.
    EXPECT_EQ(c.texts[size_t(midnight) - 1].text, "23:30:00");
    EXPECT_GE(c.IndexOf("00:00:00"), midnight);
    // A table that continues on a new page repeats its header there.
    QList<int> headerPages;
    for (int i = c.IndexOf("Start [hh:mm:ss]"); i >= 0; i = c.IndexOf("Start [hh:mm:ss]", i + 1))
        headerPages << c.texts[size_t(i)].page;
    const int lastBlockPage = c.texts[size_t(c.IndexOf("02:00:00"))].page;
    EXPECT_GE(headerPages.size(), 2);
    // The header appears once on each page from the table's first page to the page of the 02:00:00
    // row. For example, a table on pages 2 to 4 has three headers.
    EXPECT_EQ(headerPages.size(), lastBlockPage - headerPages.first() + 1);
    // A later remark that is not a delta takes the footnote away.
    ReportWriterFixture g;
    QList<TBlockDaten7> blocks;
    // The blocks are copied out, edited, and then written back in full after ClearBlock, because
    // GetBlock fills a copy.
    for (int i = 0; i < g.data.lists().GetNumBlocks(); ++i) {
        TBlockDaten7 b;
        g.data.lists().GetBlock(i, b);
        blocks << b;
    }
    blocks.last().remark = QStringLiteral("checked");
    g.data.lists().ClearBlock();
    for (const TBlockDaten7& b : blocks)
        g.data.lists().AddBlock(b);
    ASSERT_EQ(g.Print(), PrintOutcome::Printed);
    EXPECT_GE(g.w.doc().IndexOf("delta 2.2%*"), 0);
    // The delta remark still carries its mark, but with a non-delta remark at the end the footnote
    // is not drawn.
    EXPECT_EQ(g.w.doc().IndexOf(GetTextByIdLang(766, kLangEnglish)), -1);
}

TEST(ReportWriter, IntervalRowsAreOneHeightOnEveryPage)
{
    // The row before the table has a label of two lines; the table's rows still hold
    // two lines of one bold line each, on its first page as on the pages that follow.
    ReportWriterFixture f;
    ASSERT_EQ(f.Print(), PrintOutcome::Printed);
    const RecordingReportCanvas& c = f.w.doc();
    QList<double> heights;
    QSet<int> pages;
    // A row's first cell: its date, followed by the 30 minutes of its duration.
    for (size_t i = 0; i + 1 < c.texts.size(); ++i) {
        const auto& t = c.texts[i];
        // A row's first cell is recognised by a date in 2026 followed by the 30-minute duration.
        if (!t.text.endsWith("/2026") || c.texts[i + 1].text != "00:30:00")
            continue;
        for (const auto& fr : c.frames)
            if (fr.page == t.page && fr.rect.contains(t.rect.topLeft()) && fr.rect.width() < c.PageRect().width())
                heights << fr.rect.height();
        pages << t.page;
    }
    ASSERT_EQ(heights.size(), reportfixture::kBlocks);
    EXPECT_GE(pages.size(), 2);
    // Every row must be 2.5 * 110 = 275 units high, on the first page as on later ones.
    EXPECT_EQ(heights.count(2.5 * 110), heights.size()) << heights.first() << " " << heights.last();
}

// One moment, one second: a start at 05:46:00.738 is the second 05:46:00 in the
// automatic file name, in the report's header and interval table and in its text
// form; a measurement of a tenth of a second never ends before it starts.
TEST(ReportWriter, AStartIsTheSameSecondInTheNameTheHeaderAndTheTable)
{
    struct Run {
        TDateTime start;
        TDateTime stop;
        const char* startText;
        const char* stopText;
        const char* length;
        const char* name;
    };
    const Run runs[] = {
        {At(5, 46, 0, 738), At(5, 56, 0, 738), "05:46:00", "05:56:00", "00:10:00", "2026-06-05_05-46-00.obm"},
        {At(5, 42, 13, 600), At(5, 42, 13, 700), "05:42:13", "05:42:13", "00:00:00", "2026-06-05_05-42-13.obm"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        QTemporaryDir dir;
        TestFileSystem fs;
        MemoryRegistryStore store;
        ScriptedSaveDialog dialog;
        // The keeper works on a test file system and an in-memory registry. It only needs a record
        // folder to build a name.
        ProtocolFileKeeper keeper{fs, store, &dialog};
        ProtocolFileSettings settings;
        settings.sRecDir = dir.path();
        keeper.SetSettings(settings);
        const QString name = keeper.MakeAutoFileName(r.start);
        EXPECT_EQ(QFileInfo(name).fileName(), QString::fromLatin1(r.name));

        ReportWriterFixture f;
        f.data.techTexts().SetSaveName(name);
        f.data.run().SetStartTime(r.start);
        f.data.run().SetStopTime(r.stop);
        // Replaces the fixture's blocks with the single block of this run.
        f.data.lists().ClearBlock();
        TBlockDaten7 b;
        b.id = 1;
        b.start = r.start;
        b.ende = r.stop;
        b.leq = 95.0;
        b.leqK = 96.0;
        b.dBCMax = 120.0;
        f.data.lists().AddBlock(b);
        ASSERT_EQ(f.Print(), PrintOutcome::Printed);
        const RecordingReportCanvas& c = f.w.doc();
        // The date 2026-06-05 of the file name prints as 05/06/2026, followed by a space and the
        // time.
        const QString day = QStringLiteral("05/06/2026 ");
        EXPECT_EQ(ValueAfter(c, GetTextByIdLang(723, kLangEnglish)), day + r.startText);
        EXPECT_EQ(ValueAfter(c, GetTextByIdLang(724, kLangEnglish)), day + r.stopText);
        EXPECT_GE(c.IndexOf("File: " + name), 0);
        // A print to a file is offered the protocol's name.
        EXPECT_EQ(f.w.printer->proposedFile, QFileInfo(name).completeBaseName());
        // The row: its date and length, two values; its start and end.
        const int header = c.IndexOf(GetTextByIdLang(762, kLangEnglish));
        ASSERT_GE(header, 0);
        // The row's first cell is its date. It is searched for after the table header so that the
        // start and stop rows above are not matched.
        const int row = c.IndexOf(QStringLiteral("05/06/2026"), header);
        ASSERT_GE(row, 0);
        ASSERT_LT(size_t(row) + 5, c.texts.size());
        // The cells after the date are: length, two level values, start, end.
        EXPECT_EQ(c.texts[size_t(row) + 1].text, QString::fromLatin1(r.length));
        EXPECT_EQ(c.texts[size_t(row) + 4].text, QString::fromLatin1(r.startText));
        EXPECT_EQ(c.texts[size_t(row) + 5].text, QString::fromLatin1(r.stopText));

        // The text form says the same.
        f.data.CopyTo(f.data); // complete, as after loading
        const QStringList lines = MemoProtokoll(&f.data).lines;
        // Returns the first line whose trimmed form starts with the prefix. It returns an empty
        // string when none does, and the checks below then fail.
        const auto line = [&](const QString& start) {
            for (const QString& l : lines)
                if (l.trimmed().startsWith(start))
                    return l;
            return QString();
        };
        EXPECT_TRUE(line(GetTextByIdLang(723, kLangEnglish)).endsWith(day + r.startText))
            << line(GetTextByIdLang(723, kLangEnglish)).toStdString();
        EXPECT_TRUE(line(GetTextByIdLang(724, kLangEnglish)).endsWith(day + r.stopText));
        // In the text form the cells are separated by tabs: date, then length; start, then stop.
        EXPECT_TRUE(line(QStringLiteral("05/06/2026\t")).startsWith(QStringLiteral("05/06/2026\t") + r.length))
            << lines.join('\n').toStdString();
        EXPECT_TRUE(line(QString::fromLatin1(r.startText) + '\t').startsWith(QStringLiteral("%1\t%2\t").arg(r.startText, r.stopText)))
            << lines.join('\n').toStdString();
    }
}

TEST(ReportWriter, TableWithOnlyTheLeqAndDeselectedMeasures)
{
    {
        ReportWriterFixture f;
        // Status (2, 0, 0) leaves only the Leq column. The header then reads duration, Leq, an
        // empty cell, then the start column.
        f.data.measures().SetProtStatus(2, 0, 0);
        ASSERT_EQ(f.Print(), PrintOutcome::Printed);
        const RecordingReportCanvas& c = f.w.doc();
        const int duration = c.IndexOf("Duration [hh:mm:ss]");
        ASSERT_GE(duration, 0);
        EXPECT_EQ(c.texts[size_t(duration) + 1].text, "LAeq30min");
        EXPECT_EQ(c.texts[size_t(duration) + 2].text, "Start [hh:mm:ss]"); // the fourth cell stays empty
        EXPECT_EQ(c.texts[size_t(duration) + 4].text, "Clipping");
        EXPECT_GE(c.IndexOf("0.01 s"), 0);
    }
    {
        ReportWriterFixture f;
        // The click in the dialog turns off the short Leq even though status 2 is set for it.
        f.w.options->change = [](PrintOptionsModel& m) { m.spLeqK.DoClick(); };
        f.data.measures().SetProtStatus(2, 2, 2);
        ASSERT_EQ(f.Print(), PrintOutcome::Printed);
        const RecordingReportCanvas& c = f.w.doc();
        // The first block's row: date, duration, Leq, short Leq deselected.
        const int row = c.IndexOf("00:30:00");
        ASSERT_GE(row, 0);
        EXPECT_EQ(c.texts[size_t(row) + 1].text, "90.0 dB");
        // A measure that is turned off keeps its column, and the column shows "---".
        EXPECT_EQ(c.texts[size_t(row) + 2].text, "---");
    }
}

TEST(ReportWriter, SummaryAndInformativeReadings)
{
    ReportWriterFixture f;
    f.w.options->change = [](PrintOptionsModel& m) {
        // The clicks add the informative readings that the checks below look for.
        m.spLeqK.DoClick(); // the informative short Leq
        m.spL120.DoClick();
        m.spLFull.DoClick();
    };
    ASSERT_EQ(f.Print(), PrintOutcome::Printed);
    const RecordingReportCanvas& c = f.w.doc();
    EXPECT_EQ(ValueAfter(c, "Limit"), "99.0 dB");
    EXPECT_EQ(ValueAfter(c, "Maximum value"), "97.4 dB, " + DateTimeText(At(21, 30)));
    // "Limit" appears twice. The second occurrence is found by searching one past the first, and
    // it belongs to the peak at 135.0 dB.
    EXPECT_EQ(ValueAfter(c, "Limit", c.IndexOf("Limit") + 1), "135.0 dB");
    EXPECT_GE(c.IndexOf("Informative readings"), 0);
    // The search starts at the informative heading so that the short Leq label in the table header
    // is skipped.
    EXPECT_EQ(ValueAfter(c, f.data.measures().GetLEQKLabel(kLangEnglish), c.IndexOf("Informative readings")),
              "101.3 dB, " + DateTimeText(At(21, 42, 10)));
    EXPECT_EQ(ValueAfter(c, "LAeq120min"), "96.1 dB");
    EXPECT_EQ(ValueAfter(c, "LEQ of the whole measurement"), "95.0 dB");
    // The three special events with their times.
    EXPECT_EQ(ValueAfter(c, DateTimeText(At(20, 15))), "Main act started");
}

TEST(ReportWriter, LevelsThatAreNotFiniteAreNeverPrintedAsNumbers)
{
    ReportWriterFixture f;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN, +inf and -inf are placed in the run maximum, the corrections, the calibration and one
    // extra interval.
    f.data.run().SetLEQmax(inf, At(21, 0));
    f.data.correction().SetRechMax(nan);
    f.data.correction().SetKorrVal(TDaten::kWeightA, nan);
    f.data.calibration().SetOffValNach(-inf);
    TBlockDaten7 b;
    b.start = At(23, 0);
    b.ende = At(23, 30);
    b.leq = nan;
    b.leqK = inf;
    b.dBCMax = -inf;
    f.data.lists().AddBlock(b);
    ASSERT_EQ(f.Print(), PrintOutcome::Printed);
    // Matches "nan" or "inf" as whole words in any letter case, which is how such values would
    // look if formatted as numbers.
    const QRegularExpression number(QStringLiteral("\\b(nan|inf)\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const auto& t : f.w.doc().texts)
        EXPECT_FALSE(number.match(t.text).hasMatch()) << t.text.toStdString();
    // A value that cannot be printed shows "---" in its place.
    EXPECT_EQ(ValueAfter(f.w.doc(), "Max peak level before clipping"), "---");
}

TEST(ReportWriter, ClosingLineNamesTheAttachments)
{
    struct Case {
        bool single, graph;
        const char* tail;
    } cases[] = {
        {false, false, ""},
        {true, false, " Attachment: Single values"},
        {false, true, " Attachment: Graphic"},
        {true, true, " Attachments: Single values, Graphic"},
    };
    for (const Case& k : cases) {
        ReportWriterFixture f;
        f.w.options->change = [&](PrintOptionsModel& m) {
            if (k.single)
                m.Click(PrintOptionsModel::SingleGroup, 5, 1, QSize(300, 100));
            if (k.graph)
                m.Click(PrintOptionsModel::GraphGroup, 5, 1, QSize(300, 100));
        };
        ASSERT_EQ(f.Print(), PrintOutcome::Printed);
        const RecordingReportCanvas& c = f.w.doc();
        // The report's own pages end with that line; the attachments follow them.
        const auto closing = std::find_if(c.texts.begin(), c.texts.end(), [](const auto& t) {
            return t.text.startsWith("This document contains");
        });
        ASSERT_NE(closing, c.texts.end()) << k.tail;
        // The count covers only the report's own pages: the page of the closing line plus one.
        EXPECT_EQ(closing->text, QStringLiteral("This document contains %1 pages.").arg(closing->page + 1) + k.tail);
        // More pages follow the closing line exactly when an attachment was chosen.
        EXPECT_EQ(c.pages() > closing->page + 1, k.single || k.graph) << k.tail;
    }
}

TEST(ReportWriter, CancelledOrRefusedJobsPrintNothing)
{
    {
        ReportWriterFixture f;
        // A Cancel in the options dialog stops the job before any printer is chosen.
        f.w.options->answer = false;
        EXPECT_EQ(f.Print(), PrintOutcome::Cancelled);
        EXPECT_EQ(f.w.printer->chosen, 0);
        EXPECT_EQ(f.w.printer->begun, 0);
    }
    {
        ReportWriterFixture f;
        // The printer choice is cancelled: the job ends with no message to the user.
        f.w.printer->choose = false;
        ScriptedMessagePrompt prompt;
        EXPECT_EQ(f.Print(), PrintOutcome::Cancelled);
        EXPECT_EQ(f.w.printer->begun, 0);
        EXPECT_TRUE(prompt.asked().empty());
    }
    {
        ReportWriterFixture f;
        // The printer is busy: one message. Its text follows the language chosen in the dialog,
        // while the header and button stay in the interface language.
        f.w.printer->busy = true;
        f.w.options->language = kLangGerman;
        ScriptedMessagePrompt prompt;
        EXPECT_EQ(f.Print(), PrintOutcome::Busy);
        EXPECT_EQ(f.w.printer->begun, 0);
        ASSERT_EQ(prompt.asked().size(), 1u);
        EXPECT_EQ(prompt.asked()[0].text, "Der Drucker Office Laser druckt noch.");
        EXPECT_EQ(prompt.asked()[0].header, "Printer still working");
        EXPECT_EQ(prompt.asked()[0].right, "Okay");
    }
    {
        ReportWriterFixture f;
        // Without data the job is cancelled before the options dialog is shown.
        EXPECT_EQ(f.w.report->DoProt(nullptr, false), PrintOutcome::Cancelled);
        EXPECT_EQ(f.w.options->shown, 0);
    }
}

TEST(ReportWriter, ADrawingErrorDropsTheDocumentAndTellsTheOperator)
{
    ReportWriterFixture f;
    // The printer fails while page 2 is being drawn: the document is aborted and never ended.
    f.w.printer->failAtPage = 2;
    ScriptedMessagePrompt prompt;
    EXPECT_EQ(f.Print(), PrintOutcome::Failed);
    EXPECT_EQ(f.w.printer->aborted, 1);
    EXPECT_EQ(f.w.printer->ended, 0);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, GetTextByIdLang(705, kLangEnglish));
    EXPECT_EQ(prompt.asked()[0].header, "Report Print Out");
    // The next job runs normally.
    f.w.printer->failAtPage = 0;
    EXPECT_EQ(f.Print(), PrintOutcome::Printed);
    EXPECT_EQ(f.w.printer->ended, 1);
}

namespace {

// The person answering the protocol reader: a password and the messages.
class ScriptedProtocolPrompt : public IProtocolPrompt {
public:
    std::deque<std::optional<QString>> passwords;
    QStringList messages;

    // Hands out the queued passwords in order. An empty queue or an empty entry counts as a cancel
    // and clears the queue, so later requests are cancelled as well.
    bool askPassword(const QString&, QString& password) override
    {
        if (passwords.empty() || !passwords.front()) {
            passwords.clear();
            return false;
        }
        password = *passwords.front();
        passwords.pop_front();
        return true;
    }
    int showMessage(const QString&, const QString& text, const QString&, const QString&) override
    {
        messages << text;
        return kRight; // "repeat" for a wrong password, "cancel" for the others
    }
    // Does not wait, so retry loops run without delay.
    void sleepMs(int) override {}
};

} // namespace

TEST(ReportCommands, StoredProtocolsPrintAndBrokenOnesSayWhy)
{
    EnglishTexts english;
    QTemporaryDir dir;
    const QString good = dir.filePath("good.obm");
    const QString locked = dir.filePath("locked.obm");
    {
        TDaten d;
        // The same filled data set is saved twice: once plain and once locked with a password.
        reportfixture::Fill(d, good);
        ASSERT_TRUE(d.file().SaveToFile(good));
        ASSERT_TRUE(d.file().SaveToFile(locked, "Secret1"));
    }
    const QString damaged = dir.filePath("damaged.obm");
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The first 500 bytes of a valid file make up a truncated protocol.
    WriteFile(damaged, source.read(500));
    const QString oldDamaged = dir.filePath("old.obm");
    WriteFile(oldDamaged, QByteArray("\x0C\x00\x00\x00garbage", 11));

    Writer w;
    ScriptedProtocolPrompt reader;
    ScriptedMessagePrompt prompt;
    EXPECT_EQ(PrintIt(good, *w.report, &reader), PrintOutcome::Printed);
    EXPECT_EQ(w.printer->last().PageTexts(0).at(3), "File: " + good);
    EXPECT_GE(w.printer->last().IndexOf("Summer Open Air"), 0);

    // Both broken files fail before a print begins, and the message names the file and then, after
    // a blank line, the reason.
    for (const QString& file : {damaged, oldDamaged}) {
        const int before = w.printer->begun;
        EXPECT_EQ(PrintProtFile(file, *w.report, &reader), PrintOutcome::Failed);
        EXPECT_EQ(w.printer->begun, before);
        ASSERT_FALSE(prompt.asked().empty());
        // Named, and why: both are cut short.
        EXPECT_EQ(prompt.asked().back().text, FormatText(GetTextById(717), {file}) + "\r\n\r\n" + GetTextById(1630));
    }
    // The reader never offered to clear the damaged file: a cleared protocol is not printed.
    EXPECT_TRUE(reader.messages.isEmpty());

    // Wrong password, then cancelled: nothing printed, the reader said why.
    reader.passwords = {QStringLiteral("wrong"), std::nullopt};
    const int before = w.printer->begun;
    EXPECT_EQ(PrintProtFile(locked, *w.report, &reader), PrintOutcome::Cancelled);
    EXPECT_EQ(w.printer->begun, before);
    EXPECT_EQ(reader.messages.size(), 1);
    reader.passwords = {QStringLiteral("Secret1")};
    EXPECT_EQ(PrintProtFile(locked, *w.report, &reader), PrintOutcome::Printed);

    // A missing file.
    const QString missing = dir.filePath("missing.obm");
    EXPECT_EQ(PrintIt(missing, *w.report, &reader), PrintOutcome::Failed);
    ASSERT_FALSE(prompt.asked().empty());
    // For a missing file, PrintIt names the path on one line and "not found" on the next.
    EXPECT_EQ(prompt.asked().back().text, "File: " + missing + "\r\nnot found");
    EXPECT_EQ(prompt.asked().back().header, "Report Print Out");
    EXPECT_EQ(prompt.asked().back().right, "Got It");
}

// The place of the event: the fields given, in their order, and no separator that an
// empty field leaves behind (drawn with the line breaks of the system).
TEST(ReportWriter, ThePlaceLeavesNoSeparatorOfAnEmptyField)
{
    struct Case {
        const char* location;
        const char* address;
        const char* postcode;
        const char* town;
        const char* printed;
    } cases[] = {
        {"Festival ground", "Harbour Road 1", "20457", "Hamburg", "Festival ground\nHarbour Road 1, 20457 Hamburg"},
        {"Festival ground", "", "20095", "Hamburg", "Festival ground\n20095 Hamburg"},
        {"Festival ground", "Harbour Road 1", "", "Hamburg", "Festival ground\nHarbour Road 1, Hamburg"},
        {"Festival ground", "Harbour Road 1", "20457", "", "Festival ground\nHarbour Road 1, 20457"},
        {"", "Harbour Road 1", "20457", "Hamburg", "Harbour Road 1, 20457 Hamburg"},
        {"Festival ground", "", "", "", "Festival ground"},
        {"Festival ground", " ", "", "Hamburg", "Festival ground\nHamburg"},
    };
    for (const Case& c : cases) {
        ReportWriterFixture f;
        f.data.eventTexts().SetLocationText(QString::fromUtf8(c.location));
        f.data.eventTexts().SetAdresse(QString::fromUtf8(c.address));
        f.data.eventTexts().SetPLZ(QString::fromUtf8(c.postcode));
        f.data.eventTexts().SetORT(QString::fromUtf8(c.town));
        ASSERT_EQ(f.Print(), PrintOutcome::Printed);
        EXPECT_EQ(ValueAfter(f.w.doc(), "Location"), QString::fromUtf8(c.printed)) << c.printed;
    }
}

// Every reference level is written with a space before its unit.
TEST(ReportWriter, ReferenceLevelsAreWrittenWithTheirUnitApart)
{
    ReportWriterFixture f;
    // Reference levels 1, 3 and 4 are all set to 94.0, so each printed reference row must read
    // "94.0 dB".
    for (int id : {1, 3, 4})
        f.data.calibration().SetSplRef(id, 94.0);
    ASSERT_EQ(f.Print(), PrintOutcome::Printed);
    const RecordingReportCanvas& c = f.w.doc();
    int found = 0;
    for (int at = c.IndexOf("Reference SPL"); at >= 0; at = c.IndexOf("Reference SPL", at + 1)) {
        EXPECT_EQ(ValueAfter(c, "Reference SPL", at), "94.0 dB");
        ++found;
    }
    // At least two reference rows are expected, so the loop's check actually runs more than once.
    EXPECT_GE(found, 2);
}
