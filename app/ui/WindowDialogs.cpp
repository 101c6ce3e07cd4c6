/*
 * Creates the dialogs the program asks for. In test mode with no test input reader in the window,
 * each maker logs the choice and returns `base_`'s dialog, which counts as cancelled. Otherwise it
 * builds the widget dialog parented to the window. The audio setup dialog follows its own test
 * rule instead.
 */
#include "app/ui/WindowDialogs.h"

#include "app/TestModePrompt.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainPanels.h"
#include "app/hub/MainState.h"
#include "app/settings/ui/WidgetBasicSettingsDialog.h"
#include "app/settings/ui/WidgetOptionsDialog.h"
#include "app/ui/TOBProMaster.h"
#include "app/ui/TestInputReader.h"
#include "calibration/CorrectionControl.h"
#include "calibration/ui/WidgetCalibrationWizard.h"
#include "calibration/ui/WidgetCorrectionWizard.h"
#include "engine/ui/WidgetAudioSetupDialog.h"

#include <QDebug>
#include <QStandardPaths>

// True only in test mode when the window has no `TestInputReader` child.
bool WindowDialogs::NobodyAnswers() const
{
    // The harness presses the buttons like a person through the test input.
    return window_.controller().state().testMode && !window_.findChild<TestInputReader*>();
}

// Decides by `IsTestWithRealDialogs` instead of `NobodyAnswers`, and logs nothing.
std::unique_ptr<IAudioSetupDialog> WindowDialogs::MakeAudioSetupDialog()
{
    // Test runs of the whole program have nobody to choose, unless the test answers
    // the real dialogs: the dialog counts as cancelled.
    if (window_.controller().state().testMode && !IsTestWithRealDialogs())
        return base_.MakeAudioSetupDialog();
    MainFace* face = window_.panels().face();
    // While the dialog is shown, the face's limits panel is shown; it is hidden again when the
    // dialog goes.
    return std::make_unique<WidgetAudioSetupDialog>(&window_, [face](bool shown) {
        shown ? face->ShowLimitsPanel() : face->HideLimitsPanel();
    });
}

std::unique_ptr<IBasicSettingsDialog> WindowDialogs::MakeBasicSettingsDialog()
{
    if (NobodyAnswers()) {
        qInfo().noquote() << "Orbalen test mode: basic settings -> cancelled";
        return base_.MakeBasicSettingsDialog();
    }
    MainFace* face = window_.panels().face();
    return std::make_unique<WidgetBasicSettingsDialog>(&window_, [face](bool shown) {
        shown ? face->ShowLimitsPanel() : face->HideLimitsPanel();
    });
}

std::unique_ptr<IOptionsDialog> WindowDialogs::MakeOptionsDialog()
{
    if (NobodyAnswers()) {
        qInfo().noquote() << "Orbalen test mode: options -> cancelled";
        return base_.MakeOptionsDialog();
    }
    return std::make_unique<WidgetOptionsDialog>(&window_);
}

std::unique_ptr<ICalibrationWizard> WindowDialogs::MakeCalibrationWizard()
{
    if (NobodyAnswers()) {
        qInfo().noquote() << "Orbalen test mode: calibration -> cancelled";
        return base_.MakeCalibrationWizard();
    }
    // The wizard gets the calibration environment and web service from the calibration services.
    CalibrationServices& calibration = services_.calibrationServices();
    return std::make_unique<WidgetCalibrationWizard>(&window_, calibration.calibrationEnv(),
                                                     &calibration.calibrationWeb());
}

std::unique_ptr<ICorrectionWizard> WindowDialogs::MakeCorrectionWizard()
{
    if (NobodyAnswers()) {
        qInfo().noquote() << "Orbalen test mode: correction -> cancelled";
        return base_.MakeCorrectionWizard();
    }
    // The file page's tree starts in the documents folder or on the desktop.
    const MainState& state = window_.controller().state();
    // The folder choice follows the `useMyDocuments` setting.
    const QString root = services_.settings().useMyDocuments
        ? state.paths.userRoot
        : QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return std::make_unique<WidgetCorrectionWizard>(&window_, services_.calibrationServices().correction().wizardDeps(), root);
}
