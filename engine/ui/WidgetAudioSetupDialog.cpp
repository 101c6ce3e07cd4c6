/*
 * Runs the audio device dialog modally and returns what it ended with. It hides the window's
 * limits panel, wires the caller's hooks into a TIOSelect and starts its count-down. It then reads
 * back whether OK closed it, whether the driver details were showing and whether it closed by
 * itself.
 */
#include "engine/ui/WidgetAudioSetupDialog.h"

#include "engine/ui/TIOSelect.h"

WidgetAudioSetupDialog::WidgetAudioSetupDialog(QWidget* parent, std::function<void(bool)> limitsPanelShown)
    : parent_(parent), limitsPanelShown_(std::move(limitsPanelShown))
{
}

AudioSetupDialogResult WidgetAudioSetupDialog::Exec(AudioSetupModel& model, const AudioSetupDialogHooks& hooks)
{
    if (limitsPanelShown_)
        limitsPanelShown_(false);
    AudioSetupDialogResult result;
    {
        TIOSelect dialog(model, hooks.coreAudioShown, parent_);
        dialog.driverChanged = hooks.driverChanged;
        dialog.rescanRequested = hooks.rescanEndpoints;
        dialog.controlPanelRequested = hooks.openControlPanel;
        dialog.TakeAfter(hooks.takeAfterSeconds);
        result.ok = dialog.exec() == QDialog::Accepted;
        result.detailsShown = dialog.IsAsioDetails();
        result.unattended = dialog.TakenByItself();
    }
    // The dialog was destroyed at the end of the block above, so the panel comes back only once it
    // is gone.
    if (limitsPanelShown_)
        limitsPanelShown_(true);
    return result;
}
