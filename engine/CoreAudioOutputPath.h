#pragma once

#include "engine/IAudioPath.h"

class CoreAudioInputPath;

// The test-noise output of I/O mode 2 on the stored render endpoint, through the
// same device path as the capture (whose stop also ends the output).
class CoreAudioOutputPath : public IAudioOutputPath {
public:
    explicit CoreAudioOutputPath(CoreAudioInputPath& input) : input_(input) {}

    bool start() override;
    void stop() override;
    bool isRunning() const override;
    bool deviceChosen() const override;

private:
    CoreAudioInputPath& input_;
};
