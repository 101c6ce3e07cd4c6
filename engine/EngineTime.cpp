#include "engine/EngineTime.h"

#include <QDateTime>

TDateTime UtcNow()
{
    return ToTDateTime(QDateTime::currentDateTimeUtc());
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
