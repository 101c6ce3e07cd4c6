#pragma once

#include <memory>

class IBasicSettingsDialog;
class IOptionsDialog;

// The settings dialogs as the window makes them. Without a window there is no
// maker: nobody chooses, and the dialog counts as cancelled.
class ISettingsDialogs {
public:
    virtual ~ISettingsDialogs() = default;
    // Each null when nobody answers the dialog (a test run that does not press its
    // buttons): it counts as cancelled.
    virtual std::unique_ptr<IBasicSettingsDialog> MakeBasicSettingsDialog() = 0;
    virtual std::unique_ptr<IOptionsDialog> MakeOptionsDialog() = 0;
};
