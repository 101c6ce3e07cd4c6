#include "foundation/NumberFormat.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

namespace {

std::mutex settingsMutex;
bool settingsTaken = false;
FormatSettings userSettings;

} // namespace

const FormatSettings& UserFormatSettings()
{
    std::lock_guard<std::mutex> lock(settingsMutex);
    if (!settingsTaken) {
        const QString dp = QLocale::system().decimalPoint();
        userSettings.decimalSeparator = dp.isEmpty() ? QLatin1Char('.') : dp.at(0);
        settingsTaken = true;
    }
    return userSettings;
}

FormatSettings LanguageFormatSettings(int language)
{
    constexpr int kGerman = 1;
    return FormatSettings{language == kGerman ? QLatin1Char(',') : QLatin1Char('.')};
}

void SetUserFormatSettings(const FormatSettings& settings)
{
    std::lock_guard<std::mutex> lock(settingsMutex);
    userSettings = settings;
    settingsTaken = true;
}

qint64 RoundHalfEven(double value)
{
    // Values read from files can be anything: beyond the range of the result they
    // stop at its ends, and no number at all gives 0.
    constexpr double kEdge = 9223372036854775808.0; // 2^63
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(value);
    if (r >= kEdge)
        return std::numeric_limits<qint64>::max();
    if (r < -kEdge)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(r);
}

QString FormatFixed(double value, int decimals, const FormatSettings& settings)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    decimals = qBound(0, decimals, 15);
    // Round half to even on the decimal digits first, so 0.125 with 2 decimals
    // gives 0.12 the same way the display rounds levels.
    const double scale = std::pow(10.0, decimals);
    double scaled = value * scale;
    double rounded = std::nearbyint(scaled);
    // Keep the binary value where scaling loses precision.
    if (std::fabs(scaled) > 1e15)
        rounded = scaled;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded / scale);
    QString text = QString::fromLatin1(buf);
    if (text == QLatin1String("-0") || (text.startsWith(QLatin1String("-0.")) && text.count(QLatin1Char('0')) == text.size() - 2))
        text.remove(0, 1);
    if (settings.decimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), settings.decimalSeparator);
    return text;
}

QString FormatShortest(double value, const FormatSettings& settings)
{
    if (std::isnan(value) || std::isinf(value))
        return FormatFixed(value, 0, settings);
    if (value == 0.0)
        value = 0.0; // no "-0"
    // Large enough for the longest fixed form of a double (about 330 digits).
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buf, res.ptr - buf);
    if (settings.decimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), settings.decimalSeparator);
    return text;
}

double ParseDecimal(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    double v = t.isEmpty() ? 0.0 : QLocale::c().toDouble(t, &good);
    if (!good || !std::isfinite(v)) {
        good = false;
        v = 0.0;
    }
    if (ok)
        *ok = good;
    return v;
}
