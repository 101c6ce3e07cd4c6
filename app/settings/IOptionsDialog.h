#pragma once

class OptionsModel;

// The options dialog as the main window sees it: shows the model modally and leaves
// the user's choices in it. The window gives the widget dialog; without a window
// nobody can choose.
class IOptionsDialog {
public:
    virtual ~IOptionsDialog() = default;
    // x and y place the dialog (OptionsDialogPosition). True when closed with OK;
    // anything else counts as Cancel.
    virtual bool Exec(OptionsModel& model, int x, int y) = 0;
};
