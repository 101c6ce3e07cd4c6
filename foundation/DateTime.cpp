#include "foundation/DateTime.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace {

// 1899-12-30 as a Julian day: a constant expression, so it is valid even while
// other files' globals are being initialised.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);

} // namespace

TDateTime ToTDateTime(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    const double days = static_cast<double>(kEpoch.daysTo(d));
    const double frac = t.msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the fraction counts away from zero (the day part is negative,
    // the time of day positive) as the stored format defines it.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime FromTDateTime(TDateTime t)
{
    const double whole = std::trunc(t);
    double frac = std::fabs(t - whole);
    qint64 ms = static_cast<qint64>(std::nearbyint(frac * kMsPerDay));
    qint64 days = static_cast<qint64>(whole);
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms -= static_cast<qint64>(kMsPerDay);
        days += whole >= 0 ? 1 : -1;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms)
{
    return ToTDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms)));
}

TDateTime NowLocal()
{
    return ToTDateTime(QDateTime::currentDateTime());
}

qint64 TDateTimeToMs(TDateTime t)
{
    return static_cast<qint64>(std::nearbyint(t * kMsPerDay));
}

TDateTime MsToTDateTime(qint64 ms)
{
    return static_cast<double>(ms) / kMsPerDay;
}

qint64 SecondsBetween(TDateTime a, TDateTime b)
{
    const qint64 ms = std::llabs(TDateTimeToMs(a) - TDateTimeToMs(b));
    return ms / 1000;
}

QString FormatDateTime(TDateTime t, const QString& pattern)
{
    return FromTDateTime(t).toString(pattern);
}

QString DateText(TDateTime t)
{
    return FormatDateTime(t, QStringLiteral("dd.MM.yyyy"));
}

QString TimeText(TDateTime t)
{
    return FormatDateTime(t, QStringLiteral("HH:mm:ss"));
}

QString DateTimeText(TDateTime t)
{
    return DateText(t) + QLatin1Char(' ') + TimeText(t);
}

QString LocaleDateText(TDateTime t, const QLocale& locale)
{
    return locale.toString(FromTDateTime(t).date(), QLocale::ShortFormat);
}

QString LocaleDateTimeText(TDateTime t, const QLocale& locale)
{
    return locale.toString(FromTDateTime(t), QLocale::ShortFormat);
}

QString LocaleTimeFormat(const QLocale& locale)
{
    // Qt's long form names the time zone ('t'); the program's times are wall times.
    const QString full = locale.timeFormat(QLocale::LongFormat);
    QString format;
    bool quoted = false;
    for (const QChar c : full) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        format += c;
    }
    return format.simplified();
}

QString LocaleTimeText(TDateTime t, const QLocale& locale)
{
    return locale.toString(FromTDateTime(t).time(), LocaleTimeFormat(locale));
}

QString LocaleDateLongTimeText(TDateTime t, const QLocale& locale)
{
    return LocaleDateText(t, locale) + QLatin1Char(' ') + LocaleTimeText(t, locale);
}

QString LocaleDateHhMmText(TDateTime t, const QLocale& locale)
{
    const QDateTime dt = FromTDateTime(t);
    const QString date = locale.toString(dt.date(), QLocale::ShortFormat);
    if (dt.time().msecsSinceStartOfDay() == 0)
        return date;
    return date + QLatin1Char(' ') + dt.time().toString(QStringLiteral("hh:mm"));
}
