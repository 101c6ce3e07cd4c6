/*
 * Drives the end-of-measurement window offscreen through clicks, key events and model calls, and
 * checks what it posts to the main window. A Posts object sets the global ready flag for its
 * lifetime and gathers what a recorder catches, so each test creates it before the window and
 * reads codes() after each step. ScriptedMessagePrompt answers the skip question with scripted
 * button results and records every question asked. Tests that compare texts install English texts
 * first. The last test changes language, colour scheme and display name, and sets them back at its
 * end.
 */
#include "ProtocolTestTools.h"
#include "foundation/UiTestTools.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/NumberFormat.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/UiStyle.h"
#include "protocol/ui/TEndOfMeasurement.h"
#include "support/CommandRecorder.h"
#include "support/ScriptedMessagePrompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace {

// A nonzero check time that the window accepts as a valid report; a time of zero is refused, as
// the first test shows.
constexpr TDateTime kCheckTime = 46089.9375;

using uitest::Click;

// Sends one key press straight to the widget and returns true only if delivery succeeded and the
// widget accepted the event, so a true result proves the key was consumed there and not passed on
// to the window.
bool Type(QWidget* w, int key, const QString& text)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    return QApplication::sendEvent(w, &e) && e.isAccepted();
}

// Posting needs the main window's ready flag; a recorder stands in for its target.
struct Posts {
    // The flag is set for the object's lifetime and cleared in the destructor, so a test that
    // creates no Posts leaves it false.
    Posts() { MainWindowReady = true; }
    ~Posts() { MainWindowReady = false; }
    // Returns the code of every recorded message in order, and fails the test if any message is
    // not an asynchronous command, so each comparison against codes() also checks how it was
    // posted.
    std::vector<int> codes() const
    {
        std::vector<int> out;
        for (const CommandRecorder::Message& m : recorder.messages()) {
            EXPECT_EQ(m.kind, kMsgCommand);
            EXPECT_FALSE(m.sync);
            out.push_back(m.code);
        }
        return out;
    }
    // Catches what the window posts; tests read its messages directly when they also need the
    // argument of a command.
    CommandRecorder recorder;
};

} // namespace

// Forced check with passwords allowed: Done appears only after a valid report, and both Done and
// the close box then post EndOfMeasurementClosed without asking anything.
TEST(TEndOfMeasurement, DonePostsTheFinishOnlyWhenTheCheckIsSettled)
{
    EnglishTexts english;
    // A point as decimal separator makes the deviation read 0.3 in the info text below.
    SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
    Posts posts;
    ScriptedMessagePrompt prompt;
    // As the later tests show, the first flag shows the password entries and the second forces a
    // password; here entries are shown and not forced.
    TEndOfMeasurement w(nullptr, true, false);
    w.SetForceKal(true);
    w.show();
    EXPECT_EQ(w.windowTitle(), "End of Measurement");
    EXPECT_FALSE(w.isModal());
    EXPECT_FALSE(w.DoneShown());
    EXPECT_FALSE(w.SkipBox()->isHidden());
    EXPECT_FALSE(w.LineBox()->isHidden());
    EXPECT_FALSE(w.SymbolBox()->isHidden());
    EXPECT_EQ(w.InfoText(), GetTextById(65));

    // Neither "Done" (hidden) nor the close box does anything yet.
    Click(w.DoneButton());
    // close() returns false and posts nothing: the close request is refused while Done is
    // unavailable.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(posts.codes().empty());

    w.SetKalDone(0, 0.3); // no valid time: ignored
    EXPECT_FALSE(w.DoneShown());

    // 0.34 is shown with one decimal, so the text ends in 0.3 dB; once the check is taken, the
    // skip box is disabled.
    w.SetKalDone(kCheckTime, 0.34);
    EXPECT_TRUE(w.DoneShown());
    EXPECT_TRUE(w.InfoText().endsWith("deviation of 0.3 dB"));
    EXPECT_FALSE(w.Model().SkipBox().GetIsEnabled());
    Click(w.DoneButton());
    EXPECT_EQ(posts.codes(), std::vector<int>{MainCmd::EndOfMeasurementClosed});
    EXPECT_EQ(posts.recorder.messages()[0].arg, 0);
    EXPECT_TRUE(prompt.asked().empty());
    // The window never closes by itself; the main window releases it.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    // The refused close still posts a second EndOfMeasurementClosed, so after a settled check the
    // close box takes the same way as Done.
    EXPECT_EQ(posts.codes(), (std::vector<int>{MainCmd::EndOfMeasurementClosed, MainCmd::EndOfMeasurementClosed}));
}

// The check button posts CalibrationAfterMeasurement only while the check is open; after
// SetKalDone its click posts nothing, while the hints button posts EditHints each time. Only the
// first two posts have their arguments checked, 0 and 1.
TEST(TEndOfMeasurement, VerificationOnlyWhileTheCheckIsOpenAndHintsAlways)
{
    Posts posts;
    TEndOfMeasurement w(nullptr, true, false);
    w.SetForceKal(true);
    Click(w.KalButton());
    Click(w.HintsButton());
    w.SetKalDone(kCheckTime, 1.0);
    Click(w.KalButton());
    Click(w.HintsButton());
    EXPECT_EQ(posts.codes(), (std::vector<int>{MainCmd::CalibrationAfterMeasurement, MainCmd::EditHints, MainCmd::EditHints}));
    const auto m = posts.recorder.messages();
    EXPECT_EQ(m[0].arg, 0);
    EXPECT_EQ(m[1].arg, 1);
}

// Ticking skip sets CalIgnore and makes Done available, but Done then asks first; the scripted
// kMsgRight acts as Cancel and kMsgLeft as Skip Check.
TEST(TEndOfMeasurement, SkipBoxAsksBeforePostingAndCancelKeepsTheWindow)
{
    EnglishTexts english;
    Posts posts;
    ScriptedMessagePrompt prompt({kMsgRight, kMsgLeft});
    TEndOfMeasurement w(nullptr, true, false);
    w.SetForceKal(true);
    w.show();
    Click(w.SkipBox());
    EXPECT_TRUE(w.Model().CalIgnore());
    ASSERT_TRUE(w.DoneShown());
    Click(w.DoneButton()); // Cancel
    EXPECT_TRUE(posts.codes().empty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.close()); // the close box takes the same way: Skip Check
    EXPECT_EQ(posts.codes(), std::vector<int>{MainCmd::EndOfMeasurementClosed});
    // One question per close attempt; the second carries text 162 and has the window itself as its
    // owner.
    ASSERT_EQ(prompt.asked().size(), 2u);
    EXPECT_EQ(prompt.asked()[1].text, GetTextById(162));
    EXPECT_EQ(prompt.asked()[1].owner, &w);
}

// With a forced password, Done needs two entries that are equal including case; the show box
// unmasks for the timer's interval, and a second click masks early.
TEST(TEndOfMeasurement, PasswordEntriesMaskCompareAndShowForThreeSeconds)
{
    EnglishTexts english;
    TEndOfMeasurement w(nullptr, true, true);
    w.SetForceKal(false);
    EXPECT_EQ(w.PasswordCaption()->text(), GetTextById(1005));
    for (QLineEdit* e : {w.PasswordEdit(), w.RepeatEdit()}) {
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        // Both entries mask with the same character, read back through each entry's style hint.
        EXPECT_EQ(e->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, e), 0x2022);
    }
    EXPECT_EQ(w.PasswordEdit()->placeholderText(), "Enter the password");
    EXPECT_EQ(w.RepeatEdit()->placeholderText(), "Enter the password again");
    w.PasswordEdit()->setText("Konz1");
    w.RepeatEdit()->setText("konz");
    // The second entry differs in length and case from the first, so Done stays hidden.
    EXPECT_FALSE(w.DoneShown());
    // Another case is another password.
    w.RepeatEdit()->setText("kONZ1");
    EXPECT_FALSE(w.DoneShown());
    w.RepeatEdit()->setText("Konz1");
    EXPECT_TRUE(w.DoneShown());
    // GetPW returns the first entry as typed.
    EXPECT_EQ(w.GetPW(), "Konz1");

    QTimer* timer = w.ShowTimer();
    // The interval is the class constant, and the timer stays idle until the show box is clicked.
    EXPECT_EQ(timer->interval(), TEndOfMeasurement::kShowPasswordMs);
    EXPECT_FALSE(timer->isActive());
    Click(w.ShowBox());
    EXPECT_TRUE(w.PasswordShown());
    EXPECT_EQ(w.RepeatEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(timer->isActive());
    // Emitting timeout by name runs the same slot as an elapsed interval, without running an event
    // loop or waiting.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_FALSE(w.PasswordShown());
    EXPECT_EQ(w.RepeatEdit()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(timer->isActive());

    // A second click before the time is up masks at once.
    Click(w.ShowBox());
    Click(w.ShowBox());
    EXPECT_FALSE(w.PasswordShown());
    EXPECT_FALSE(timer->isActive());
}

// Return in the first entry moves focus to the second; Escape and Return in the second are
// accepted there, so the window stays open, the texts are unchanged and nothing is posted.
TEST(TEndOfMeasurement, EnterAndEscapeInTheEntriesAreSwallowed)
{
    Posts posts;
    TEndOfMeasurement w(nullptr, true, false);
    w.show();
    w.activateWindow();
    w.PasswordEdit()->setFocus();
    w.PasswordEdit()->setText("abc");
    EXPECT_TRUE(Type(w.PasswordEdit(), Qt::Key_Return, "\r"));
    EXPECT_EQ(w.focusWidget(), w.RepeatEdit());
    EXPECT_TRUE(Type(w.RepeatEdit(), Qt::Key_Escape, QString(QChar(27))));
    EXPECT_TRUE(Type(w.RepeatEdit(), Qt::Key_Return, "\r"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.PasswordEdit()->text(), "abc");
    EXPECT_TRUE(w.RepeatEdit()->text().isEmpty());
    EXPECT_TRUE(posts.codes().empty());
}

// With the entries hidden the symbol starts at the top margin, the window takes the computed
// client size, and skipping alone makes Done available despite the force flag.
TEST(TEndOfMeasurement, WithoutPasswordsOnlyTheCheckRemains)
{
    TEndOfMeasurement w(nullptr, false, true);
    w.SetForceKal(true);
    for (QWidget* hidden : std::initializer_list<QWidget*>{w.PasswordCaption(), w.PasswordEdit(), w.RepeatEdit(),
             w.ShowBox(), w.LineBox()})
        EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(w.Geometry().symbol.top(), w.Geometry().margin);
    EXPECT_FALSE(w.DoneShown());
    Click(w.SkipBox());
    EXPECT_TRUE(w.DoneShown()); // a forced password cannot apply without the entries
    EXPECT_EQ(w.size(), w.Geometry().client);
}

// The frame has room for the whole title (with the program's name the desktop adds),
// in both languages; the password hints are readable on the fields in both layouts,
// and show whole in the empty fields.
TEST(TEndOfMeasurement, TitleFitsAndPasswordHintsAreReadable)
{
    // Saved here and restored at the end, since the display name is process-wide and later tests
    // would otherwise see the one set below.
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orbalen Pro 2025"));
    for (int language : {kLangEnglish, kLangGerman}) {
        SetCurrentLanguage(language);
        for (int layout : {kLayoutLight, kLayoutDark}) {
            SetColorScheme(layout);
            TEndOfMeasurement w(nullptr, true, false);
            // TitleBarWidth at scale 1.0 is the width the frame needs for the full title; the
            // window must be at least that wide.
            EXPECT_GE(w.width(), TitleBarWidth(&w, 1.0)) << w.windowTitle().toStdString();
            for (QLineEdit* e : w.findChildren<QLineEdit*>()) {
                // A hint says what to type, not the label's sentence once more.
                EXPECT_FALSE(e->placeholderText().isEmpty());
                for (const QLabel* l : w.findChildren<QLabel*>())
                    EXPECT_NE(l->text(), e->placeholderText()) << l->text().toStdString();
                const QPalette pal = e->palette();
                // Each hint colour must reach a contrast ratio of 4.5 against the entry's base
                // colour in both schemes.
                EXPECT_GE(ContrastRatio(ToWinColor(pal.color(QPalette::PlaceholderText).rgb()),
                              ToWinColor(pal.color(QPalette::Base).rgb())),
                    4.5)
                    << "layout " << layout;
                // The room for text inside the frame, less the entry's own margin of
                // two pixels on each side, holds the whole hint.
                QStyleOptionFrame frame;
                frame.initFrom(e);
                // The frame width is filled in before asking for the contents rectangle, so the
                // room excludes the frame.
                frame.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, e);
                const QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &frame, e)
                                       .marginsRemoved(e->textMargins());
                EXPECT_GE(room.width() - 2 * 2, e->fontMetrics().horizontalAdvance(e->placeholderText()))
                    << e->placeholderText().toStdString();
            }
        }
    }
    // Leaves the process-wide settings at English and the dark scheme and restores the saved
    // display name.
    SetColorScheme(kLayoutDark);
    SetCurrentLanguage(kLangEnglish);
    QGuiApplication::setApplicationDisplayName(program);
}
