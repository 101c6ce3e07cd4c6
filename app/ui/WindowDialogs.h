#pragma once

#include "app/IProgramDialogs.h"

class MainWindowServices;
class TOBProMaster;

// The main window's dialogs and wizards. A test run of the whole program has nobody
// to answer them unless the test presses their buttons through the test input: then
// each is the program's own that counts as cancelled.
class WindowDialogs : public IProgramDialogs {
public:
    // base: the dialogs of a program without a window.
    WindowDialogs(TOBProMaster& window, MainWindowServices& services, IProgramDialogs& base)
        : window_(window), services_(services), base_(base)
    {
    }

    std::unique_ptr<IBasicSettingsDialog> MakeBasicSettingsDialog() override;
    std::unique_ptr<IOptionsDialog> MakeOptionsDialog() override;
    std::unique_ptr<IAudioSetupDialog> MakeAudioSetupDialog() override;
    std::unique_ptr<ICalibrationWizard> MakeCalibrationWizard() override;
    std::unique_ptr<ICorrectionWizard> MakeCorrectionWizard() override;

private:
    // A test run in which nobody presses the dialog's buttons.
    bool NobodyAnswers() const;

    TOBProMaster& window_;
    MainWindowServices& services_;
    IProgramDialogs& base_;
};
