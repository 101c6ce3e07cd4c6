/*
 * Derives the web status figures from the model's fields at each call; WebSnapshot gathers them
 * into one value for CalibrationWebHolder to publish.
 */
#include "calibration/CalibrationWebStatus.h"

#include "calibration/CalibrationWizardModel.h"

#include <cmath>

CalibrationWebStatus::CalibrationWebStatus(const CalibrationWizardModel& model)
    : model_(&model)
{
    checkUseIp_.SetLabel(950);
}

double CalibrationWebStatus::GetCrest() const
{
    return model_->crestVal_;
}

double CalibrationWebStatus::GetMaxDb() const
{
    // In a verification, step 15 reports the absolute gap between the measured calibration and the
    // last result, e.g. 94.2 against 94.0 gives 0.2, and step 21 reports the level status; every
    // other case gives the maximum level.
    if (model_->IsVerification() && model_->cIndex_ == 15)
        return std::fabs(model_->calResM_ - model_->Last_Result_);
    if (model_->IsVerification() && model_->cIndex_ == 21)
        return model_->levelStatus_;
    return model_->maxDb_;
}

qint32 CalibrationWebStatus::GetProz() const
{
    return model_->webTimeValue_;
}

qint32 CalibrationWebStatus::GetMicId() const
{
    const qint32 mic = model_->Mode().CurrentMic();
    // Any microphone number other than 1 or 2 becomes 0; a verification adds 256, so the reference
    // microphone in a verification reads 258.
    qint32 id = mic == 1 ? 1 : mic == 2 ? 2 : 0;
    if (model_->IsVerification())
        id += 256;
    return id;
}

QString CalibrationWebStatus::GetInfoText() const
{
    return model_->warnungText_;
}

CalibrationWebSnapshot CalibrationWebStatus::WebSnapshot() const
{
    CalibrationWebSnapshot s;
    s.ipEnabled = IpEnabled();
    s.crest = GetCrest();
    s.maxDb = GetMaxDb();
    s.seconds = GetProz();
    s.micId = GetMicId();
    s.infoText = GetInfoText();
    return s;
}
