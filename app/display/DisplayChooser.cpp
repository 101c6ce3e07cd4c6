#include "app/display/DisplayChooser.h"

#include "foundation/Labels.h"
#include "foundation/TOBPreset.h"
#include "foundation/TextTable.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int H = kDisplayChooserHeading;
constexpr int kFirstRow = 1;
constexpr int kLastRow = kDisplayChooserRows - 1;
constexpr int kListMargin = 10;

constexpr std::array<DisplayChooserRow, kDisplayChooserRows> kRows{{
    {438, H, 0},    // LEQ
    {411, 2, 0},
    {412, 3, 0},
    {421, 12, 0},
    {710, 15, 0},
    {439, H, 0},    // LEQ SHORT TERM
    {410, 1, 0},
    {389, H, 0},    // peak
    {1110, 16, 0},
    {304, 17, 0},
    {301, 18, 0},
    {1036, H, 0},   // preview
    {413, 4, 0},
    {414, 5, 0},
    {1039, H, 0},   // maximum values
    {416, 7, 0},
    {415, 6, 0},
    {1037, H, 0},   // to give
    {417, 8, 0},
    {418, 9, 0},
    {419, 10, 0},
    {420, 11, 0},
    {1038, H, 0},   // sound pressure level
    {422, 13, 1},
    {423, 14, 1},
    {422, 19, 2},
    {423, 20, 2},
    {366, H, 0},    // options
    {1180, 201, 0},
    {1182, 202, 0},
    {1155, 0, 0},
}};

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
    QString text = GetTextById(r.textId);
    if (r.letterOf == 1)
        text.replace(QStringLiteral("%s"), GetWeightingLetter(regulation.messungen[0].Filter));
    else if (r.letterOf == 2)
        text.replace(QStringLiteral("%s"), GetWeightingLetter(regulation.messungen[2].Filter));
    return text;
}

int DisplayChooserRowOf(int typeId)
{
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
    currentId_ = field >= 1 && field <= 4 ? typeId : 0;
}

int DisplayChooser::CaptionTextId() const
{
    static constexpr int kCaption[4] = {94, 93, 90, 91};
    return field_ >= 1 && field_ <= 4 ? kCaption[field_ - 1] : 92;
}

void DisplayChooser::Select(int row)
{
    currentId_ = kRows[size_t(row)].typeId;
}

bool DisplayChooser::ClickList(int y, int yStep, int listHeight)
{
    if (yStep <= 0 || y < kListMargin || y > listHeight - kListMargin)
        return false;
    const int row = (y - kListMargin) / yStep;
    if (row < 0 || row >= kDisplayChooserRows || IsHeading(row))
        return false;
    const int before = currentId_;
    Select(row);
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
    const int r = DisplayChooserRowOf(currentId_);
    if (r < 0) {
        // A type the list does not offer: only Down, Home and End find a row.
        if (key == Qt::Key_Down || key == Qt::Key_Home)
            Select(kFirstRow);
        else if (key == Qt::Key_End)
            Select(kLastRow);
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
        while (row > kFirstRow && IsHeading(row))
            --row;
    } else if (row < kLastRow) {
        ++row;
        while (row < kLastRow && IsHeading(row))
            ++row;
    }
    Select(row);
    return ChooserKey::Moved;
}
