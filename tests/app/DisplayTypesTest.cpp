/*
 * Checks how a display type id and a DisplayContext become a value field's text, unit, state and
 * title. It also covers the field-assignment helpers and the filling of a context from data and
 * the value layer. GetValueState classifies a value against the effective limit and warning level.
 * GetFieldInfo formats the value rounded to the context's decimals and returns its state in
 * brushId: 0 neutral, 1 normal, 2 warning, 3 over, with 4 and 5 alternating with 0 as flashing 2
 * and 3. Most tests start from MeasuringContext and change one member.
 */
#include "app/display/DisplayTypes.h"
#include "app/display/FieldAssignment.h"
#include "DisplayFixture.h"
#include "support/LanguageGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Every type id the loops visit: 0 to 20, 101 to 103, 201 and 202.
const int kAllTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 101, 102, 103, 201, 202};

struct StateCase {
    double value;
    int blinkMode;
    int state;
};

// The low bits of blinkMode give a margin in dB below the effective limit from which the warning
// flashes (margin 3: 96.1 is at least 96.05 and gives 4, 96.0 gives 2). Bit 0x10 makes an
// over-limit value flash, turning 99.1 from 3 into 5. The warning level itself counts as normal
// (95.05 gives 1), and values up to 0.000001 count as no value.
TEST(DisplayTypes, ValueStateAtTheEffectiveLimitWithOneDecimal)
{
    // Limit 99 with one decimal is 99.05 effective, warning 95.05.
    const StateCase cases[] = {
        {99.0, 0, 2}, {99.0, 1, 4}, {99.0, 0x10, 2}, {99.1, 0, 3}, {99.1, 0x10, 5}, {99.1, 0x13, 5},
        {99.05, 0x10, 4}, // the effective limit itself is not over it
        {95.05, 5, 1}, {95.1, 0, 2},
        {96.0, 3, 2}, {96.1, 3, 4}, // margin 3 flashes from 3 dB below the effective limit
        {98.9, 0, 2}, // margin 0 never flashes below the limit
        {0.000001, 0, 0}, {0.0000011, 0, 1}, {-1.0, 0, 0},
    };
    for (const StateCase& c : cases)
        EXPECT_EQ(GetValueState(c.value, 99.05, 95.05, c.blinkMode), c.state) << c.value << " mode " << c.blinkMode;
}

// The state comes from the rounded text, not the raw value: 99.04 shows 99.0, below 99.05, so
// warning; 99.06 shows 99.1, so over.
TEST(DisplayTypes, LeqFieldRoundsBeforeItsState)
{
    DisplayContext c = MeasuringContext();
    struct Case { double leq; int blink; QString text; int state; };
    const Case cases[] = {
        {99.04, 0, "99.0", 2}, {99.04, 1, "99.0", 4}, {99.06, 0, "99.1", 3}, {99.06, 0x10, "99.1", 5},
        {94.0, 0, "94.0", 1},
    };
    for (const Case& k : cases) {
        c.leq = k.leq;
        c.blinkMode = k.blink;
        const TMainInfo info = GetFieldInfo(2, c);
        EXPECT_EQ(info.mainText, k.text);
        EXPECT_EQ(info.unitText, " dB");
        EXPECT_EQ(info.brushId, k.state) << k.leq;
    }
}

// When not running, the twelve listed types blank out with roughVal -1; type 0 is skipped because
// its text is empty anyway, and the other types keep a value.
TEST(DisplayTypes, IdleTypesShowNoValueInStateZero)
{
    DisplayContext c = MeasuringContext();
    c.running = false;
    const std::set<int> idle = {2, 3, 4, 5, 7, 8, 10, 11, 12, 15, 17, 18};
    for (int type : kAllTypes) {
        const TMainInfo info = GetFieldInfo(type, c);
        if (idle.count(type)) {
            EXPECT_EQ(info.mainText, "---") << type;
            EXPECT_EQ(info.unitText, "") << type;
            EXPECT_EQ(info.brushId, 0) << type;
            EXPECT_EQ(info.roughVal, -1.0) << type;
        } else if (type != 0) {
            EXPECT_NE(info.mainText, "---") << type;
            EXPECT_FALSE(info.mainText.isEmpty()) << type;
        }
    }
    // While measuring every type that has a value shows it.
    c.running = true;
    for (int type : kAllTypes)
        EXPECT_NE(GetFieldInfo(type, c).mainText, "---") << type;
}

TEST(DisplayTypes, WithoutValueLayerEveryTypeShowsNoValue)
{
    DisplayContext c = MeasuringContext();
    c.hasValueLayer = false;
    for (int type : kAllTypes) {
        const TMainInfo info = GetFieldInfo(type, c);
        EXPECT_EQ(info.mainText, "---") << type;
        EXPECT_EQ(info.brushId, 0) << type;
    }
    EXPECT_EQ(GetFieldInfo(999, MeasuringContext()).mainText, "---");
    EXPECT_EQ(GetFieldLabel(999, MeasuringContext()), "");
}

// Derivations from the fixture: for type 3, 99.05 - 90.02 = 9.03 dB under the limit gives
// 10^-0.903, about 0.125, shown as 13%. Types 9 to 11 are 99.05 minus 91.02, 90.52 and 91.52. Type
// 16 is 20 log10(0.1) + 140 = 120, type 101 is 20 log10(0.02) + 120, about 86.0, and types 102 and
// 103 give 20 log10(0.01 / 0.02), about -6.0.
TEST(DisplayTypes, ValueTextsOfEveryType)
{
    DisplayContext c = MeasuringContext();
    struct Case { int type; QString text; QString unit; int state; };
    const Case cases[] = {
        {0, "", "", 0},
        {1, "91.0", " dB", 1},
        {3, "13%", "", 1}, // 9.03 dB below the effective limit
        {4, "90.5", " dB", 1},
        {5, "91.5", "dB", 1},
        {6, "93.0", "dB", 1},
        {7, "92.0", "dB", 1},
        {8, "9.0", "dB", 1}, // 99.05 - 90.02
        {9, "8.0", "dB", 1},
        {10, "8.5", "dB", 1},
        {11, "7.5", "dB", 1},
        {12, "89.0", "dB", 1},
        {13, "80.0", "dB", 1}, // 20 log10(0.01) + 120
        {14, "80.0", "dB", 1},
        {15, "88.0", " dB(A)", 1},
        {16, "120.0", "dB", 1},
        {17, "121.0", "dB", 1},
        {18, "125.0", "dB", 1},
        {19, "80.0", "dB", 1},
        {20, "80.0", "dB", 1},
        {101, "86.0", "dB", 1},
        {102, "-6.0", "dB", 1},
        {103, "-6.0", "dB", 1},
    };
    for (const Case& k : cases) {
        const TMainInfo info = GetFieldInfo(k.type, c);
        EXPECT_EQ(info.mainText, k.text) << k.type;
        EXPECT_EQ(info.unitText, k.unit) << k.type;
        EXPECT_EQ(info.brushId, k.state) << k.type;
    }
}

TEST(DisplayTypes, PercentOfTheLimitEnergy)
{
    DisplayContext c = MeasuringContext();
    c.leq = 99.05; // the effective limit
    EXPECT_EQ(GetFieldInfo(3, c).mainText, "100%");
    // 96.04 lies 3.01 dB under 99.05, and 10^-0.301, about 0.5, shows 50%; being above the warning
    // level 95.05 it is in state 2.
    c.leq = 96.04;
    EXPECT_EQ(GetFieldInfo(3, c).mainText, "50%");
    EXPECT_EQ(GetFieldInfo(3, c).brushId, 2);
}

// A negative leqDauer marks a moving Leq: while its window fills (progress 0.5), types 2 and 3
// stay neutral below the warning level and turn normal at progress 1.0. In fixed intervals it is
// type 8 that stays neutral early on.
TEST(DisplayTypes, FirstPeriodKeepsAFillingWindowNeutral)
{
    DisplayContext c = MeasuringContext();
    c.leqProgress = 0.5;
    c.leq = 90.0;
    // Moving Leq: types 2 and 3 neutral below the warning level, type 8 not.
    c.leqDauer = -900;
    c.isInterval = false;
    EXPECT_EQ(GetFieldInfo(2, c).brushId, 0);
    EXPECT_EQ(GetFieldInfo(2, c).mainText, "90.0");
    EXPECT_EQ(GetFieldInfo(3, c).brushId, 0);
    EXPECT_EQ(GetFieldInfo(8, c).brushId, 1);
    c.leq = 96.0; // at or above the plain warning level the state shows
    EXPECT_EQ(GetFieldInfo(2, c).brushId, 2);
    c.leq = 90.0;
    c.leqProgress = 1.0;
    EXPECT_EQ(GetFieldInfo(2, c).brushId, 1);
    // Fixed intervals: type 8 in every interval, types 2 and 3 not.
    c.leqDauer = 1800;
    c.isInterval = true;
    c.leqProgress = 0.2;
    EXPECT_EQ(GetFieldInfo(8, c).brushId, 0);
    EXPECT_EQ(GetFieldInfo(2, c).brushId, 1);
    EXPECT_EQ(GetFieldInfo(3, c).brushId, 1);
}

TEST(DisplayTypes, ExpectedLeqMissing)
{
    DisplayContext c = MeasuringContext();
    c.erwartungLeq = 0.0;
    TMainInfo info = GetFieldInfo(10, c);
    EXPECT_EQ(info.mainText, "---");
    EXPECT_EQ(info.brushId, 0);
    c.erwartungLeq = 250.0; // out of range above the warning level: the warning level decides
    info = GetFieldInfo(10, c);
    EXPECT_EQ(info.mainText, "---");
    // roughVal still carries the warning level rounded to one decimal, 95.1, which gives state 1.
    EXPECT_DOUBLE_EQ(info.roughVal, RoundToDecimals(95.05, 1));
    EXPECT_EQ(info.brushId, 1);
}

TEST(DisplayTypes, CurrentPeakCalibrationAndLimits)
{
    DisplayContext c = MeasuringContext();
    // With a peak full scale of 0 the field shows CAL in state 0, and its label drops "(Current)".
    c.fullScale[2] = 0.0;
    EXPECT_EQ(GetFieldInfo(16, c).mainText, "CAL");
    EXPECT_EQ(GetFieldInfo(16, c).brushId, 0);
    EXPECT_EQ(GetFieldLabel(16, c), "LCpeak");
    c.fullScale[2] = 140.0;
    EXPECT_EQ(GetFieldLabel(16, c), "LCpeak (Current)");
    // 135.1 dB is over the effective peak limit 135.05 (state 3); 131 lies between the warning
    // level 130.05 and the limit (state 2).
    c.cPeak = std::pow(10.0, (135.1 - 140.0) / 20);
    EXPECT_EQ(GetFieldInfo(16, c).brushId, 3);
    c.cPeak = std::pow(10.0, (131.0 - 140.0) / 20);
    EXPECT_EQ(GetFieldInfo(16, c).brushId, 2);
    c.cPeak = 0.0;
    EXPECT_EQ(GetFieldInfo(16, c).mainText, "---");
}

TEST(DisplayTypes, RmsDeltaTurnsRedNearItsMaximum)
{
    DisplayContext c = MeasuringContext();
    c.rmsPeak = 0.0102; // 0.17 dB above the slow value
    // 20 log10(1.02), about 0.17 dB, counts as over (state 3), while 0.02, about 6 dB above, is
    // normal.
    EXPECT_EQ(GetFieldInfo(102, c).brushId, 3);
    c.blinkMode = 0x10;
    EXPECT_EQ(GetFieldInfo(102, c).brushId, 5);
    c.blinkMode = 0;
    c.rmsPeak = 0.02;
    EXPECT_EQ(GetFieldInfo(102, c).brushId, 1);
    c.rmsPeakP = 0.0;
    EXPECT_EQ(GetFieldInfo(103, c).mainText, "---");
}

TEST(DisplayTypes, Titles)
{
    DisplayContext c = MeasuringContext();
    c.leqKSeconds = 4;
    EXPECT_EQ(GetFieldLabel(1, c), "LAeq10s (4 Seconds)");
    // The first second in the singular, in either language.
    c.leqKSeconds = 1;
    EXPECT_EQ(GetFieldLabel(1, c), "LAeq10s (1 Second)");
    {
        LanguageGuard german(kLangGerman);
        EXPECT_EQ(GetFieldLabel(1, c), "LAeq10s (1 Sekunde)");
    }
    c.leqKSeconds = 10;
    EXPECT_EQ(GetFieldLabel(1, c), "LAeq10s");
    c.leqProgress = 0.347;
    // 34.7% is shown as 34%, so the share is cut down, not rounded.
    EXPECT_TRUE(GetFieldLabel(2, c).endsWith(", elapsed: 34%")) << GetFieldLabel(2, c).toStdString();
    // The share of the limit and the time passed, each named.
    EXPECT_EQ(GetFieldLabel(3, c), "LAeq30min (Fixed), % of the limit, elapsed: 34%");
    {
        LanguageGuard german(kLangGerman);
        EXPECT_EQ(GetFieldLabel(3, c), "LAeq30min (Fest), % des Grenzwerts, verstrichen: 34%");
    }
    c.running = false;
    EXPECT_FALSE(GetFieldLabel(2, c).contains("elapsed"));
    EXPECT_EQ(GetFieldLabel(3, c), "LAeq30min (Fixed), % of the limit");
    EXPECT_EQ(GetFieldLabel(0, c), "No Display Selected");
    EXPECT_EQ(GetFieldLabel(13, c), "RMS A Fast");
    EXPECT_EQ(GetFieldLabel(20, c), "RMS C Slow");
    EXPECT_EQ(GetFieldLabel(102, c), QString::fromUtf8("Δ RMS A (SLOW)"));
    EXPECT_EQ(GetFieldLabel(15, c), "LAeq of the whole measurement");
    EXPECT_EQ(GetFieldLabel(8, c), "To Give (LAeq30min)");
    c.isInterval = false;
    EXPECT_EQ(GetFieldLabel(17, c), "");
    c.isInterval = true;
    EXPECT_EQ(GetFieldLabel(17, c), "Max LCpeak (Interval)");
    c.running = true;
    c.currentBlockPeakTime = EncodeDateTime(2026, 5, 1, 21, 7, 9);
    EXPECT_EQ(GetFieldLabel(17, c), "Max LCpeak (Interval) 21:07:09");
    c.layerMaxPeakTime = EncodeDateTime(2009, 5, 1, 21, 7, 9); // not after 2010: no time
    EXPECT_EQ(GetFieldLabel(18, c), "Max LCpeak (Measurement)");
}

TEST(DisplayTypes, NamesAndHelp)
{
    DisplayContext c = MeasuringContext();
    EXPECT_EQ(GetDisplayTypeName(0, c.preset), "No Display");
    EXPECT_EQ(GetDisplayTypeName(12, c.preset), "Leq 120 Minutes accumulated");
    EXPECT_EQ(GetDisplayTypeName(19, c.preset), "RMS C Fast (Average 125 ms)");
    EXPECT_EQ(GetDisplayTypeName(202, c.preset), "Clock (HH:MM)");
    EXPECT_EQ(GetDisplayTypeName(50, c.preset), "");
    for (int type : kAllTypes)
        EXPECT_FALSE(GetDisplayTypeHelp(type, c).isEmpty()) << type;
    EXPECT_TRUE(GetDisplayTypeHelp(18, c).startsWith("Highest Peak Value of the current Measurement\r\n\r\n"));
    EXPECT_TRUE(GetDisplayTypeHelp(18, c).contains("(dB)"));
    // A Dauer of -2 gives type 2 the same help as type 15; a Dauer of -900 seconds names the last
    // 15 minutes.
    c.preset.messungen[0].Dauer = -2;
    EXPECT_EQ(GetDisplayTypeHelp(2, c), GetDisplayTypeHelp(15, c));
    c.preset.messungen[0].Dauer = -900;
    c.leqDauer = -900;
    EXPECT_TRUE(GetDisplayTypeHelp(3, c).contains("last 15 Minutes")) << GetDisplayTypeHelp(3, c).toStdString();
}

TEST(DisplayTypes, PhaseMapping)
{
    // Over six phases, the flashing states 4 and 5 show as 2 and 3 in the first three and as 0 in
    // the last three, while state 2 stays 2.
    const int expect4[] = {2, 2, 2, 0, 0, 0};
    const int expect5[] = {3, 3, 3, 0, 0, 0};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(PhaseMappedState(4, k), expect4[k]);
        EXPECT_EQ(PhaseMappedState(5, k), expect5[k]);
        EXPECT_EQ(PhaseMappedState(2, k), 2);
    }
}

// Field types before and after, with the Status of preset measurement 0 (the Leq, type 2) and 1
// (the short Leq, type 1).
struct EnsureCase {
    FieldAssignment before;
    int leqStatus;
    int leqKStatus;
    FieldAssignment after;
};

TEST(FieldAssignment, EnsureLeqFieldsShown)
{
    // A missing type with a nonzero status fills the first two fields: the Leq first and the short
    // Leq second when both are added, or the short Leq alone first. A type shown anywhere is not
    // added, and the return is true only when the array changed.
    const EnsureCase cases[] = {
        {{2, 1, 3, 4}, 2, 1, {2, 1, 3, 4}},
        {{3, 4, 5, 6}, 2, 1, {2, 1, 5, 6}},
        {{1, 4, 5, 6}, 2, 1, {1, 2, 5, 6}}, // short Leq on top: the Leq goes below it
        {{3, 4, 5, 6}, 2, 0, {2, 4, 5, 6}},
        {{3, 4, 5, 6}, 0, 2, {1, 4, 5, 6}},
        {{3, 4, 2, 6}, 2, 1, {1, 4, 2, 6}}, // the Leq is shown elsewhere
        {{3, 4, 5, 6}, 0, 0, {3, 4, 5, 6}},
    };
    for (const EnsureCase& k : cases) {
        FieldAssignment f = k.before;
        TOBPreset preset;
        preset.messungen[0].Status = k.leqStatus;
        preset.messungen[1].Status = k.leqKStatus;
        const bool changed = EnsureLeqFieldsShown(f, preset);
        EXPECT_EQ(changed, k.after != k.before);
        EXPECT_EQ(f, k.after);
    }
}

TEST(FieldAssignment, DisplayChooserAnswer)
{
    FieldAssignment f = kDefaultFieldAssignment;
    // (3 << 16) | 16 puts type 16 into the third field, index 2.
    EXPECT_TRUE(ApplyDisplayChoice(f, (3 << 16) | 16));
    EXPECT_EQ(f, (FieldAssignment{2, 1, 16, 4}));
    EXPECT_FALSE(ApplyDisplayChoice(f, (5 << 16) | 7)); // no field 5
    EXPECT_FALSE(ApplyDisplayChoice(f, -1));
    EXPECT_EQ(f, (FieldAssignment{2, 1, 16, 4}));
    EXPECT_EQ(ShownFieldType(f, 2, false), 16);
    // With the last argument true, the field holding 16 reports 102 instead.
    EXPECT_EQ(ShownFieldType(f, 2, true), 102);
}

} // namespace

#include "engine/EngineValues.h"
#include "engine/TWertCreate.h"
#include "foundation/TDaten.h"

namespace {

// FillFromDefaultData takes the real limit with its 0.05 for one decimal, the whole warning level
// 95, and a negative Leq duration as no interval. FillFromValueLayer with null clears
// hasValueLayer and otherwise copies rmsSlow1 to rmsSlow and rmsSlowMax1 to rmsPeak.
TEST(DisplayContext, FilledFromTheDefaultDataAndTheValueLayer)
{
    SetCurrentLanguage(kLangEnglish);
    TDaten data;
    data.limits().SetMaxLEQ(99);
    data.limits().SetWarnLEQ(95);
    data.limits().SetNKS(1);
    data.measures().SetLEQDauer(-900);
    DisplayContext c;
    FillFromDefaultData(c, data);
    EXPECT_EQ(c.nks, 1);
    EXPECT_DOUBLE_EQ(c.realLeqLimit, data.limits().GetRealLeqLimit());
    EXPECT_NEAR(c.realLeqLimit, 99.05, 1e-9);
    EXPECT_EQ(c.warnLeq, 95.0);
    EXPECT_EQ(c.leqDauer, -900);
    EXPECT_FALSE(c.isInterval);

    FillFromValueLayer(c, nullptr);
    EXPECT_FALSE(c.hasValueLayer);
    EngineValues values;
    values.rmsSlow1 = 0.25;
    values.rmsSlowMax1 = 0.5;
    TWertCreate layer(values);
    FillFromValueLayer(c, &layer);
    EXPECT_TRUE(c.hasValueLayer);
    EXPECT_DOUBLE_EQ(c.rmsSlow, 0.25);
    EXPECT_DOUBLE_EQ(c.rmsPeak, 0.5);
}

} // namespace
