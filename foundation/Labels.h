#pragma once

#include "foundation/NumberFormat.h"

#include <QString>

struct TPresetMessung;

// Short labels built from the codes of a measurement definition.
// Weighting: 1 A, 2 C, anything else Z. Leq duration in seconds: > 0 fixed grid,
// <= 0 moving window, -2 the whole measurement. Time weighting as a window length
// in samples: 2 peak, 1680 impulse, 6000 fast, 48000 slow.

QString GetLeqTypeLabel(int weighting);
QString GetWeightingUnit(int weighting);
QString GetWeightingLetter(int weighting);
QString BuildLeqLabel(int weighting, int duration, bool withSuffix, int language);
// The durations of the two Leqs every measurement keeps beside its regulation's:
// over 120 minutes ("LAeq120min") and over the whole measurement.
constexpr int kLeq120Duration = 7200;
constexpr int kLeqWholeMeasurement = -2;
QString BuildLevelLabel(int weighting, int timeWeighting);
// The same labels for one measurement definition of a regulation.
QString GetLeqMeasureLabel(const TPresetMessung& messung, bool withSuffix, int language);
QString GetPeakMeasureLabel(const TPresetMessung& messung);
// By its kind: 1 the Leq label without suffix in the current language, 2 the
// level label, anything else empty.
QString GetMeasureLabel(const TPresetMessung& messung);
QString GetPrecisionClassText(int accuracyClass, int language);
QString GetNoValueText();
// A level difference with its sign and `decimals` decimals: "+" above 0, "±" at 0
// (also for a value that rounds to 0, so -0.0001 gives "±0.000"), the value's own
// "-" below 0; then " dB". A value that is not finite gives the missing-value text.
QString FormatSignedDb(double value, int decimals, const FormatSettings& settings = UserFormatSettings());
// A correction factor, said the same way wherever it is shown (the wizard, the
// settings window, the status line, the protocol and the report).
constexpr int kCorrectionDecimals = 2;
QString FormatCorrectionDb(double value, const FormatSettings& settings = UserFormatSettings());
QString GetBulletSeparator();
QString GetArtNetNotice();
QString GetTooManyClientsHtml(int language, int clientLimit);
