#include "app/hub/MainController.h"
#include "app/ui/TOBProMaster.h"
#include "PersonAtDialogs.h"
#include "foundation/CommandSink.h"
#include "foundation/TDaten.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/UiStyle.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "protocol/ui/SaveNameDialog.h"
#include "protocol/IOpenFileDialog.h"
#include "protocol/PdfTestTools.h"
#include "protocol/ReportFixture.h"
#include "protocol/ui/QtReportPrinter.h"
#include "support/ScriptedMessagePrompt.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <optional>

// The main window's print commands on stored protocols: the window's own services, the
// real options dialog (pressed by the test as a user would), the program's printer
// with the print dialog answered "print to this PDF file" (no printer here).
namespace {

class ReportPrint : public ::testing::Test {
protected:
    QTemporaryDir dir;
    MemoryRegistryStore store;
    TOBProMaster window{store, dir.filePath("config")};
    AppServices& services = window.services();
    MainWindowParts& parts = window.windowParts();
    MainController& controller = window.controller();
    PersonAtDialogs person;
    QString protocol = dir.filePath("festival.obm");

    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        person.pdf = dir.filePath("report.pdf");
        TDaten data;
        reportfixture::Fill(data, protocol);
        ASSERT_TRUE(data.file().SaveToFile(protocol));
    }
    void TearDown() override { SetCurrentLanguage(kLangEnglish); }
};

} // namespace

TEST_F(ReportPrint, PrintItPrintsTheStoredProtocolInTheChosenLanguage)
{
    AnswerOptionsDialog(true, [](TfPrint& dialog) {
        EXPECT_EQ(dialog.CaptionLabel()->text(), "Summer Open Air");
        dialog.LanguageList()->setCurrentIndex(0); // German
    });
    parts.protocolWindows().PrintIt(protocol);
    const QList<QStringList> pages = PdfText(person.pdf);
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(pages[0][0], "Messprotokoll");
    EXPECT_GE(FindLine(pages[0], "Seite: 1"), 0);
    EXPECT_TRUE(pages[0].last().startsWith("Datei: " + protocol));
    EXPECT_GE(FindLine(pages[1], "Zusammenfassung der Ergebnisse"), 0);
    // The interface stays English.
    EXPECT_EQ(CurrentLanguage(), kLangEnglish);
}

TEST_F(ReportPrint, CtrlDInTheOptionsSwitchesTheProgramAndThePrintout)
{
    DispatcherSink sink(controller);
    QString titleAfterKey;
    AnswerOptionsDialog(true, [&](TfPrint& dialog) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier);
        QApplication::sendEvent(&dialog, &key);
        titleAfterKey = dialog.windowTitle();
    });
    parts.protocolWindows().PrintIt(protocol);
    EXPECT_EQ(CurrentLanguage(), kLangGerman);
    EXPECT_EQ(titleAfterKey, GetTextByIdLang(699, kLangGerman));
    const QList<QStringList> pages = PdfText(person.pdf);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages[0][0], "Messprotokoll");
}

TEST_F(ReportPrint, MissingAndDamagedFilesAreReportedAndPrintNothing)
{
    ScriptedMessagePrompt prompt;
    const QString missing = dir.filePath("gone.obm");
    parts.protocolWindows().PrintIt(missing);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, "File: " + missing + "\r\nnot found");
    EXPECT_EQ(prompt.asked()[0].header, "Report Print Out");
    EXPECT_EQ(prompt.asked()[0].right, "Got It");

    const QString damaged = dir.filePath("damaged.obm");
    QFile in(protocol);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(in.read(400));
    out.close();
    parts.protocolWindows().PrintProtFile(damaged);
    ASSERT_EQ(prompt.asked().size(), 2u);
    EXPECT_EQ(prompt.asked()[1].text, FormatText(GetTextById(717), {damaged}) + "\r\n\r\n" + GetTextById(1630));
    EXPECT_FALSE(QFileInfo::exists(person.pdf));
}

TEST_F(ReportPrint, SelectAndPrintProtAsksForTheFileFirst)
{
    services.settings().protocolFolder = dir.path();
    person.openAnswer = std::nullopt;
    parts.protocolWindows().SelectAndPrintProt();
    ASSERT_EQ(person.openRequests.size(), 1u);
    EXPECT_EQ(person.openRequests[0].title, "Select report");
    EXPECT_EQ(person.openRequests[0].filters, SaveNameDialog::NameFilters("Orbalen Report|*.OBM"));
    EXPECT_EQ(person.openRequests[0].folder, dir.path());
    EXPECT_FALSE(QFileInfo::exists(person.pdf));

    person.openAnswer = protocol;
    AnswerOptionsDialog(true);
    parts.protocolWindows().SelectAndPrintProt();
    EXPECT_EQ(PdfPages(person.pdf), 3);
}

TEST_F(ReportPrint, CancelInEitherDialogPrintsNothing)
{
    AnswerOptionsDialog(false);
    parts.protocolWindows().PrintIt(protocol);
    EXPECT_FALSE(QFileInfo::exists(person.pdf));
    person.choose = false;
    AnswerOptionsDialog(true);
    parts.protocolWindows().PrintIt(protocol);
    EXPECT_FALSE(QFileInfo::exists(person.pdf));
}

// The print options in each language: every painted box label whole in its box, and
// no patch of another colour beside the short first row of the report group.
TEST_F(ReportPrint, ThePrintOptionsShowTheirLabelsWholeInBothLanguages)
{
    for (const int language : {kLangEnglish, kLangGerman}) {
        SetCurrentLanguage(language);
        QList<PaintedText> painted;
        QImage shot;
        QImage report;
        AnswerOptionsDialog(false, [&](TfPrint& dialog) {
            SetPaintedTextSink([&](const PaintedText& t) {
                if (t.widget && t.widget->isVisible())
                    EXPECT_TRUE(t.widget->rect().contains(t.ink)) << t.text.toStdString();
                painted << t;
            });
            shot = dialog.grab().toImage();
            SetPaintedTextSink({});
            report = dialog.ReportBox()->grab().toImage();
        });
        parts.protocolWindows().PrintIt(protocol);
        ASSERT_FALSE(shot.isNull());
        QDir().mkpath("artifacts");
        shot.save(QStringLiteral("artifacts/print_options_%1.png").arg(language));
        bool whole = false;
        for (const PaintedText& t : painted) {
            if (t.kind != TextFitKind::MustFit)
                continue;
            EXPECT_EQ(t.shown.toStdString(), t.text.toStdString());
            // Named as the viewer names it: "LAeq of the whole measurement".
            whole = whole || (t.text.startsWith("LAeq ") && t.text.endsWith(GetTextById(823)));
        }
        EXPECT_TRUE(whole) << "\"" << GetTextById(823).toStdString() << "\" not painted";
        ASSERT_FALSE(report.isNull());
        EXPECT_EQ(report.pixelColor(report.width() - 3, 3).rgb(), QColor32(ColorScheme().formColor32).rgb())
            << "a patch beside the first row";
    }
}

// The page number sits inside the header's frame clear of its right line, in both
// languages: the printed page is rendered and the ink in the frame's right quarter
// (the page number) is looked for next to the line.
TEST_F(ReportPrint, ThePageNumberKeepsClearOfTheHeadersFrame)
{
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language == 0 ? "German" : "English");
        AnswerOptionsDialog(true, [language](TfPrint& dialog) { dialog.LanguageList()->setCurrentIndex(language); });
        parts.protocolWindows().PrintIt(protocol);
        const QString png = dir.filePath(QStringLiteral("page%1").arg(language));
        ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "150", "-f", "1", "-l", "1", "-png", "-singlefile", person.pdf, png}), 0);
        QImage page(png + ".png");
        ASSERT_FALSE(page.isNull());
        QDir().mkpath("artifacts");
        page.save(QStringLiteral("artifacts/report_page1_%1.png").arg(language));
        QFile::remove(QStringLiteral("artifacts/report_%1.pdf").arg(language));
        QFile::copy(person.pdf, QStringLiteral("artifacts/report_%1.pdf").arg(language));
        const auto dark = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
        // The frame's top line: the first row dark over a third of the page.
        int top = -1, left = -1, right = -1;
        for (int y = 0; y < page.height() / 4 && top < 0; ++y) {
            int run = 0;
            for (int x = 0; x < page.width(); ++x) {
                run = dark(x, y) ? run + 1 : 0;
                if (run > page.width() / 3) {
                    top = y;
                    right = x;
                    while (right + 1 < page.width() && dark(right + 1, y))
                        ++right;
                    left = right;
                    while (left > 0 && dark(left - 1, y))
                        --left;
                    break;
                }
            }
        }
        ASSERT_GE(top, 0) << "no header frame on the page";
        int line = 0; // the frame line's thickness
        while (dark((left + right) / 2, top + line))
            ++line;
        // The bottom line, found just inside the left line where no text goes.
        int bottom = top + line;
        while (bottom < page.height() / 4 && !dark(left + line + 2, bottom))
            ++bottom;
        // The frame's inside and the ink in its right quarter (the page number).
        const QRect inside(QPoint(left + line, top + line), QPoint(right - line, bottom - 1));
        int inkRight = -1;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left() + inside.width() * 3 / 4; x <= inside.right(); ++x)
                if (dark(x, y))
                    inkRight = std::max(inkRight, x);
        ASSERT_GE(inkRight, 0) << "no page number inside the frame";
        // At 150 dpi 1 mm is about 6 px: the number keeps at least that from the right line.
        const int room = 6;
        EXPECT_LE(inkRight, inside.right() - room) << "the page number touches the frame's right line";
    }
}
