#pragma once

#include "app/IProgramDialogs.h"

// The dialogs of a program without a window: each counts as cancelled, and nobody
// can determine corrections.
class NoWindowDialogs : public IProgramDialogs {
public:
    std::unique_ptr<IBasicSettingsDialog> MakeBasicSettingsDialog() override;
    std::unique_ptr<IOptionsDialog> MakeOptionsDialog() override;
    std::unique_ptr<IAudioSetupDialog> MakeAudioSetupDialog() override;
    std::unique_ptr<ICalibrationWizard> MakeCalibrationWizard() override;
    std::unique_ptr<ICorrectionWizard> MakeCorrectionWizard() override { return nullptr; }
};
