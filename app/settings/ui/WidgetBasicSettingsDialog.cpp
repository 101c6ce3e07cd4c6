/*
 * Runs TGrundeinstellung modally over the parent and reports acceptance; the guard is built before
 * the dialog, so it is destroyed after it and the limits panel returns only once the dialog is
 * gone.
 */
#include "app/settings/ui/WidgetBasicSettingsDialog.h"

#include "app/settings/ui/TGrundeinstellung.h"

WidgetBasicSettingsDialog::WidgetBasicSettingsDialog(QWidget* parent, std::function<void(bool)> limitsPanelShown)
    : parent_(parent), limitsPanelShown_(std::move(limitsPanelShown))
{
}

bool WidgetBasicSettingsDialog::Exec(BasicSettingsModel& model)
{
    // A scope guard, so the panel is shown again even when exec throws; an empty callback is
    // skipped both times.
    struct PanelHidden {
        const std::function<void(bool)>& shown;
        explicit PanelHidden(const std::function<void(bool)>& f) : shown(f)
        {
            if (shown)
                shown(false);
        }
        ~PanelHidden()
        {
            if (shown)
                shown(true);
        }
    } hidden(limitsPanelShown_);
    TGrundeinstellung dialog(model, parent_);
    return dialog.exec() == QDialog::Accepted;
}
