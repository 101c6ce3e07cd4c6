#pragma once

#include "engine/IAudioDeviceLayers.h"
#include "engine/TWasAudio.h"
#include "platform/audio/WaveDeviceList.h"

#include <optional>

// The format line of an endpoint at 48000 samples/s: its best bit depth with text 895,
// then ", mono" and ", exclusive" where they apply.
QString EndpointFormatLine(const TDeviceInfo& device);

// The device lists as ALSA, the JACK driver layer and PulseAudio report them. The wave
// lists are read once per object, so the ids the dialog shows and the names stored
// for them come from the same list.
class PlatformAudioDeviceLayers : public IAudioDeviceLayers {
public:
    // endpoints: the program's PulseAudio device layer, null when it could not be
    // set up (the endpoint mode is then not offered).
    explicit PlatformAudioDeviceLayers(TWasAudio* endpoints);

    std::vector<AudioListItem> WaveInputs() override;
    std::vector<AudioListItem> WaveOutputs() override;
    int WaveInputCount() override;
    QString WaveInputName(int id) override;
    QString WaveOutputName(int id) override;
    std::vector<AsioDriverItem> AsioDrivers() override;
    std::optional<AsioChannelNames> AsioChannels(const AsioDriverItem& driver) override;
    void OpenControlPanel(const AsioDriverItem& driver) override;
    EndpointLists Endpoints(bool rescan) override;

private:
    const QList<WaveDeviceInfo>& inputs();
    const QList<WaveDeviceInfo>& outputs();

    std::optional<QList<WaveDeviceInfo>> inputs_;
    std::optional<QList<WaveDeviceInfo>> outputs_;
    TWasAudio* endpoints_;
};
