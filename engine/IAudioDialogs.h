#pragma once

#include <memory>

class IAudioSetupDialog;

// The audio set-up's dialog as the window makes it. Without a window there is no
// maker: nobody chooses, and the set-up counts as cancelled.
class IAudioDialogs {
public:
    virtual ~IAudioDialogs() = default;
    // Null when nobody chooses (a test run that does not answer the real dialogs): the
    // set-up counts as cancelled.
    virtual std::unique_ptr<IAudioSetupDialog> MakeAudioSetupDialog() = 0;
};
