#pragma once

#include <QString>

// The audio input as the hub and the device layer use it: the device layer, the
// input assignment, the device dialog, a stopped, lost or reset device and the
// readiness it reports. AudioDeviceControl implements it.
class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    // The device state starts as "nothing chosen".
    virtual void InitDeviceState() = 0;
    // Makes the device layer the device dialog lists and the paths use.
    virtual void CreateDeviceLayer() = 0;
    // The stored input can be used with the current device list.
    virtual bool StoredInputUsable() = 0;
    // The audio device dialog; OK applies the chosen device.
    virtual void RunAudioDialog() = 0;
    // The audio device dialog with nobody expected to answer it (an automatic start
    // after an unclean end): unless someone takes a hand in it first, it takes the
    // stored device by itself after seconds, counted down on screen. Answers the
    // line the measurement's messages tell it with; empty when a person answered.
    virtual QString RunAudioDialogUnattended(int seconds) = 0;
    // A reference microphone can be used with the current device.
    virtual bool IsSecondInputUsable() const = 0;
    // The input assignment now: 1 one microphone, 3 measurement and reference microphone.
    virtual int InputAssignment() const = 0;
    // One or two microphones; on a set-up program a change asks before it clears calibration or correction data.
    virtual void ChangeMicCount(bool wasSetUp, bool twoMics) = 0;
    // Switches the input to the given assignment.
    virtual void SetInputMode(int assignment) = 0;
    // The input stops before the sample rate changes.
    virtual void StopAudioForRateChange() = 0;
    // The device stopped delivering samples.
    virtual void AudioDeviceLost() = 0;
    // The capture volume changed (event from the device layer).
    virtual void InputVolumeChanged(int event) = 0;
    // The status check after the input started: the capture volume against the calibration's.
    virtual void CheckInputVolume() = 0;
    // The driver-reset request of the JACK path.
    virtual void ResetASIODriver(int reason) = 0;
    // The readiness code as the device sets it (a changed capture volume).
    virtual void SetStatusID(int status) = 0;
    // The sound bar shows the device and its state.
    virtual void UpdateSoundLabel() = 0;
    // Stops the input device; ends the audio callbacks before anything they use is freed.
    virtual void StopAudioDevice() = 0;
};
