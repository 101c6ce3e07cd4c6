/*
 * Tests the message form in three layers: the pure geometry that MessageFormLayout computes from a
 * scale, a text size, the caption widths and the visible flags; the prompt functions that build a
 * MessageRequest from text ids or literal texts and reduce the answer to the four result codes;
 * and the TTMessage widget, run directly or through WidgetMessagePrompt. CheckInvariants holds the
 * rules shared by every layout, and each layout test adds exact pixel values on top of them. The
 * prompt tests read back the requests recorded by a ScriptedMessagePrompt, which answers with its
 * scripted codes in order. The widget tests drive the form with the uitest mouse helpers and then
 * compare the child widgets' rectangles with the geometry the form reports.
 */
#include "foundation/MessageFormLayout.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TTMessage.h"
#include "foundation/ui/WidgetMessagePrompt.h"
#include "support/ScriptedMessagePrompt.h"
#include "UiTestTools.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Visible = std::array<bool, 3>;

// What holds for every layout: the left button at the spacing, the right one a
// spacing from the bar's right, the centre one halfway between the left button's
// right edge and the right button, the form never narrower than 400 x scale.
void CheckInvariants(const MessageFormGeometry& g, double scale)
{
    // The spacing scales with the form: 16 at 1.0 and 24 at 1.5, as BaseSizesAtBothScales also
    // expects.
    const int sp = ScaledPx(16, scale);
    EXPECT_EQ(g.button[0].x(), sp);
    EXPECT_EQ(RightOf(g.button[2]), g.bar.width() - sp);
    // The gaps on the two sides of the centre button may differ by one pixel, because an odd
    // leftover width cannot be split evenly; at 1.0 with all three buttons visible both gaps are
    // exactly 16.
    const int gapLeft = g.button[1].x() - RightOf(g.button[0]);
    const int gapRight = g.button[2].x() - RightOf(g.button[1]);
    EXPECT_LE(std::abs(gapLeft - gapRight), 1);
    EXPECT_GE(g.client.width(), ScaledPx(400, scale));
    // The text area sets the width of the header and the bar, and one frame is added on each side;
    // the bar starts directly under the text, and one more frame closes the form at the bottom.
    EXPECT_EQ(g.client.width(), g.text.width() + 2 * g.frame);
    EXPECT_EQ(g.header.width(), g.text.width());
    EXPECT_EQ(g.bar.width(), g.text.width());
    EXPECT_EQ(g.bar.y(), BottomOf(g.text));
    EXPECT_EQ(g.client.height(), BottomOf(g.bar) + g.frame);
    // Hidden buttons still get rectangles, so this check runs over all three buttons, not only the
    // visible ones.
    for (const QRect& b : g.button) {
        EXPECT_EQ(b.y(), sp);
        EXPECT_EQ(b.height(), ScaledPx(33, scale));
    }
    // Visible buttons lie inside the bar and do not overlap.
    int lastRight = 0;
    // Only visible buttons are checked for order and overlap, because a centre button wider than
    // its gap may reach into a hidden left button (see HiddenLeftButtonStillBoundsTheCentre).
    for (size_t i = 0; i < 3; ++i) {
        if (!g.visible[i])
            continue;
        EXPECT_GE(g.button[i].x(), lastRight);
        EXPECT_LE(RightOf(g.button[i]), g.bar.width());
        lastRight = RightOf(g.button[i]);
    }
}

} // namespace

// At 1.5 every size is the 1.0 size scaled and rounded: 110 x 33 becomes 165 x 50 (49.5 rounds
// up), and the bar grows from 16 + 33 + 16 = 65 to 24 + 50 + 24 = 98.
TEST(MessageFormLayout, BaseSizesAtBothScales)
{
    const MessageFormGeometry g1 = MessageFormLayout::Base(1.0);
    EXPECT_EQ(g1.frame, 1);
    EXPECT_EQ(g1.spacing, 16);
    EXPECT_EQ(g1.iconSize, 22);
    EXPECT_EQ(g1.client.width(), 400);
    // The header spans the client minus a frame on each side, 400 - 2 = 398, and is one icon size
    // tall.
    EXPECT_EQ(g1.header, QRect(1, 1, 398, 22));
    EXPECT_EQ(g1.button[2].size(), QSize(110, 33));
    EXPECT_EQ(g1.bar.height(), 65);
    // The close icon is the icon-sized square at the right end of the header: 1 + 398 - 22 = 377.
    EXPECT_EQ(g1.closeIcon(), QRect(377, 1, 22, 22));

    const MessageFormGeometry g15 = MessageFormLayout::Base(1.5);
    EXPECT_EQ(g15.frame, 2);
    EXPECT_EQ(g15.spacing, 24);
    EXPECT_EQ(g15.iconSize, 33);
    EXPECT_EQ(g15.client.width(), 600);
    EXPECT_EQ(g15.header, QRect(2, 2, 596, 33));
    EXPECT_EQ(g15.button[0].size(), QSize(165, 50));
    EXPECT_EQ(g15.bar.height(), 98);
    // The width used to measure text equals the header width at that scale, 600 - 2 x 2 = 596.
    EXPECT_EQ(MessageFormLayout::TextMeasureWidth(1.5), 596);
}

TEST(MessageFormLayout, ButtonPlacesForEveryButtonSet)
{
    struct Case {
        double scale;
        Visible visible;
        std::array<int, 3> left; // expected x of left, centre, right
        int clientWidth;
    } cases[] = {
        // Buttons are GetButtonWidth (110 here) + 2 spacings wide: 142 at 1.0, 158 at 1.5.
        // Hidden buttons keep the standard 110 and still take their places.
        {1.0, {false, false, false}, {16, 144, 272}, 400},
        {1.0, {false, false, true}, {16, 128, 240}, 400},
        {1.0, {false, true, false}, {16, 128, 272}, 400},
        {1.0, {true, false, true}, {16, 144, 240}, 400},
        // Three buttons need 16 + 3 x (142 + 16) = 490: the form widens.
        {1.0, {true, true, true}, {16, 174, 332}, 492},
        {1.5, {false, false, true}, {24, 219, 414}, 600},
        {1.5, {true, true, true}, {24, 219, 414}, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " visible " << c.visible[0] << c.visible[1]
                                        << c.visible[2]);
        // Every case uses a 200 x 30 text and 110-pixel captions. At 1.5, three visible buttons
        // need 24 + 3 x (158 + 24) = 570, which is less than the 596-pixel bar, so the form keeps
        // its 600-pixel base width.
        const MessageFormGeometry g = MessageFormLayout::Layout(c.scale, QSize(200, 30), {110, 110, 110}, c.visible);
        CheckInvariants(g, c.scale);
        EXPECT_EQ(g.visible, c.visible);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(g.button[i].x(), c.left[i]) << "button " << i;
        // In the widened case the client is 492: the 490 the buttons need plus one frame on each
        // side.
        EXPECT_EQ(g.client.width(), c.clientWidth);
        // The text area is the text's height plus one spacing above and one below.
        EXPECT_EQ(g.text.height(), 30 + 2 * g.spacing);
    }
}

TEST(MessageFormLayout, HiddenLeftButtonStillBoundsTheCentre)
{
    // Only the centre button: it sits halfway between where the hidden left button
    // ends (16 + 110) and where the hidden right one starts (398 - 110 - 16).
    const MessageFormGeometry g = MessageFormLayout::Layout(1.0, QSize(100, 20), {110, 200, 110}, {false, true, false});
    EXPECT_EQ(g.button[0], QRect(16, 16, 110, 33));
    // The visible centre button is its 200-pixel caption plus two spacings. The 146-pixel room
    // between 126 and 272 is narrower than that, so the halved difference is negative and the
    // button starts left of the hidden left button's end.
    EXPECT_EQ(g.button[1].width(), 232);
    EXPECT_EQ(g.button[1].x(), 126 + (272 - 126 - 232) / 2); // 83
}

TEST(MessageFormLayout, TextWidensButNeverNarrows)
{
    // A text far narrower than the base leaves the 400-pixel minimum as it is.
    const MessageFormGeometry shortText = MessageFormLayout::Layout(1.0, QSize(10, 15), {110, 110, 110}, {false, false, true});
    EXPECT_EQ(shortText.client.width(), 400);
    const MessageFormGeometry longText = MessageFormLayout::Layout(1.0, QSize(398, 60), {110, 110, 110}, {false, false, true});
    // A text 398 wide, the full base text width, gains a spacing on each side: 398 + 32 = 430, and
    // the client is 430 + 2 = 432.
    EXPECT_EQ(longText.text.width(), 430);
    EXPECT_EQ(longText.client.width(), 432);
    CheckInvariants(longText, 1.0);
}

// Caption ids 0 and -1 both produce empty captions, while positive ids are looked up with
// GetTextById; the owner pointer is passed through unchanged.
TEST(MessagePrompt, ByIdBuildsTextsFromTheTable)
{
    ScriptedMessagePrompt prompt({kMsgRight});
    QObject owner;
    EXPECT_EQ(ShowMessageById({.text = 997, .header = 998, .left = 0, .centre = -1, .right = 1054, .owner = &owner}),
        kMsgRight);
    ASSERT_EQ(prompt.asked().size(), 1u);
    const MessageRequest& r = prompt.asked()[0];
    EXPECT_EQ(r.text, GetTextById(997));
    EXPECT_EQ(r.header, GetTextById(998));
    EXPECT_TRUE(r.left.isEmpty());
    EXPECT_TRUE(r.centre.isEmpty());
    EXPECT_EQ(r.right, GetTextById(1054));
    EXPECT_EQ(r.owner, &owner);

    // ShowMessageText takes its text literally and still resolves the header and captions from
    // ids. The script holds only one answer, and this second call is expected to give kMsgClosed.
    EXPECT_EQ(ShowMessageText({.text = "Disk full", .header = 998, .left = 403, .right = 1054}), kMsgClosed);
    EXPECT_EQ(prompt.asked()[1].text, "Disk full");
    EXPECT_EQ(prompt.asked()[1].left, GetTextById(403));
}

TEST(MessagePrompt, OnlyTheFourResultCodesComeBack)
{
    // Each call uses the next scripted answer; 0 and 6 are not among the four codes and are
    // expected to come back as kMsgClosed.
    ScriptedMessagePrompt prompt({kMsgLeft, kMsgCentre, kMsgRight, kMsgClosed, 0, 6});
    const int expected[] = {kMsgLeft, kMsgCentre, kMsgRight, kMsgClosed, kMsgClosed, kMsgClosed};
    for (int e : expected)
        EXPECT_EQ(ShowTMessage({.text = "t", .right = "Ok"}), e);
}

TEST(MessagePrompt, WithoutAPromptTheMessageCountsAsClosed)
{
    // The process-wide prompt is saved and then restored, so later tests keep it; with no prompt
    // set, a message counts as closed.
    IMessagePrompt* saved = MessagePrompt();
    SetMessagePrompt(nullptr);
    EXPECT_EQ(ShowTMessage({.text = "t", .right = "Ok"}), kMsgClosed);
    SetMessagePrompt(saved);
}

TEST(TTMessage, OnlyCaptionsLongerThanOneCharacterShowButtons)
{
    TTMessage form;
    form.ApplyDpi(1.0);
    // Only captions longer than one character show a button, so the one-character "X" and the
    // empty centre caption both stay hidden.
    form.MyMessage("Header", "Text", "X", "", "Okay");
    EXPECT_FALSE(form.Geometry().visible[0]);
    EXPECT_FALSE(form.Geometry().visible[1]);
    EXPECT_TRUE(form.Geometry().visible[2]);
    EXPECT_TRUE(form.LeftButton()->isHidden());
    EXPECT_TRUE(form.CenterButton()->isHidden());
    EXPECT_FALSE(form.RightButton()->isHidden());
    // The widget must adopt its computed geometry exactly: the form's size equals the client
    // rectangle, and each button's rectangle equals the one computed for it.
    EXPECT_EQ(form.size(), form.Geometry().client);
    EXPECT_EQ(form.RightButton()->geometry(), form.Geometry().button[2]);
}

TEST(TTMessage, EachButtonGivesItsResult)
{
    struct Case {
        std::function<PaintBox*(TTMessage&)> button;
        int result;
    } cases[] = {
        {[](TTMessage& f) { return f.LeftButton(); }, kMsgLeft},
        {[](TTMessage& f) { return f.CenterButton(); }, kMsgCentre},
        {[](TTMessage& f) { return f.RightButton(); }, kMsgRight},
    };
    // A new form is built for every case, so the result of one click cannot carry over to the next
    // case.
    for (const Case& c : cases) {
        TTMessage form;
        form.MyMessage("Header", "Question?", "No", "Maybe", "Yes");
        form.open();
        uitest::Click(c.button(form));
        EXPECT_FALSE(form.isVisible());
        // Clicking a button hides the form, and MessageResultOf maps the dialog's result to the
        // code of the button that was pressed.
        EXPECT_EQ(MessageResultOf(form.result()), c.result);
    }
}

TEST(TTMessage, CloseIconClosesAndHoverFollowsThePointer)
{
    TTMessage form;
    form.ApplyDpi(1.0);
    form.MyMessage("Header", "Text", "", "", "Okay");
    form.open();
    PaintBox* header = form.Header();
    // At scale 1.0 the icon is 22 pixels, so the icon's hot area begins 22 pixels from the right
    // end of the header.
    const int iconLeft = header->width() - 22;
    uitest::Move(header, QPoint(iconLeft - 1, 5));
    EXPECT_FALSE(form.HeaderHover());
    // The point just left of the icon does not hover, while the icon's left column and top row do,
    // so both edges belong to the icon.
    uitest::Move(header, QPoint(iconLeft, 0)); // edges included
    EXPECT_TRUE(form.HeaderHover());
    uitest::Leave(header);
    EXPECT_FALSE(form.HeaderHover());
    // The far corner, at the header's last column and row 21 of 22, is still inside the icon.
    uitest::Move(header, QPoint(header->width() - 1, 21));
    EXPECT_TRUE(form.HeaderHover());

    // A press on the icon is enough to close the form (no release is needed), and it counts as
    // kMsgClosed.
    uitest::Press(header, QPoint(iconLeft + 5, 5));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(MessageResultOf(form.result()), kMsgClosed);
}

TEST(TTMessage, LaysOutAgainForAnotherScale)
{
    TTMessage form;
    form.ApplyDpi(1.0);
    form.MyMessage("Header", "Text", "", "", "Okay");
    const QSize at1 = form.size();
    // Applying a new scale after the message is set lays out the existing content again: the
    // values match Base(1.5), and the buttons follow the new geometry.
    form.ApplyDpi(1.5);
    EXPECT_EQ(form.Geometry().spacing, 24);
    EXPECT_EQ(form.width(), 600);
    EXPECT_GT(form.height(), at1.height());
    EXPECT_EQ(form.RightButton()->height(), 50);
    EXPECT_EQ(form.Header()->height(), 33);
    EXPECT_EQ(form.RightButton()->geometry(), form.Geometry().button[2]);
}

TEST(TTMessage, EmptyTextKeepsItsButtonAtAnotherScale)
{
    TTMessage form;
    // The message is set before any scale is applied, the reverse of the other tests; the empty
    // text must not hide the right button when the form is laid out again.
    form.MyMessage("Header", "", "", "", "Okay");
    form.ApplyDpi(1.5);
    EXPECT_FALSE(form.RightButton()->isHidden());
    EXPECT_EQ(form.RightButton()->geometry(), form.Geometry().button[2]);
}

TEST(TTMessage, LongTextGrowsTheForm)
{
    TTMessage form;
    form.ApplyDpi(1.0);
    form.MyMessage("Header", "Short", "", "", "Okay");
    const QSize small = form.size();
    // A long text that can wrap grows the form in height, and its width must not shrink.
    form.MyMessage("Header", QString("A long message that needs more than one line of text in the form. ").repeated(4),
        "", "", "Okay");
    EXPECT_GE(form.width(), small.width());
    EXPECT_GT(form.height(), small.height());
    // A single 120-character word cannot wrap, so it has to widen the form beyond the 400-pixel
    // minimum.
    const QString unbroken = QString("x").repeated(120);
    form.MyMessage("Header", unbroken, "", "", "Okay");
    EXPECT_GT(form.width(), 400);
}

TEST(WidgetMessagePrompt, RunsTheFormModally)
{
    WidgetMessagePrompt prompt;
    struct Case {
        std::function<void(TTMessage&)> act;
        int result;
    } cases[] = {
        {[](TTMessage& f) { uitest::Click(f.LeftButton()); }, kMsgLeft},
        {[](TTMessage& f) { uitest::Click(f.CenterButton()); }, kMsgCentre},
        {[](TTMessage& f) { uitest::Click(f.RightButton()); }, kMsgRight},
        {[](TTMessage& f) { uitest::Press(f.Header(), QPoint(f.Header()->width() - 3, 3)); }, kMsgClosed},
        {[](TTMessage& f) { f.reject(); }, kMsgClosed},
    };
    // ask() blocks in the form's modal loop. The zero-delay timer fires inside that loop, finds
    // the form as the active modal widget, and performs the case's action. If the ASSERT fails, it
    // returns only from the lambda; acted then stays false, and the EXPECT after ask() reports
    // that too.
    for (const Case& c : cases) {
        bool acted = false;
        // Runs inside the form's modal loop, once the form is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TTMessage*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            acted = true;
            c.act(*form);
        });
        EXPECT_EQ(prompt.ask({.text = "Save?", .header = "Header", .left = "No", .centre = "Later", .right = "Yes"}),
            c.result);
        EXPECT_TRUE(acted);
    }
}
