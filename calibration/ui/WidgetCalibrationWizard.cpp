/*
 * Runs the calibration wizard window for one request. Exec builds a fresh TKalibrierung and loads
 * it with the request's calibrator text, reference volume, mode data and enable flags. It places
 * the window, runs it modally, then copies the window position, the model's mode and result values
 * and the calibrator text into the outcome.
 */
#include "calibration/ui/WidgetCalibrationWizard.h"

#include "calibration/ui/TKalibrierung.h"
#include "foundation/ui/FitRectToWorkArea.h"

#include <memory>

WidgetCalibrationWizard::WidgetCalibrationWizard(QWidget* owner, CalibrationWizardEnv env, CalibrationWebHolder* web)
    : owner_(owner)
    , env_(std::move(env))
    , web_(web)
{
}

CalibrationWizardOutcome WidgetCalibrationWizard::Exec(const CalibrationWizardRequest& rq)
{
    // The window is held by a local unique_ptr, so it is destroyed when Exec returns; every value
    // the caller needs must be copied into the outcome before that.
    const auto wizard = std::make_unique<TKalibrierung>(owner_, env_, web_);
    wizard->SetCalibratorText(rq.calibratorText);
    wizard->SetRefVol(rq.refVol);
    wizard->SetMode(rq.newCalMode, rq.lastRefVal, rq.lastCalTimeM, rq.berechnungsArt, rq.lastKalVal, rq.kalPos,
        rq.showVgl, rq.lastCalTimeR, rq.lastCalValR);
    wizard->EnableModeSelect(rq.modeSelect);
    wizard->EnableCalibratorEdit(rq.calibratorEdit);
    // Never placed before: where the window system puts a dialog over its owner.
    if (rq.position.x() >= 0 || rq.position.y() >= 0)
        wizard->move(FitRectToWorkArea(QRect(rq.position, wizard->size())));

    CalibrationWizardOutcome out;
    // ok is true only for an accepted dialog, but every other field is filled on cancel too, so
    // callers must check ok before using the results; the position is read after exec, where the
    // user left the window.
    out.ok = wizard->exec() == QDialog::Accepted;
    out.position = wizard->pos();
    const CalibrationWizardModel& m = wizard->Model();
    out.kalArtId = m.Mode().GetKalArtId();
    out.refVal = m.Results().GetRefVal();
    out.calM = m.Results().GetCalM();
    out.calR = m.Results().GetCalR();
    out.ctm = m.Results().GetCTM();
    out.ctr = m.Results().GetCTR();
    out.mcg = m.Results().GetMCG();
    out.calLogDif = m.Results().GetCalLogDif();
    out.onlyRef = m.Mode().OnlyRef();
    out.calibratorText = wizard->GetCalibratorText();
    return out;
}
