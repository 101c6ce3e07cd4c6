#pragma once

#include "engine/CoreAudioPath.h"
#include "engine/IAudioPath.h"

#include <QString>

// The stored endpoint set-up of I/O mode 2 (set by the audio device dialog).
struct CoreAudioSettings {
    QString wasIn;         // capture endpoint id
    QString wasOut;        // render endpoint id
    bool wasKanal = false; // the measurement microphone is the left channel
};

// I/O mode 2 as the input frame drives it: the capture of the stored endpoint, its
// texts and its volume. The test-noise output is CoreAudioOutputPath.
class CoreAudioInputPath : public IAudioInputPath {
public:
    // layer may be null (no device layer: nothing starts).
    CoreAudioInputPath(TWasAudio* layer, SampleRings& rings, IAudioPathHost& host, ITestNoise& noise);

    void SetSettings(const CoreAudioSettings& s) { settings_ = s; }
    const CoreAudioSettings& settings() const { return settings_; }
    CoreAudioPath& path() { return path_; }

    // The output flag is not used: mode 2 opens its output on its own.
    bool start(bool withOutput) override;
    void stop(bool reportErrors) override;
    bool isRunning() const override;
    std::optional<AudioPathText> deviceText() const override;
    std::optional<qint32> captureVolume() const override;
    // Its test noise plays through the separate output path.
    bool outputChosen() const override { return false; }

private:
    TWasAudio* layer_;
    CoreAudioSettings settings_;
    CoreAudioPath path_;
};
