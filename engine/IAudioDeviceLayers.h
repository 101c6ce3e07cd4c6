#pragma once

#include "engine/AudioSetupModel.h"

#include <QString>

#include <optional>
#include <vector>

// The channels of one driver of I/O mode 1 as the dialog lists them.
struct AsioChannelNames {
    std::vector<QString> inputs;
    std::vector<QString> outputs;
    bool accepts96k = false; // the driver accepts 96000 samples/s
    bool runs96k = false;    // and its current rate is 96000
};

// The endpoints of I/O mode 2 that work at 48000 samples/s.
struct EndpointLists {
    std::vector<AudioListItem> inputs;  // stereo flag and format line set
    std::vector<AudioListItem> outputs;
    QString defaultInput;               // endpoint id of the system's default capture device
    bool usable = false;                // enumerated, with capture and render endpoints
};

// The device lists of the three audio layers as the audio device dialog needs them.
// The platform implementation asks ALSA, JACK and PulseAudio; tests give fixed lists.
class IAudioDeviceLayers {
public:
    virtual ~IAudioDeviceLayers() = default;
    // Wave devices that accept the probe format, with their position in the full
    // device list as id.
    virtual std::vector<AudioListItem> WaveInputs() = 0;
    virtual std::vector<AudioListItem> WaveOutputs() = 0;
    // Every wave input device, accepted or not.
    virtual int WaveInputCount() = 0;
    // The stored names of the wave devices with these ids ("---" for none).
    virtual QString WaveInputName(int id) = 0;
    virtual QString WaveOutputName(int id) = 0;

    virtual std::vector<AsioDriverItem> AsioDrivers() = 0;
    // Opens the driver for its channels; nullopt when it cannot be opened.
    virtual std::optional<AsioChannelNames> AsioChannels(const AsioDriverItem& driver) = 0;
    // Opens the driver the same way and shows its control panel.
    virtual void OpenControlPanel(const AsioDriverItem& driver) = 0;

    // The endpoints as the device layer lists them; rescan: enumerated anew first.
    virtual EndpointLists Endpoints(bool rescan) = 0;
};
