#include "engine/EngineTime.h"

#include "foundation/SharedTools.h"

#include <QDateTime>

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

TDateTime UtcNowOffset(qint32 offsetMs)
{
    return AddMs(UtcNow(), offsetMs);
}

TDateTime UtcToLocal(TDateTime utc)
{
    const QDateTime wall = FromTDateTime(utc);
    const QDateTime asUtc(wall.date(), wall.time(), Qt::UTC);
    return ToTDateTime(asUtc.toLocalTime());
}

qint64 SinceBootMs()
{
    timespec boot{};
    ::clock_gettime(CLOCK_BOOTTIME, &boot);
    return qint64(boot.tv_sec) * 1000 + boot.tv_nsec / 1000000;
}
