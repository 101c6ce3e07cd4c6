#pragma once

#include "engine/IAudioPathProgram.h"

struct Settings;

// The program's side of the audio paths' host: the measurement flag, the notification
// window and the stored settings the fallback to the ALSA input changes.
class AppAudioPathProgram : public IAudioPathProgram {
public:
    // settings: the program's stored settings; null: only the running set-up falls back.
    explicit AppAudioPathProgram(Settings* settings = nullptr) : settings_(settings) {}

    // The settings the fallback to the ALSA input changes from the next start on.
    void SetStoredSettings(Settings* settings) { settings_ = settings; }

    bool ShowMonoInputNotice() override;
    void FallBackToWave() override;

private:
    Settings* settings_;
};
