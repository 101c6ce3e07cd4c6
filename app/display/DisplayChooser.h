#pragma once

#include "app/display/DisplayTypeTable.h"
#include "app/display/FieldAssignment.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <array>

struct TOBPreset;

// The display chooser without its window: which value one of the four value fields
// shows. The list rows, the keys, the hit rows, the caption and the answer that goes
// to the main window as command 322.

// A heading row for each group of the type table, then its types.
constexpr int kDisplayChooserRows = DisplayTypeHeadingCount() + kDisplayTypeCount;
constexpr int kDisplayChooserHeading = -1;

struct DisplayChooserRow {
    int textId;
    int typeId;    // kDisplayChooserHeading for a group heading
    int letterOf;  // the weighting letter that fills %s: 0 none, 1 of the Leq, 2 of the peak
};

const std::array<DisplayChooserRow, kDisplayChooserRows>& DisplayChooserRows();
// The row's text in the current language, with the regulation's weighting letter.
QString DisplayChooserRowText(int row, const TOBPreset& regulation);
// The row that offers a display type; -1 when the list does not offer it.
int DisplayChooserRowOf(int typeId);

// Sizes at the form's scale: row height from the height of "Igq1" in the bold list font.
// The bar is 8 rows high, or higher when the tallest description (descriptionHeight,
// word-wrapped in the bar's font) needs more, so no description is cut at the bottom.
struct DisplayChooserLayout {
    int yStep = 0;
    int barHeight = 0;
    int clientHeight = 0;
};
DisplayChooserLayout LayoutDisplayChooser(int textHeight, int separatorHeight, int descriptionHeight = 0);
// Width of the bar's description column for a bar width wide.
int DisplayChooserDescriptionWidth(int width);
// The two buttons in the bottom bar of size bar: OK the lower one, Cancel above it.
QRect DisplayChooserOkRect(QSize bar);
QRect DisplayChooserCancelRect(QSize bar);
// Hover value of the bar: 1 over OK, 2 over Cancel, 0 elsewhere.
int DisplayChooserBarHover(QSize bar, QPoint pos);

// What the form does with a key.
enum class ChooserKey { PassOn, Moved, Ok, Cancel };

class DisplayChooser {
public:
    // field 1 top, 2 middle, 3 lower left, 4 lower right; any other number gives the
    // general caption and the blank display.
    void SetCurrentId(int typeId, int field);
    int GetCurrentId() const { return currentId_; }
    int Field() const { return field_; }
    int CaptionTextId() const;

    // The list was clicked at y (rows from 10 in steps of yStep, listHeight high);
    // true when the highlighted type changed.
    bool ClickList(int y, int yStep, int listHeight);
    // Qt key codes: Enter and Return answer OK, Escape Cancel, Home, End, Up and
    // Down move the highlight; every other key is passed on.
    ChooserKey Key(int key);

    qint32 OkAnswer() const { return DisplayChoiceAnswer(field_, currentId_); }

private:
    void Select(int row);

    int currentId_ = 0;
    int field_ = 0;
};
