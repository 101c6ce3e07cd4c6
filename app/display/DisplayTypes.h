#pragma once

#include "app/display/DisplayContext.h"
#include "foundation/Labels.h"

#include <QString>

// What a value field shows: a display type id (those of DisplayTypeTable.h and 101 to 103)
// turned into its value text, unit text, state and title over a snapshot of the
// live values.

// Field states: 0 no value, 1 below the warning level, 2 warning, 3 over the limit,
// 4 warning and flashing, 5 over the limit and flashing.
constexpr int kFieldNoValue = 0;
constexpr int kFieldNormal = 1;
constexpr int kFieldWarning = 2;
constexpr int kFieldOver = 3;
constexpr int kFieldWarningFlash = 4;
constexpr int kFieldOverFlash = 5;

struct TMainInfo {
    QString mainText = GetNoValueText(); // empty: nothing to draw
    QString unitText;
    int brushId = kFieldNoValue;
    double roughVal = -1.0; // the value that decides the state; -1.0 for none
};

// State of a value under the blink mode: the low four bits are the margin in dB
// below the limit from which a warning flashes, bit 0x10 makes an exceeded limit flash.
int GetValueState(double value, double limit, double warning, int blinkMode);

// A time after 2010: an earlier one stands for "no time yet" (no peak in the block).
bool AfterYear2010(TDateTime t);

// A level in dB that can be shown: 0.000001 <= level <= 200.
bool IsValidLevel(double level);

TMainInfo GetFieldInfo(int type, const DisplayContext& ctx);
QString GetFieldLabel(int type, const DisplayContext& ctx);
// A text of the type table with %s filled by the weighting letter letterOf asks for
// (0 none, 1 the Leq's weighting, 2 the peak's).
QString DisplayTypeText(int textId, int letterOf, int leqWeighting, int peakWeighting);
// Name of a type for lists and help texts; weightings from the regulation.
QString GetDisplayTypeName(int type, const TOBPreset& preset);
// Help text of a type for the field information popup.
QString GetDisplayTypeHelp(int type, const DisplayContext& ctx);

// The displayed state of a flashing field: 4 and 5 show their colour (2, 3) while
// the blink counter is 0 to 2 and the neutral colour (0) while it is 3 to 5.
int PhaseMappedState(int state, int blinkCounter);

// Rounds to the given number of decimals, halves to even.
double RoundToDecimals(double value, int decimals);
