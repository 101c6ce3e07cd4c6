/*
 * Formats the notice shown when pink noise is locked, choosing its text by whether pink noise is
 * selected and inserting the duration.
 */
#include "calibration/CorrectionTestNoise.h"

#include "calibration/CorrectionModeChoice.h"
#include "calibration/CorrectionWizardTexts.h"
#include "foundation/NumberFormat.h"

using namespace CorrectionTexts;

QString CorrectionTestNoise::PinkLockedText() const
{
    return FormatText(Tx(pinkSelected ? 1191 : 1190), {CorrectionModeChoice::DurationText(mode_.Duration())});
}
