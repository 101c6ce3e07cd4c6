/*
 * Decides whether a start needs the headroom warning, builds the warning's header and explanation
 * from the text table, and runs it through an optional dialog. RunHeadroomCheck combines the other
 * functions. It writes the edited justification back into the settings data.
 */
#include "protocol/HeadroomWarning.h"

#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

namespace {

constexpr int kTextMaxSpl = 176;
constexpr int kTextLeqAndPeak = 177;
constexpr int kTextPeakOnly = 178;
constexpr int kTextClippingCounted = 179;
constexpr int kTextReduceGain = 180;
constexpr int kTextDescribe = 181;

constexpr int kStatusMonitored = 2;
constexpr double kLeqMonitorableFrom = 110.0;

} // namespace

bool HeadroomWarningApplies(const TOBPreset& regulation, double realPeakLimit, double fullScalePeak)
{
    // All three conditions must hold. The limit must be strictly above full scale, so a limit
    // equal to the full-scale peak gives no warning.
    return regulation.checkH && regulation.messungen[2].Status == kStatusMonitored && realPeakLimit > fullScalePeak;
}

QString HeadroomHeader(double fullScalePeak)
{
    // The level is rounded half to even, so 112.5 shows as 112.
    return GetTextById(kTextMaxSpl) + QString::number(RoundHalfEven(fullScalePeak)) + QStringLiteral(" dB.");
}

QString HeadroomText(double fullScalePeak)
{
    const QString crLf = QStringLiteral("\r\n");
    // At 105 dB the text says both the Leq and the peak are affected; at exactly 110 dB only the
    // peak text is chosen.
    return GetTextById(fullScalePeak < kLeqMonitorableFrom ? kTextLeqAndPeak : kTextPeakOnly) + crLf
        + GetTextById(kTextClippingCounted) + crLf + GetTextById(kTextReduceGain) + crLf + crLf
        + GetTextById(kTextDescribe);
}

int RunHeadroomCheck(TDaten& settingsData, const TOBPreset& regulation, double fullScalePeak, IHeadroomDialog* dialog)
{
    if (!HeadroomWarningApplies(regulation, settingsData.limits().GetRealPeakLimit(), fullScalePeak))
        return kHeadroomStart;
    // Without a window a warned start is cancelled.
    if (!dialog)
        return kHeadroomCancel;
    // The dialog edits a local copy. It is written back whatever the result, Cancel included.
    QString limitText = settingsData.techTexts().GetLimitText();
    const int result = dialog->Show(HeadroomHeader(fullScalePeak), HeadroomText(fullScalePeak), limitText);
    settingsData.techTexts().SetLimitText(limitText);
    return result;
}
