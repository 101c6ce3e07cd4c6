#include "engine/EngineTime.h"

#include "foundation/SharedTools.h"

#include <QDateTime>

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

ClockReading ReadCorrectedClock()
{
    const qint64 ms = SystemClockMs();
    const qint32 offset = GetTimeOffset();
    ClockReading r;
    r.utc = AddMs(ToTDateTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)), offset);
    r.local = AddMs(ToTDateTime(QDateTime::fromMSecsSinceEpoch(ms)), offset);
    return r;
}
