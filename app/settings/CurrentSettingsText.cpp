/*
 * Builds the current-settings notice as one string: an optional battery warning, the regulation,
 * each listed measurement with its limits and correction, the calibration state, the correction
 * dates per weighting and the recording times, joined with CR LF.
 */
#include "app/settings/CurrentSettingsText.h"

#include "app/display/InfoPanels.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"

#include <QStringList>

// Maps a regulation weighting code to an index into the correction array: 1 gives 0, 2 gives 1,
// and any other code, such as 0 or 3, gives 2.
int WeightingIndex(int filter)
{
    if (filter == 1)
        return 0;
    if (filter == 2)
        return 1;
    return 2;
}

QString BuildCurrentSettingsText(const CurrentSettingsInput& in)
{
    const QString dB = QStringLiteral(" dB");
    QStringList lines;
    if (in.onBattery) {
        lines << GetTextById(1183) << GetTextById(1184) << QString();
    }
    lines << GetTextById(161) + QStringLiteral(": ") + in.presetText;

    for (int i = 0; i < 3; ++i) {
        // Only measurements with status 2 are listed; index 2 is the peak measurement and gets the
        // peak label.
        const TPresetMessung& def = in.preset.messungen[size_t(i)];
        if (def.Status != 2)
            continue;
        lines << QString();
        lines << (i == 2 ? GetPeakMeasureLabel(def) : GetLeqMeasureLabel(def, true, CurrentLanguage()));
        lines << GetTextById(163) + FormatFixed(def.Rot, 1) + dB;
        lines << GetTextById(164) + FormatFixed(def.Gelb, 1) + dB;
        // The correction value is shown only when its weighting has a dated correction.
        const auto& corr = in.correction[size_t(WeightingIndex(def.Filter))];
        if (corr.dated)
            lines << GetTextById(115) + FormatCorrectionDb(corr.value);
    }

    lines << QString();
    if (in.calibrated) {
        lines << GetTextById(165) + DateTimeText(in.calibrationTime);
        QString setup;
        if (in.ioMode == 1)
            setup = in.asioChannelLabel + GetTextById(167);
        else if (in.ioMode == 2)
            setup = GetTextById(851);
        else
            setup = in.waveDeviceName + GetTextById(in.waveRightChannel ? 169 : 168);
        lines << GetTextById(166) + setup;
    } else {
        lines << QString() << GetTextById(170);
    }

    if (in.refMicCalibrated)
        lines << GetTextById(171) + DateTimeText(in.refMicCalibrationTime);
    if (in.calibrationCopied)
        lines << GetTextById(172) + in.calibrationSource + QStringLiteral(")");

    // The weightings the regulation uses, each once, in the order A, C, Z.
    std::array<bool, 3> used{};
    // Here any positive status counts, so a weighting used only by a measurement that is not
    // listed above still gets its correction date.
    for (const TPresetMessung& def : in.preset.messungen)
        if (def.Status > 0)
            used[size_t(WeightingIndex(def.Filter))] = true;
    static const char* const kLetter[3] = {" A: ", " C: ", " Z: "};
    bool anyCorrection = false;
    for (int w = 0; w < 3; ++w) {
        const auto& corr = in.correction[size_t(w)];
        if (!used[size_t(w)] || !corr.dated)
            continue;
        lines << GetTextById(173) + QString::fromLatin1(kLetter[w]) + DateTimeText(corr.time);
        anyCorrection = true;
    }
    if (in.correctionCopied)
        lines << GetTextById(172) + in.correctionSource + QStringLiteral(")");
    // Without a dated correction on any used weighting, the no-correction text closes this
    // section.
    if (!anyCorrection)
        lines << QString() << GetTextById(174);

    if (in.recordingOn) {
        const QString s = QStringLiteral(" s");
        lines << QString() << GetTextById(881);
        lines << GetTextById(883) + QStringLiteral(": ") + QString::number(in.recordBefore) + s;
        lines << GetTextById(884) + QStringLiteral(": ") + QString::number(in.recordAfter) + s;
        lines << GetTextById(885) + QStringLiteral(": ") + QString::number(in.recordMax) + s;
    }
    return lines.join(QStringLiteral("\r\n"));
}
