/*
 * Maps the four value fields to display types. The display chooser's answer is unpacked into one
 * field and its type. Before a start, missing Leq fields are filled in. While the spot search
 * runs, its fixed set replaces the stored assignment without changing it.
 */
#include "app/display/FieldAssignment.h"

int ShownFieldType(const FieldAssignment& fields, int field, bool spotSearch)
{
    if (field < 0 || field > 3)
        return 0;
    return spotSearch ? kSpotSearchFieldTypes[size_t(field)] : fields[size_t(field)];
}

bool EnsureLeqFieldsShown(FieldAssignment& fields, const TOBPreset& preset)
{
    // Positions counted 1 to 4, 0 for none; the last field with the type counts.
    int posLeq = 0;
    int posK = 0;
    for (int i = 0; i < 4; ++i) {
        if (fields[size_t(i)] == 2)
            posLeq = i + 1;
        if (fields[size_t(i)] == 1)
            posK = i + 1;
    }
    const FieldAssignment before = fields;
    if (preset.messungen[0].Status > 0 && posLeq == 0) {
        // If the short Leq sits in field 1, the Leq goes to field 2 so neither overwrites the
        // other. For example, {1,3,4,5} becomes {1,2,4,5}.
        if (posK == 1) {
            fields[1] = 2;
            posLeq = 2;
        } else {
            fields[0] = 2;
            posLeq = 1;
        }
    }
    if (preset.messungen[1].Status > 0 && posK == 0) {
        if (posLeq == 1)
            fields[1] = 1;
        else
            fields[0] = 1;
    }
    return fields != before;
}

bool ApplyDisplayChoice(FieldAssignment& fields, int answer)
{
    if (answer <= 0)
        return false;
    // For example, 0x0002000E selects field 2 (index 1) and type 14.
    const int field = (answer >> 16) & 0xFF;
    const int type = answer & 0xFF;
    if (field < 1 || field > 4)
        return false;
    fields[size_t(field - 1)] = type;
    return true;
}

int DisplayChoiceAnswer(int field, int type)
{
    return ((field & 0xF) << 16) + type;
}
