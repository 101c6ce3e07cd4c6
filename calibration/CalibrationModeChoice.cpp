/*
 * Keeps the mode page's method and microphone choices as plain numbers and five selection boxes
 * beside them. Setting a choice changes only the number; the boxes follow when UpdateMethodBoxes
 * or UpdateMicBoxes is called.
 */
#include "calibration/CalibrationModeChoice.h"

CalibrationModeChoice::CalibrationModeChoice()
{
    CheckCalCal_.SetLabel(546);
    CheckCalSpl_.SetLabel(547);
    CheckDMic_.SetLabel(549);
    CheckDBoth_.SetLabel(550);
    CheckDRef_.SetLabel(551);
}

void CalibrationModeChoice::SelectMics(bool both, bool refOnly)
{
    // Both microphones means dual mode 2 with microphone 1 current; otherwise a single microphone,
    // 2 when only the reference is wanted, else 1.
    if (both) {
        DualMode_ = 2;
        CurrentMic_ = 1;
    } else {
        DualMode_ = 1;
        CurrentMic_ = refOnly ? 2 : 1;
    }
}

void CalibrationModeChoice::EnableModeSelect(bool enableIt)
{
    modeSelectEnabled_ = enableIt;
    CheckCalCal_.SetEnable(enableIt);
    CheckCalSpl_.SetEnable(enableIt);
}

void CalibrationModeChoice::UpdateMethodBoxes()
{
    CheckCalCal_.SetStatus(Berechnungs_art_ == 0, modeSelectEnabled_);
    CheckCalSpl_.SetStatus(Berechnungs_art_ == 1, modeSelectEnabled_);
}

void CalibrationModeChoice::UpdateMicBoxes()
{
    // Each microphone box keeps its own enabled state; only its selection is recomputed.
    CheckDBoth_.SetStatus(DualMode_ == 2, CheckDBoth_.GetIsEnabled());
    CheckDMic_.SetStatus(DualMode_ == 1 && CurrentMic_ == 1, CheckDMic_.GetIsEnabled());
    CheckDRef_.SetStatus(DualMode_ == 1 && CurrentMic_ == 2, CheckDRef_.GetIsEnabled());
}
