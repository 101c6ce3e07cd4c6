#pragma once

#include "app/settings/ISettingsDialogs.h"

#include <functional>

class QWidget;

// The window's basic-settings and options dialogs, modal over the window.
class SettingsDialogs : public ISettingsDialogs {
public:
    // nobodyAnswers: true while nobody would press the dialogs' buttons (each then
    // counts as cancelled); limitsPanelShown: shows or hides the window's limits panel,
    // which steps aside while the basic settings are open.
    SettingsDialogs(QWidget& owner, std::function<bool()> nobodyAnswers, std::function<void(bool)> limitsPanelShown)
        : owner_(owner), nobodyAnswers_(std::move(nobodyAnswers)), limitsPanelShown_(std::move(limitsPanelShown))
    {
    }

    std::unique_ptr<IBasicSettingsDialog> MakeBasicSettingsDialog() override;
    std::unique_ptr<IOptionsDialog> MakeOptionsDialog() override;

private:
    QWidget& owner_;
    std::function<bool()> nobodyAnswers_;
    std::function<void(bool)> limitsPanelShown_;
};
