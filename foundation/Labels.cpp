/*
 * Turns the numeric codes of a measurement definition into short display labels and formatted
 * texts. The builders join a type or weighting prefix with a duration or time-weighting suffix,
 * and language-dependent words come from GetTextByIdLang. The definition-based functions only pass
 * its Filter, Dauer and ART on to them.
 */
#include "foundation/Labels.h"

#include "foundation/NumberFormat.h"
#include "foundation/TPresetMessung.h"
#include "foundation/TextTable.h"

#include <cmath>
#include <cstdlib>

QString GetLeqTypeLabel(int weighting)
{
    switch (weighting) {
    case 1: return QStringLiteral("LAeq");
    case 2: return QStringLiteral("LCeq");
    default: return QStringLiteral("Leq");
    }
}

QString GetWeightingUnit(int weighting)
{
    switch (weighting) {
    case 1: return QStringLiteral(" dB(A)");
    case 2: return QStringLiteral(" dB(C)");
    default: return QStringLiteral(" dB");
    }
}

QString GetWeightingLetter(int weighting)
{
    switch (weighting) {
    case 1: return QStringLiteral("A");
    case 2: return QStringLiteral("C");
    default: return QStringLiteral("Z");
    }
}

QString BuildLeqLabel(int weighting, int duration, bool withSuffix, int language)
{
    QString label = GetLeqTypeLabel(weighting);
    // The whole-measurement Leq gets a text instead of a duration, so no suffix is added.
    if (duration == kLeqWholeMeasurement)
        return label + QLatin1Char(' ') + GetTextByIdLang(823, language);
    // Moving windows are stored negative, so the magnitude is used; -30 with weighting 1 gives
    // "LAeq30s".
    const long long m = std::llabs(static_cast<long long>(duration));
    if (m <= 60)
        label += QString::number(m) + QLatin1Char('s');
    else
        label += QString::number(m / 60) + QStringLiteral("min");
    if (withSuffix)
        label += QLatin1Char(' ') + GetTextByIdLang(duration > 0 ? 121 : 122, language);
    return label;
}

QString BuildLevelLabel(int weighting, int timeWeighting)
{
    QString label = weighting == 1 ? QStringLiteral("LA") : weighting == 2 ? QStringLiteral("LC") : QStringLiteral("L");
    switch (timeWeighting) {
    case 2: return label + QStringLiteral("peak");
    // The spelling follows the current language, not a language parameter.
    case 1680: return label + (CurrentLanguage() == kLangEnglish ? QStringLiteral("impulse") : QStringLiteral("impuls"));
    case 6000: return label + QStringLiteral("fast");
    case 48000: return label + QStringLiteral("slow");
    default: return label;
    }
}

QString GetLeqMeasureLabel(const TPresetMessung& messung, bool withSuffix, int language)
{
    return BuildLeqLabel(messung.Filter, messung.Dauer, withSuffix, language);
}

QString GetPeakMeasureLabel(const TPresetMessung& messung)
{
    // Dauer is passed as the time weighting here, a window length in samples.
    return BuildLevelLabel(messung.Filter, messung.Dauer);
}

QString GetMeasureLabel(const TPresetMessung& messung)
{
    switch (messung.ART) {
    case 1: return GetLeqMeasureLabel(messung, false, CurrentLanguage());
    case 2: return GetPeakMeasureLabel(messung);
    default: return QString();
    }
}

QString GetPrecisionClassText(int accuracyClass, int language)
{
    if (accuracyClass == 1)
        return GetTextByIdLang(1074, language) + QStringLiteral(" (\u00B11 dB)");
    // Class 2's tolerance goes through FormatFixed so its decimal separator follows the user's
    // settings.
    if (accuracyClass == 2)
        return GetTextByIdLang(1075, language) + QStringLiteral(" (\u00B1 ") + FormatFixed(1.5, 1) + QStringLiteral(" dB)");
    return GetTextByIdLang(1081, language);
}

QString GetNoValueText()
{
    return QStringLiteral("---");
}

QString FormatSignedDb(double value, int decimals, const FormatSettings& settings)
{
    // NaN and infinities give the missing-value text before any formatting.
    if (!std::isfinite(value))
        return GetNoValueText();
    const QString dB = QStringLiteral(" dB");
    // The sign is the one of the written number: a value that rounds to zero is
    // written as zero, whichever side of it the value lies.
    const QString number = FormatFixed(value, decimals, settings);
    if (number.startsWith(QLatin1Char('-')))
        return number + dB;
    // Comparing with zero's formatted text rather than the value catches rounding: 0.004 with 2
    // decimals writes the same text as zero and gets "±", while 1.25 gets "+".
    const bool zero = FormatFixed(0.0, decimals, settings) == number;
    return (zero ? QChar(0x00B1) : QLatin1Char('+')) + number + dB;
}

QString FormatCorrectionDb(double value, const FormatSettings& settings)
{
    return FormatSignedDb(value, kCorrectionDecimals, settings);
}

QString GetBulletSeparator()
{
    return QStringLiteral(" \u2022 ");
}

QString GetArtNetNotice()
{
    return QStringLiteral("Art-Net\u2122 Designed by and Copyright Artistic Licence Holdings Ltd");
}

QString GetTooManyClientsHtml(int language, int clientLimit)
{
    // Only German gets its own text; every other language gets the English one.
    if (language == kLangGerman)
        return QStringLiteral("<h2>Leider ist keine Anzeige möglich</h2><br>Zu viele Clientverbindungen. Diese <b>Orbalen</b>\r\n"
                              "Version unterstützt nur ")
            + QString::number(clientLimit) + QStringLiteral(" gleichzeitig aktive Clients.");
    return QStringLiteral("<h2>SORRY - No Display Possible</h2><br>There are too many clients connected.<br>"
                          "This version of <b>Orbalen</b> supports only ")
        + QString::number(clientLimit) + QStringLiteral(" clients at a time.");
}
