/*
 * Converts between the program's UTC clock, millisecond offsets and sample counts at the engine's
 * rate, turns UTC into local time, and reads the time since boot.
 */
#include "engine/EngineTime.h"

#include "engine/EngineGlobals.h"
#include "foundation/SharedTools.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <ctime>

TDateTime UtcNow()
{
    return ToTDateTime(QDateTime::fromMSecsSinceEpoch(SystemClockMs(), Qt::UTC));
}

TDateTime AddMs(TDateTime t, qint64 ms)
{
    if (ms == 0)
        return t;
    return t + static_cast<double>(ms) / kMsPerDay;
}

TDateTime AddSamples(TDateTime t, qint64 samples)
{
    return t + static_cast<double>(samples) / (kEngineSampleRate * kSecondsPerDay);
}

qint64 SamplesBetween(TDateTime from, TDateTime to)
{
    // Rounds to the nearest whole sample and clamps a negative span to 0.
    return std::max<qint64>(0, static_cast<qint64>(std::nearbyint((to - from) * kSecondsPerDay * kEngineSampleRate)));
}

TDateTime UtcNowOffset(qint32 offsetMs)
{
    return AddMs(UtcNow(), offsetMs);
}

TDateTime UtcToLocal(TDateTime utc)
{
    const QDateTime wall = FromTDateTime(utc);
    // The date and time fields are tagged as UTC, so toLocalTime applies the zone rules of that
    // date.
    const QDateTime asUtc(wall.date(), wall.time(), Qt::UTC);
    return ToTDateTime(asUtc.toLocalTime());
}

qint64 SinceBootMs()
{
    timespec boot{};
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
    return qint64(boot.tv_sec) * 1000 + boot.tv_nsec / 1000000;
}
