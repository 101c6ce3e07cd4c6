/*
 * Tests the pre-start confirmation window (TiKal), the headroom warning window (TiLevel) and the
 * filter text of SaveNameDialog, with English texts active for each test that compares strings.
 * TiKal is filled from a PreStartContent made by Content, then checked for how its blocks are laid
 * out and painted. Synthetic clicks on the blocks and buttons then show which result code each one
 * leaves in result(). TiLevel is checked the same way: block order, the memo's line endings and
 * the result of each button.
 */
#include "ProtocolTestTools.h"

#include "foundation/TColorScheme.h"
#include "foundation/ui/PaintBox.h"
#include "protocol/ui/SaveNameDialog.h"
#include "protocol/ui/TiKal.h"
#include "protocol/ui/TiLevel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace {

// Sends a press and then a release at pos, in the widget's own coordinates. The press reports the
// left button as held and the release reports none, as a real click would. sendEvent delivers both
// at once, so result() can be read right after the call.
void MeasurementDialogsClick(QWidget* w, QPoint pos)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

// Clicks the centre of the widget's rectangle, which is enough for a button.
void MeasurementDialogsClick(QWidget* w)
{
    MeasurementDialogsClick(w, w->rect().center());
}

// showDoIt is true only for fileCheck 0, matching how the start button follows the file check. The
// error text is not empty, so the error block has a height to click and to scan.
PreStartContent Content(int fileCheck)
{
    PreStartContent c;
    c.fileCheck = fileCheck;
    c.fileName = "/home/op/Orbalen_2025/2026-03-07_20-00-00.obm";
    c.locS = "Summer Open Air\r\n12345 Springfield, Main Street 1";
    c.modS = "Selected Configuration: DIN\r\n\r\nLAeq30min (Fixed)\r\nLimit:   99 dB(A)\r\nThreshold of warning: 95 dB(A)";
    c.es = "Last calibration performed 06.03.26 at 19:00:05\r\nPlease repeat the calibration process.";
    c.doItText = "Start Measurement";
    c.showCalibrate = true;
    c.showDoIt = fileCheck == 0;
    c.warnMode = kPreStartSymbolInfoFilled;
    return c;
}

TEST(TiKalTest, BlocksStackAndClicksChooseTheirTask)
{
    EnglishTexts english;
    TiKal w;
    w.Fill(Content(0));
    EXPECT_EQ(w.windowTitle(), "Current Settings");
    EXPECT_FALSE(w.ActionButton()->isHidden());
    EXPECT_FALSE(w.CalibrateButton()->isHidden());
    EXPECT_EQ(w.FileLineText(), "Filename: ");
    // The four blocks stack downwards in this order, without overlapping.
    EXPECT_LT(w.LocationRect().bottom(), w.RegulationRect().top());
    EXPECT_LT(w.RegulationRect().bottom(), w.FileRect().top());
    EXPECT_LT(w.FileRect().bottom(), w.ErrorRect().top());
    EXPECT_GT(w.ErrorRect().height(), 0);
    EXPECT_LE(w.ErrorRect().right(), w.TextArea()->width());
    // The error block is painted in the red level colour.
    const QImage image = w.TextArea()->renderBuffer();
    bool red = false;
    const QColor wanted = QColor::fromRgba(ColorScheme().redColor32);
    // Scans the error block row by row and stops at the first pixel that exactly matches the
    // scheme's red.
    for (int y = w.ErrorRect().top(); y <= w.ErrorRect().bottom() && !red; ++y)
        for (int x = w.ErrorRect().left(); x <= w.ErrorRect().right() && !red; ++x)
            red = image.pixelColor(x, y) == wanted;
    EXPECT_TRUE(red);

    struct Case {
        QPoint at;
        int result;
    };
    // Each block's centre yields its own task. The result is reset to 0 before each click, so a
    // value left over from the previous case cannot pass.
    for (const Case k : {Case{w.LocationRect().center(), kPreStartEditHeader},
             Case{w.RegulationRect().center(), kPreStartEditRegulation}, Case{w.ErrorRect().center(), kPreStartCalibrate}}) {
        w.setResult(0);
        MeasurementDialogsClick(w.TextArea(), k.at);
        EXPECT_EQ(w.result(), k.result);
    }
    w.setResult(0);
    // A click near the lower-right corner lies in no block, so the result stays at 0.
    MeasurementDialogsClick(w.TextArea(), QPoint(w.TextArea()->width() - 2, w.TextArea()->height() - 2));
    EXPECT_EQ(w.result(), 0);
    MeasurementDialogsClick(w.ActionButton());
    EXPECT_EQ(w.result(), kPreStartGo);
    MeasurementDialogsClick(w.CalibrateButton());
    EXPECT_EQ(w.result(), kPreStartCalibrate);
    MeasurementDialogsClick(w.CancelButton());
    EXPECT_EQ(w.result(), kPreStartCancel);
    w.setResult(0);
    w.reject(); // the close box
    EXPECT_EQ(w.result(), kPreStartCancel);
}

TEST(TiKalTest, FileProblemsHideTheStart)
{
    EnglishTexts english;
    TiKal w;
    // Any non-zero file check hides the start button. Check 1 reports low disk space, 2 names the
    // file that cannot be saved, and 3 leaves the file line empty.
    w.Fill(Content(1));
    EXPECT_TRUE(w.ActionButton()->isHidden());
    EXPECT_FALSE(w.FileIsOk());
    EXPECT_EQ(w.FileLineText(), "Not enough disk space available");
    w.Fill(Content(2));
    EXPECT_EQ(w.FileLineText(), "Unable to save the file /home/op/Orbalen_2025/2026-03-07_20-00-00.obm.");
    w.Fill(Content(3));
    EXPECT_EQ(w.FileLineText(), QString());
    EXPECT_TRUE(w.ActionButton()->isHidden());
}

TEST(TiKalTest, SettersAppendLinesAndScaleGrowsTheWindow)
{
    EnglishTexts english;
    TiKal w;
    w.SetFileStatus(0);
    w.AddLocText("Gig");
    w.AddLocText(QString());
    w.AddLocText("Town");
    // AddLocText joins its lines with CRLF, so an empty string becomes a blank line between the
    // others.
    EXPECT_EQ(w.LocationBlock(), "Gig\r\n\r\nTown");
    // SetWarnMode returns true only when the mode actually changes, so a second call with 2
    // returns false.
    EXPECT_TRUE(w.SetWarnMode(2));
    EXPECT_FALSE(w.SetWarnMode(2));
    w.SetDoItText("Measure");
    const QSize small = w.size();
    w.LayoutForScale(1.5);
    EXPECT_GT(w.width(), small.width());
    EXPECT_GT(w.height(), small.height());
    w.ClearLines();
    EXPECT_EQ(w.LocationBlock(), QString());
}

TEST(TiLevelTest, TextsMemoAndAnswers)
{
    EnglishTexts english;
    TiLevel w;
    EXPECT_EQ(w.windowTitle(), "Max SPL below Limit!");
    w.SetHeader(HeadroomHeader(128.4));
    w.SetText(HeadroomText(128.4));
    EXPECT_GT(w.InfoRect().top(), w.HeaderRect().bottom());
    // The memo's position is taken relative to its parent, so the parent's y is added before
    // comparing it with the text area's bottom.
    EXPECT_GT(w.Memo()->y() + w.Memo()->parentWidget()->y(), w.TextArea()->geometry().bottom());
    w.SetLimitText("Limiter\r\nat 128 dB");
    EXPECT_EQ(w.GetLimitText(), "Limiter\r\nat 128 dB");
    w.Memo()->setPlainText("edited\nagain");
    // The memo stores plain LF line breaks, and GetLimitText returns them as CRLF.
    EXPECT_EQ(w.GetLimitText(), "edited\r\nagain");

    MeasurementDialogsClick(w.CancelButton());
    EXPECT_EQ(w.result(), kHeadroomCancel);
    MeasurementDialogsClick(w.CalibrateButton());
    EXPECT_EQ(w.result(), kHeadroomCalibrate);
    MeasurementDialogsClick(w.StartButton());
    EXPECT_EQ(w.result(), kHeadroomStart);
    w.setResult(0);
    w.reject();
    EXPECT_EQ(w.result(), kHeadroomCancel);
}

TEST(SaveNameDialogTest, FilterText)
{
    EXPECT_EQ(SaveNameDialog::NameFilters("Orbalen Report|*.obm"), QStringList({"Orbalen Report (*.obm)"}));
    // Pairs separated by "|" become "name (patterns)", and the ";" between patterns becomes a
    // space.
    EXPECT_EQ(SaveNameDialog::NameFilters("A|*.a;*.b|B|*.c"), QStringList({"A (*.a *.b)", "B (*.c)"}));
}

} // namespace
