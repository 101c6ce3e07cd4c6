#pragma once

#include "engine/AudioSetupModel.h"

#include <functional>

// What the audio device dialog may ask of the set-up while it is open.
struct AudioSetupDialogHooks {
    // The endpoint mode can be chosen (its device layer is usable).
    bool coreAudioShown = false;
    // The user picked another driver (model.selDriver): its channel lists are refilled.
    std::function<void(int driver)> driverChanged;
    // "Scan Again": the endpoint lists are enumerated anew.
    std::function<void()> rescanEndpoints;
    // Shows the control panel of that driver.
    std::function<void(int driver)> openControlPanel;
    // Above 0: nobody is expected to answer; unless someone takes a hand in the
    // dialog first, it takes its choice as it opened (the stored one) by itself
    // after this many seconds, counted down on screen.
    int takeAfterSeconds = 0;
};

struct AudioSetupDialogResult {
    bool ok = false;           // closed with OK; anything else counts as Cancel
    bool detailsShown = false; // the driver details panel was visible when it closed
    bool unattended = false;   // closed with OK by its count-down, nobody's hand in it
};

// The audio device dialog as the set-up flow sees it: shows the model modally and
// leaves the user's choices in it. The window gives the widget dialog.
class IAudioSetupDialog {
public:
    virtual ~IAudioSetupDialog() = default;
    virtual AudioSetupDialogResult Exec(AudioSetupModel& model, const AudioSetupDialogHooks& hooks) = 0;
};
