/*
 * Checks BuildCurrentSettingsText, which turns a CurrentSettingsInput into one text of
 * CRLF-separated lines covering the chosen configuration, the limits of the monitored measures,
 * calibration, the input, correction data, power and recording. Each test takes BaseInput, changes
 * the fields it is about, splits the result with Lines and checks lines by position or by
 * presence.
 */
#include "app/settings/CurrentSettingsText.h"
#include "foundation/TextTable.h"

#include <gtest/gtest.h>

namespace {

CurrentSettingsInput BaseInput()
{
    CurrentSettingsInput in;
    in.presetText = QStringLiteral("DIN 15905-5");
    in.preset.messungen[0] = {1, 1, 1800, 95.0, 99.0, 2};
    in.preset.messungen[1] = {1, 1, 15, 95.0, 100.0, 1};
    in.preset.messungen[2] = {2, 2, 2, 130.0, 135.0, 2};
    return in;
}

// A trailing CRLF would leave an empty last element, so the checks on lines.last() only hold while
// the text ends without one.
QStringList Lines(const QString& text)
{
    return text.split(QStringLiteral("\r\n"));
}

} // namespace

TEST(CurrentSettingsText, LimitsCalibrationAndMissingCorrections)
{
    // The expected strings are English literals, so the language is set before building the text.
    SetCurrentLanguage(kLangEnglish);
    CurrentSettingsInput in = BaseInput();
    in.calibrated = true;
    in.calibrationTime = EncodeDateTime(2026, 6, 1, 18, 5, 0);
    in.ioMode = 0;
    in.waveDeviceName = QStringLiteral("USB Mic");
    in.waveRightChannel = true;
    // Lines are searched by content and not by index, except for the first two, so reordering the
    // middle lines does not break the test.
    const QStringList lines = Lines(BuildCurrentSettingsText(in));
    EXPECT_EQ(lines.first(), QStringLiteral("Selected Configuration: DIN 15905-5"));
    // Only the monitored measures 1 and 3, each after an empty line.
    EXPECT_EQ(lines.count(QStringLiteral("Limit: 99.0 dB")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("Limit: 135.0 dB")), 1);
    EXPECT_FALSE(lines.contains(QStringLiteral("Limit: 100.0 dB")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Threshold of warning: 130.0 dB")));
    // The blank line right after the configuration line is the empty line that the first monitored
    // measure's block starts with.
    EXPECT_EQ(lines[1], QString());
    EXPECT_TRUE(lines.contains(QStringLiteral("Last calibration: 01/06/2026 18:05:00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("using: USB Mic, right input channel")));
    EXPECT_FALSE(lines.contains(QStringLiteral("No valid SPL Calibration found.")));
    // Nothing in correction is set here, so the missing-correction line closes the text.
    EXPECT_EQ(lines.last(), QStringLiteral("No valid Correction Data found."));
    EXPECT_FALSE(lines.contains(QStringLiteral("AC Supply Missing")));
}

TEST(CurrentSettingsText, OnlyZCorrectionDatedShowsItsLineAndNoMissingLine)
{
    SetCurrentLanguage(kLangEnglish);
    CurrentSettingsInput in = BaseInput();
    // Only the second field changes, from 1 to 4. Per the comment this makes the short Leq
    // Z-weighted, yet it is still the unmonitored measure.
    in.preset.messungen[1] = {1, 4, 15, 95.0, 100.0, 1}; // a Z-weighted short Leq
    in.correction[2] = {true, EncodeDateTime(2026, 6, 2, 9, 0, 0), 1.25};
    const QStringList lines = Lines(BuildCurrentSettingsText(in));
    EXPECT_TRUE(lines.contains(QStringLiteral("Correction Data  Z: 02/06/2026 09:00:00")));
    EXPECT_FALSE(lines.contains(QStringLiteral("No valid Correction Data found.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("No valid SPL Calibration found.")));
    // Z is not the weighting of a monitored measure: no correction value line.
    EXPECT_FALSE(BuildCurrentSettingsText(in).contains(QStringLiteral("Correction Data Peak: ")));
}

TEST(CurrentSettingsText, BatteryCorrectionValuesAndRecording)
{
    SetCurrentLanguage(kLangEnglish);
    CurrentSettingsInput in = BaseInput();
    // Being on battery puts the supply warning first and shifts everything down, so the
    // configuration line moves from index 0 to index 3.
    in.onBattery = true;
    in.correction[0] = {true, EncodeDateTime(2026, 6, 2, 9, 0, 0), -2.25};
    in.correction[1] = {true, EncodeDateTime(2026, 6, 2, 9, 1, 0), 0.5};
    in.correctionCopied = true;
    in.correctionSource = QStringLiteral("old.ond");
    in.calibrated = true;
    // With ioMode 1 the channel label is shown with the JACK suffix, instead of the wave device
    // name and channel used with ioMode 0.
    in.ioMode = 1;
    in.asioChannelLabel = QStringLiteral("In 1");
    // Recording on adds the before, after and maximum durations, and the maximum duration is the
    // last line.
    in.recordingOn = true;
    in.recordBefore = 2;
    in.recordAfter = 4;
    in.recordMax = 60;
    const QStringList lines = Lines(BuildCurrentSettingsText(in));
    EXPECT_EQ(lines[0], QStringLiteral("AC Supply Missing"));
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3], QStringLiteral("Selected Configuration: DIN 15905-5"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Correction Data Peak: -2.25 dB")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Correction Data Peak: +0.50 dB")));
    EXPECT_TRUE(lines.contains(QStringLiteral("using: In 1 (JACK)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("(Copied from file: old.ond)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("of recording before exceeding: 2 s")));
    EXPECT_EQ(lines.last(), QStringLiteral("Max duration of each recording: 60 s"));
}
