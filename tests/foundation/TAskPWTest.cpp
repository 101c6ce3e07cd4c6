/*
 * Tests the password dialog's geometry helper at two scales and the TAskPW dialog built on it. The
 * dialog tests cover its texts, the file name it accepts, how it grows for a long prompt and how
 * keys, buttons and the show-password box behave. The fixture switches to English for each test
 * and restores the language afterwards. It creates real files in a temporary folder, because the
 * dialog ignores names that do not exist.
 */
#include "foundation/AskPwLayout.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TAskPW.h"
#include "UiTestTools.h"

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Layout is given a prompt height of 40 and an edit height of 20. At scale 1.0 the margin is 16
// and the client is 352 wide, so the prompt is 352 - 32 = 320 wide and the edit starts at y 16 +
// 40 + 16 = 72. OK starts at 226 = 352 - 16 - 110. At 1.5 everything scales by half again: 24,
// 528, 165x50, and 339 = 528 - 24 - 165.
TEST(AskPwLayout, SizesAtBothScales)
{
    struct Case {
        double scale;
        int margin, clientWidth, editWidth, okLeft;
        QSize button;
    } cases[] = {
        {1.0, 16, 352, 152, 226, QSize(110, 33)},
        {1.5, 24, 528, 228, 339, QSize(165, 50)},
    };
    for (const Case& c : cases) {
        const AskPwGeometry g = AskPwLayout::Layout(c.scale, 40, 20);
        EXPECT_EQ(g.margin, c.margin);
        EXPECT_EQ(g.client.width(), c.clientWidth);
        EXPECT_EQ(g.prompt, QRect(c.margin, c.margin, c.clientWidth - 2 * c.margin, 40));
        EXPECT_EQ(g.edit, QRect(c.margin, c.margin + 40 + c.margin, c.editWidth, 20));
        EXPECT_EQ(g.showBox.x(), RightOf(g.edit) + c.margin);
        EXPECT_EQ(RightOf(g.showBox), c.clientWidth - c.margin);
        EXPECT_EQ(g.showBox.y(), g.edit.y());
        EXPECT_EQ(g.showBox.height(), 20);
        EXPECT_EQ(g.cancel, QRect(QPoint(c.margin, BottomOf(g.edit) + c.margin), c.button));
        EXPECT_EQ(g.ok, QRect(QPoint(c.okLeft, g.cancel.y()), c.button));
        EXPECT_EQ(g.client.height(), BottomOf(g.ok) + c.margin);
        EXPECT_EQ(AskPwLayout::PromptWidth(c.scale), c.clientWidth - 2 * c.margin);
    }
}

namespace {

class AskPw : public ::testing::Test {
protected:
    // Prompt texts are compared against English text ids. The folder must exist, since makeFile
    // writes into it.
    void SetUp() override
    {
        savedLanguage_ = CurrentLanguage();
        SetCurrentLanguage(kLangEnglish);
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { SetCurrentLanguage(savedLanguage_); }

    // Creates an empty file and returns its path, because SetFileName ignores paths that do not
    // exist.
    QString makeFile(const QString& name)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }

    // Sends the press and release straight to the widget, so no window focus or event loop is
    // needed.
    static void Key(QWidget* w, int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &release);
    }
    static void Type(QWidget* w, const QString& text)
    {
        // Each character goes out as Key_unknown carrying that character as its text, which the
        // line edit inserts.
        for (QChar c : text)
            Key(w, Qt::Key_unknown, QString(c));
    }

    QTemporaryDir dir_;
    int savedLanguage_ = -1;
};

} // namespace

TEST_F(AskPw, TextsAndFileName)
{
    TAskPW dlg;
    EXPECT_EQ(dlg.windowTitle(), GetTextById(998));
    const QString path = makeFile("event 2025.obm");
    dlg.SetFileName(path);
    EXPECT_EQ(dlg.FileName(), path);
    // The prompt shows only the file's name, not its folder.
    EXPECT_EQ(dlg.PromptText(), FormatText(GetTextById(997), {"event 2025.obm"}));

    dlg.SetFileName(dir_.filePath("missing.obm")); // ignored
    EXPECT_EQ(dlg.FileName(), path);
}

TEST_F(AskPw, LongFileNameWrapsAndTheWindowGrows)
{
    TAskPW dlg;
    dlg.LayoutForScale(1.0);
    dlg.SetFileName(makeFile("a.obm"));
    const int shortHeight = dlg.height();
    dlg.SetFileName(makeFile(QString("Festival_main_stage_measurement_").repeated(4) + ".obm"));
    const AskPwGeometry& g = dlg.Geometry();
    // Only a prompt text with a %s placeholder puts the name in the prompt; only then must the
    // longer name wrap and make the window taller.
    if (GetTextById(997).contains("%s"))
        EXPECT_GT(dlg.height(), shortHeight);
    else
        EXPECT_GE(dlg.height(), shortHeight);
    // At scale 1.0 every gap is 16, and the width stays at 352 however tall the prompt becomes.
    EXPECT_EQ(dlg.PasswordEdit()->y(), BottomOf(g.prompt) + 16);
    EXPECT_EQ(dlg.OkButton()->y(), BottomOf(g.edit) + 16);
    EXPECT_EQ(dlg.height(), BottomOf(g.ok) + 16);
    EXPECT_EQ(dlg.width(), 352);
    EXPECT_EQ(dlg.PromptBox()->geometry(), g.prompt);
}

TEST_F(AskPw, LaysOutForAnotherScale)
{
    TAskPW dlg;
    dlg.SetFileName(makeFile("a.obm"));
    // Laying out after the file name is set still applies the new scale's margin and button size.
    dlg.LayoutForScale(1.5);
    EXPECT_EQ(dlg.Geometry().margin, 24);
    EXPECT_EQ(dlg.OkButton()->size(), QSize(165, 50));
    EXPECT_EQ(dlg.CancelButton()->pos(), QPoint(24, BottomOf(dlg.Geometry().edit) + 24));
    EXPECT_EQ(dlg.width(), 528);
}

TEST_F(AskPw, EnterConfirmsWithTheTypedPassword)
{
    TAskPW dlg;
    dlg.open();
    Type(dlg.PasswordEdit(), " s3cret ");
    // Return in the edit accepts the dialog. The password comes back untrimmed.
    Key(dlg.PasswordEdit(), Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), TAskPW::kAskPwOk);
    EXPECT_TRUE(dlg.Confirmed());
    EXPECT_EQ(dlg.GetPW(), " s3cret "); // untrimmed
}

TEST_F(AskPw, EscapeDoesNotClose)
{
    TAskPW dlg;
    dlg.open();
    Type(dlg.PasswordEdit(), "pw");
    // Escape is sent both to the edit and to the dialog, and neither closes it nor clears the
    // typed text.
    Key(dlg.PasswordEdit(), Qt::Key_Escape);
    Key(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GetPW(), "pw");
    dlg.close();
    EXPECT_FALSE(dlg.Confirmed());
}

TEST_F(AskPw, ButtonsGiveOkAndCancel)
{
    {
        TAskPW dlg;
        dlg.open();
        // OK accepts even with an empty password.
        uitest::Click(dlg.OkButton());
        EXPECT_EQ(dlg.result(), TAskPW::kAskPwOk);
    }
    {
        TAskPW dlg;
        dlg.open();
        Type(dlg.PasswordEdit(), "pw");
        uitest::Click(dlg.CancelButton());
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), TAskPW::kAskPwCancel);
        EXPECT_FALSE(dlg.Confirmed());
    }
    {
        TAskPW dlg;
        dlg.open();
        // reject() gives QDialog::Rejected, a separate result from the Cancel button's
        // kAskPwCancel.
        dlg.reject(); // the window's close icon
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.Confirmed());
    }
}

TEST_F(AskPw, ShowingThePasswordKeepsTheText)
{
    TAskPW dlg;
    dlg.open();
    QLineEdit* edit = dlg.PasswordEdit();
    // The hidden password is shown as bullets (U+2022), one per character.
    EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), 0x2022);
    Type(edit, "abc");
    EXPECT_FALSE(dlg.PasswordShown());
    EXPECT_EQ(edit->displayText(), QString(3, QChar(0x2022)));
    // The box switches only how the text is displayed; the stored password is unchanged in both
    // states.
    uitest::Click(dlg.ShowBox());
    EXPECT_TRUE(dlg.PasswordShown());
    EXPECT_EQ(edit->displayText(), "abc");
    uitest::Click(dlg.ShowBox());
    EXPECT_FALSE(dlg.PasswordShown());
    EXPECT_EQ(dlg.GetPW(), "abc");
}
