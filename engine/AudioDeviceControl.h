#pragma once

#include "engine/IAudioDialogs.h"

#include "engine/AudioServices.h"
#include "engine/AudioSetupInfo.h"
#include "engine/IAudioDevice.h"
#include "engine/ITestNoiseControl.h"
#include "engine/InputChannels.h"
#include "engine/StatusEvaluation.h"

#include <atomic>
#include <memory>

class EngineControl;
class IAudioDeviceLayers;
class IAudioDeviceProgram;
class IEngineProgram;
class RecordRing;
class RegistryStore;
class SampleRings;

// The sound card and the test noise as the hub calls them, over the program's audio
// services, which exist from the allocation of the sample rings to the freeing of
// the engine's objects.
class AudioDeviceControl : public IAudioDevice, public ITestNoiseControl {
public:
    AudioDeviceControl(IEngineProgram& program, IAudioDeviceProgram& deviceProgram, EngineControl& engine,
                       const std::atomic<bool>& measuring);
    ~AudioDeviceControl() override;
    AudioDeviceControl(const AudioDeviceControl&) = delete;
    AudioDeviceControl& operator=(const AudioDeviceControl&) = delete;

    // The audio services over the rings, which outlive them; null outside that time.
    void CreateAudio(AudioServices::Hooks hooks, SampleRings& rings, RecordRing& recordRing, RegistryStore* store);
    void FreeAudio() { audio_.reset(); }
    AudioServices* audio() const { return audio_.get(); }
    // The window's maker of the audio device dialog; null without a window, where
    // nobody chooses and the dialog counts as cancelled.
    void UseDialogs(IAudioDialogs* dialogs) { dialogs_ = dialogs; }

    // IAudioDevice
    void InitDeviceState() override;
    void CreateDeviceLayer() override;
    bool StoredInputUsable() override;
    void RunAudioDialog() override;
    QString RunAudioDialogUnattended(int seconds) override;
    bool IsSecondInputUsable() const override;
    int InputAssignment() const override;
    void ChangeMicCount(bool wasSetUp, bool twoMics) override;
    void SetInputMode(int assignment) override;
    void StopAudioForRateChange() override;
    void AudioDeviceLost() override;
    void InputVolumeChanged(int event) override;
    void CheckInputVolume() override;
    void ResetASIODriver(int reason) override;
    // The readiness code as the audio device sets it (a changed capture volume);
    // the next status evaluation decides anew.
    void SetStatusID(int status) override;
    void UpdateSoundLabel() override;
    void StopAudioDevice() override;

    // The input a measurement's start takes and holds until the measurement has
    // ended: one microphone, whatever is asked meanwhile; the stored assignment is
    // what its end returns to unless a change is asked for while it holds.
    void HoldInput(int assign);
    // Ends the hold; the assignment to return to (0 without the audio services).
    int ReleaseInput();

    // ITestNoiseControl
    void InitAudioOut() override;
    void PreparePinkNoise() override;
    bool AudioOutputAvailable() override;
    void SetNoiseOn(bool on) override;
    void SetLevel(int dB) override;
    void StopAudioOut() override;

    // The audio set-up as the engine's input choices see it.
    InputChannelSettings inputChannels() const;
    // What the evaluation reads of the running audio path.
    StatusSnapshot AudioStatusSnapshot() const;
    // The audio set-up as the "Audio Input" entry tells it.
    AudioSetupInfo CollectAudioSetupInfo() const;
    // The device lists of the audio device dialog.
    std::unique_ptr<IAudioDeviceLayers> MakeAudioDeviceLayers();

private:
    IEngineProgram& program_;
    IAudioDeviceProgram& deviceProgram_;
    EngineControl& engine_;
    const std::atomic<bool>& measuring_;
    std::unique_ptr<AudioServices> audio_;
    IAudioDialogs* dialogs_ = nullptr;
};
