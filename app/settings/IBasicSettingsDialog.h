#pragma once

class BasicSettingsModel;

// The basic-settings dialog as the main window sees it: shows the model modally and
// leaves the user's choices in it. The window gives the widget dialog; without a
// window nobody can choose.
class IBasicSettingsDialog {
public:
    virtual ~IBasicSettingsDialog() = default;
    // True when closed with OK; anything else counts as Cancel.
    virtual bool Exec(BasicSettingsModel& model) = 0;
};
