/*
 * Passes calibration runs, correction runs and the close of the log's remark editor straight on to
 * the calibration and correction procedures it was given.
 */
#include "calibration/NoWindowCalibrationWindows.h"

#include "calibration/CalibrationControl.h"
#include "calibration/CorrectionControl.h"

// Both procedures are held by reference and must outlive this object.
NoWindowCalibrationWindows::NoWindowCalibrationWindows(CalibrationControl& calibration, CorrectionControl& correction)
    : calibration_(calibration)
    , correction_(correction)
{
}

void NoWindowCalibrationWindows::RunCalibration(bool canEdit, bool verify)
{
    calibration_.RunCalibration(canEdit, verify);
}

void NoWindowCalibrationWindows::RunKorrWizard()
{
    correction_.RunKorrWizard();
}

void NoWindowCalibrationWindows::CalLogEditClosed(int mode)
{
    calibration_.CalLogEditClosed(mode);
}
