#pragma once

#include "engine/IAudioDeviceLayers.h"

#include <memory>

// Where the audio device set-up takes the sound card's device lists from: the
// program's audio side gives the lists of its layers; tests stand in for the card.
class IAudioDeviceLists {
public:
    virtual ~IAudioDeviceLists() = default;

    // The device lists of the three layers as they are now.
    virtual std::unique_ptr<IAudioDeviceLayers> MakeDeviceLayers() const = 0;
};
