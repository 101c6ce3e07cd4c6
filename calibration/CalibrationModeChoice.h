#pragma once

#include "foundation/TSelBox.h"

#include <QtGlobal>

// The choices of a calibration run's mode page: the method (calibrator or sound
// level meter) and the microphones (the measurement microphone, the reference
// microphone, or both), with the selection boxes that show them. Part of the
// calibration wizard's model, which sets the choices as a run opens and goes on.
class CalibrationModeChoice {
public:
    CalibrationModeChoice();

    // 0 calibrator, 1 sound level meter, as the method box shows it.
    qint32 GetKalArtId() const { return CheckCalSpl_.GetIsSelected() ? 1 : 0; }
    // Only the reference microphone is calibrated.
    bool OnlyRef() const { return CurrentMic_ == 2 && DualMode_ == 1; }
    qint32 Method() const { return Berechnungs_art_; }
    qint32 DualMode() const { return DualMode_; }
    qint32 CurrentMic() const { return CurrentMic_; }
    const TSelBox& BoxCalCal() const { return CheckCalCal_; }
    const TSelBox& BoxCalSpl() const { return CheckCalSpl_; }
    const TSelBox& BoxDMic() const { return CheckDMic_; }
    const TSelBox& BoxDRef() const { return CheckDRef_; }
    const TSelBox& BoxDBoth() const { return CheckDBoth_; }
    bool ModeSelectEnabled() const { return modeSelectEnabled_; }

    // Set by the wizard's model as a run opens and goes on; the boxes follow with
    // the updates below.
    void SetMethod(qint32 method) { Berechnungs_art_ = method; }
    void SetDualMode(qint32 mode) { DualMode_ = mode; }
    void SetCurrentMic(qint32 mic) { CurrentMic_ = mic; }
    void SelectMics(bool both, bool refOnly);
    void EnableModeSelect(bool enableIt);
    void UpdateMethodBoxes();
    void UpdateMicBoxes();

private:
    qint32 Berechnungs_art_ = 0;
    qint32 DualMode_ = 1;
    qint32 CurrentMic_ = 1;
    bool modeSelectEnabled_ = true;
    TSelBox CheckCalSpl_, CheckCalCal_, CheckDMic_, CheckDRef_, CheckDBoth_;
};
