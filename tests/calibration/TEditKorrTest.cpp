/*
 * Google Test cases for the correction-text dialog TEditKorr and the free layout and text helpers
 * beside it. They check that the OK button appears only for texts longer than five characters,
 * with a hint box in its place otherwise. They check that OK, Cancel, the close box and Escape
 * each post a CorrectionTextEditorClosed command, which CommandRecorder captures. They also check
 * that the mode picks the caption and labels, that LayoutEditKorr's geometry holds at scales 1.0
 * and 1.5, and they save renders of both states. Each test runs in English with MainWindowReady
 * set, and the flag is cleared again in TearDown.
 */
#include "calibration/ui/TEditKorr.h"

#include "calibration/EditKorrModel.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "support/CommandRecorder.h"
#include "support/TreePaths.h"
#include "foundation/MainCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class EditKorr : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        MainWindowReady = true;
    }
    void TearDown() override { MainWindowReady = false; }

    // Both helpers check both widgets, so a state where OK and the hint show together, or neither
    // shows, fails both.
    static bool okShown(const TEditKorr& d) { return !d.OkButton()->isHidden() && d.HintBox()->isHidden(); }
    static bool hintShown(const TEditKorr& d) { return d.OkButton()->isHidden() && !d.HintBox()->isHidden(); }
};

} // namespace

TEST_F(EditKorr, OkOnlyWithMoreThanFiveCharacters)
{
    TEditKorr d(nullptr);
    EXPECT_TRUE(hintShown(d));
    // "Stage" has exactly five characters, so SetIt reports false and the hint stays.
    EXPECT_FALSE(d.SetIt("Stage"));
    EXPECT_TRUE(hintShown(d));
    EXPECT_TRUE(d.SetIt("Stage!"));
    EXPECT_TRUE(okShown(d));
    // The newline counts as the sixth character, and GetIt returns the text unchanged, newline
    // included.
    EXPECT_TRUE(d.SetIt("Stage\n"));
    EXPECT_TRUE(okShown(d));
    EXPECT_EQ(d.GetIt(), "Stage\n");

    // Typing: shortening to five characters hides OK at once.
    d.SetIt("Front!");
    d.Memo()->setFocus();
    d.Memo()->moveCursor(QTextCursor::End);
    // Backspace at the end turns "Front!" into "Front", five characters. The dialog re-checks on
    // each edit in the memo, not only in SetIt.
    QTest::keyClick(d.Memo(), Qt::Key_Backspace);
    EXPECT_EQ(d.GetIt(), "Front");
    EXPECT_TRUE(hintShown(d));
    QTest::keyClicks(d.Memo(), " of house");
    EXPECT_TRUE(okShown(d));
}

TEST_F(EditKorr, ButtonsAndTheCloseBoxPostToTheMainWindow)
{
    CommandRecorder recorder;
    TEditKorr d(nullptr);
    d.SetMode(3);
    d.show();
    d.SetIt("Bar");
    // A click where OK would be does nothing while the text is too short.
    emit d.OkButton()->clicked();
    EXPECT_TRUE(recorder.messages().empty());

    d.SetIt("Bar at the back");
    emit d.OkButton()->clicked();
    emit d.CancelButton()->clicked();
    ASSERT_EQ(recorder.messages().size(), 2u);
    // OK posts parameter 1 and Cancel posts parameter 0. Both go out as kMsgCommand with the last
    // field false.
    EXPECT_EQ(recorder.messages()[0], (CommandRecorder::Message{kMsgCommand, MainCmd::CorrectionTextEditorClosed, 1, false}));
    EXPECT_EQ(recorder.messages()[1], (CommandRecorder::Message{kMsgCommand, MainCmd::CorrectionTextEditorClosed, 0, false}));
    // Neither closes the dialog: the main window releases it.
    EXPECT_TRUE(d.isVisible());

    // The close box and Escape: cancel, and the window hides.
    for (int way = 0; way < 2; ++way) {
        // Clearing per pass makes each pass see only the single cancel message of its own way out.
        recorder.clear();
        d.show();
        if (way == 0)
            d.close();
        else
            QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(recorder.messages(),
            (std::vector<CommandRecorder::Message>{{kMsgCommand, MainCmd::CorrectionTextEditorClosed, 0, false}}));
    }
    // Cancelling by any way leaves the typed text as it was.
    EXPECT_EQ(d.GetIt(), "Bar at the back");
}

TEST_F(EditKorr, TextsFollowTheMode)
{
    TEditKorr d(nullptr);
    // A new dialog starts in mode 0.
    EXPECT_EQ(d.Getmode(), 0);
    EXPECT_TRUE(d.SetMode(1));
    EXPECT_EQ(d.windowTitle(), GetTextById(636) + " (A)");
    EXPECT_EQ(d.Label(1)->text(), GetTextById(619));
    EXPECT_EQ(d.Label(2)->text(), GetTextById(941));
    // SetMode returns false when the mode is already the current one.
    EXPECT_FALSE(d.SetMode(1));
    EXPECT_TRUE(d.SetMode(8));
    EXPECT_EQ(d.Getmode(), 8);
    // Mode 8 uses its own caption with no weighting suffix and fills a third label.
    EXPECT_EQ(d.windowTitle(), GetTextById(638));
    EXPECT_EQ(d.Label(1)->text(), GetTextById(627));
    EXPECT_EQ(d.Label(2)->text(), GetTextById(628));
    EXPECT_EQ(d.Label(3)->text(), GetTextById(629));
    EXPECT_TRUE(d.SetMode(7));
    EXPECT_TRUE(d.windowTitle().endsWith("(A + C + Flat)")) << d.windowTitle().toStdString();

    struct Case {
        qint32 mode;
        const char* weightings;
    };
    // The cases read as bits, with 1 for A, 2 for C and 4 for Flat. For example, 6 = 2 + 4 gives "
    // (C + Flat)".
    const Case cases[] = {{1, " (A)"}, {3, " (A + C)"}, {6, " (C + Flat)"}, {4, " (Flat)"}, {5, " (A + Flat)"},
        {7, " (A + C + Flat)"}};
    for (const Case& c : cases)
        EXPECT_EQ(EditKorrWeightings(c.mode), c.weightings) << c.mode;

    SetCurrentLanguage(kLangGerman);
    // EditKorrTextsFor follows the current language. The next line makes sure the German and
    // English texts differ, so this check is not empty.
    EXPECT_EQ(EditKorrTextsFor(8).caption, GetTextById(638));
    EXPECT_NE(GetTextByIdLang(638, kLangGerman), GetTextByIdLang(638, kLangEnglish));
    // The language is restored so later tests start in English.
    SetCurrentLanguage(kLangEnglish);
}

TEST_F(EditKorr, LayoutAtTwoScales)
{
    // Rects are QRect, where right() and bottom() are the last pixel, hence the "+ 1" in each
    // comparison. At 1.0 the client is 400 + 2·16 = 432 wide, and at 1.5 it is 400 + 2·24 = 448.
    // The widest label sets the width.
    for (double scale : {1.0, 1.5}) {
        EditKorrLayoutInput in;
        in.label1 = QSize(400, 15);
        in.label2 = QSize(300, 15);
        // A zero-width third label still takes a row, since the memo is placed below label3's
        // bottom.
        in.label3 = QSize(0, 15);
        in.button = QSize(qRound(110 * scale), qRound(33 * scale));
        in.minClientWidth = 200;
        const EditKorrGeometry g = LayoutEditKorr(scale, in);
        const int space = scale == 1.0 ? 16 : 24;
        const int gap = scale == 1.0 ? 7 : 10; // 10.5 rounds to the even 10
        EXPECT_EQ(g.space, space);
        EXPECT_EQ(g.client.width(), 400 + 2 * space);
        EXPECT_EQ(g.label2.y(), g.label1.bottom() + 1 + gap);
        EXPECT_EQ(g.memo.y(), g.label3.bottom() + 1 + gap);
        EXPECT_EQ(g.memo.width(), g.client.width() - 2 * space);
        // The memo height scales with the factor: 130 at 1.0 and 130·1.5 = 195 at 1.5.
        EXPECT_EQ(g.memo.height(), scale == 1.0 ? 130 : 195);
        EXPECT_EQ(g.cancel.topLeft(), QPoint(space, g.memo.bottom() + 1 + space));
        EXPECT_EQ(g.ok.right() + 1, g.client.width() - space);
        EXPECT_EQ(g.ok.y(), g.cancel.y());
        EXPECT_EQ(g.client.height(), g.ok.bottom() + 1 + space);
        // The hint fills the room between Cancel and the right margin. Its top is one gap below
        // the memo, and its bottom is one gap above the client's bottom edge.
        EXPECT_EQ(g.hint.x(), g.cancel.right() + 1 + space);
        EXPECT_EQ(g.hint.y(), g.memo.bottom() + 1 + gap);
        EXPECT_EQ(g.hint.right() + 1, g.client.width() - space);
        EXPECT_EQ(g.hint.bottom() + 1, g.client.height() - gap);
    }
    TEditKorr d(nullptr);
    d.SetMode(8);
    // LayoutForScale applies the computed geometry to the widgets, which the following checks
    // compare rect by rect.
    d.LayoutForScale(1.5);
    EXPECT_EQ(d.size(), d.Geometry().client);
    EXPECT_EQ(d.OkButton()->geometry(), d.Geometry().ok);
    EXPECT_EQ(d.Memo()->geometry(), d.Geometry().memo);
}

TEST_F(EditKorr, RendersTheHintOrTheButtonAtBothScales)
{
    // Renders go to an artifacts directory under the build tree. mkpath creates it if it is
    // missing.
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    for (double scale : {1.0, 1.5}) {
        TEditKorr d(nullptr);
        d.SetMode(scale == 1.0 ? 3 : 8);
        d.LayoutForScale(scale);
        d.show();
        // "Desk" is four characters, so the hint box is what shows.
        d.SetIt("Desk");
        const QImage hint = d.HintBox()->renderBuffer();
        // The symbol and the hint's text: more than the form colour.
        QSet<QRgb> colours;
        for (int y = 0; y < hint.height(); ++y)
            for (int x = 0; x < hint.width(); ++x)
                colours.insert(hint.pixel(x, y));
        // More than three distinct colours means the symbol and text were drawn, not only the
        // background.
        EXPECT_GT(colours.size(), 3);
        // arg(scale) names the files "…_1.png" and "…_1.5.png".
        d.grab().save(artifacts + QStringLiteral("/editkorr_hint_%1.png").arg(scale));
        // This text is long enough to bring back the OK button, whose painted buffer must then
        // exist.
        d.SetIt("Desk at the back of the hall,\nleft of the bar");
        EXPECT_FALSE(d.OkButton()->renderBuffer().isNull());
        d.grab().save(artifacts + QStringLiteral("/editkorr_ok_%1.png").arg(scale));
    }
}
