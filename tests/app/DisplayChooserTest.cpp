/*
 * Tests the display chooser and the TSelectDisplay form built on it. The chooser's row table mixes
 * heading rows with one row per offered field type. DisplayChooser holds a highlighted type id and
 * a field number; keys and clicks move the highlight. OK answers the field times 65536 plus the
 * type, and cancel answers -1. The form tests raise MainWindowReady and read the posted commands
 * from a CommandRecorder, while the other tests call the chooser and its layout functions
 * directly.
 */
#include "app/display/DisplayChooser.h"
#include "app/display/DisplayContext.h"
#include "app/display/ui/TSelectDisplay.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/TOBPreset.h"
#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/UiStyle.h"
#include "support/CommandRecorder.h"

#include <QKeyEvent>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Type id of a chooser row, or kDisplayChooserHeading for a heading; the table is indexed without
// a check, so the row must lie between 0 and kDisplayChooserRows - 1.
int IdAtRow(int row)
{
    return DisplayChooserRows()[size_t(row)].typeId;
}

// The chooser with the highlight on a row, for field 4.
DisplayChooser At(int row)
{
    // Callers pass rows that hold a type, since the highlight is set by the type id found there.
    DisplayChooser c;
    c.SetCurrentId(IdAtRow(row), 4);
    return c;
}

// Raises the global MainWindowReady flag for a form test and lowers it when the test ends, so it
// does not stay set for later tests.
struct DisplayChooserReady {
    DisplayChooserReady() { MainWindowReady = true; }
    ~DisplayChooserReady() { MainWindowReady = false; }
};

// sendEvent delivers the key straight to this widget and returns after it is handled, whatever
// widget has the focus.
void DisplayChooserKey(QWidget& w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

} // namespace

TEST(DisplayChooser, RowsOfferEveryFieldTypeOnceUnderTheirHeadings)
{
    const auto& rows = DisplayChooserRows();
    EXPECT_EQ(rows[0].typeId, kDisplayChooserHeading);
    int headings = 0;
    for (int row = 0; row < kDisplayChooserRows; ++row) {
        const int id = IdAtRow(row);
        if (id == kDisplayChooserHeading) {
            ++headings;
            continue;
        }
        // DisplayChooserRowOf must give back each choosable row's own index, so no type appears on
        // two rows.
        EXPECT_EQ(DisplayChooserRowOf(id), row) << "type " << id;
    }
    EXPECT_EQ(headings, 8);
    EXPECT_EQ(DisplayChooserRowOf(101), -1); // the spot-search types are not offered
    EXPECT_EQ(DisplayChooserRowOf(15), 4);
    EXPECT_EQ(DisplayChooserRowOf(0), 30);
}

TEST(DisplayChooser, RowsAreTheTypeTableUnderItsHeadingsInItsOrder)
{
    constexpr int H = kDisplayChooserHeading;
    // Each pair is the row's text id and its type id, with H for a heading; text ids 422 and 423
    // appear twice, for types 13/14 and 19/20.
    const std::array<std::pair<int, int>, 31> expected{{
        {438, H}, {411, 2}, {412, 3}, {421, 12}, {710, 15}, {439, H}, {410, 1},
        {389, H}, {1110, 16}, {304, 17}, {301, 18}, {1036, H}, {413, 4}, {414, 5},
        {1039, H}, {416, 7}, {415, 6}, {1037, H}, {417, 8}, {418, 9}, {419, 10}, {420, 11},
        {1038, H}, {422, 13}, {423, 14}, {422, 19}, {423, 20}, {366, H}, {1180, 201}, {1182, 202}, {1155, 0},
    }};
    ASSERT_EQ(kDisplayChooserRows, int(expected.size()));
    for (int row = 0; row < kDisplayChooserRows; ++row) {
        const DisplayChooserRow& r = DisplayChooserRows()[size_t(row)];
        EXPECT_EQ(r.textId, expected[size_t(row)].first) << "row " << row;
        EXPECT_EQ(r.typeId, expected[size_t(row)].second) << "row " << row;
    }
    // Every choosable type has its row, and nothing else has one.
    for (const DisplayTypeDescriptor& t : kDisplayTypeTable)
        EXPECT_GE(DisplayChooserRowOf(t.typeId), 0) << "type " << t.typeId;
    EXPECT_EQ(kDisplayChooserRows, kDisplayTypeCount + 8);
}

TEST(DisplayChooser, RowTextsCarryTheRegulationsWeightingLetters)
{
    SetCurrentLanguage(kLangEnglish);
    TOBPreset regulation;
    regulation.messungen[0].Filter = 1; // A for the Leq
    regulation.messungen[2].Filter = 2; // C for the peak
    // Row 23 (text 422) reads A and row 26 (text 423) reads C, so the letter comes from the
    // filters set above; row 31 lies one past the last row and gives an empty string.
    EXPECT_EQ(DisplayChooserRowText(23, regulation), "RMS A Fast (Average 125 ms)");
    EXPECT_EQ(DisplayChooserRowText(26, regulation), "RMS C Slow (Average 1 Second)");
    EXPECT_EQ(DisplayChooserRowText(29, regulation), "Clock (HH:MM)");
    EXPECT_EQ(DisplayChooserRowText(30, regulation), GetTextById(1155));
    EXPECT_EQ(DisplayChooserRowText(31, regulation), QString());
}

TEST(DisplayChooser, KeysSkipHeadingsAndStopAtTheEnds)
{
    struct Case {
        int fromRow;
        int key;
        int toRow;
    };
    // Rows 5, 7 and 27 are headings, so Up and Down jump two rows over them; at rows 1 and 30, the
    // first and last choosable rows, the key still answers Moved but the highlight stays.
    const Case cases[] = {
        {6, Qt::Key_Up, 4},     // over "LEQ SHORT TERM"
        {26, Qt::Key_Down, 28}, // over "Options"
        {1, Qt::Key_Up, 1},
        {30, Qt::Key_Down, 30},
        {12, Qt::Key_Home, 1},
        {12, Qt::Key_End, 30},
        {8, Qt::Key_Up, 6},
        {4, Qt::Key_Down, 6},
    };
    for (const Case& c : cases) {
        DisplayChooser chooser = At(c.fromRow);
        EXPECT_EQ(chooser.Key(c.key), ChooserKey::Moved);
        EXPECT_EQ(chooser.GetCurrentId(), IdAtRow(c.toRow)) << "from row " << c.fromRow << " key " << c.key;
    }
    DisplayChooser chooser = At(6);
    EXPECT_EQ(chooser.Key(Qt::Key_A), ChooserKey::PassOn);
    EXPECT_EQ(chooser.Key(Qt::Key_Return), ChooserKey::Ok);
    EXPECT_EQ(chooser.Key(Qt::Key_Enter), ChooserKey::Ok);
    EXPECT_EQ(chooser.Key(Qt::Key_Escape), ChooserKey::Cancel);
    EXPECT_EQ(chooser.GetCurrentId(), 1);
}

TEST(DisplayChooser, ATypeNotInTheListMovesOnlyWithDownHomeAndEnd)
{
    struct Case {
        int key;
        int expectedId;
    };
    // Type 102 has no row: Down and Home go to row 1 and End to row 30, while Up and PageDown
    // leave the id at 102.
    const Case cases[] = {
        {Qt::Key_Down, IdAtRow(1)},
        {Qt::Key_Home, IdAtRow(1)},
        {Qt::Key_End, IdAtRow(30)},
        {Qt::Key_Up, 102},
        {Qt::Key_PageDown, 102},
    };
    for (const Case& c : cases) {
        DisplayChooser chooser;
        chooser.SetCurrentId(102, 3);
        chooser.Key(c.key);
        EXPECT_EQ(chooser.GetCurrentId(), c.expectedId) << "key " << c.key;
    }
}

TEST(DisplayChooser, ClicksChooseRowsButNotHeadingsOrMargins)
{
    const int step = 20;
    // Ten pixels of margin above and below 31 rows of 20 pixels make 640, with rows spanning y 10
    // to 630.
    const int height = 10 + 31 * step + 10;
    DisplayChooser c = At(1);
    EXPECT_TRUE(c.ClickList(10 + 6 * step + 5, step, height));
    EXPECT_EQ(c.GetCurrentId(), 1);
    EXPECT_FALSE(c.ClickList(10 + 5 * step + 5, step, height)); // heading
    EXPECT_FALSE(c.ClickList(5, step, height));                 // top margin
    EXPECT_FALSE(c.ClickList(height - 5, step, height));        // bottom margin
    // A row step of 0 refuses the click, and no refused click moves the highlight off type 1.
    EXPECT_FALSE(c.ClickList(10 + 8 * step, 0, height));        // no row height yet
    EXPECT_EQ(c.GetCurrentId(), 1);
}

TEST(DisplayChooser, CaptionAndAnswerFollowTheField)
{
    DisplayChooser c;
    c.SetCurrentId(202, 4);
    EXPECT_EQ(c.CaptionTextId(), 91);
    EXPECT_EQ(c.OkAnswer(), 262346); // 4 x 65536 + 202
    FieldAssignment fields = kDefaultFieldAssignment;
    // The answer for field 4 writes type 202 into index 3, so field numbers start at 1 while the
    // array starts at 0.
    EXPECT_TRUE(ApplyDisplayChoice(fields, c.OkAnswer()));
    EXPECT_EQ(fields[3], 202);
    c.SetCurrentId(2, 1);
    EXPECT_EQ(c.CaptionTextId(), 94);
    EXPECT_EQ(c.OkAnswer(), (1 << 16) + 2);
    c.SetCurrentId(7, 5);
    EXPECT_EQ(c.CaptionTextId(), 92);
    // For field 5, type 7 is not kept and the chooser falls back to type 0, which sits on row 30.
    EXPECT_EQ(c.GetCurrentId(), 0);
    EXPECT_EQ(DisplayChooserRowOf(c.GetCurrentId()), 30);
}

TEST(DisplayChooser, ButtonsSitInTheLowerRightCornerOfTheBar)
{
    const QSize bar(540, 8 * 15 + 20);
    // In the 540 x 140 bar, OK ends 6 pixels from the right and bottom edges, and Cancel ends at
    // 62 + 33 = 95, above OK's top at 101, so y 98 hovers over neither.
    EXPECT_EQ(DisplayChooserOkRect(bar), QRect(384, 101, 150, 33));
    EXPECT_EQ(DisplayChooserCancelRect(bar), QRect(384, 62, 150, 33));
    EXPECT_EQ(DisplayChooserBarHover(bar, QPoint(400, 110)), 1);
    EXPECT_EQ(DisplayChooserBarHover(bar, QPoint(400, 70)), 2);
    EXPECT_EQ(DisplayChooserBarHover(bar, QPoint(400, 98)), 0); // between the two
    const DisplayChooserLayout l = LayoutDisplayChooser(14, 8);
    EXPECT_EQ(l.yStep, 15); // 1.1 x 14 = 15.4
    // The bar is eight row steps plus 20: 8 x 15 + 20 = 140.
    EXPECT_EQ(l.barHeight, 140);
    EXPECT_EQ(l.clientHeight, 31 * 15 + 140 + 8 + 20);
    // A description taller than eight rows makes the bar and the form grow instead of being cut.
    EXPECT_EQ(LayoutDisplayChooser(14, 8, 100).barHeight, 140);
    // A 150-pixel description exceeds the 120 pixels of eight rows and sets the bar to 150 + 20 =
    // 170, while 100 stays under it.
    const DisplayChooserLayout tall = LayoutDisplayChooser(14, 8, 150);
    EXPECT_EQ(tall.barHeight, 170);
    EXPECT_EQ(tall.clientHeight, 31 * 15 + 170 + 8 + 20);
}

TEST(SelectDisplay, OkForTheLowerRightFieldPostsTheChoice)
{
    SetCurrentLanguage(kLangEnglish);
    DisplayChooserReady ready;
    CommandRecorder rec;
    TSelectDisplay form;
    form.context = [] { return DisplayContext(); };
    form.SetCurrentId(2, 4);
    EXPECT_EQ(form.windowTitle(), "Value displayed at the lower right");
    form.show();

    // A click on row 29 "Clock (HH:MM)", then OK in the bar.
    const int y = 10 + 29 * form.RowStep() + form.RowStep() / 2;
    uitest::Press(form.List(), QPoint(40, y));
    EXPECT_EQ(form.GetCurrentId(), 202);
    const QPoint ok = DisplayChooserOkRect(form.Bar()->size()).center();
    uitest::Move(form.Bar(), ok);
    EXPECT_EQ(form.BarHover(), 1);
    uitest::Click(form.Bar(), ok);
    ASSERT_EQ(rec.messages().size(), 1u);
    EXPECT_EQ(rec.messages()[0].code, MainCmd::SelectDisplayResult);
    EXPECT_EQ(rec.messages()[0].arg, 262346);

    // Cancel by its button and by Escape; Enter answers OK.
    rec.clear();
    uitest::Click(form.Bar(), DisplayChooserCancelRect(form.Bar()->size()).center());
    DisplayChooserKey(form, Qt::Key_Escape);
    // Up moves the highlight from row 29 (type 202) to row 28 (type 201), so Return then answers
    // field 4 with type 201.
    DisplayChooserKey(form, Qt::Key_Up);
    DisplayChooserKey(form, Qt::Key_Return);
    const auto m = rec.messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].arg, -1);
    EXPECT_EQ(m[1].arg, -1);
    EXPECT_EQ(m[2].arg, (4 << 16) + 201);
    // A press on OK released over Cancel answers nothing.
    rec.clear();
    uitest::Press(form.Bar(), ok);
    uitest::Release(form.Bar(), DisplayChooserCancelRect(form.Bar()->size()).center());
    EXPECT_TRUE(rec.messages().empty());
}

TEST(SelectDisplay, ListShowsTheHighlightAndTheCloseBoxOnlyHides)
{
    SetCurrentLanguage(kLangEnglish);
    DisplayChooserReady ready;
    CommandRecorder rec;
    QPointer<TSelectDisplay> form = new TSelectDisplay;
    form->context = [] { return DisplayContext(); };
    form->SetCurrentId(15, 2);
    form->show();
    const QImage list = form->List()->renderBuffer();
    const QColor accent = QColor32(ColorScheme().accentColor32);
    // Type 15 sits on row 4; a pixel just inside that row near the right edge must carry the
    // accent colour, and row 6 must not.
    const int y4 = 10 + 4 * form->RowStep() + 1;
    const int y6 = 10 + 6 * form->RowStep() + 1;
    EXPECT_EQ(list.pixelColor(form->List()->width() - 3, y4), accent); // row 4 "LEQ (full)"
    EXPECT_NE(list.pixelColor(form->List()->width() - 3, y6), accent);

    EXPECT_TRUE(form->close());
    // Flushing deferred deletes first means a deleteLater from close would have cleared the
    // QPointer before the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(rec.messages().empty());
    delete form.data();
}
