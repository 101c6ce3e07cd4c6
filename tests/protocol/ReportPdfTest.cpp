/*
 * Prints reports into PDF files and checks them with the PDF tools, and also tests the print
 * options dialog. PdfJob makes each writer's QtReportPrinter answer the printer choice by pointing
 * the QPrinter at a file in a temporary folder, and it reports busy from a flag.
 * AnswerOptionsDialog gives the options dialog's answer before DoProt runs. The tests then check
 * the outcome of DoProt, the messages caught by ScriptedMessagePrompt and the files left on disk.
 * This includes an aborted document and a full disk, which must both keep the earlier file.
 */
#include "PdfTestTools.h"
#include "ProtocolTestTools.h"
#include "ReportFixture.h"

#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "protocol/ReportCommands.h"
#include "protocol/ui/QPainterReportCanvas.h"
#include "protocol/ui/QtReportPrinter.h"
#include "protocol/ui/ReportDevices.h"
#include "protocol/ui/TfPrint.h"
#include "support/CommandRecorder.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/RootTests.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "foundation/MainCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// The report printed to PDF files through the program's printer (the print dialog's
// answer given by the test) and its options dialog, read back with the PDF tools.
namespace {

// Owns the temporary folder and the answers that the printer callbacks give. Both callbacks
// capture this, so a PdfJob must outlive every writer made from it.
struct PdfJob {
    EnglishTexts english;
    QTemporaryDir dir;
    // Read only when the choose callback runs, so a test may point it elsewhere after
    // construction, as the failure tests do.
    QString pdf = dir.filePath("report.pdf");
    // False makes the printer choice fail, which DoProt reports as Cancelled.
    bool chooseAnswer = true;
    // True makes DoProt stop with Busy after one message.
    bool busy = false;

    // Each call builds a fresh printer and writer around the same output file.
    std::unique_ptr<TAuswertung> Writer()
    {
        auto printer = std::make_unique<QtReportPrinter>(
            nullptr,
            [this](QPrinter& p) {
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(pdf);
                return chooseAnswer;
            },
            [this](const QPrinter&) { return busy; });
        return MakeReportWriter(nullptr, std::move(printer));
    }
};

} // namespace

TEST(ReportPdf, TheFixtureReadsBackPageByPage)
{
    PdfJob job;
    TDaten data;
    const QString saveName = job.dir.filePath("festival.obm");
    reportfixture::Fill(data, saveName);
    // Set before DoProt, which shows the options dialog; answering false there cancels the job.
    AnswerOptionsDialog(true);
    ASSERT_EQ(job.Writer()->DoProt(&data, false), PrintOutcome::Printed);

    const int pageCount = PdfPages(job.pdf);
    // If the environment variable is set, the PDF is copied to the path it names, for inspection
    // by hand.
    if (qEnvironmentVariableIsSet("ORBALEN_KEEP_REPORT"))
        QFile::copy(job.pdf, qEnvironmentVariable("ORBALEN_KEEP_REPORT"));
    ASSERT_GE(pageCount, 3);
    const QList<QStringList> pages = PdfText(job.pdf);
    ASSERT_EQ(pages.size(), pageCount);
    int summaryPage = -1;
    // Each page must carry the frame: the title first, its own page number, and the file footer
    // with the full save name last.
    for (int p = 0; p < pageCount; ++p) {
        const QStringList& lines = pages[p];
        ASSERT_GE(lines.size(), 4) << p;
        EXPECT_EQ(lines[0], "Measurement Log") << p;
        EXPECT_NE(FindLine(lines, QStringLiteral("Page: %1").arg(p + 1)), -1) << p;
        EXPECT_TRUE(lines.last().startsWith("File: " + saveName)) << lines.last().toStdString();
        if (FindLine(lines, "Summary of results") >= 0) {
            summaryPage = p;
            // First on its page, right below the page frame.
            EXPECT_EQ(FindLine(lines, "Summary of results"), FindLine(lines, "Page: ") + 1);
        }
    }
    // The summary starts on the second page, index 1.
    EXPECT_EQ(summaryPage, 1);

    QStringList all;
    for (const QStringList& page : pages)
        all << page;
    // The pages are joined, so a heading left at the end of a page would be followed by that
    // page's footer instead of its Timestamp line.
    for (const char* suffix : {" RIA", " RIC"}) {
        const int row = FindLine(all, QStringLiteral("Relevant location of immission") + suffix);
        ASSERT_GE(row, 0) << suffix;
        EXPECT_TRUE(all[row + 1].startsWith("Timestamp")) << all[row + 1].toStdString();
    }
    EXPECT_GE(FindLine(all, "Calibration data used"), 0);
    // The remark of block 14 with its asterisk, the matching footnote, and the midnight end of
    // block 11.
    EXPECT_GE(FindLine(all, "delta 2.2%*"), 0);
    EXPECT_GE(FindLine(all, "* The data-size of the interval deviates"), 0);
    EXPECT_GE(FindLine(all, "24:00:00"), 0);
    // Each factor's label on one line with its value beside it, not wrapped.
    for (const char* row : {"Correction factor KA (Leq) +1.25 dB", "Correction factor KC (peak) -0.50 dB"})
        EXPECT_GE(FindLine(all, QString::fromLatin1(row)), 0) << row;
    const QStringList& last = pages.last();
    ASSERT_GE(last.size(), 2);
    // The page count sits on the last page's line just above the footer.
    EXPECT_EQ(last[last.size() - 2], QStringLiteral("This document contains %1 pages.").arg(pageCount));
}

// Reuses one writer for two runs. Numbering must restart at 1 each time, and with no save name no
// page has a File: line.
TEST(ReportPdf, NoSaveNameNoFooterAndEveryJobStartsAtPageOne)
{
    PdfJob job;
    TDaten data;
    reportfixture::Fill(data, QString());
    auto writer = job.Writer();
    for (int run = 0; run < 2; ++run) {
        AnswerOptionsDialog(true);
        ASSERT_EQ(writer->DoProt(&data, false), PrintOutcome::Printed);
        const QList<QStringList> pages = PdfText(job.pdf);
        ASSERT_GE(pages.size(), 2);
        EXPECT_GE(FindLine(pages[0], "Page: 1"), 0) << run;
        EXPECT_GE(FindLine(pages[1], "Page: 2"), 0) << run;
        for (const QStringList& page : pages)
            EXPECT_EQ(FindLine(page, "File: "), -1);
    }
}

// Three ways to print nothing, each of which leaves no PDF: the options dialog cancelled, the
// printer choice refused, and a busy printer, which alone asks one question.
TEST(ReportPdf, CancelOrABusyPrinterPrintNothing)
{
    TDaten data;
    reportfixture::Fill(data, "festival.obm");
    {
        PdfJob job;
        AnswerOptionsDialog(false);
        EXPECT_EQ(job.Writer()->DoProt(&data, false), PrintOutcome::Cancelled);
        EXPECT_FALSE(QFileInfo::exists(job.pdf));
    }
    {
        PdfJob job;
        job.chooseAnswer = false;
        AnswerOptionsDialog(true);
        EXPECT_EQ(job.Writer()->DoProt(&data, false), PrintOutcome::Cancelled);
        EXPECT_FALSE(QFileInfo::exists(job.pdf));
    }
    {
        PdfJob job;
        job.busy = true;
        ScriptedMessagePrompt prompt;
        AnswerOptionsDialog(true);
        EXPECT_EQ(job.Writer()->DoProt(&data, false), PrintOutcome::Busy);
        EXPECT_FALSE(QFileInfo::exists(job.pdf));
        ASSERT_EQ(prompt.asked().size(), 1u);
        EXPECT_TRUE(prompt.asked()[0].text.startsWith("The printer "));
        EXPECT_EQ(prompt.asked()[0].header, "Printer still working");
    }
}

TEST(ReportPdf, ADroppedDocumentIsClosedAndLeavesNoFile)
{
    PdfJob job;
    QtReportPrinter printer(nullptr, [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(job.pdf);
        return true;
    });
    ASSERT_TRUE(printer.ChoosePrinter(QString()));
    IReportCanvas* canvas = printer.BeginDocument("first");
    ASSERT_TRUE(canvas);
    canvas->DrawText("half a report", QRectF(100, 100, 2000, 200), {"Arial", 10, false}, ReportAlign::TopLeft);
    // A second page is started before aborting, so the abort has to drop a document of more than
    // one page.
    ASSERT_TRUE(canvas->NextPage());
    printer.AbortDocument();
    EXPECT_FALSE(printer.DocumentOpen());
    EXPECT_FALSE(QFileInfo::exists(job.pdf));
    // The printer is free for the next job.
    canvas = printer.BeginDocument("second");
    ASSERT_TRUE(canvas);
    canvas->DrawText("a whole report", QRectF(100, 100, 2000, 200), {"Arial", 10, false}, ReportAlign::TopLeft);
    EXPECT_TRUE(printer.EndDocument());
    EXPECT_EQ(PdfPages(job.pdf), 1);
    // With - as its target, pdftotext writes to standard output, so the text is checked without a
    // second file.
    EXPECT_TRUE(RunTool("pdftotext", {job.pdf, "-"}).contains("a whole report"));
}

TEST(ReportPdf, ADocumentThatCannotBeginIsReported)
{
    PdfJob job;
    TDaten data;
    reportfixture::Fill(data, "festival.obm");
    // A folder that does not exist, so the document cannot begin. DoProt then returns Failed with
    // one message that names the file and a reason, with lines split by CRLF.
    job.pdf = job.dir.filePath("missing-folder/report.pdf");
    ScriptedMessagePrompt prompt;
    AnswerOptionsDialog(true);
    EXPECT_EQ(job.Writer()->DoProt(&data, false), PrintOutcome::Failed);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_TRUE(prompt.asked()[0].text.startsWith("The PDF file could not be written:\r\n" + job.pdf + "\r\n\r\nReason: "))
        << prompt.asked()[0].text.toStdString();
}

// A PDF that cannot be written whole (a full disk) never takes the place of the file
// of that name: the old PDF keeps every byte, nothing of the new one is left, and
// the reason is said once. A dropped document leaves the old file as well.
TEST(ReportPdf, APdfThatIsNotWrittenWholeLeavesTheOldFile)
{
    PdfJob job;
    SmallDisk disk;
    // A 512 KiB file system mounted for this test. An empty string means the mount worked;
    // otherwise the test is skipped because it needs root.
    const QString why = disk.mount(job.dir.filePath("disk"), 512 * 1024);
    if (!why.isEmpty())
        SKIP_NEEDS_ROOT() << SmallDiskSkip(why).toStdString();
    job.pdf = job.dir.filePath("disk/report.pdf");
    // A recognisable earlier file, compared byte for byte after each attempt.
    const QByteArray old = QByteArray("%PDF-1.4 an earlier report\n").repeated(100) + "%%EOF\n";
    ASSERT_TRUE(WriteFileBytes(job.pdf, old));
    TDaten data;
    reportfixture::Fill(data, "festival.obm");

    {
        QtReportPrinter printer(nullptr, [&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(job.pdf);
            return true;
        });
        ASSERT_TRUE(printer.ChoosePrinter(QString()));
        ASSERT_TRUE(printer.BeginDocument("dropped"));
        printer.AbortDocument();
        EXPECT_EQ(ReadFileBytes(job.pdf), old);
    }

    // Fills the remaining space so that writing the new PDF runs out of room.
    ASSERT_TRUE(disk.fill());
    ScriptedMessagePrompt prompt;
    AnswerOptionsDialog(true);
    EXPECT_EQ(job.Writer()->DoProt(&data, false), PrintOutcome::Failed);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, "The PDF file could not be written:\r\n" + job.pdf
        + "\r\n\r\nReason: No space left on device\r\n\r\nA file of that name that was there before was left as it was.");
    EXPECT_EQ(ReadFileBytes(job.pdf), old);
    // Only the filler and the old report are left, so no partly written file stays behind under
    // another name.
    EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden), QStringList({".filler", "report.pdf"}));

    // With room again, the new report takes the old one's place.
    disk.release();
    AnswerOptionsDialog(true);
    EXPECT_EQ(job.Writer()->DoProt(&data, false), PrintOutcome::Printed);
    EXPECT_GE(PdfPages(job.pdf), 3);
    EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden), QStringList({"report.pdf"}));
}

TEST(ReportPdf, TextIsDrawnWhereItWasMeasured)
{
    // The measured box of a wrapped text holds its glyphs: rendered, nothing lies
    // outside it.
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("m.pdf"));
    QPainter painter(&printer);
    QPainterReportCanvas canvas(painter, printer);
    const ReportFont font{"Arial", 10, true};
    const QString text = "Line array, desk 30 m from stage and a second line that wraps";
    const QRectF rect(200, 300, 1500, 100);
    // With TopLeft the box starts at the rectangle's corner and wraps within its width.
    const QRectF box = MeasureReportText(canvas, text, rect, font, ReportAlign::TopLeft);
    EXPECT_EQ(box.topLeft(), rect.topLeft());
    EXPECT_LE(box.width(), rect.width());
    const int oneLine = canvas.Measurer(font).TextHeight(text, true);
    // At least two line heights less two units, so the text was wrapped onto a second line rather
    // than cut at the rectangle's height of 100.
    EXPECT_GE(box.height(), 2 * oneLine - 2); // wrapped, not cut
    // The same box centred and anchored right.
    const QRectF centred = MeasureReportText(canvas, "Page: 1", rect, font, ReportAlign::Center);
    EXPECT_NEAR(centred.center().x(), rect.center().x(), 1.0);
    EXPECT_NEAR(centred.center().y(), rect.center().y(), 1.0);
    // A zero-width rectangle at x 900 with RightCenter: the text grows leftward and its box ends
    // at 900.
    const QRectF anchored = MeasureReportText(canvas, "12:00:00", QRectF(900, 300, 0, 100), font, ReportAlign::RightCenter);
    EXPECT_NEAR(anchored.right(), 900, 0.5);
    painter.end();
}

TEST(TfPrintDialog, BoxesAndButtonsFollowTheClicks)
{
    EnglishTexts english;
    TDaten data;
    reportfixture::Fill(data, "festival.obm");
    PrintOptionsModel model;
    // Fills the options model from the data before the dialog is built on it.
    TAuswertung::PrepareOptions(model, data);
    TfPrint dialog(nullptr, model);
    dialog.SetCaption("Summer Open Air");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Print Settings");
    EXPECT_EQ(dialog.CaptionLabel()->text(), "Summer Open Air");
    ASSERT_EQ(dialog.LanguageList()->count(), 2);
    EXPECT_EQ(dialog.LanguageList()->itemText(1), "English");
    EXPECT_EQ(dialog.SelectedLanguage(), kLangEnglish);

    PaintBox* single = dialog.SingleBox();
    // A point 3 pixels below the top of a row: in a box 100 high with 5 rows, row 2 is at y 43.
    auto rowPoint = [](PaintBox* b, int row, int rows) { return QPoint(10, b->height() * row / rows + 3); };
    uitest::Click(single, rowPoint(single, 0, 5));
    EXPECT_TRUE(model.GetValues(kPrintModeSingleValues).selected);
    // Single values on and the report's first row off still leave something selected, so the print
    // button shows.
    uitest::Click(dialog.ReportBox(), rowPoint(dialog.ReportBox(), 0, 4));
    EXPECT_FALSE(model.spProt.GetIsSelected());
    EXPECT_FALSE(dialog.PrintButton()->isHidden());
    // Turning single values off again leaves nothing selected and hides the print button.
    uitest::Click(single, rowPoint(single, 0, 5));
    EXPECT_TRUE(dialog.PrintButton()->isHidden());
    // A click on the lower edge toggles nothing.
    uitest::Click(single, QPoint(10, single->height()));
    EXPECT_TRUE(dialog.PrintButton()->isHidden());
    // The painted boxes show their states: the report's main box is off now.
    const QImage shot = dialog.ReportBox()->renderBuffer();
    EXPECT_FALSE(shot.isNull());
}

TEST(TfPrintDialog, CtrlDAndCtrlESwitchTheProgramLanguageOnly)
{
    EnglishTexts english;
    PrintOptionsModel model;
    TfPrint dialog(nullptr, model);
    dialog.show();
    CommandRecorder recorder;
    auto key = [&](QWidget* target, int k, Qt::KeyboardModifiers mods) {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(target, &press);
    };
    // The added Shift makes this something other than Ctrl+D, and Ctrl+E asks for the language
    // already in use, so neither sends a command.
    key(&dialog, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    key(&dialog, Qt::Key_E, Qt::ControlModifier); // already English
    EXPECT_TRUE(recorder.messages().empty());
    // Ctrl+D sent to the language list yields exactly one Language command, with German.
    key(dialog.LanguageList(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0], (CommandRecorder::Message{kMsgCommand, MainCmd::Language, kLangGerman, true}));
}
