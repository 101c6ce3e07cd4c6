/*
 * Checks the time bounds of the graph, converts TDateTime to whole milliseconds with a fallback,
 * and builds axis labels.
 */
#include "foundation/GraphClock.h"

#include <cmath>

namespace GraphClock {

namespace {

constexpr double kFirst = 10.0;      // 1900-01-09
constexpr double kLast = 2958466.0;  // 10000-01-01

} // namespace

bool IsValid(TDateTime t)
{
    return std::isfinite(t) && t >= kFirst && t < kLast;
}

qint64 ToMs(TDateTime t, TDateTime now)
{
    if (IsValid(t))
        return TDateTimeToMs(t);
    // An invalid now falls back to kFirst, so the result is always a valid graph time.
    return TDateTimeToMs(IsValid(now) ? now : kFirst);
}

QString Label(qint64 ms, bool withSeconds)
{
    const bool seconds = withSeconds && Second(ms) != 0;
    return seconds ? TimeText(FromMs(ms)) : TimeHhMmText(FromMs(ms));
}

} // namespace GraphClock
