/*
 * Tests the dialog that edits the remark of one calibration-log entry. InitLog binds it to an
 * entry by key together with a mode number; OK writes the memo trimmed into that entry, and every
 * way of closing posts CalLogEditClosed with that mode through the command recorder while the
 * dialog stays visible. The fixture builds a log with one calibration and one verification entry
 * and keeps their keys, so tests can pick an entry or remove it while the dialog is open.
 */
#include "calibration/ui/TCalLogEdit.h"

#include "foundation/DateTime.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "support/CommandRecorder.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/TreePaths.h"
#include "foundation/MainCommands.h"

#include <QDir>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class CalLogEdit : public ::testing::Test {
protected:
    // The log under edit; the dialog writes into it through the key it was given.
    TCalLog log;
    // Captures the messages posted by the dialog so they can be compared with closedWith.
    CommandRecorder recorder;
    TCalEntryKey calibration = 0;
    TCalEntryKey verification = 0;

    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        // Set for each test and cleared again in TearDown so the flag does not carry over into
        // other tests.
        MainWindowReady = true;
        log.AddKal(120.4, "Calibrator CA-1", "before the show", "hw:0", kCalKindCalibration, 65551, 46000.5);
        // AddOff returns the new entry's index, which is used to fetch its key.
        const qint32 off = log.AddOff(0.3, "Checker V-2", "", "hw:0", kCalKindVerificationAfter, 65551, 46000.75);
        calibration = log.GetEntryKey(0);
        verification = log.GetEntryKey(off);
    }
    void TearDown() override { MainWindowReady = false; }

    // The single message expected on closing: the CalLogEditClosed command with the mode given to
    // InitLog and the flag false.
    std::vector<CommandRecorder::Message> closedWith(qint64 mode) const
    {
        return {{kMsgCommand, MainCmd::CalLogEditClosed, mode, false}};
    }
};

} // namespace

TEST_F(CalLogEdit, OkStoresTheRemarkTrimmedAndTellsTheOpener)
{
    TCalLogEdit e(nullptr, &log);
    ASSERT_TRUE(e.InitLog(verification, nullptr, 3));
    e.show();
    EXPECT_EQ(e.windowTitle(), "Edit remark for verification");
    EXPECT_TRUE(e.IsOff());
    const QString when = DateTimeText(46000.75);
    EXPECT_EQ(e.HeaderText(), QString("Remark related to verification from %1, using calibrator Checker V-2").arg(when));
    e.Memo()->setFocus();
    // The leading spaces and the Return typed here are removed by the trim when OK stores the
    // remark.
    QTest::keyClicks(e.Memo(), "   Microphone replaced");
    QTest::keyClick(e.Memo(), Qt::Key_Return);
    QTest::mouseClick(e.OkButton(), Qt::LeftButton, {}, e.OkButton()->rect().center());
    EXPECT_EQ(log.GetEntryRemark(1), "Microphone replaced");
    EXPECT_EQ(recorder.messages(), closedWith(3));
    // It stays until its opener releases it.
    EXPECT_TRUE(e.isVisible());
}

TEST_F(CalLogEdit, CancelCloseBoxAndEscapeStoreNothing)
{
    TCalLogEdit e(nullptr, &log);
    ASSERT_TRUE(e.InitLog(calibration, nullptr, 1));
    EXPECT_EQ(e.windowTitle(), "Edit remark for calibration");
    EXPECT_EQ(e.Memo()->toPlainText(), "before the show");
    EXPECT_EQ(e.Memo()->textCursor().position(), 0);
    e.show();
    e.Memo()->setPlainText("changed");
    // Cancel button, close() and Escape are tried in turn on the same dialog; each posts the close
    // message with mode 1 and none stores "changed".
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        recorder.clear();
        if (way == 0)
            QTest::mouseClick(e.CancelButton(), Qt::LeftButton, {}, e.CancelButton()->rect().center());
        else if (way == 1)
            e.close();
        else
            QTest::keyClick(&e, Qt::Key_Escape);
        EXPECT_EQ(recorder.messages(), closedWith(1));
        EXPECT_TRUE(e.isVisible());
    }
    EXPECT_EQ(log.GetEntryRemark(0), "before the show");
}

TEST_F(CalLogEdit, InitLogAgainTakesTheOtherEntryAndAGoneEntryIsRefused)
{
    TCalLogEdit e(nullptr, &log);
    ASSERT_TRUE(e.InitLog(calibration, nullptr, 1));
    e.show();
    ASSERT_TRUE(e.InitLog(verification, nullptr, 3));
    EXPECT_EQ(e.Memo()->toPlainText(), "");
    EXPECT_EQ(e.windowTitle(), "Edit remark for verification");
    EXPECT_EQ(e.Mode(), 3);

    // Key 0 and a key that was never issued are refused and leave the mode unchanged, as is any
    // key for a dialog without a log.
    EXPECT_FALSE(e.InitLog(0, nullptr, 2));
    EXPECT_FALSE(e.InitLog(verification + 1000, nullptr, 2));
    EXPECT_EQ(e.Mode(), 3); // unchanged
    TCalLogEdit none(nullptr, nullptr);
    EXPECT_FALSE(none.InitLog(calibration, nullptr, 1));
}

// The entry is removed after InitLog, so the key no longer resolves: the remark is not written
// onto the verification now at index 0, the person is told with a message holding the text, and
// the close message still goes out.
TEST_F(CalLogEdit, RemarkOfADeletedEntryIsNotStoredElsewhereAndReported)
{
    ScriptedMessagePrompt person;
    TCalLogEdit e(nullptr, &log);
    ASSERT_TRUE(e.InitLog(calibration, nullptr, 1));
    e.Memo()->setPlainText("meant for the calibration");
    // Meanwhile the calibration is deleted: the verification moves to index 0.
    ASSERT_TRUE(log.RemoveEntry(0));
    QTest::mouseClick(e.OkButton(), Qt::LeftButton, {}, e.OkButton()->rect().center());
    ASSERT_EQ(log.NumEntries(), 1);
    EXPECT_EQ(log.GetEntryRemark(0), "");
    ASSERT_EQ(person.asked().size(), 1u);
    EXPECT_TRUE(person.asked()[0].text.contains("meant for the calibration"));
    EXPECT_EQ(recorder.messages(), closedWith(1));
}

TEST_F(CalLogEdit, MemoHoldsAtMost1250Characters)
{
    TCalLogEdit e(nullptr, &log);
    ASSERT_TRUE(e.InitLog(calibration, nullptr, 0));
    e.Memo()->setPlainText(QString(1300, QLatin1Char('x')));
    EXPECT_EQ(e.Memo()->toPlainText().size(), TCalLogEdit::kMaxRemarkLength);
}

TEST_F(CalLogEdit, LayoutAtTwoScalesAndRenders)
{
    TCalLogEdit e(nullptr, &log);
    ASSERT_TRUE(e.InitLog(verification, nullptr, 3));
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    for (double scale : {1.0, 1.5}) {
        e.LayoutForScale(scale);
        // At scale 1.5 the spacing is round(16 * 1.5) = 24 pixels and the memo height is round(120
        // * 1.5) = 180.
        const int space = int(std::nearbyint(16 * scale));
        EXPECT_EQ(e.Header()->x(), space);
        EXPECT_EQ(e.Memo()->y(), e.Header()->geometry().bottom() + 1 + space);
        EXPECT_EQ(e.Memo()->height(), int(std::nearbyint(120 * scale)));
        EXPECT_EQ(e.OkButton()->geometry().right(), e.Memo()->geometry().right());
        EXPECT_EQ(e.CancelButton()->x(), space);
        EXPECT_EQ(e.height(), e.OkButton()->geometry().bottom() + 1 + space);
        // Each scale is also saved as a PNG in the build tree's artifacts folder for inspection.
        e.grab().save(artifacts + QString("/remark_editor_%1.png").arg(scale));
    }
}
