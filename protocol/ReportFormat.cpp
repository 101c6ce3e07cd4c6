/*
 * Turns the report's numbers, levels, durations and dates into text. Each formatter first checks
 * its input, so a value that is out of range or not finite prints as the shared no-value text.
 * Levels and dB values get " dB" after the fixed-point number.
 */
#include "protocol/ReportFormat.h"

#include "foundation/Labels.h"
#include "foundation/TSaveIT6.h"

#include <cmath>

namespace {

const QString kDb = QStringLiteral(" dB");

// A time of zero or below counts as not set, so the three date formatters print the no-value text
// for it even though it lies in range.
bool isRealTime(TDateTime t)
{
    return IsTDateTimeInRange(t) && t > 0;
}

} // namespace

QString FormatLevel(double value, int decimals, const FormatSettings& settings)
{
    if (!IsMeasuredLevel(value))
        return GetNoValueText();
    return FormatFixed(value, decimals, settings) + kDb;
}

QString FormatDb(double value, int decimals, const FormatSettings& settings)
{
    // Only NaN and infinities are refused here, so a limit of 0 or below still prints as a number.
    if (!std::isfinite(value))
        return GetNoValueText();
    return FormatFixed(value, decimals, settings) + kDb;
}

QString FormatTimeOfDay(TDateTime t, int language)
{
    if (!IsTDateTimeInRange(t))
        return GetNoValueText();
    return TimeText(t, language);
}

QString FormatEndOfInterval(TDateTime start, TDateTime end, int language)
{
    if (!IsTDateTimeInRange(start) || !IsTDateTimeInRange(end))
        return GetNoValueText();
    return SpanEndText(start, end, language);
}

QString FormatIntervalLength(TDateTime start, TDateTime end)
{
    if (!IsTDateTimeInRange(start) || !IsTDateTimeInRange(end))
        return GetNoValueText();
    return HmsText(ClockSecondsBetween(start, end));
}

QString FormatClipDuration(qint64 count, const FormatSettings& settings)
{
    // The count is divided by the rate before rounding to 2 decimals: 24000 samples print as 0.50
    // s with a point separator.
    return FormatFixed(double(count) / kClipSampleRate, 2, settings) + QStringLiteral(" s");
}

QString FormatReportDate(TDateTime t, int language)
{
    return isRealTime(t) ? DateText(t, language) : GetNoValueText();
}

QString FormatReportDateTime(TDateTime t, int language)
{
    return isRealTime(t) ? DateTimeText(t, language) : GetNoValueText();
}

QString FormatReportDateHhMm(TDateTime t, int language)
{
    return isRealTime(t) ? DateHhMmText(t, language) : GetNoValueText();
}
