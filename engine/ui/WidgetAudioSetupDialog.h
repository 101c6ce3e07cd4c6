#pragma once

#include "engine/IAudioSetupDialog.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The audio device dialog of the window: TIOSelect, modal over the window, with the
// window's limits panel hidden while it is open.
class WidgetAudioSetupDialog : public IAudioSetupDialog {
public:
    // limitsPanelShown(false) before the dialog shows, (true) after it closed.
    WidgetAudioSetupDialog(QWidget* parent, std::function<void(bool)> limitsPanelShown);

    AudioSetupDialogResult Exec(AudioSetupModel& model, const AudioSetupDialogHooks& hooks) override;

private:
    QPointer<QWidget> parent_;
    std::function<void(bool)> limitsPanelShown_;
};
