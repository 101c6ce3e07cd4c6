#pragma once

#include <memory>

class IAudioSetupDialog;
class IBasicSettingsDialog;
class ICalibrationWizard;
class ICorrectionWizard;
class IOptionsDialog;

// The dialogs the operator chooses in: the window's own, or without a window (or in a
// test run nobody answers) ones that count as cancelled.
class IProgramDialogs {
public:
    virtual ~IProgramDialogs() = default;
    virtual std::unique_ptr<IBasicSettingsDialog> MakeBasicSettingsDialog() = 0;
    virtual std::unique_ptr<IOptionsDialog> MakeOptionsDialog() = 0;
    virtual std::unique_ptr<IAudioSetupDialog> MakeAudioSetupDialog() = 0;
    virtual std::unique_ptr<ICalibrationWizard> MakeCalibrationWizard() = 0;
    // Null: nobody can determine corrections.
    virtual std::unique_ptr<ICorrectionWizard> MakeCorrectionWizard() = 0;
};
