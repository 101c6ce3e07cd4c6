/*
 * Checks the builders of display texts: Leq and level labels, weighting codes, precision class
 * texts, the too-many-clients page, the text table's handling of bad ids and languages, locale
 * detection, placeholder filling, preset labels and signed decibel values. Each test calls a
 * builder with a language or separator given directly or through LanguageGuard, and compares the
 * result with the exact string expected.
 */
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/TPresetMessung.h"
#include "foundation/TextTable.h"
#include "support/LanguageGuard.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

} // namespace

TEST(Labels, LeqLabelTable)
{
    // Durations up to 60 are written in seconds. Longer ones are written in whole minutes, so 61
    // and 90 both give "1min". A negative duration is a moving Leq of that many seconds, as is 0,
    // and -2 gives the whole-measurement text for any weighting, with or without the suffix.
    struct Case {
        int weighting, duration;
        bool suffix;
        const char* expected;
    } cases[] = {
        {1, 60, true, "LAeq60s (Fixed)"},
        {1, 61, true, "LAeq1min (Fixed)"},
        {1, 90, false, "LAeq1min"},
        {1, 1800, true, "LAeq30min (Fixed)"},
        {2, -600, true, "LCeq10min (Moving)"},
        {1, 0, true, "LAeq0s (Moving)"},
        {2, -300, true, "LCeq5min (Moving)"},
        {1, 10, false, "LAeq10s"},
        {4, -2, true, "Leq of the whole measurement"},
        {7, -2, false, "Leq of the whole measurement"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildLeqLabel(c.weighting, c.duration, c.suffix, kLangEnglish), QString::fromUtf8(c.expected))
            << c.weighting << " " << c.duration;
    // Only the suffix follows the language; the label itself is the same.
    EXPECT_EQ(BuildLeqLabel(1, 60, true, kLangGerman), QStringLiteral("LAeq60s (Fest)"));
}

TEST(Labels, LevelLabelsFollowTheLanguage)
{
    {
        // The inner block ends the English guard before the German guard is made, so each group of
        // reads sees one language. With weighting 4 or 9 the label has no letter.
        LanguageGuard en(kLangEnglish);
        EXPECT_EQ(BuildLevelLabel(2, 2), "LCpeak");
        EXPECT_EQ(BuildLevelLabel(1, 1680), "LAimpulse");
        EXPECT_EQ(BuildLevelLabel(1, 6000), "LAfast");
        EXPECT_EQ(BuildLevelLabel(2, 48000), "LCslow");
        EXPECT_EQ(BuildLevelLabel(1, 125), "LA");
        EXPECT_EQ(BuildLevelLabel(4, 1680), "Limpulse");
    }
    LanguageGuard de(kLangGerman);
    EXPECT_EQ(BuildLevelLabel(1, 1680), "LAimpuls");
    EXPECT_EQ(BuildLevelLabel(9, 1680), "Limpuls");
}

TEST(Labels, WeightingCodes)
{
    // Weighting 1 gives A, weighting 2 gives C, and 4 gives no letter. A weighting with no unit
    // gives a plain " dB", and the letter for -5 falls back to "Z".
    EXPECT_EQ(GetLeqTypeLabel(1), "LAeq");
    EXPECT_EQ(GetLeqTypeLabel(2), "LCeq");
    EXPECT_EQ(GetLeqTypeLabel(4), "Leq");
    EXPECT_EQ(GetWeightingUnit(1), " dB(A)");
    EXPECT_EQ(GetWeightingUnit(2), " dB(C)");
    EXPECT_EQ(GetWeightingUnit(0), " dB");
    EXPECT_EQ(GetWeightingLetter(1), "A");
    EXPECT_EQ(GetWeightingLetter(2), "C");
    EXPECT_EQ(GetWeightingLetter(-5), "Z");
}

TEST(Labels, PrecisionClassUsesTheUserDecimalSeparator)
{
    // The format settings are global, so the test saves them and puts them back at the end.
    const FormatSettings saved = UserFormatSettings();
    SetUserFormatSettings({QLatin1Char(',')});
    // Class 2 uses the current decimal separator and leaves a space after '±'; class 1 has no
    // space; class 3 is "Not specified".
    EXPECT_EQ(GetPrecisionClassText(2, kLangGerman), QStringLiteral("Klasse 2 (\u00B1 1,5 dB)"));
    SetUserFormatSettings({QLatin1Char('.')});
    EXPECT_EQ(GetPrecisionClassText(2, kLangEnglish), QStringLiteral("Class 2 (\u00B1 1.5 dB)"));
    EXPECT_EQ(GetPrecisionClassText(1, kLangEnglish), QStringLiteral("Class 1 (\u00B11 dB)"));
    EXPECT_EQ(GetPrecisionClassText(3, kLangEnglish), QStringLiteral("Not specified"));
    SetUserFormatSettings(saved);
}

TEST(Labels, TooManyClientsPage)
{
    // The second argument shows up as the client count in the sentence.
    EXPECT_TRUE(GetTooManyClientsHtml(2, 10).endsWith("supports only 10 clients at a time."));
    EXPECT_TRUE(GetTooManyClientsHtml(5, 10).startsWith("<h2>SORRY"));
    const QString de = GetTooManyClientsHtml(1, 10);
    EXPECT_TRUE(de.contains("Diese <b>Orbalen</b>\r\nVersion unterstützt nur 10 gleichzeitig aktive Clients."));
}

TEST(TextTable, InvalidIdsAndLanguagesNeverThrow)
{
    // A negative id or one beyond kMaxTextId gives an "invalid id" text in the requested language.
    // The language is checked first, so -7 with language 0 reports the language.
    const QString beyond = QString::number(kMaxTextId + 1);
    EXPECT_EQ(GetTextByIdLang(kMaxTextId + 1, 2), "Invalid String ID: " + beyond);
    EXPECT_EQ(GetTextByIdLang(-1, 2), "Invalid String ID: -1");
    EXPECT_EQ(GetTextByIdLang(kMaxTextId + 1, 1), QStringLiteral("Ungültiger Textindex ") + beyond);
    EXPECT_EQ(GetTextByIdLang(5, 3), "Invalid Language: 3");
    EXPECT_EQ(GetTextByIdLang(-7, 0), "Invalid Language: 0");
    EXPECT_NO_THROW(GetTextByIdLang(kMaxTextId, 1));
    EXPECT_NO_THROW(GetTextByIdLang(kMaxTextId, 2));
    // Without a language argument, GetTextById uses the guarded interface language, here the
    // invalid 7.
    LanguageGuard bad(7);
    EXPECT_EQ(GetTextById(823), "Invalid Language: 7");
}

TEST(TextTable, DetectLanguageIsGermanOnlyForGermany)
{
    // Only German in Germany gives German; German in Austria or Switzerland gives English.
    EXPECT_EQ(LanguageForLocale(QLocale(QLocale::German, QLocale::Germany)), kLangGerman);
    EXPECT_EQ(LanguageForLocale(QLocale(QLocale::German, QLocale::Austria)), kLangEnglish);
    EXPECT_EQ(LanguageForLocale(QLocale(QLocale::German, QLocale::Switzerland)), kLangEnglish);
    EXPECT_EQ(LanguageForLocale(QLocale(QLocale::English, QLocale::UnitedStates)), kLangEnglish);
}

TEST(TextTable, FormatTextFillsPlaceholdersInOrder)
{
    // %s and %d are filled in order, and %% becomes '%'. A placeholder with no argument left stays
    // as it is, and a lone '%' at the end is kept.
    EXPECT_EQ(FormatText("%s of %d%%", {"3", "10"}), "3 of 10%");
    EXPECT_EQ(FormatText("a %s b %s", {"x"}), "a x b %s");
    EXPECT_EQ(FormatText("100%", {}), "100%");
}

TEST(Labels, MeasurementDefinitionLabels)
{
    LanguageGuard lang(kLangEnglish);
    // The expected labels show that the second field picks the weighting (1 gives A, 2 gives C)
    // and the third the duration (-300 gives a moving 5 min). A first field of 0 gives an empty
    // label.
    const TPresetMessung leq{1, 1, 1800, 95.0, 99.0, 2};
    const TPresetMessung moving{1, 2, -300, 95.0, 99.0, 1};
    const TPresetMessung peak{2, 2, 2, 130.0, 135.0, 2};
    const TPresetMessung unused{0, 1, 1800, 95.0, 99.0, 0};
    EXPECT_EQ(GetLeqMeasureLabel(leq, true, kLangEnglish), QStringLiteral("LAeq30min (Fixed)"));
    EXPECT_EQ(GetLeqMeasureLabel(moving, true, kLangGerman), QStringLiteral("LCeq5min (Gleitend)"));
    EXPECT_EQ(GetPeakMeasureLabel(peak), QStringLiteral("LCpeak"));
    EXPECT_EQ(GetMeasureLabel(leq), QStringLiteral("LAeq30min"));
    EXPECT_EQ(GetMeasureLabel(peak), QStringLiteral("LCpeak"));
    EXPECT_EQ(GetMeasureLabel(unused), QString());
}

TEST(Labels, SignedDecibelsWithEitherSeparator)
{
    struct Case {
        double value;
        int digits;
        const char* point;
        const char* comma;
    } cases[] = {
        {0.0, 1, "\u00B10.0 dB", "\u00B10,0 dB"},
        {-0.3, 1, "-0.3 dB", "-0,3 dB"},
        {0.3, 1, "+0.3 dB", "+0,3 dB"},
        {1.25, 3, "+1.250 dB", "+1,250 dB"},
        {0.0, 3, "\u00B10.000 dB", "\u00B10,000 dB"},
        // A value that rounds to zero is written as zero, never "-0.0".
        {-0.04, 1, "\u00B10.0 dB", "\u00B10,0 dB"},
        {0.04, 1, "\u00B10.0 dB", "\u00B10,0 dB"},
        {-0.0004, 3, "\u00B10.000 dB", "\u00B10,000 dB"},
        {-0.0006, 3, "-0.001 dB", "-0,001 dB"},
        {-12.5, 3, "-12.500 dB", "-12,500 dB"},
        {std::numeric_limits<double>::quiet_NaN(), 1, "---", "---"},
        {-std::numeric_limits<double>::infinity(), 1, "---", "---"},
    };
    // '+' or '-' is written for a value that stays non-zero after rounding, and '±' for one that
    // rounds to zero. So -0.04 at one digit is "±0.0", while -0.0006 at three digits becomes
    // "-0.001". NaN and infinities print "---".
    for (const Case& c : cases) {
        EXPECT_EQ(FormatSignedDb(c.value, c.digits, {QLatin1Char('.')}), QString::fromUtf8(c.point)) << c.value;
        EXPECT_EQ(FormatSignedDb(c.value, c.digits, {QLatin1Char(',')}), QString::fromUtf8(c.comma)) << c.value;
    }
}

// A correction reads the same wherever it is shown: signed, two decimals, " dB".
TEST(Labels, CorrectionsSaidOneWay)
{
    // Corrections always have two decimals, so 0.004 becomes "±0.00" and 1.256 rounds up to
    // "+1.26".
    EXPECT_EQ(FormatCorrectionDb(3.5, {QLatin1Char('.')}), "+3.50 dB");
    EXPECT_EQ(FormatCorrectionDb(3.5, {QLatin1Char(',')}), "+3,50 dB");
    EXPECT_EQ(FormatCorrectionDb(-0.5, {QLatin1Char('.')}), "-0.50 dB");
    EXPECT_EQ(FormatCorrectionDb(0.004, {QLatin1Char('.')}), QString::fromUtf8("\u00B10.00 dB"));
    EXPECT_EQ(FormatCorrectionDb(1.256, {QLatin1Char('.')}), "+1.26 dB");
}
