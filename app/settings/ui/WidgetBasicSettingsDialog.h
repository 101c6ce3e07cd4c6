#pragma once

#include "app/settings/IBasicSettingsDialog.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The basic-settings dialog of the window: TGrundeinstellung, modal over the window,
// with the window's limits panel hidden while it is open and shown again however it
// closes.
class WidgetBasicSettingsDialog : public IBasicSettingsDialog {
public:
    // limitsPanelShown(false) before the dialog shows, (true) after it closed.
    WidgetBasicSettingsDialog(QWidget* parent, std::function<void(bool)> limitsPanelShown);

    bool Exec(BasicSettingsModel& model) override;

private:
    QPointer<QWidget> parent_;
    std::function<void(bool)> limitsPanelShown_;
};
