#pragma once

#include "foundation/DateTime.h"

#include <QtGlobal>

// The engine keeps its grid and save times in UTC plus the clock offset and turns
// them into local time only for records.

// System time in UTC now (the program's clock, SystemClockMs).
TDateTime UtcNow();
// UTC now plus an offset in milliseconds.
TDateTime UtcNowOffset(qint32 offsetMs);
// A UTC time plus an offset in milliseconds (unchanged when 0).
TDateTime AddMs(TDateTime t, qint64 ms);
// A time some samples of the input later (earlier for a negative count).
TDateTime AddSamples(TDateTime t, qint64 samples);
// The samples of the input from one time up to a later one (0 when it is not later).
qint64 SamplesBetween(TDateTime from, TDateTime to);
// UTC to local time by the time-zone rules for that date.
TDateTime UtcToLocal(TDateTime utc);

// The time since boot in ms (CLOCK_BOOTTIME: it goes on while the machine sleeps,
// and no setting of the clock, change of the time zone or network-time offset moves
// it): what a measurement's time advances with.
qint64 SinceBootMs();

// One reading of the corrected clock, in UTC and in local time, with the time since
// boot at the same moment: what a measurement starts its clock from (WebTimeSync::read).
struct ClockReading {
    TDateTime utc = 0.0;
    TDateTime local = 0.0;
    qint64 sinceBootMs = 0;
};
