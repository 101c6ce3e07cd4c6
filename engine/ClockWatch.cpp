/*
 * Compares the local wall clock with the time since boot, and reports when their difference moves
 * more than kChangeSeconds whole seconds from the stored base.
 */
#include "engine/ClockWatch.h"

#include "engine/EngineTime.h"
#include "foundation/DateTime.h"

#include <QDateTime>

#include <cstdlib>

namespace {
constexpr qint64 kChangeSeconds = 10;
} // namespace

ClockWatch::Reading ClockWatch::Read()
{
    Reading r;
    const qint64 utcMs = SystemClockMs();
    // The zone offset in force at that instant, in seconds, turns the UTC milliseconds into local
    // wall-clock milliseconds.
    r.localMs = utcMs + qint64(QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc()) * 1000;
    r.bootMs = SinceBootMs();
    return r;
}

std::optional<qint64> ClockWatch::Look(const Reading& r)
{
    const qint64 now = r.localMs - r.bootMs;
    const qint64 jump = now - base_;
    // Integer division truncates, so a jump of 10999 ms counts as 10 seconds and is not told,
    // while 11000 ms is.
    if (std::llabs(jump) / 1000 <= kChangeSeconds)
        return std::nullopt;
    base_ = now;
    return jump;
}
