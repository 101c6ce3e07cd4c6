/*
 * Builds the display chooser's list at compile time from the type table and maps rows, clicks and
 * keys onto a highlighted type id. Each table group gets a heading row followed by its type rows.
 * Free functions give row texts, the row of a type, and the form's layout and button rectangles.
 * DisplayChooser holds the field and the highlighted id: the form sets them with SetCurrentId,
 * changes the id with ClickList and Key, and reads the result through OkAnswer.
 */
#include "app/display/DisplayChooser.h"

#include "app/display/DisplayTypes.h"
#include "foundation/TOBPreset.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int H = kDisplayChooserHeading;
// Row 0 is always a heading, because MakeRows emits one for i == 0, so the first selectable row is
// 1.
constexpr int kFirstRow = 1;
// The last row is the last table entry's type row, never a heading.
constexpr int kLastRow = kDisplayChooserRows - 1;
constexpr int kListMargin = 10;

// Uses the same heading-change test as DisplayTypeHeadingCount, so n ends exactly at
// kDisplayChooserRows and the array has no empty entries.
constexpr std::array<DisplayChooserRow, kDisplayChooserRows> MakeRows()
{
    std::array<DisplayChooserRow, kDisplayChooserRows> rows{};
    size_t n = 0;
    for (int i = 0; i < kDisplayTypeCount; ++i) {
        const DisplayTypeDescriptor& t = kDisplayTypeTable[i];
        if (i == 0 || t.headingTextId != kDisplayTypeTable[i - 1].headingTextId)
            rows[n++] = {t.headingTextId, H, 0};
        rows[n++] = {t.ChooserText(), t.typeId, t.letterOf};
    }
    return rows;
}

constexpr std::array<DisplayChooserRow, kDisplayChooserRows> kRows = MakeRows();

bool IsHeading(int row)
{
    return kRows[size_t(row)].typeId == kDisplayChooserHeading;
}

} // namespace

const std::array<DisplayChooserRow, kDisplayChooserRows>& DisplayChooserRows()
{
    return kRows;
}

QString DisplayChooserRowText(int row, const TOBPreset& regulation)
{
    if (row < 0 || row >= kDisplayChooserRows)
        return {};
    const DisplayChooserRow& r = kRows[size_t(row)];
    // The Leq record [0] and the peak record [2] supply the weighting letter that the row's
    // letterOf asks for.
    return DisplayTypeText(r.textId, r.letterOf, regulation.messungen[0].Filter, regulation.messungen[2].Filter);
}

int DisplayChooserRowOf(int typeId)
{
    // Without this check, -1 would match the first heading row.
    if (typeId == kDisplayChooserHeading)
        return -1;
    for (int row = 0; row < kDisplayChooserRows; ++row)
        if (kRows[size_t(row)].typeId == typeId)
            return row;
    return -1;
}

DisplayChooserLayout LayoutDisplayChooser(int textHeight, int separatorHeight, int descriptionHeight)
{
    DisplayChooserLayout l;
    // For example, textHeight 20 gives yStep 22 and a bar of max(176, descriptionHeight) + 20,
    // which is 196 when there is no description. The 31 rows (8 headings and 23 types) then give a
    // client height of 682 + 196 + separatorHeight + 20.
    l.yStep = int(std::nearbyint(1.1 * textHeight));
    l.barHeight = std::max(8 * l.yStep, descriptionHeight) + 20;
    l.clientHeight = kDisplayChooserRows * l.yStep + l.barHeight + separatorHeight + 20;
    return l;
}

int DisplayChooserDescriptionWidth(int width)
{
    return int(std::nearbyint(0.7 * width)) - 10;
}

QRect DisplayChooserOkRect(QSize bar)
{
    // Both buttons are 150 × 33 and sit 6 pixels from the right edge. OK ends 6 pixels above the
    // bottom, and Cancel sits 39 pixels higher.
    return QRect(bar.width() - 156, bar.height() - 39, 150, 33);
}

QRect DisplayChooserCancelRect(QSize bar)
{
    return QRect(bar.width() - 156, bar.height() - 78, 150, 33);
}

int DisplayChooserBarHover(QSize bar, QPoint pos)
{
    if (DisplayChooserCancelRect(bar).contains(pos))
        return 2;
    if (DisplayChooserOkRect(bar).contains(pos))
        return 1;
    return 0;
}

void DisplayChooser::SetCurrentId(int typeId, int field)
{
    field_ = field;
    // A field outside 1..4 also clears the highlight to type 0.
    currentId_ = field >= 1 && field <= 4 ? typeId : 0;
}

int DisplayChooser::CaptionTextId() const
{
    static constexpr int kCaption[4] = {94, 93, 90, 91};
    // A field outside 1..4 falls back to caption text 92.
    return field_ >= 1 && field_ <= 4 ? kCaption[field_ - 1] : 92;
}

void DisplayChooser::Select(int row)
{
    currentId_ = kRows[size_t(row)].typeId;
}

bool DisplayChooser::ClickList(int y, int yStep, int listHeight)
{
    // Clicks in the 10-pixel margins above and below the rows are ignored.
    if (yStep <= 0 || y < kListMargin || y > listHeight - kListMargin)
        return false;
    // For example, with yStep 22, y from 10 to 31 hits row 0 (a heading, so ignored) and y = 32
    // hits row 1.
    const int row = (y - kListMargin) / yStep;
    if (row < 0 || row >= kDisplayChooserRows || IsHeading(row))
        return false;
    const int before = currentId_;
    Select(row);
    // Clicking the row that is already highlighted reports no change.
    return currentId_ != before;
}

ChooserKey DisplayChooser::Key(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ChooserKey::Ok;
    case Qt::Key_Escape:
        return ChooserKey::Cancel;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
        break;
    default:
        return ChooserKey::PassOn;
    }
    // r is -1 when the highlighted id is not offered in the list, for example a type of 101 to
    // 103.
    const int r = DisplayChooserRowOf(currentId_);
    if (r < 0) {
        // A type the list does not offer: only Down, Home and End find a row.
        if (key == Qt::Key_Down || key == Qt::Key_Home)
            Select(kFirstRow);
        else if (key == Qt::Key_End)
            Select(kLastRow);
        // Up on an unlisted type leaves the highlight unchanged but still reports Moved.
        return ChooserKey::Moved;
    }
    int row = r;
    if (key == Qt::Key_Home) {
        row = kFirstRow;
    } else if (key == Qt::Key_End) {
        row = kLastRow;
    } else if (key == Qt::Key_Up) {
        if (row > kFirstRow)
            --row;
        // kFirstRow is a type row, so the loop never stops on a heading. From the first type of a
        // group, Up skips that group's heading and lands on the last type of the group above.
        while (row > kFirstRow && IsHeading(row))
            --row;
    } else if (row < kLastRow) {
        ++row;
        // The same skip applies going down, and it ends at kLastRow, which is a type row.
        while (row < kLastRow && IsHeading(row))
            ++row;
    }
    Select(row);
    return ChooserKey::Moved;
}
