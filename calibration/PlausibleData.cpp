/*
 * Checks a stored time by its day number: it must be finite, not before the first day, and no
 * later than the end of the last day.
 */
#include "calibration/PlausibleData.h"

#include <cmath>

bool IsPlausibleStoredTime(TDateTime t)
{
    constexpr TDateTime kFirstDay = 29221.0;  // 1 January 1980
    constexpr TDateTime kLastDay = 2958465.0; // 31 December 9999
    return std::isfinite(t) && t >= kFirstDay && t < kLastDay + 1.0;
}
