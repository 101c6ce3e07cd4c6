/*
 * Derives each value field's text, unit, colour state, title and help from a DisplayContext
 * snapshot, chosen by display type id. GetFieldInfo works in two passes. A per-type switch first
 * sets mainText, unitText and roughVal. Then roughVal is rounded to the chosen decimals and judged
 * by GetValueState against the short-Leq, peak or Leq limits. GetFieldLabel and GetDisplayTypeHelp
 * build localized texts from the regulation's three records. DisplayTypeText and
 * GetDisplayTypeName put the weighting letter into table texts, and PhaseMappedState turns the
 * flashing states into alternating phases.
 */
#include "app/display/DisplayTypes.h"

#include "app/display/DisplayTypeTable.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"

#include <QDateTime>

#include <cmath>
#include <cstdlib>

namespace {

// kMinLevel is the lower bound of a valid level or amplitude, and also the threshold below which
// GetValueState reports no value.
constexpr double kMinLevel = 0.000001;
constexpr double kMaxLevel = 200.0;
constexpr double kMaxAmplitude = 5.0;
constexpr int kTextOneSecondClose = 1725; // " Second)": the short Leq after its first second
constexpr int kTextShareOfLimit = 1726;   // "%s, % of the limit"

// Types that show a value only while a measurement runs.
bool OnlyWhileRunning(int type)
{
    // GetFieldInfo returns an empty TMainInfo for these types while idle. Types not listed here,
    // such as the short Leq, the RMS types and the clocks, are filled even without a running
    // measurement.
    switch (type) {
    case 2: case 3: case 4: case 5: case 7: case 8: case 10: case 11: case 12: case 15: case 17: case 18:
        return true;
    default:
        return false;
    }
}

bool ValidAmplitude(double a)
{
    return a >= kMinLevel && a <= kMaxAmplitude;
}

QString Num(double v, const DisplayContext& ctx)
{
    // FormatFixed prints the value with the default data's number of decimals.
    return FormatFixed(v, ctx.nks);
}

// A value text with its unit when the level is valid; roughVal follows the level.
void SetLevel(TMainInfo& info, double level, double shown, const QString& unit, const DisplayContext& ctx)
{
    // An invalid level leaves info untouched. shown can differ from level: types 8 to 11 show the
    // limit minus the level but are coloured by the level itself.
    if (!IsValidLevel(level))
        return;
    info.mainText = Num(shown, ctx);
    info.unitText = unit;
    info.roughVal = level;
}

// A window that is still filling shows no green below the warning level.
void FirstPeriodRule(TMainInfo& info, const DisplayContext& ctx)
{
    // For example, with warnLeq 95 and a half-filled window, a Leq of 90 gives roughVal -1, which
    // GetValueState reports as no value. A Leq of 97 keeps roughVal 97.
    if (ctx.leqProgress < 1.0)
        info.roughVal = ctx.leq < ctx.warnLeq ? -1.0 : ctx.leq;
}

// RMS level of an amplitude; the unit and the marker value 10.0 whenever the
// amplitude is valid, the number only when the level is above 0.
void SetRms(TMainInfo& info, double amplitude, const DisplayContext& ctx)
{
    if (!ValidAmplitude(amplitude))
        return;
    // For example, amplitude 0.1 gives -20 dB; with rmsCalLevel 100 that is 80. The colour is
    // judged by the fixed 10.0, not by this level.
    const double level = 20.0 * std::log10(amplitude) + ctx.rmsCalLevel;
    info.unitText = QStringLiteral("dB");
    info.roughVal = 10.0;
    if (level > 0)
        info.mainText = Num(level, ctx);
}

void SetRmsDelta(TMainInfo& info, double slow, double highest, const DisplayContext& ctx)
{
    if (!ValidAmplitude(slow) || !ValidAmplitude(highest))
        return;
    // For example, slow 0.05 against highest 0.1 gives -6.02 dB and roughVal 1.0. A slow level
    // within 0.5 dB of the highest gives 200.0 instead.
    const double d = 20.0 * std::log10(slow / highest);
    info.mainText = Num(d, ctx);
    info.unitText = QStringLiteral("dB");
    info.roughVal = d < -0.5 ? 1.0 : 200.0;
}

QString TimeOfDay(TDateTime t, bool withSeconds)
{
    return withSeconds ? TimeText(t) : TimeHhMmText(t);
}

const TPresetMessung& LeqRecord(const DisplayContext& ctx) { return ctx.preset.messungen[0]; }
const TPresetMessung& LeqKRecord(const DisplayContext& ctx) { return ctx.preset.messungen[1]; }
const TPresetMessung& PeakRecord(const DisplayContext& ctx) { return ctx.preset.messungen[2]; }

QString MeasureLabel(const TPresetMessung& m, bool withSuffix = false)
{
    return GetLeqMeasureLabel(m, withSuffix, CurrentLanguage());
}

QString Letter(const TPresetMessung& m)
{
    return GetWeightingLetter(m.Filter);
}

QString Fmt(const QString& text, const QString& arg)
{
    return FormatText(text, {arg});
}

// This blank line separates a help text's heading from its body.
const QString kBlankLine = QStringLiteral("\r\n\r\n");

} // namespace

bool AfterYear2010(TDateTime t)
{
    // Earlier times count as unset, for example the -1.0 default of currentBlockPeakTime, so no
    // time is added to the label.
    return t >= EncodeDateTime(2011, 1, 1);
}

int GetValueState(double value, double limit, double warning, int blinkMode)
{
    // For example, with blinkMode 0x13 the margin is 3 and over-limit values flash. With limit
    // 99.5 and warning 95.5, a value of 100 gives kFieldOverFlash. A value of 97 gives
    // kFieldWarningFlash, because 97 ≥ 96.5, while 96 gives kFieldWarning.
    const int margin = blinkMode & 0x0F;
    const bool flashOver = (blinkMode & 0x10) != 0;
    if (value > limit)
        return flashOver ? kFieldOverFlash : kFieldOver;
    if (value > warning)
        return value >= limit - margin ? kFieldWarningFlash : kFieldWarning;
    if (value > kMinLevel)
        return kFieldNormal;
    return kFieldNoValue;
}

bool IsValidLevel(double level)
{
    return level >= kMinLevel && level <= kMaxLevel;
}

double RoundToDecimals(double value, int decimals)
{
    // For example, 85.456 at 1 decimal becomes 854.56, which rounds to 855 and gives 85.5.
    // std::nearbyint uses the current rounding mode, which by default rounds ties to even.
    const double p = std::pow(10.0, decimals);
    return std::nearbyint(value * p) / p;
}

int PhaseMappedState(int state, int blinkCounter)
{
    // A counter below 3 shows the state, and any higher value shows the blank state. The caller's
    // counter cycle sets the rhythm of the flashing.
    const bool showState = blinkCounter < 3;
    if (state == kFieldWarningFlash)
        return showState ? kFieldWarning : kFieldNoValue;
    if (state == kFieldOverFlash)
        return showState ? kFieldOver : kFieldNoValue;
    return state;
}

TMainInfo GetFieldInfo(int type, const DisplayContext& ctx)
{
    TMainInfo info;
    // Without a value layer, every type returns the default TMainInfo, including the clock types.
    if (!ctx.hasValueLayer)
        return info;
    if (OnlyWhileRunning(type) && !ctx.running)
        return info;

    const double limit = ctx.realLeqLimit;
    const QString dB = QStringLiteral("dB");
    const QString spaceDb = QStringLiteral(" dB");
    switch (type) {
    case 0:
        info.mainText.clear();
        break;
    case 1:
        SetLevel(info, ctx.leqK, ctx.leqK, spaceDb, ctx);
        break;
    case 2:
        SetLevel(info, ctx.leq, ctx.leq, spaceDb, ctx);
        // FirstPeriodRule applies here only when the Leq duration is negative.
        if (IsValidLevel(ctx.leq) && ctx.leqDauer < 0)
            FirstPeriodRule(info, ctx);
        break;
    case 3:
        if (IsValidLevel(ctx.leq) && ctx.refEnergyType3 > 0) {
            // For example, a Leq of 90 gives 10^9. A limit of 99.5 makes refEnergyType3 10^9.95 /
            // 100 ≈ 8.91e7, so the field shows "11%".
            const double percent = std::pow(10.0, ctx.leq / 10.0) / ctx.refEnergyType3;
            info.mainText = QString::number(qint64(std::nearbyint(percent))) + QLatin1Char('%');
            info.unitText.clear();
            info.roughVal = ctx.leq;
            // Here the filling rule applies outside fixed intervals, which is the reverse of type
            // 8.
            if (!ctx.isInterval)
                FirstPeriodRule(info, ctx);
        }
        break;
    case 4:
        SetLevel(info, ctx.erwartungLeq, ctx.erwartungLeq, spaceDb, ctx);
        break;
    case 5:
        SetLevel(info, ctx.erwartungLeqK, ctx.erwartungLeqK, dB, ctx);
        break;
    case 6:
        SetLevel(info, ctx.maxLeqK, ctx.maxLeqK, dB, ctx);
        break;
    case 7:
        SetLevel(info, ctx.maxLeq, ctx.maxLeq, dB, ctx);
        break;
    case 8:
        SetLevel(info, ctx.leq, limit - ctx.leq, dB, ctx);
        if (IsValidLevel(ctx.leq) && ctx.isInterval)
            FirstPeriodRule(info, ctx);
        break;
    case 9:
        SetLevel(info, ctx.leqK, limit - ctx.leqK, dB, ctx);
        break;
    case 10:
        if (IsValidLevel(ctx.erwartungLeq)) {
            SetLevel(info, ctx.erwartungLeq, limit - ctx.erwartungLeq, dB, ctx);
        } else {
            info.mainText = GetNoValueText();
            // With no valid expected Leq, the colour is judged by -1 below the warning level and
            // by the warning level itself otherwise.
            info.roughVal = ctx.erwartungLeq < ctx.realLeqWarn ? -1.0 : ctx.realLeqWarn;
        }
        break;
    case 11:
        SetLevel(info, ctx.erwartungLeqK, limit - ctx.erwartungLeqK, dB, ctx);
        break;
    case 12:
        SetLevel(info, ctx.leq120, ctx.leq120, dB, ctx);
        break;
    case 13:
        SetRms(info, ctx.rmsFast, ctx);
        break;
    case 14:
        SetRms(info, ctx.rmsSlow, ctx);
        break;
    case 15:
        SetLevel(info, ctx.leqFull, ctx.leqFull, GetWeightingUnit(LeqRecord(ctx).Filter), ctx);
        break;
    case 16:
        // A peak full scale of zero or below means no calibration, so the field shows "CAL" and
        // judges its colour by -1.
        if (ctx.fullScale[2] <= 0) {
            info.mainText = QStringLiteral("CAL");
            info.roughVal = -1.0;
        } else if (ctx.cPeak > kMinLevel) {
            // For example, cPeak 0.5 gives -6.02 dB; with a full scale of 140 the field shows
            // 133.98.
            const double level = 20.0 * std::log10(ctx.cPeak) + ctx.fullScale[2];
            info.roughVal = level;
            if (level > 0) {
                info.mainText = Num(level, ctx);
                info.unitText = dB;
            }
        } else {
            // A peak amplitude at or below kMinLevel gives no text and a value GetValueState
            // reports as no value.
            info.roughVal = ctx.cPeak;
        }
        break;
    case 17:
        // The block peak is shown only in fixed-interval mode.
        if (ctx.isInterval && ctx.currentBlockPeak > kMinLevel) {
            info.mainText = Num(ctx.currentBlockPeak, ctx);
            info.unitText = dB;
            info.roughVal = ctx.currentBlockPeak;
        }
        break;
    case 18:
        if (ctx.layerMaxPeak > kMinLevel) {
            info.mainText = Num(ctx.layerMaxPeak, ctx);
            info.unitText = dB;
            info.roughVal = ctx.layerMaxPeak;
        }
        break;
    case 19:
        SetRms(info, ctx.rmsFastP, ctx);
        break;
    case 20:
        SetRms(info, ctx.rmsSlowP, ctx);
        break;
    case 101:
        SetRms(info, ctx.rmsPeak, ctx);
        break;
    case 102:
        SetRmsDelta(info, ctx.rmsSlow, ctx.rmsPeak, ctx);
        break;
    case 103:
        SetRmsDelta(info, ctx.rmsSlowP, ctx.rmsPeakP, ctx);
        break;
    case 201:
        info.mainText = TimeOfDay(ctx.now, true);
        break;
    case 202:
        info.mainText = TimeOfDay(ctx.now, false);
        break;
    default:
        break;
    }

    // Rounding before judging keeps the colour in step with the shown decimals. For example, 99.46
    // at 1 decimal becomes 99.5, which is not over a limit of 99.5.
    info.roughVal = RoundToDecimals(info.roughVal, ctx.nks);
    switch (type) {
    // Short-Leq types are judged against the short-Leq limits and peak types against the peak
    // limits. Every other type, including 0 and the clocks, is judged against the Leq limits.
    case 1: case 6: case 9:
        info.brushId = GetValueState(info.roughVal, ctx.realLeqKLimit, ctx.realLeqKWarn, ctx.blinkMode);
        break;
    case 16: case 17: case 18:
        info.brushId = GetValueState(info.roughVal, ctx.realPeakLimit, ctx.realPeakWarn, ctx.blinkMode);
        break;
    default:
        info.brushId = GetValueState(info.roughVal, ctx.realLeqLimit, ctx.realLeqWarn, ctx.blinkMode);
        break;
    }
    return info;
}

QString GetFieldLabel(int type, const DisplayContext& ctx)
{
    const int lang = CurrentLanguage();
    const TPresetMessung& leq = LeqRecord(ctx);
    const TPresetMessung& leqK = LeqKRecord(ctx);
    const TPresetMessung& peak = PeakRecord(ctx);
    const QString open = QStringLiteral(" (");
    const QString close = QStringLiteral(")");
    const QString max = GetTextById(128);
    switch (type) {
    case 0:
        return GetTextById(120);
    case 1: {
        QString t = BuildLeqLabel(leqK.Filter, leqK.Dauer, false, lang);
        // While the short-Leq window is still filling, the title adds the seconds so far. Exactly
        // 1 second takes its own closing text, and the duration's sign is ignored.
        if (ctx.leqKSeconds < std::abs(leqK.Dauer))
            t += open + QString::number(ctx.leqKSeconds) + GetTextById(ctx.leqKSeconds == 1 ? kTextOneSecondClose : 124);
        return t;
    }
    case 2:
    case 3: {
        // The value of type 3 is a share of the limit; the title's own percentage is
        // how much of the Leq's time has passed: each says which it is.
        QString t = BuildLeqLabel(leq.Filter, leq.Dauer, true, lang);
        if (type == 3)
            t = Fmt(GetTextById(kTextShareOfLimit), t);
        // trunc keeps a value such as 99.9% at 99% until the window is really full. A duration of
        // -2 shows no percentage.
        if (ctx.running && leq.Dauer != -2)
            t += GetTextById(123) + QString::number(qint64(std::trunc(ctx.leqProgress * 100))) + QLatin1Char('%');
        return t;
    }
    case 4:
        return GetTextById(126) + MeasureLabel(leq) + close;
    case 5:
        return GetTextById(126) + MeasureLabel(leqK) + close;
    case 6:
        return Fmt(GetTextById(127), MeasureLabel(leqK));
    case 7: {
        // The whole-measurement Leq takes the max prefix with its own label, and every other
        // duration uses text 127.
        QString t = leq.Dauer == kLeqWholeMeasurement ? GetTextById(128) + BuildLeqLabel(leq.Filter, kLeqWholeMeasurement, false, lang)
                                    : Fmt(GetTextById(127), MeasureLabel(leq));
        if (ctx.running)
            t += QStringLiteral(": ") + DateTimeText(ctx.maxLeqTime);
        return t;
    }
    case 8:
        return GetTextById(131) + MeasureLabel(leq) + close;
    case 9:
        return GetTextById(131) + MeasureLabel(leqK) + close;
    case 10:
        return GetTextById(133) + MeasureLabel(leq) + close;
    case 11:
        return GetTextById(133) + MeasureLabel(leqK) + close;
    case 12:
        return BuildLeqLabel(leq.Filter, kLeq120Duration, false, lang);
    case 13:
        return Fmt(GetTextById(135), Letter(leq));
    case 14:
        return Fmt(GetTextById(136), Letter(leq));
    case 15:
        return GetLeqTypeLabel(leq.Filter) + QLatin1Char(' ') + GetTextById(823);
    case 16: {
        QString t = GetPeakMeasureLabel(peak);
        if (ctx.fullScale[2] > 0)
            t += open + GetTextById(60) + close;
        return t;
    }
    case 17: {
        if (!ctx.isInterval)
            return {};
        QString t = max + GetPeakMeasureLabel(peak) + open + GetTextById(1043) + close;
        // The peak's time is added only while running and only when it is set.
        if (ctx.running && AfterYear2010(ctx.currentBlockPeakTime))
            t += QLatin1Char(' ') + TimeOfDay(ctx.currentBlockPeakTime, true);
        return t;
    }
    case 18: {
        QString t = max + GetPeakMeasureLabel(peak) + open + GetTextById(1044) + close;
        if (ctx.running && AfterYear2010(ctx.layerMaxPeakTime))
            t += QLatin1Char(' ') + TimeOfDay(ctx.layerMaxPeakTime, true);
        return t;
    }
    case 19:
        return Fmt(GetTextById(135), Letter(peak));
    case 20:
        return Fmt(GetTextById(136), Letter(peak));
    case 101:
        return Fmt(GetTextById(136), Letter(leq));
    case 102:
        return Fmt(GetTextById(138), Letter(leq));
    case 103:
        return Fmt(GetTextById(138), Letter(peak));
    case 201:
    case 202:
        return DateText(ctx.now);
    default:
        return {};
    }
}

QString DisplayTypeText(int textId, int letterOf, int leqWeighting, int peakWeighting)
{
    QString text = GetTextById(textId);
    if (letterOf != 0)
        text.replace(QStringLiteral("%s"), GetWeightingLetter(letterOf == 1 ? leqWeighting : peakWeighting));
    return text;
}

QString GetDisplayTypeName(int type, const TOBPreset& preset)
{
    const DisplayTypeDescriptor* t = FindDisplayType(type);
    if (!t)
        return {};
    // NameText prefers nameTextId when it is set, so type 16 is named by 389 rather than its list
    // text.
    return DisplayTypeText(t->NameText(), t->letterOf, preset.messungen[0].Filter, preset.messungen[2].Filter);
}

QString GetDisplayTypeHelp(int type, const DisplayContext& ctx)
{
    const TPresetMessung& leq = LeqRecord(ctx);
    const TPresetMessung& leqK = LeqKRecord(ctx);
    const TPresetMessung& peak = PeakRecord(ctx);
    // A type 2 field whose Leq duration is -2 gets the help of type 15.
    if (type == 2 && leq.Dauer == -2)
        type = 15;
    const QString kurz = QString::number(ctx.leqKurzDauer);
    switch (type) {
    case 0:
        return GetTextById(139);
    case 1:
        return MeasureLabel(leqK) + kBlankLine + Fmt(GetTextById(143), kurz);
    case 2:
    case 3: {
        const QString head = MeasureLabel(leq, true) + kBlankLine;
        if (leq.Dauer <= 0)
            return head + Fmt(GetTextById(141), QString::number(std::abs(ctx.leqDauer) / 60)) + GetTextById(142);
        return head + GetTextById(140);
    }
    case 4:
        return GetTextById(146);
    case 5:
        return GetTextById(147) + ctx.leqKLabel + QStringLiteral(")") + kBlankLine + GetTextById(148) + kurz
            + GetTextById(149);
    case 6:
        return Fmt(GetTextById(127), MeasureLabel(leqK)) + kBlankLine + GetTextById(151);
    case 7:
        return GetTextById(150);
    case 8:
        return GetTextById(152);
    case 9:
        return GetTextById(131) + ctx.leqKLabel + QStringLiteral(")") + kBlankLine + GetTextById(153);
    case 10:
        return GetTextById(154);
    case 11:
        return GetTextById(133) + ctx.leqKLabel + QStringLiteral(")") + kBlankLine + GetTextById(155);
    case 12:
        return GetTextById(156);
    case 13:
        return Fmt(GetTextById(157), Letter(leq));
    case 14:
        return Fmt(GetTextById(158), Letter(leq));
    case 15:
        return GetTextById(711);
    case 16:
    case 17:
    case 18:
        // The three peak types share a pattern: the table name, then their own text with "dB"
        // filled in.
        return GetDisplayTypeName(type, ctx.preset) + kBlankLine
            + Fmt(type == 16 ? GetTextById(1040) : type == 17 ? GetTextById(1041) : GetTextById(1042),
                QStringLiteral("dB"));
    case 19:
        return Fmt(GetTextById(157), Letter(peak));
    case 20:
        return Fmt(GetTextById(158), Letter(peak));
    case 101:
        return GetTextById(159);
    case 102:
        // Text 160 takes the same weighting letter twice.
        return FormatText(GetTextById(160), {Letter(leq), Letter(leq)});
    case 103:
        return FormatText(GetTextById(160), {Letter(peak), Letter(peak)});
    case 201:
    case 202:
        return GetTextById(1181);
    default:
        return {};
    }
}
