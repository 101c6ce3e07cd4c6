#pragma once

#include "app/settings/Settings.h"

#include <QString>

// The question "Reset All" asks before it changes anything.
struct ResetAllQuestion {
    QString header;
    QString text; // lines joined with "\n"
    QString leftButton; // answer kResetAllConfirmed
    QString centreButton;
};
constexpr int kResetAllConfirmed = 2;

// What the reading and writing passes and "Reset All" do to the window and the
// objects it owns, besides ApplySettings. Implemented by the program's services.
class ISettingsSteps {
public:
    virtual ~ISettingsSteps() = default;

    // Option defaults: clears the correction mode and sets the network-time offset to 0.
    virtual void resetOptionState() = 0;
    // The graph takes the curve flags, colours and line width just read or reset.
    virtual void graphSettingsRead(const Settings& s) = 0;
    // Before saving: the graph hands back its colours.
    virtual void collectGraphSettings(Settings& s) = 0;
    // Sets the live input assignment (0: none until the audio is set up again).
    virtual void setCurrentInputAssignment(int assign) = 0;
    // Shows or hides the menu bar and puts the window in or out of full screen.
    virtual void applyMenuAndFullScreen(bool showMenu, bool fullScreen) = 0;
    // Command 8 with the stored input assignment, sent synchronously.
    virtual void sendInputAssignment(int assign) = 0;
    // Shows the "Reset All" question; answers the button pressed (0 when nobody can answer).
    virtual int askResetAll(const ResetAllQuestion& q) = 0;
    // Clears the correction's list of locations.
    virtual void clearLocations() = 0;
    // Sets the default data's values back after "Reset All".
    virtual void initDataValues() = 0;
};
