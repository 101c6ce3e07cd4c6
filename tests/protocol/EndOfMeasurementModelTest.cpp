/*
 * Checks the end-of-measurement model and its layout without widgets. The model tests set the
 * password settings, the check demand, a skip and a check report on a fresh model, then read
 * whether Done is available, which symbol and text show, and whether closing asks through
 * ScriptedMessagePrompt. The layout tests feed fixed sizes through LayoutInput, whose infoHeight
 * callback gives the text height for a width, and check that the blocks stack with margins, stay
 * inside the client area and never overlap.
 */
#include "ProtocolTestTools.h"

#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"
#include "protocol/EndOfMeasurementLayout.h"
#include "protocol/EndOfMeasurementModel.h"
#include "protocol/PreStartContent.h"
#include "support/ScriptedMessagePrompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr TDateTime kEndOfMeasurementModelCheckTime = 46089.9375; // 2026-03-08 22:30:00

// One row of the Done table: password settings, whether a check is demanded, skipped or reported,
// the two entries, and whether Done must be available.
struct DoneCase {
    const char* what;
    bool allowPW;
    bool forcePW;
    bool demanded;
    bool skip;
    bool checked;
    QString pw1;
    QString pw2;
    bool done;
};

} // namespace

TEST(EndOfMeasurementModel, DoneAvailability)
{
    // The table shows the rules: with passwords allowed, the entries must match exactly, with no
    // case folding, and be at least two characters long, or at least five when forced; an empty
    // pair passes unless forced; a demanded check must be skipped or reported; without entries,
    // force is ignored.
    const DoneCase cases[] = {
        {"nothing demanded, no password", true, false, false, false, false, "", "", true},
        {"forced password of four characters", true, true, false, false, false, "abcd", "abcd", false},
        {"forced password of five characters", true, true, false, false, false, "abcde", "abcde", true},
        {"forced password, entries differ", true, true, false, false, false, "abcde", "abcdf", false},
        {"forced password, only the first is long", true, true, false, false, false, "abcde", "abcd", false},
        // One character could not encrypt: the file would stay open while the
        // operator believes it locked.
        {"one character without force", true, false, false, false, false, "x", "x", false},
        {"two characters without force", true, false, false, false, false, "ab", "ab", true},
        {"second entry missing", true, false, false, false, false, "x", "", false},
        {"letters in another case differ", true, false, false, false, false, "Secret", "secret", false},
        {"same text exactly", true, false, false, false, false, "Secret-9", "Secret-9", true},
        {"brackets are not letters", true, false, false, false, false, "a[", "a{", false},
        {"at sign is not a letter", true, false, false, false, false, "`x", "@x", false},
        {"umlaut differs in case", true, false, false, false, false, QString::fromUtf8("\xc3\x84pfel"),
            QString::fromUtf8("\xc3\xa4pfel"), false},
        {"umlaut equal, other letters in another case", true, false, false, false, false, QString::fromUtf8("\xc3\x84pfel"),
            QString::fromUtf8("\xc3\x84PFEL"), false},
        {"sharp s is not SS", true, false, false, false, false, QString::fromUtf8("\xc3\x9f"), "SS", false},
        {"check demanded and open", true, false, true, false, false, "", "", false},
        {"check demanded, skipped", true, false, true, true, false, "", "", true},
        {"check demanded, done", true, false, true, false, true, "", "", true},
        {"check done but forced password short", true, true, true, false, true, "abc", "abc", false},
        {"skipped and forced password given", true, true, true, true, false, "Hallo", "Hallo", true},
        // Without the entries a forced password could never be typed.
        {"force without entries", false, true, false, false, false, "", "", true},
    };
    for (const DoneCase& c : cases) {
        SCOPED_TRACE(c.what);
        EndOfMeasurementModel m;
        // Each row builds a fresh model in the same order: settings, demand, skip, report, then
        // entries.
        m.SetPasswordSettings(c.allowPW, c.forcePW);
        m.SetForceKal(c.demanded);
        if (c.skip) {
            // ClickSkipBox returns true only when the box reacts, which needs a demanded,
            // unreported check.
            EXPECT_TRUE(m.ClickSkipBox());
        }
        if (c.checked) {
            EXPECT_TRUE(m.SetKalDone(kEndOfMeasurementModelCheckTime, 0.2));
        }
        m.SetPasswords(c.pw1, c.pw2);
        EXPECT_EQ(m.DoneAvailable(), c.done);
        // GetPW returns the first entry even where Done is unavailable.
        EXPECT_EQ(m.GetPW(), c.pw1);
    }
}

// A fresh model uses caption 995; forcing a password switches it to caption 1005.
TEST(EndOfMeasurementModel, PasswordCaptionFollowsForce)
{
    EnglishTexts english;
    EndOfMeasurementModel m;
    EXPECT_EQ(m.PasswordCaption(), GetTextById(995));
    m.SetPasswordSettings(true, true);
    EXPECT_EQ(m.PasswordCaption(), GetTextById(1005));
}

// Before the skip nothing is available, so RequestClose returns false without asking. After the
// skip, each call asks once: only the left button, Skip Check, lets the close go on, while the
// right button and a closed message keep the dialog.
TEST(EndOfMeasurementModel, SkippingAsksAndCancelKeepsTheDialog)
{
    EnglishTexts english;
    EndOfMeasurementModel m;
    m.SetForceKal(true);
    ScriptedMessagePrompt prompt({kMsgRight, kMsgClosed, kMsgLeft});
    // "Done" is not there yet: nothing is asked.
    EXPECT_FALSE(m.RequestClose());
    EXPECT_TRUE(prompt.asked().empty());

    ASSERT_TRUE(m.ClickSkipBox());
    EXPECT_TRUE(m.CalIgnore());
    EXPECT_TRUE(m.SkipBox().GetIsSelected());
    EXPECT_FALSE(m.RequestClose()); // Cancel
    EXPECT_FALSE(m.RequestClose()); // close icon
    EXPECT_TRUE(m.RequestClose());  // Skip Check
    ASSERT_EQ(prompt.asked().size(), 3u);
    const MessageRequest& r = prompt.asked()[0];
    EXPECT_EQ(r.text, GetTextById(162));
    EXPECT_EQ(r.header, GetTextById(948));
    EXPECT_EQ(r.left, GetTextById(1143));
    EXPECT_EQ(r.right, GetTextById(403));
    EXPECT_TRUE(r.centre.isEmpty());

    // Ticking the box again takes the skip back.
    ASSERT_TRUE(m.ClickSkipBox());
    EXPECT_FALSE(m.CalIgnore());
    // With the skip taken back and no report, a demanded check leaves Done unavailable again.
    EXPECT_FALSE(m.DoneAvailable());
}

// Without a demanded check there is no skip box, symbol or text, and every close asks; two left
// answers let both closes through.
TEST(EndOfMeasurementModel, CheckNotDemandedAsksEveryTime)
{
    EndOfMeasurementModel m;
    m.SetForceKal(false);
    EXPECT_FALSE(m.SkipBoxShown());
    EXPECT_FALSE(m.ClickSkipBox()); // a hidden box does not react
    EXPECT_FALSE(m.SymbolShown());
    EXPECT_EQ(m.SymbolKind(), kEomSymbolNone);
    EXPECT_TRUE(m.InfoText().isEmpty());
    ScriptedMessagePrompt prompt({kMsgLeft, kMsgLeft});
    EXPECT_TRUE(m.RequestClose());
    EXPECT_TRUE(m.RequestClose());
    EXPECT_EQ(prompt.asked().size(), 2u);
}

// Times of zero or below and NaN are refused, and the deviation must lie strictly between -50 and
// 50: 49.9 is taken, 50.0 is not, and 0.001 counts as a valid time. A refused report leaves the
// warning symbol and an enabled skip box.
TEST(EndOfMeasurementModel, InvalidChecksAreIgnored)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        TDateTime time;
        double deviation;
        bool taken;
    };
    const Case cases[] = {
        {0.0, 0.3, false},
        {-1.0, 0.3, false},
        {nan, 0.3, false},
        {kEndOfMeasurementModelCheckTime, 50.0, false},
        {kEndOfMeasurementModelCheckTime, -50.0, false},
        {kEndOfMeasurementModelCheckTime, nan, false},
        {kEndOfMeasurementModelCheckTime, 49.9, true},
        {kEndOfMeasurementModelCheckTime, -49.9, true},
        {0.001, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " / " << c.deviation);
        EndOfMeasurementModel m;
        m.SetForceKal(true);
        EXPECT_EQ(m.SetKalDone(c.time, c.deviation), c.taken);
        EXPECT_EQ(m.CalDone(), c.taken);
        EXPECT_EQ(m.DoneAvailable(), c.taken);
        EXPECT_EQ(m.SymbolKind(), c.taken ? kEomSymbolInfo : kEomSymbolWarning);
        EXPECT_EQ(m.SkipBox().GetIsEnabled(), !c.taken);
    }
}

// Both signs give the same text, 0.3 dB, so the info text shows the deviation without its sign;
// Cnt and Cnd still return the time and deviation as passed, sign included.
TEST(EndOfMeasurementModel, ReportedCheckShowsItsDeviationAndClosesWithoutQuestion)
{
    EnglishTexts english;
    SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
    for (double deviation : {0.34, -0.34}) {
        EndOfMeasurementModel m;
        m.SetForceKal(true);
        EXPECT_EQ(m.SymbolKind(), kEomSymbolWarning);
        EXPECT_EQ(m.InfoText(), GetTextById(65));
        ASSERT_TRUE(m.SetKalDone(kEndOfMeasurementModelCheckTime, deviation));
        EXPECT_EQ(m.Cnt(), kEndOfMeasurementModelCheckTime);
        EXPECT_EQ(m.Cnd(), deviation);
        EXPECT_EQ(m.SymbolKind(), kEomSymbolInfo);
        EXPECT_EQ(m.InfoText(), "Calibration after Measurement: " + TimeText(kEndOfMeasurementModelCheckTime)
                + "\r\nThe verification yielded a deviation of 0.3 dB");
        EXPECT_TRUE(m.InfoText().contains("22:30:00"));
        // The skip box is disabled and keeps its state.
        EXPECT_FALSE(m.ClickSkipBox());
        EXPECT_FALSE(m.CalIgnore());
        // The prompt is created after the report, so an empty list proves that RequestClose did
        // not ask.
        ScriptedMessagePrompt prompt;
        EXPECT_TRUE(m.RequestClose());
        EXPECT_TRUE(prompt.asked().empty());
    }
}

// A reported check shows the info symbol even when not demanded, while the skip box and the line
// stay hidden.
TEST(EndOfMeasurementModel, CheckDoneWithoutDemandStillShowsIt)
{
    EndOfMeasurementModel m;
    m.SetForceKal(false);
    ASSERT_TRUE(m.SetKalDone(kEndOfMeasurementModelCheckTime, 1.0));
    EXPECT_TRUE(m.SymbolShown());
    EXPECT_FALSE(m.SkipBoxShown());
    EXPECT_FALSE(m.LineShown());
    EXPECT_EQ(m.SymbolKind(), kEomSymbolInfo);
}

namespace {

// Fixed sizes at scale 1.0 for labels, edits, the show box and buttons; infoHeight ignores the
// width it gets and returns textHeight, 30 by default.
EndOfMeasurementLayoutInput LayoutInput(bool allowPW, bool symbol, int textHeight = 30)
{
    EndOfMeasurementLayoutInput in;
    in.allowPW = allowPW;
    in.symbolShown = symbol;
    in.label1 = QSize(260, 15);
    in.editHeight = 24;
    in.showBoxWidth = 130;
    in.labelPW2 = QSize(110, 15);
    in.button = QSize(120, 33);
    in.infoHeight = [textHeight](int) { return textHeight; };
    return in;
}

// Tests against x plus width rather than right(), which in Qt is one less, so a rectangle ending
// exactly at the client's edge counts as inside: x 0 and width 100 fit a client 100 wide.
bool Inside(const QRect& r, const QSize& client)
{
    return r.left() >= 0 && r.top() >= 0 && r.x() + r.width() <= client.width() && r.y() + r.height() <= client.height();
}

} // namespace

// Covers both scales with and without passwords and symbol. The margin is 8 scaled and rounded, 8
// at 1.0 and 12 at 1.5; the skip box height 25 becomes nearbyint(37.5), which rounds to the even
// 38.
TEST(EndOfMeasurementLayout, BlocksStackWithoutOverlap)
{
    for (double scale : {1.0, 1.5}) {
        for (bool allowPW : {true, false}) {
            for (bool symbol : {true, false}) {
                SCOPED_TRACE(testing::Message() << scale << " pw " << allowPW << " symbol " << symbol);
                EndOfMeasurementLayoutInput in = LayoutInput(allowPW, symbol);
                // Only the buttons are scaled here; the other inputs keep their sizes at 1.0.
                in.button = QSize(int(120 * scale), int(33 * scale));
                const EndOfMeasurementGeometry g = EndOfMeasurementLayout::Layout(scale, in);
                const int m = int(std::nearbyint(8 * scale));
                EXPECT_EQ(g.margin, m);
                // The skip box shows only with a demanded check, which always has the symbol.
                std::vector<QRect> shown = {g.hints, g.kal, g.done};
                if (allowPW) {
                    EXPECT_EQ(g.label1.topLeft(), QPoint(m, m));
                    EXPECT_EQ(g.edPW.width(), int(std::nearbyint(220 * scale)));
                    EXPECT_EQ(g.edPW.top(), g.label1.y() + g.label1.height() + m);
                    EXPECT_EQ(g.showBox.left(), g.edPW.x() + g.edPW.width() + m);
                    EXPECT_EQ(g.showBox.height(), g.edPW.height());
                    EXPECT_GE(g.showBox.width(), in.showBoxWidth);
                    EXPECT_EQ(g.showBox.x() + g.showBox.width(), g.client.width() - m);
                    EXPECT_EQ(g.labelPW2.left(), g.showBox.left());
                    EXPECT_EQ(g.labelPW2.center().y(), g.edPW2.center().y());
                    EXPECT_EQ(g.line.width(), g.client.width());
                    EXPECT_EQ(g.line.height(), 1);
                    shown.insert(shown.end(), {g.label1, g.edPW, g.showBox, g.edPW2, g.labelPW2});
                }
                if (symbol) {
                    // With the password block the symbol starts one margin below the one-pixel
                    // line, otherwise one margin below the top.
                    EXPECT_EQ(g.symbol.top(), allowPW ? g.line.y() + 1 + m : m);
                    EXPECT_EQ(g.info.top(), g.symbol.top());
                    EXPECT_EQ(g.skipBox.top(), g.symbol.y() + g.symbol.height() + m);
                    shown.insert(shown.end(), {g.symbol, g.info, g.skipBox});
                    if (allowPW)
                        shown.push_back(g.line);
                }
                EXPECT_EQ(g.skipBox.height(), int(std::nearbyint(25 * scale)));
                EXPECT_EQ(g.skipBox.width(), g.client.width() - m);
                // Room for three buttons and four margins: at 1.0 that is 4 * 8 + 3 * 120 = 392.
                EXPECT_GE(g.client.width(), 4 * m + 3 * in.button.width());
                EXPECT_EQ(g.hints.left(), m);
                EXPECT_EQ(g.done.x() + g.done.width(), g.client.width() - m);
                EXPECT_EQ(g.kal.top(), g.hints.top());
                EXPECT_EQ(g.hints.top(), g.skipBox.y() + g.skipBox.height() + m);
                EXPECT_EQ(g.client.height(), g.hints.y() + g.hints.height() + m);
                // Each pair of shown rectangles is compared once; intersects is false for
                // rectangles that only touch, so adjacent blocks pass.
                for (size_t i = 0; i < shown.size(); ++i) {
                    EXPECT_TRUE(Inside(shown[i], g.client)) << i;
                    for (size_t j = i + 1; j < shown.size(); ++j)
                        EXPECT_FALSE(shown[i].intersects(shown[j])) << i << " " << j;
                }
            }
        }
    }
}

// A 400-pixel show box widens the client to its right edge plus the margin of 8, and a text 90
// high pushes the skip box to one margin below the text.
TEST(EndOfMeasurementLayout, WidePasswordBlockAndTallTextWidenAndPushDown)
{
    EndOfMeasurementLayoutInput in = LayoutInput(true, true, 90);
    in.showBoxWidth = 400;
    int seenWidth = -1;
    // Records the width the layout passes, so the test can check it equals the room right of the
    // info block's left edge, less the margin.
    in.infoHeight = [&seenWidth](int width) {
        seenWidth = width;
        return 90;
    };
    const EndOfMeasurementGeometry g = EndOfMeasurementLayout::Layout(1.0, in);
    EXPECT_EQ(g.client.width(), g.showBox.x() + g.showBox.width() + 8);
    EXPECT_EQ(seenWidth, g.client.width() - g.info.x() - 8);
    EXPECT_EQ(g.skipBox.top(), g.info.y() + 90 + 8);
}
