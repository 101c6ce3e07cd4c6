#pragma once

#include "foundation/DateTime.h"

#include <QString>
#include <QtGlobal>

// Clock arithmetic of the graph in whole milliseconds since the epoch, so grid
// times add up without drift.
namespace GraphClock {

constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// A time the graph can show: finite, from 1900-01-09 (10.0) up to the year 9999.
bool IsValid(TDateTime t);
// t in milliseconds; an invalid t gives now (itself valid, or 10.0 when not).
qint64 ToMs(TDateTime t, TDateTime now);
inline TDateTime FromMs(qint64 ms) { return MsToTDateTime(ms); }

inline qint64 DayStart(qint64 ms) { return ms - ms % kDay; }
inline qint64 HourStart(qint64 ms) { return ms - ms % kHour; }
inline qint64 MinuteStart(qint64 ms) { return ms - ms % kMinute; }
inline qint64 SecondStart(qint64 ms) { return ms - ms % kSecond; }
inline int Hour(qint64 ms) { return int(ms % kDay / kHour); }
inline int Minute(qint64 ms) { return int(ms % kHour / kMinute); }
inline int Second(qint64 ms) { return int(ms % kMinute / kSecond); }

// "HH:MM", with ":SS" added when withSeconds and the seconds are not 0.
QString Label(qint64 ms, bool withSeconds);

} // namespace GraphClock
