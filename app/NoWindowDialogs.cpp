/*
 * Gives a program without a window dialog objects of the Cancel kinds, each newly allocated and
 * owned by the caller; the correction wizard factory in the header returns null instead.
 */
#include "app/NoWindowDialogs.h"

#include "app/settings/IBasicSettingsDialog.h"
#include "app/settings/IOptionsDialog.h"
#include "calibration/ICalibrationWizard.h"
#include "calibration/ICorrectionWizard.h"
#include "engine/IAudioSetupDialog.h"

std::unique_ptr<IBasicSettingsDialog> NoWindowDialogs::MakeBasicSettingsDialog()
{
    return std::make_unique<CancelBasicSettingsDialog>();
}

std::unique_ptr<IOptionsDialog> NoWindowDialogs::MakeOptionsDialog()
{
    return std::make_unique<CancelOptionsDialog>();
}

std::unique_ptr<IAudioSetupDialog> NoWindowDialogs::MakeAudioSetupDialog()
{
    return std::make_unique<CancelAudioSetupDialog>();
}

std::unique_ptr<ICalibrationWizard> NoWindowDialogs::MakeCalibrationWizard()
{
    return std::make_unique<CancelCalibrationWizard>();
}
