#pragma once

#include "calibration/ICalibrationWindows.h"

class CalibrationControl;
class CorrectionControl;

// The calibration's windows in a program without a window: the calibration and
// correction runs go to their procedures (whose wizards count as cancelled there),
// and there is no correction-text editor.
class NoWindowCalibrationWindows : public ICalibrationWindows {
public:
    NoWindowCalibrationWindows(CalibrationControl& calibration, CorrectionControl& correction);

    void RunCalibration(bool canEdit, bool verify) override;
    void RunKorrWizard() override;
    void CalLogEditClosed(int mode) override;
    void ShowKorrTextEditor(int bits) override { (void)bits; }
    bool KorrTextEditorToFront() override { return false; }
    void CloseKorrTextEditor(bool take) override { (void)take; }

private:
    CalibrationControl& calibration_;
    CorrectionControl& correction_;
};
