#pragma once

#include "engine/IAudioDialogs.h"

#include <functional>

class QWidget;

// The window's audio set-up dialog, modal over the window with its limits panel
// hidden while it is open.
class AudioDialogs : public IAudioDialogs {
public:
    // nobodyChooses: true while nobody would answer the dialog (it counts as
    // cancelled); limitsPanelShown: shows or hides the window's limits panel.
    AudioDialogs(QWidget& owner, std::function<bool()> nobodyChooses, std::function<void(bool)> limitsPanelShown)
        : owner_(owner), nobodyChooses_(std::move(nobodyChooses)), limitsPanelShown_(std::move(limitsPanelShown))
    {
    }

    std::unique_ptr<IAudioSetupDialog> MakeAudioSetupDialog() override;

private:
    QWidget& owner_;
    std::function<bool()> nobodyChooses_;
    std::function<void(bool)> limitsPanelShown_;
};
