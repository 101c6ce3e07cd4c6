#pragma once

#include <cstddef>
#include <iterator>

// The value-field types a user can choose, in one table. The display chooser's rows
// (headings included) and the options dialog's type lists are made from it, so a new
// type is one entry here plus its value, title and help in DisplayTypes.cpp.
// The ids 101 to 103 are shown by the program itself and are offered nowhere.

struct DisplayTypeDescriptor {
    int typeId;
    int textId;        // its item in the options dialog's lists
    int letterOf;      // the weighting letter that fills %s: 0 none, 1 of the Leq, 2 of the peak
    int headingTextId; // the chooser's group heading it is listed under
    int optionsPlace;  // its place in the options dialog's lists (0 first)
    int chooserTextId = 0; // its chooser row when that differs from textId
    int nameTextId = 0;    // its name in help texts when that differs from textId

    constexpr int ChooserText() const { return chooserTextId ? chooserTextId : textId; }
    constexpr int NameText() const { return nameTextId ? nameTextId : textId; }
};

// In the chooser's order; the entries of one heading stand together.
inline constexpr DisplayTypeDescriptor kDisplayTypeTable[] = {
    {.typeId = 2, .textId = 411, .letterOf = 0, .headingTextId = 438, .optionsPlace = 2},
    {.typeId = 3, .textId = 412, .letterOf = 0, .headingTextId = 438, .optionsPlace = 3},
    {.typeId = 12, .textId = 421, .letterOf = 0, .headingTextId = 438, .optionsPlace = 4},
    {.typeId = 15, .textId = 710, .letterOf = 0, .headingTextId = 438, .optionsPlace = 5},
    {.typeId = 1, .textId = 410, .letterOf = 0, .headingTextId = 439, .optionsPlace = 1},
    {.typeId = 16, .textId = 1110, .letterOf = 0, .headingTextId = 389, .optionsPlace = 18, .nameTextId = 389},
    {.typeId = 17, .textId = 304, .letterOf = 0, .headingTextId = 389, .optionsPlace = 19},
    {.typeId = 18, .textId = 301, .letterOf = 0, .headingTextId = 389, .optionsPlace = 20},
    {.typeId = 4, .textId = 413, .letterOf = 0, .headingTextId = 1036, .optionsPlace = 6},
    {.typeId = 5, .textId = 414, .letterOf = 0, .headingTextId = 1036, .optionsPlace = 7},
    {.typeId = 7, .textId = 416, .letterOf = 0, .headingTextId = 1039, .optionsPlace = 9},
    {.typeId = 6, .textId = 415, .letterOf = 0, .headingTextId = 1039, .optionsPlace = 8},
    {.typeId = 8, .textId = 417, .letterOf = 0, .headingTextId = 1037, .optionsPlace = 10},
    {.typeId = 9, .textId = 418, .letterOf = 0, .headingTextId = 1037, .optionsPlace = 11},
    {.typeId = 10, .textId = 419, .letterOf = 0, .headingTextId = 1037, .optionsPlace = 12},
    {.typeId = 11, .textId = 420, .letterOf = 0, .headingTextId = 1037, .optionsPlace = 13},
    {.typeId = 13, .textId = 422, .letterOf = 1, .headingTextId = 1038, .optionsPlace = 14},
    {.typeId = 14, .textId = 423, .letterOf = 1, .headingTextId = 1038, .optionsPlace = 15},
    {.typeId = 19, .textId = 422, .letterOf = 2, .headingTextId = 1038, .optionsPlace = 16},
    {.typeId = 20, .textId = 423, .letterOf = 2, .headingTextId = 1038, .optionsPlace = 17},
    {.typeId = 201, .textId = 1180, .letterOf = 0, .headingTextId = 366, .optionsPlace = 21},
    {.typeId = 202, .textId = 1182, .letterOf = 0, .headingTextId = 366, .optionsPlace = 22},
    {.typeId = 0, .textId = 409, .letterOf = 0, .headingTextId = 366, .optionsPlace = 0, .chooserTextId = 1155},
};

inline constexpr int kDisplayTypeCount = int(std::size(kDisplayTypeTable));

// The entry of a type; nullptr for a type nobody can choose.
constexpr const DisplayTypeDescriptor* FindDisplayType(int typeId)
{
    for (const DisplayTypeDescriptor& t : kDisplayTypeTable)
        if (t.typeId == typeId)
            return &t;
    return nullptr;
}

// The number of chooser headings: a new one starts where the heading changes.
constexpr int DisplayTypeHeadingCount()
{
    int n = 0;
    for (int i = 0; i < kDisplayTypeCount; ++i)
        if (i == 0 || kDisplayTypeTable[i].headingTextId != kDisplayTypeTable[i - 1].headingTextId)
            ++n;
    return n;
}

// Every id once, every place once, and a heading never comes back after another one.
constexpr bool DisplayTypeTableIsSound()
{
    for (int i = 0; i < kDisplayTypeCount; ++i) {
        const DisplayTypeDescriptor& a = kDisplayTypeTable[i];
        if (a.optionsPlace < 0 || a.optionsPlace >= kDisplayTypeCount)
            return false;
        for (int j = i + 1; j < kDisplayTypeCount; ++j) {
            const DisplayTypeDescriptor& b = kDisplayTypeTable[j];
            if (a.typeId == b.typeId || a.optionsPlace == b.optionsPlace)
                return false;
            if (a.headingTextId == b.headingTextId && kDisplayTypeTable[j - 1].headingTextId != b.headingTextId)
                return false;
        }
    }
    return true;
}
static_assert(DisplayTypeTableIsSound(), "display type table: repeated id or place, or a split heading");
