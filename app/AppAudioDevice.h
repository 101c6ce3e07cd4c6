#pragma once

#include "engine/IAudioDevice.h"
#include "engine/ITestNoiseControl.h"
#include "app/AudioSetupInfo.h"
#include "engine/InputChannels.h"
#include "engine/StatusEvaluation.h"

#include <memory>

class IAudioDeviceLayers;

class AppServices;

// The sound card and the test noise as the hub calls them, over the program's audio
// services (which exist from the allocation of the sample rings to the freeing of
// the engine's objects).
class AppAudioDevice : public IAudioDevice, public ITestNoiseControl {
public:
    explicit AppAudioDevice(AppServices& services) : s_(services) {}

    // What the hub's window parts do in a program without a window; the window overrides them.
    void CreateNoiseSwitch() override;
    void RestartAudioWatch() override;
    void ResetInputTimingStatistics() override;
    bool IsSecondInputUsable() const override;
    // The audio device and the test noise.
    void InitAudioOut() override;
    void InitDeviceState() override;
    void PreparePinkNoise() override;
    bool StoredInputUsable() override;
    // The readiness code as the audio device sets it (a changed capture volume);
    // the next status evaluation decides anew.
    void SetStatusID(int status) override;
    int InputAssignment() const override;
    void ChangeMicCount(bool wasSetUp, bool twoMics) override;
    void SetInputMode(int assignment) override;
    void StopAudioForRateChange() override;
    void AudioDeviceLost() override;
    bool AudioOutputAvailable() override;
    void SetNoiseOn(bool on) override;
    void SetLevel(int dB) override;
    void UpdateSoundLabel() override;
    void InputVolumeChanged(int event) override;
    void CheckInputVolume() override;
    void StopAudioOut() override;
    void StopAudioDevice() override;
    void CreateDeviceLayer() override;
    void ResetASIODriver(int reason) override;
    // The audio device dialog: the window gives its widget dialog (without: Cancel).
    void RunAudioDialog() override;

    // The audio set-up as the engine's input choices see it.
    InputChannelSettings inputChannels() const;
    // What the evaluation reads of the running audio path.
    StatusSnapshot AudioStatusSnapshot() const;
    // The audio set-up as the "Audio Input" entry tells it.
    AudioSetupInfo CollectAudioSetupInfo() const;
    void ShowAudioSetupInfo();
    // The device lists of the audio device dialog.
    std::unique_ptr<IAudioDeviceLayers> MakeAudioDeviceLayers();

private:
    AppServices& s_;
};
