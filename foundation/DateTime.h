#pragma once

#include <QDateTime>
#include <QString>

// TDateTime: days since 1899-12-30 00:00 local wall time, the time of day as the
// fraction. Stored as a double in every file the program writes.
using TDateTime = double;

constexpr double kMsPerDay = 86400000.0;
constexpr double kSecondsPerDay = 86400.0;

// The days a TDateTime can name: 1 January of the year 1 to 31 December 9999.
constexpr TDateTime kFirstTDateTime = -693593.0;
constexpr TDateTime kEndTDateTime = 2958466.0; // 1 January 10000, the first day past the range
// Whether t names a moment of that range (a number read from a file may not).
bool IsTDateTimeInRange(TDateTime t);

// Local wall time <-> TDateTime. The conversion uses the clock reading as shown
// (no time zone arithmetic), so a stored time reads back as the same wall time.
// A time outside the range gives an invalid QDateTime (its texts are empty).
TDateTime ToTDateTime(const QDateTime& dt);
QDateTime FromTDateTime(TDateTime t);

TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);

// The system clock as the program reads it: ms since 1970-01-01 UTC. Every reading
// of the wall clock for a time stamp goes through here (NowLocal, the engine's UTC),
// so that a test can step it as a change of the system clock would, without
// touching the machine's clock.
qint64 SystemClockMs();
// Tests only: every later reading of SystemClockMs lies ms further on; steps add up.
void StepSystemClock(qint64 ms);
// What the program's clock shows beyond the machine's (0 unless a test stepped it),
// for timers set on the machine's clock.
qint64 SystemClockStepMs();

// Local time now, without any network correction (see NowCorrected for time stamps).
TDateTime NowLocal();

// The millisecond count of a TDateTime from the epoch, rounded half to even (held to
// the ends of qint64, NaN gives 0), and back.
qint64 TDateTimeToMs(TDateTime t);
TDateTime MsToTDateTime(qint64 ms);

// Whole seconds between two time stamps: the absolute difference, truncated.
qint64 SecondsBetween(TDateTime a, TDateTime b);

// Formats with a Qt date/time pattern ("dd.MM.yyyy hh:mm:ss").
QString FormatDateTime(TDateTime t, const QString& pattern);

// The program's date and time texts, one form per interface language, as the text
// table gives it (ids 1400 to 1402): German "14.12.2026", English "14/12/2026"; the
// time of day "14:05:09" (24 hours) in both. A time of day is written as a clock
// shows it: to the millisecond, then the seconds truncated, never rounded up, so an
// earlier moment never prints after a later one and a time agrees with the second a
// file name or another list gives for it. The screen, the CSV export, the report,
// the viewer and the lists all write dates through these; without a language the
// current interface language (CurrentLanguage) is used.
QString DateFormat(int language);     // the Qt pattern of the date
QString TimeFormat(int language);     // the Qt pattern of the time with seconds
QString DateText(TDateTime t);
QString DateText(TDateTime t, int language);
QString TimeText(TDateTime t);
QString TimeText(TDateTime t, int language);
QString TimeHhMmText(TDateTime t);
QString TimeHhMmText(TDateTime t, int language);
// The end of a span that began at start, as its clock time: "24:00:00" for an end
// within the first second of a later calendar day than the start (the day's end
// rather than the next day's beginning), TimeText(end) otherwise.
QString SpanEndText(TDateTime start, TDateTime end, int language);
// Whole seconds from the clock reading of `from` to that of `to`, each with its
// seconds truncated as TimeText writes them: what a reader subtracts from the two
// printed times (negative when `to` lies before `from`).
qint64 ClockSecondsBetween(TDateTime from, TDateTime to);
// A span of whole seconds as "hh:mm:ss"; the hours go on past 24, a negative span
// is 00:00:00.
QString HmsText(qint64 seconds);
// Date and time separated by a blank.
QString DateTimeText(TDateTime t);
QString DateTimeText(TDateTime t, int language);
// The date followed by the time without seconds; the time is left out at exactly
// midnight (a day given without a time).
QString DateHhMmText(TDateTime t, int language);
