#pragma once

#include "platform/audio/CoreAudio.h"

// The events sink of the capture session: tells the main window, through the command
// message, that the capture volume changed (argument 1: master volume or mute, 2: a
// channel volume, 3: the session state). Runs on the layer's notification thread,
// which is not a real-time thread, so posting is allowed there. Nothing is posted
// while no notification target is stored.
class TEvents : public IAudioSessionEvents {
public:
    // hasTarget: the target was stored by TWasAudio.Init; subCode: the command code (259).
    TEvents(bool hasTarget, int subCode) : hasTarget_(hasTarget), subCode_(subCode) {}

    HResult OnDisplayNameChanged(const QString& name) override;
    HResult OnIconPathChanged(const QString& path) override;
    HResult OnSimpleVolumeChanged(float volume, bool muted) override;
    HResult OnChannelVolumeChanged(int channels, const float* volumes, int changedChannel) override;
    HResult OnGroupingParamChanged() override;
    HResult OnStateChanged(int state) override;
    // The capture endpoint or the server went away: reported as a lost audio device
    // (command 17 with 2), so a measurement never goes on without samples unnoticed.
    HResult OnSessionDisconnected(int reason) override;

private:
    bool hasTarget_;
    int subCode_;
};
