/*
 * Widget tests for TShowCalTable, the window that lists a TCalLog, driven by synthetic clicks and
 * keys. The fixture sets English texts, a '.' decimal separator and MainWindowReady for each test,
 * and fills the log with dated calibrations. A CommandRecorder captures the commands sent to the
 * main window. ScriptedMessagePrompt answers confirmation dialogs in the order given and records
 * what was asked. The tests cover list height and the scroll strip, how clicked rows map to
 * entries, deleting and clearing, the remark editor, closing, the filter menus, the fit of long
 * texts, printing to PDF, and a screenshot kept under the build's artifacts folder.
 */
#include "calibration/ui/TShowCalTable.h"

#include "calibration/ui/TCalLogEdit.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "protocol/PdfTestTools.h"
#include "protocol/ui/QtReportPrinter.h"
#include "support/CommandRecorder.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/TreePaths.h"
#include "foundation/MainCommands.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The base day for entry dates; entry k is dated this day + k + 0.5, so a higher index is newer.
constexpr double kShowCalTableDay = 46000.0;

class ShowCalTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
        // Set for the test and cleared in TearDown, so no later test sees the main window as
        // ready.
        MainWindowReady = true;
    }
    void TearDown() override { MainWindowReady = false; }

    // n calibrations, one a day, calibrators "CA-<index>".
    void Fill(int n, const QString& device = "hw:0")
    {
        for (int i = 0; i < n; ++i) {
            const int k = log.NumEntries();
            log.AddOff(120.0 + 0.01 * k, QStringLiteral("CA-%1").arg(k), "", device, kCalKindCalibration, 65551,
                       kShowCalTableDay + k + 0.5);
        }
    }
    static void Click(QWidget* w, QPoint at)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    }
    static void ClickCentre(QWidget* w) { Click(w, w->rect().center()); }
    // The y coordinate of the middle of visual row `row`. Rows 0 and 1 are heading rows, and row 2
    // is the first entry, as the selection test shows.
    static QPoint RowPoint(const TShowCalTable& t, int row)
    {
        return QPoint(20, int((row + 0.5) * t.RowHeight()));
    }
    // Finds an action by object name; the result is null when no such action exists.
    static QAction* Action(QWidget& w, const QString& name) { return w.findChild<QAction*>(name); }

    TCalLog log;
    CommandRecorder recorder;
};

} // namespace

TEST_F(ShowCalTable, TwelveEntriesFitThirteenShowTheStripAndPageDownShowsTheOldest)
{
    Fill(12);
    {
        TShowCalTable t(nullptr, &log);
        t.show();
        EXPECT_TRUE(t.Strip()->isHidden());
        // The list keeps the same height, 14.5 rows, whether 12 or 13 entries are shown; only the
        // thirteenth entry brings in the strip.
        EXPECT_EQ(t.List()->height(), RoundToInt(14.5 * t.RowHeight()));
        // With the strip hidden, the list spans the whole window width.
        EXPECT_EQ(t.window()->width(), t.List()->width());
    }
    Fill(1);
    TShowCalTable t(nullptr, &log);
    t.show();
    EXPECT_FALSE(t.Strip()->isHidden());
    EXPECT_EQ(t.List()->height(), RoundToInt(14.5 * t.RowHeight()));
    EXPECT_EQ(t.Strip()->height(), t.List()->height());
    // Holding PageDown sets downHeld and scrolls until the last visible position is entry 0, the
    // oldest.
    QTest::keyPress(&t, Qt::Key_PageDown);
    EXPECT_TRUE(t.model().downHeld());
    EXPECT_EQ(t.model().VisiblePositions().back(), 0);
    QTest::keyRelease(&t, Qt::Key_PageDown);
    EXPECT_FALSE(t.model().downHeld());
    // The strip's upper square scrolls back.
    Click(t.Strip(), t.UpSquare().center());
    // The upper square returns the view to start position 0.
    EXPECT_EQ(t.model().startId(), 0);
    // The squares sit inside the strip.
    EXPECT_TRUE(t.Strip()->rect().contains(t.UpSquare()));
    EXPECT_TRUE(t.Strip()->rect().contains(t.DownSquare()));
}

TEST_F(ShowCalTable, HeaderClicksDoNothingTheFirstRowSelectsTheNewestVisible)
{
    Fill(15);
    TShowCalTable t(nullptr, &log);
    t.show();
    // The oldest entry is selected as the window opens.
    EXPECT_EQ(t.model().selId(), 0);
    Click(t.List(), RowPoint(t, 0));
    Click(t.List(), RowPoint(t, 1));
    // Clicks on the two heading rows leave the selection as it was.
    EXPECT_EQ(t.model().selId(), 0);
    Click(t.List(), RowPoint(t, 2));
    // Row 2 shows the newest entry first: with 15 entries that is id 14.
    EXPECT_EQ(t.model().selId(), 14);
    QTest::keyPress(&t, Qt::Key_PageDown);
    Click(t.List(), RowPoint(t, 2));
    // After PageDown the first entry row shows id 13, one entry further down.
    EXPECT_EQ(t.model().selId(), 13);
    QTest::keyClick(&t, Qt::Key_Down);
    // Down moves toward older entries.
    EXPECT_EQ(t.model().selId(), 12);
}

TEST_F(ShowCalTable, DeletingTheNewestAsksThenShowsTheStatistics)
{
    Fill(3);
    TShowCalTable t(nullptr, &log);
    t.show();
    Click(t.List(), RowPoint(t, 2));
    ASSERT_EQ(t.model().selId(), 2);

    // The first answer (right, "Cancel") refuses the deletion; the second (left, "Clear") confirms
    // it.
    ScriptedMessagePrompt prompt({kMsgRight, kMsgLeft});
    ClickCentre(t.DeleteButton());
    EXPECT_EQ(log.NumEntries(), 3);
    ClickCentre(t.DeleteButton());
    ASSERT_EQ(prompt.asked().size(), 2u);
    const MessageRequest& q = prompt.asked().back();
    // The question names the entry by its creation time: entry 2 was dated day + 2.5.
    EXPECT_EQ(q.text, QString("Remove calibration created %1?").arg(DateTimeText(kShowCalTableDay + 2.5)));
    EXPECT_EQ(q.header, "Calibration & Verification");
    EXPECT_EQ(q.left, "Clear");
    EXPECT_EQ(q.right, "Cancel");
    EXPECT_EQ(log.NumEntries(), 2);
    // After a deletion nothing is selected, and the details panel switches to statistics over the
    // remaining two entries.
    EXPECT_FALSE(t.model().HasSelection());
    EXPECT_TRUE(t.model().ShowsStatistics());
    EXPECT_EQ(t.model().count(), 2);
    // Nothing selected: the button does nothing.
    ClickCentre(t.DeleteButton());
    // Still two questions: with no selection the button does not ask at all.
    EXPECT_EQ(prompt.asked().size(), 2u);
}

TEST_F(ShowCalTable, TheRemarkEditorOpensForTheSelectionAndReportsBackToTheList)
{
    Fill(2);
    TShowCalTable t(nullptr, &log);
    t.show();
    Click(t.List(), RowPoint(t, 2));
    ClickCentre(t.Details());
    TCalLogEdit* e = t.Editor();
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->isVisible());
    e->Memo()->setPlainText("checked twice");
    ClickCentre(e->OkButton());
    // The editor tells this window, not the main window.
    EXPECT_TRUE(recorder.messages().empty());
    // The editor disappears only after the pending events run, so Editor() is checked after
    // processing them.
    QApplication::processEvents();
    EXPECT_EQ(t.Editor(), nullptr);
    EXPECT_EQ(log.GetEntryRemark(1), "checked twice");
    EXPECT_EQ(t.model().selId(), 1);
    // The saved remark is laid out with a nonzero height in the details.
    EXPECT_GT(t.RemarkBox().height(), 0);

    // Without a selection the editor does not open.
    ScriptedMessagePrompt prompt({kMsgLeft});
    ClickCentre(t.DeleteButton());
    ClickCentre(t.EditButton());
    EXPECT_EQ(t.Editor(), nullptr);
}

TEST_F(ShowCalTable, ClosingAsksTheMainWindowAndStays)
{
    Fill(2);
    TShowCalTable t(nullptr, &log);
    t.show();
    t.close();
    // close() is refused and the window stays visible.
    EXPECT_TRUE(t.isVisible());
    ClickCentre(t.CloseButton());
    Action(t, "mmExit")->trigger();
    const CommandRecorder::Message closing{kMsgCommand, MainCmd::CalTableClosed, 0, false};
    // Each of the three ways to close sends the same command once: the close request, the button
    // and the menu action.
    EXPECT_EQ(recorder.messages(), std::vector<CommandRecorder::Message>(3, closing));

    recorder.clear();
    ScriptedMessagePrompt prompt({kMsgRight, kMsgLeft});
    // The first answer cancels: no entries are lost and no command is sent.
    Action(t, "mmClearAll")->trigger();
    EXPECT_EQ(log.NumEntries(), 2);
    EXPECT_TRUE(recorder.messages().empty());
    Action(t, "mmClearAll")->trigger();
    EXPECT_EQ(prompt.asked().back().text, "Clear list");
    EXPECT_EQ(log.NumEntries(), 0);
    // Clearing all entries also sends the closing command, once.
    EXPECT_EQ(recorder.messages(), std::vector<CommandRecorder::Message>(1, closing));
}

TEST_F(ShowCalTable, TheFilterMenuListsKindsAndDevices)
{
    Fill(3, "hw:0");
    log.AddOff(0.4, "V-1", "", "USB mic", kCalKindVerificationBefore, 65551, kShowCalTableDay + 10);
    log.AddOff(0.2, "V-1", "", "hw:0", kCalKindVerificationAfter, 65551, kShowCalTableDay + 11);
    TShowCalTable t(nullptr, &log);
    t.show();
    // Restricts the list to verifications, one before and one after, hiding the three
    // calibrations.
    Action(t, "miFilterOff")->trigger();
    EXPECT_EQ(t.model().filter(), kCalMaskVerifications);
    EXPECT_EQ(t.model().count(), 2);
    // Menu check marks are set only when the menu is prepared, so this is called before reading
    // them.
    t.PrepareFilterMenu();
    EXPECT_TRUE(Action(t, "miFilterOff")->isChecked());
    EXPECT_FALSE(Action(t, "miFilterAll")->isChecked());
    ASSERT_TRUE(Action(t, "mmFDAll"));
    EXPECT_TRUE(Action(t, "mmFDAll")->isChecked());
    ASSERT_TRUE(Action(t, "mmFD1"));
    // Devices are listed as mmFD<n> actions; here mmFD1 is "USB mic".
    EXPECT_EQ(Action(t, "mmFD1")->text(), "USB mic");
    Action(t, "mmFD1")->trigger();
    // The kind filter and the device filter combine: one verification was made with "USB mic".
    EXPECT_EQ(t.model().count(), 1);
    t.PrepareFilterMenu();
    // The device submenu is checked while a single device is chosen.
    EXPECT_TRUE(t.DeviceMenu()->menuAction()->isChecked());
    EXPECT_TRUE(Action(t, "mmFD1")->isChecked());
    EXPECT_FALSE(Action(t, "mmFDAll")->isChecked());
    // Down starts at the newest listed entry.
    QTest::keyClick(&t, Qt::Key_Down);
    // With this filter the newest listed entry is id 3, and Down selects it first.
    EXPECT_EQ(t.model().selId(), 3);
    EXPECT_EQ(t.model().DeviceLine(), "List contains only entries created using USB mic");

    TCalLog single;
    single.AddOff(120, "CA", "", "hw:0", kCalKindCalibration, 65551, kShowCalTableDay);
    TShowCalTable one(nullptr, &single);
    one.PrepareFilterMenu();
    // With only one device in the log, the device menu is disabled.
    EXPECT_FALSE(one.DeviceMenu()->menuAction()->isEnabled());
}

TEST_F(ShowCalTable, LongTextsStayInsideTheirBoxes)
{
    // 1250 characters of remark and a calibrator name of about 330 characters.
    const QString remark = QString("Remark of another release ").repeated(48).left(1250);
    const QString calibrator = QString("Calibrator with a very long name ").repeated(10);
    log.AddOff(124.5, calibrator, remark, "hw:0", kCalKindCalibration, 65551, kShowCalTableDay);
    TShowCalTable t(nullptr, &log);
    t.show();
    ASSERT_TRUE(t.model().HasSelection());
    const QRect panel = t.Details()->rect();
    EXPECT_TRUE(panel.contains(t.RemarkBox())) << t.RemarkBox().height() << " " << panel.height();
    EXPECT_TRUE(panel.contains(t.CalibratorBox()));
    EXPECT_GT(t.CalibratorBox().height(), 0);
    // The details panel ends left of the buttons.
    EXPECT_LT(t.Details()->geometry().right(), t.EditButton()->geometry().left());
    // Both paint boxes must have rendered into their buffers.
    EXPECT_FALSE(t.List()->renderBuffer().isNull());
    EXPECT_FALSE(t.Details()->renderBuffer().isNull());
}

TEST_F(ShowCalTable, PrintsTheListToAPdfFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("list.pdf");
    Fill(30);
    // The printer factory configures the printer for a PDF file on A4 and returns true, so
    // printing goes ahead without a dialog.
    TShowCalTable t(nullptr, &log, [&] {
        return std::unique_ptr<IReportPrinter>(std::make_unique<QtReportPrinter>(nullptr, [&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            p.setPageSize(QPageSize(QPageSize::A4));
            return true;
        }));
    });
    Action(t, "mmPrint")->trigger();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // Compatibility forms undo the typesetting ligatures ("fi").
    const QString text = RunTool("pdftotext", {pdf, "-"}).normalized(QString::NormalizationForm_KC);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains("Calibration & Verification"));
    for (const char* heading : {"Time", "Date", "Reference", "Previous", "Calibrator", "Remark"})
        EXPECT_TRUE(text.contains(heading)) << heading;
    const int page1 = text.indexOf("Page: 1");
    const int page2 = text.indexOf("Page: 2");
    ASSERT_GE(page1, 0);
    EXPECT_GT(page2, page1);
    // The newest entry is printed first, so "CA-29" comes before "CA-0".
    const int newest = text.indexOf("CA-29");
    const int oldest = text.indexOf("CA-0\n");
    ASSERT_GE(newest, 0);
    EXPECT_GT(oldest, newest);
    EXPECT_TRUE(text.contains("120.29 dB"));
    const int pages = PdfPages(pdf);
    EXPECT_GE(pages, 2);

    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    QFile::remove(artifacts + "/cal_list.pdf");
    QFile::copy(pdf, artifacts + "/cal_list.pdf");
    // Renders page 1 at 60 dpi to a PNG next to the PDF copy.
    RunTool("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", pdf, artifacts + "/cal_list_print"});
}

TEST_F(ShowCalTable, RendersThirteenEntriesWithASelection)
{
    // Eleven calibrations plus a verification and a calibration with long texts give thirteen
    // entries, ids 0 to 12.
    Fill(11, "hw:0");
    log.AddOff(0.26, "Checker V-2", "after the show, wind from the west", "USB mic", kCalKindVerificationAfter, 65551,
               kShowCalTableDay + 20.9);
    log.AddOff(124.5678, "Calibrator CA-1 with an unusually long name from another machine",
               "New capsule fitted before the show; the previous one failed the check", "hw:0", kCalKindCalibration,
               65551, kShowCalTableDay + 21.4);
    TShowCalTable t(nullptr, &log);
    t.show();
    Click(t.List(), RowPoint(t, 2));
    QTest::keyClick(&t, Qt::Key_Down);
    // Row 2 selects the newest entry, id 12, and Down moves to id 11.
    EXPECT_EQ(t.model().selId(), 11);
    const QImage shot = t.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    EXPECT_TRUE(shot.save(artifacts + "/cal_list_window.png"));
}
