#include "foundation/DateTime.h"

#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

std::atomic<qint64> systemClockStep{0};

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

bool IsTDateTimeInRange(TDateTime t)
{
    // Before the epoch the day part counts down while the time of day counts up, so
    // the first day's times lie between -693593 and -693594.
    return std::isfinite(t) && t > kFirstTDateTime - 1.0 && t < kEndTDateTime;
}

QDateTime FromTDateTime(TDateTime t)
{
    if (!IsTDateTimeInRange(t))
        return {};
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

qint64 SystemClockMs()
{
    return QDateTime::currentMSecsSinceEpoch() + systemClockStep.load(std::memory_order_relaxed);
}

void StepSystemClock(qint64 ms)
{
    systemClockStep.fetch_add(ms);
}

qint64 SystemClockStepMs()
{
    return systemClockStep.load(std::memory_order_relaxed);
}

TDateTime NowLocal()
{
    return ToTDateTime(QDateTime::fromMSecsSinceEpoch(SystemClockMs()));
}

qint64 TDateTimeToMs(TDateTime t)
{
    return RoundHalfEven(t * kMsPerDay);
}

TDateTime MsToTDateTime(qint64 ms)
{
    return static_cast<double>(ms) / kMsPerDay;
}

qint64 SecondsBetween(TDateTime a, TDateTime b)
{
    // Times read from files can be anything: a difference beyond qint64 stops at its end.
    qint64 ms = 0;
    if (__builtin_sub_overflow(TDateTimeToMs(a), TDateTimeToMs(b), &ms) || ms == std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::max() / 1000;
    return std::llabs(ms) / 1000;
}

QString FormatDateTime(TDateTime t, const QString& pattern)
{
    return FromTDateTime(t).toString(pattern);
}

namespace {

constexpr int kTextDateFormat = 1400;   // "dd/MM/yyyy", "dd.MM.yyyy"
constexpr int kTextTimeFormat = 1401;   // "HH:mm:ss"
constexpr int kTextHhMmFormat = 1402;   // "HH:mm"

// A language without texts (an invalid stored one) falls back to the English form,
// so a time stamp never turns into the table's failure text.
QString Pattern(int id, int language)
{
    return GetTextByIdLang(id, language == kLangGerman ? kLangGerman : kLangEnglish);
}

} // namespace

QString DateFormat(int language)
{
    return Pattern(kTextDateFormat, language);
}

QString TimeFormat(int language)
{
    return Pattern(kTextTimeFormat, language);
}

QString DateText(TDateTime t)
{
    return DateText(t, CurrentLanguage());
}

QString DateText(TDateTime t, int language)
{
    return FormatDateTime(t, DateFormat(language));
}

QString TimeText(TDateTime t)
{
    return TimeText(t, CurrentLanguage());
}

QString TimeText(TDateTime t, int language)
{
    return FormatDateTime(t, TimeFormat(language));
}

QString TimeHhMmText(TDateTime t)
{
    return TimeHhMmText(t, CurrentLanguage());
}

QString TimeHhMmText(TDateTime t, int language)
{
    return FormatDateTime(t, Pattern(kTextHhMmFormat, language));
}

QString SpanEndText(TDateTime start, TDateTime end, int language)
{
    const QDateTime s = FromTDateTime(start);
    const QDateTime e = FromTDateTime(end);
    if (!s.isValid() || !e.isValid())
        return {};
    if (e.time().msecsSinceStartOfDay() < 1000 && e.date() > s.date())
        return QStringLiteral("24:00:00");
    return TimeText(end, language);
}

namespace {

// The whole second a clock shows for t, counted from the Julian calendar's start:
// the same reading TimeText writes.
qint64 ClockSecond(TDateTime t)
{
    const QDateTime dt = FromTDateTime(t);
    return dt.date().toJulianDay() * 86400 + dt.time().msecsSinceStartOfDay() / 1000;
}

} // namespace

qint64 ClockSecondsBetween(TDateTime from, TDateTime to)
{
    if (!IsTDateTimeInRange(from) || !IsTDateTimeInRange(to))
        return 0;
    return ClockSecond(to) - ClockSecond(from);
}

QString HmsText(qint64 seconds)
{
    const qint64 s = std::max<qint64>(seconds, 0);
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(s / 3600) + QLatin1Char(':') + two(s / 60 % 60) + QLatin1Char(':') + two(s % 60);
}

QString DateTimeText(TDateTime t)
{
    return DateTimeText(t, CurrentLanguage());
}

QString DateTimeText(TDateTime t, int language)
{
    return DateText(t, language) + QLatin1Char(' ') + TimeText(t, language);
}

QString DateHhMmText(TDateTime t, int language)
{
    if (FromTDateTime(t).time().msecsSinceStartOfDay() == 0)
        return DateText(t, language);
    return DateText(t, language) + QLatin1Char(' ') + TimeHhMmText(t, language);
}
