#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <limits>

// The one place where numbers become text and text becomes numbers. The decimal
// separator is injected (the user's by default), never changed globally.
struct FormatSettings {
    QChar decimalSeparator = QLatin1Char('.');
};

// The user's settings, taken from the system locale on first use.
const FormatSettings& UserFormatSettings();
// Replaces the user's settings (tests, or a change of the system locale).
void SetUserFormatSettings(const FormatSettings& settings);

// The settings of a number inside a sentence of the text table in that interface
// language (1 German: decimal comma, else decimal point): the sentence's language
// decides, not the system's.
FormatSettings LanguageFormatSettings(int language);

// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4). Values beyond the range
// of the result give its ends, NaN gives 0.
qint64 RoundHalfEven(double value);
// The same for pixel sizes and other small whole numbers, held to the range of int.
inline int RoundToInt(double value)
{
    constexpr qint64 kLow = std::numeric_limits<int>::min();
    constexpr qint64 kHigh = std::numeric_limits<int>::max();
    const qint64 r = RoundHalfEven(value);
    return int(r < kLow ? kLow : r > kHigh ? kHigh : r);
}

// Fixed-point text with exactly `decimals` decimals (0..15), rounded half to even
// on the decimal value; NaN gives "NaN", infinities "INF"/"-INF".
QString FormatFixed(double value, int decimals, const FormatSettings& settings = UserFormatSettings());
inline QString FormatFixed(double value, int decimals, QChar decimalSeparator)
{
    return FormatFixed(value, decimals, FormatSettings{decimalSeparator});
}

// The shortest fixed-point text that reads back as exactly the same double
// ("95", "44743.5", "0.1"); no exponent. NaN and infinities as FormatFixed.
QString FormatShortest(double value, const FormatSettings& settings = UserFormatSettings());
inline QString FormatShortest(double value, QChar decimalSeparator)
{
    return FormatShortest(value, FormatSettings{decimalSeparator});
}

// Reads a decimal number written with '.' or ',' as separator (surrounding blanks
// allowed). ok is false for anything else; the result is then 0.
double ParseDecimal(const QString& text, bool* ok = nullptr);
