#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// TDateTime: days since 1899-12-30 00:00 local wall time, the time of day as the
// fraction. Stored as a double in every file the program writes.
using TDateTime = double;

constexpr double kMsPerDay = 86400000.0;
constexpr double kSecondsPerDay = 86400.0;

// Local wall time <-> TDateTime. The conversion uses the clock reading as shown
// (no time zone arithmetic), so a stored time reads back as the same wall time.
TDateTime ToTDateTime(const QDateTime& dt);
QDateTime FromTDateTime(TDateTime t);

TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);

// Local time now, without any network correction (see NowCorrected for time stamps).
TDateTime NowLocal();

// The millisecond count of a TDateTime from the epoch, rounded half to even, and back.
qint64 TDateTimeToMs(TDateTime t);
TDateTime MsToTDateTime(qint64 ms);

// Whole seconds between two time stamps: the absolute difference, truncated.
qint64 SecondsBetween(TDateTime a, TDateTime b);

// Formats with a Qt date/time pattern ("dd.MM.yyyy hh:mm:ss").
QString FormatDateTime(TDateTime t, const QString& pattern);

// The program's fixed date and time texts: "dd.MM.yyyy", "HH:mm:ss" and both
// separated by a blank.
QString DateText(TDateTime t);
QString TimeText(TDateTime t);
QString DateTimeText(TDateTime t);
// The short date / date and time of a locale (the user's by default).
QString LocaleDateText(TDateTime t, const QLocale& locale = QLocale());
QString LocaleDateTimeText(TDateTime t, const QLocale& locale = QLocale());
// The long time of day of a locale: hours, minutes and seconds, without a time zone
// name ("14:05:09", "2:05:09 PM"); the format for time editors, and the text.
QString LocaleTimeFormat(const QLocale& locale = QLocale());
QString LocaleTimeText(TDateTime t, const QLocale& locale = QLocale());
// The short date and the long time of a locale (LocaleTimeText).
QString LocaleDateLongTimeText(TDateTime t, const QLocale& locale = QLocale());
// The short date of a locale followed by the time as "hh:mm"; the time is left out at
// exactly midnight.
QString LocaleDateHhMmText(TDateTime t, const QLocale& locale = QLocale());
