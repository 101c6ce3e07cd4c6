/*
 * Adapts the mode-2 device path to the input-path interface. Start and stop forward to
 * CoreAudioPath with the stored endpoint settings, while the texts and the volume are read from
 * the device layer.
 */
#include "engine/CoreAudioInputPath.h"

#include "engine/InputChannels.h"
#include "engine/TWasAudio.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"

CoreAudioInputPath::CoreAudioInputPath(TWasAudio* layer, SampleRings& rings, IAudioPathHost& host,
                                       ITestNoise& noise)
    : layer_(layer), path_(layer, rings, host, noise)
{
}

bool CoreAudioInputPath::start(bool)
{
    return path_.StartWasapiInput(settings_.wasIn, settings_.wasKanal);
}

void CoreAudioInputPath::stop(bool)
{
    path_.StopWasapiInput();
}

bool CoreAudioInputPath::isRunning() const
{
    // Running needs both the capture object and the input-running flag that StartWasapiInput sets.
    return path_.CaptureRunning() && IsInputRunning();
}

std::optional<AudioPathText> CoreAudioInputPath::deviceText() const
{
    AudioPathText t;
    // Without a layer or a capture, the label and the sound-card text both take text 6, and no
    // device name is set.
    if (!layer_ || !path_.CaptureRunning()) {
        t.label = GetTextById(6);
        t.soundCardText = t.label;
        return t;
    }
    const TDevInfo stream = layer_->GetInInfo();
    const QString endpoint = GetTextById(851) + QStringLiteral(": ") + stream.Name;
    t.label = endpoint;
    // A mono stream is only marked as mono; a stereo one gets the channel text for the microphone
    // side chosen by wasKanal.
    if (stream.isMono)
        t.label += QStringLiteral(" (mono)");
    else
        t.label = DeviceChannelText(endpoint, settings_.wasKanal);
    t.soundCardText = t.label;
    t.deviceName = endpoint;
    return t;
}

std::optional<qint32> CoreAudioInputPath::captureVolume() const
{
    if (!layer_)
        return std::nullopt;
    return layer_->GetInVol();
}
