#pragma once

#include "calibration/ICalibrationWizard.h"
#include "calibration/CalibrationWizardModel.h"

class CalibrationWebHolder;
class QWidget;

// The calibration wizard window (TKalibrierung) behind the procedure's interface:
// made for one run, placed at the remembered position fitted into the work area,
// shown modally, read and released.
class WidgetCalibrationWizard : public ICalibrationWizard {
public:
    WidgetCalibrationWizard(QWidget* owner, CalibrationWizardEnv env, CalibrationWebHolder* web);
    CalibrationWizardOutcome Exec(const CalibrationWizardRequest& request) override;

private:
    QWidget* owner_;
    CalibrationWizardEnv env_;
    CalibrationWebHolder* web_;
};
