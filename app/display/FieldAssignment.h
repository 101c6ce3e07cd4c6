#pragma once

#include "foundation/TOBPreset.h"

#include <array>

// The display types of the four value fields: 0 upper half of the top area, 1 its
// lower half, 2 left and 3 right of the middle area.
using FieldAssignment = std::array<int, 4>;

constexpr FieldAssignment kDefaultFieldAssignment{2, 1, 3, 4};
// What the fields show while the loudest-spot search runs (the assignment stays).
constexpr FieldAssignment kSpotSearchFieldTypes{14, 20, 102, 103};

// The type field i shows now.
int ShownFieldType(const FieldAssignment& fields, int field, bool spotSearch);

// Before a measurement starts: the Leq (type 2) and the short Leq (type 1) go into
// the top fields when the regulation uses them and no field shows them yet.
// Returns whether the assignment changed.
bool EnsureLeqFieldsShown(FieldAssignment& fields, const TOBPreset& preset);

// The display chooser's answer: bits 16 to 23 the field (1 to 4), the low eight
// bits the type; an answer of 0 or less, or another field number, assigns nothing.
// Returns whether a field was assigned.
bool ApplyDisplayChoice(FieldAssignment& fields, int answer);
// The answer for OK: the field's low four bits in bits 16 to 19 and the type; Cancel is -1.
int DisplayChoiceAnswer(int field, int type);
constexpr int kDisplayChoiceCancel = -1;
