/*
 * Makes the window's two settings dialogs, each parented to the owner widget. While nobodyAnswers_
 * reports true it returns no dialog at all and logs the cancel instead.
 */
#include "app/settings/ui/SettingsDialogs.h"

#include "app/settings/ui/WidgetBasicSettingsDialog.h"
#include "app/settings/ui/WidgetOptionsDialog.h"

#include <QDebug>

std::unique_ptr<IBasicSettingsDialog> SettingsDialogs::MakeBasicSettingsDialog()
{
    // A null dialog counts as cancelled, so no modal window waits for a button nobody will press.
    if (nobodyAnswers_()) {
        qInfo().noquote() << "Orbalen test mode: basic settings -> cancelled";
        return nullptr;
    }
    return std::make_unique<WidgetBasicSettingsDialog>(&owner_, limitsPanelShown_);
}

std::unique_ptr<IOptionsDialog> SettingsDialogs::MakeOptionsDialog()
{
    if (nobodyAnswers_()) {
        qInfo().noquote() << "Orbalen test mode: options -> cancelled";
        return nullptr;
    }
    return std::make_unique<WidgetOptionsDialog>(&owner_);
}
