#include "foundation/GraphClock.h"

#include <cmath>

namespace GraphClock {

namespace {

constexpr double kFirst = 10.0;      // 1900-01-09
constexpr double kLast = 2958466.0;  // 10000-01-01

QString TwoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

bool IsValid(TDateTime t)
{
    return std::isfinite(t) && t >= kFirst && t < kLast;
}

qint64 ToMs(TDateTime t, TDateTime now)
{
    if (IsValid(t))
        return TDateTimeToMs(t);
    return TDateTimeToMs(IsValid(now) ? now : kFirst);
}

QString Label(qint64 ms, bool withSeconds)
{
    QString s = TwoDigits(Hour(ms)) + QLatin1Char(':') + TwoDigits(Minute(ms));
    if (withSeconds && Second(ms) != 0)
        s += QLatin1Char(':') + TwoDigits(Second(ms));
    return s;
}

} // namespace GraphClock
