#include "calibration/CalibratorDescription.h"

#include "calibration/CalibrationWizardModel.h"
#include "foundation/PlaceholderText.h"

void CalibratorDescription::SetCalibratorText(const QString& text)
{
    // "Not done" opens the memo empty with it as the hint: what is typed replaces it.
    const EditableText e = ForEditing(text);
    calibratorText_ = e.text;
    view_->calibratorText = e.text;
    view_->calibratorHint = e.hint;
}

QString CalibratorDescription::GetCalibratorText() const
{
    return FromEditing(calibratorText_, view_->calibratorHint);
}

void CalibratorDescription::EnableCalibratorEdit(bool canEdit)
{
    view_->calibratorEditable = canEdit;
}

void CalibratorDescription::CalibratorTextEdited(const QString& text)
{
    calibratorText_ = text;
    view_->calibratorText = text;
}
