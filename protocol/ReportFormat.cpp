#include "protocol/ReportFormat.h"

#include "foundation/Labels.h"
#include "foundation/TSaveIT6.h"

#include <QTime>

#include <cmath>

namespace {

const QString kDb = QStringLiteral(" dB");

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString clockText(int secondsOfDay)
{
    return twoDigits(secondsOfDay / 3600) + QLatin1Char(':') + twoDigits(secondsOfDay / 60 % 60) + QLatin1Char(':')
        + twoDigits(secondsOfDay % 60);
}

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
    if (!std::isfinite(value))
        return GetNoValueText();
    return FormatFixed(value, decimals, settings) + kDb;
}

QString FormatTimeOfDay(TDateTime t)
{
    if (!IsTDateTimeInRange(t))
        return GetNoValueText();
    const QTime time = FromTDateTime(t).time();
    const int seconds = time.hour() * 3600 + time.minute() * 60
        + int(RoundHalfEven(time.second() + time.msec() / 1000.0));
    return clockText(seconds % 86400);
}

QString FormatEndOfInterval(TDateTime start, TDateTime end)
{
    if (!IsTDateTimeInRange(start) || !IsTDateTimeInRange(end))
        return GetNoValueText();
    const QDateTime s = FromTDateTime(start);
    const QDateTime e = FromTDateTime(end);
    const int seconds = e.time().msecsSinceStartOfDay() / 1000;
    if (seconds == 0 && e.date() != s.date())
        return QStringLiteral("24:00:00");
    return clockText(seconds);
}

QString FormatClipDuration(qint64 count, const FormatSettings& settings)
{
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
