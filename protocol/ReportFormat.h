#pragma once

#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"

#include <QString>

// The value texts of the printed report, its text form and the protocol viewer.
// Numbers go through the one number formatter with the decimal separator passed in;
// dates are written in the form of the report's language (foundation/DateTime). A
// value that is not finite is written as the missing-value text ("---"), never as
// "nan" or "inf".

// Number conventions of one report: the user's by default.
struct ReportLocale {
    FormatSettings numbers = UserFormatSettings();
};

// Clip counts are samples at this rate.
constexpr double kClipSampleRate = 48000.0;

// A level above 0 with `decimals` decimals and " dB"; 0 or less gives "---".
QString FormatLevel(double value, int decimals, const FormatSettings& settings = UserFormatSettings());
// Any value with `decimals` decimals and " dB" (limits, the clipping level).
QString FormatDb(double value, int decimals, const FormatSettings& settings = UserFormatSettings());
// The time of day as the clock shows it (foundation/DateTime: the seconds truncated),
// so the report, its text form and the file name agree on a moment's second.
QString FormatTimeOfDay(TDateTime t, int language);
// The end of an interval, the same way; "24:00:00" for an end within the first second
// of a later calendar day than the start.
QString FormatEndOfInterval(TDateTime start, TDateTime end, int language);
// How long an interval lasted as "hh:mm:ss": the difference of its printed start and
// end, so a row's three times add up.
QString FormatIntervalLength(TDateTime start, TDateTime end);
// A clip count in samples as seconds with 2 decimals and " s".
QString FormatClipDuration(qint64 count, const FormatSettings& settings = UserFormatSettings());

// Dates of the report in a language's form: "---" for a time that is not a real one
// (0 or less).
QString FormatReportDate(TDateTime t, int language);
QString FormatReportDateTime(TDateTime t, int language);
QString FormatReportDateHhMm(TDateTime t, int language);
