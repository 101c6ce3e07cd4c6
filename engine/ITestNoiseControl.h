#pragma once

// The test noise the loudest-spot search and the correction wizard play: its
// output, its switch and its level. AudioDeviceControl implements it.
class ITestNoiseControl {
public:
    virtual ~ITestNoiseControl() = default;
    // Prepares the audio output the noise plays on.
    virtual void InitAudioOut() = 0;
    // Fills the noise table.
    virtual void PreparePinkNoise() = 0;
    // An output device is there to play the noise on.
    virtual bool AudioOutputAvailable() = 0;
    // Switches the noise on or off.
    virtual void SetNoiseOn(bool on) = 0;
    // The noise level in dB full scale.
    virtual void SetLevel(int dB) = 0;
    // Stops the audio output.
    virtual void StopAudioOut() = 0;
};
