#pragma once

#include <atomic>

#include "engine/WavePath.h"
#include "platform/audio/WaveDeviceList.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class IAudioFrameHost;
class IAudioInputPath;
class IAudioOutputPath;
class RecordRing;
class RegistryStore;
class SampleRings;
class TestNoise;

// The stored device set-up the frame starts from (set by the settings passes and the
// audio device dialog).
struct AudioDeviceSettings {
    int ioMode = 0;       // 0 ALSA wave, 1 JACK, 2 PulseAudio
    int waveInId = -1;    // position in the wave input list; -1 none
    int waveOutId = -1;   // position in the wave output list; -1 none
    bool highRes = true;  // 32-bit samples
    bool soundExt = true; // the extensible format record
    bool kanal = false;   // the measurement microphone is the left channel
};

// The main window's control of the audio device as a whole: start and stop of the
// input of the current I/O mode, the input assignment, the lost-device handling and
// its watchdog, the capture-volume checks and the device label. Main thread only.
class AudioInputFrame {
public:
    // Input without delivered samples for this long counts as a lost device.
    static constexpr qint64 kSilentDeviceNs = 2'000'000'000;

    // measuring: the flag of a running measurement, which the measurement's run sets.
    AudioInputFrame(SampleRings& rings, RecordRing& recordRing, IAudioFrameHost& host,
                    const std::atomic<bool>& measuring, RegistryStore* store = nullptr);
    ~AudioInputFrame();
    AudioInputFrame(const AudioInputFrame&) = delete;
    AudioInputFrame& operator=(const AudioInputFrame&) = delete;

    // ---- wiring ----
    // The input paths of I/O modes 1 and 2 (null: that mode starts nothing).
    void SetInputPath(int ioMode, IAudioInputPath* path);
    // The test-noise output of I/O mode 2.
    void SetOutputPath(IAudioOutputPath* path) { outputPath_ = path; }
    IAudioOutputPath* outputPath() const { return outputPath_; }
    // Whether the set-up of the current I/O mode names an output for the test noise:
    // the ALSA output device, the JACK output channel or the PulseAudio sink.
    bool OutputChosen() const;
    void SetTestNoise(TestNoise* noise);
    // The wave device lists (tests give fixed ones).
    using DeviceLister = std::function<QList<WaveDeviceInfo>()>;
    void SetDeviceListers(DeviceLister inputs, DeviceLister outputs);
    IAudioFrameHost& host() const { return host_; }
    WavePath& wavePath() { return wave_; }

    // ---- settings ----
    const AudioDeviceSettings& settings() const { return settings_; }
    void SetSettings(const AudioDeviceSettings& s) { settings_ = s; }
    int IOMode() const { return settings_.ioMode; }
    // 1 one microphone, 3 measurement and reference microphone. The raw setter is for
    // the settings pass that forces the next SetInputMode to restart.
    int InputAssignment() const { return inputAssign_; }
    void SetCurrentInputAssignment(int assign) { inputAssign_ = assign; }

    // ---- operations ----
    // Creation steps: no I/O state bits; names empty, no wave input device.
    void InitAudioOut();
    void InitDeviceState();
    // Always true; a path that fails leaves the input-running bit clear.
    bool StartAudioDevice(bool withOutput);
    void StopAudioDevice(bool reportErrors);
    void AllocRecordRing();
    // Command 8. While the input is held it switches nothing: the request is what
    // the hold's end returns to.
    void SetInputMode(int requested);
    // A measurement's start takes the input: switched to assign at once (the device
    // set up here, before the start takes its time) and held until the measurement
    // has ended, so that no command queued before the start or sent while it runs
    // changes the input the measurement measures. returnTo: the assignment the end
    // of the hold returns to, unless a change is asked for meanwhile.
    void HoldInput(int assign, int returnTo);
    // Ends the hold and answers the assignment to return to; the caller switches to it.
    int ReleaseInput();
    bool InputHeld() const { return held_; }
    void StopAudioForRateChange();     // command 3
    // Command 17. Handled once per start: the watchdog and a path may both report the
    // same loss, and the message form runs its own event loop.
    void AudioDeviceLost();
    void InputVolumeChanged(int code); // command 259
    // False when the capture volume differs from the reference (and handles it).
    bool CheckInputVolume();
    void HandleInputVolumeChange();
    void UpdateSoundLabel(); // command 31, and on a language change
    QString GetWaveLabel();
    bool IsWASAudio() const;

    // Test-noise output of mode 0.
    void StartWaveOutput();
    void StopWaveOutput();

    // The lost-device watch, called every few hundred ms with a steady clock: posts
    // command 17 once when the running input reported a device error, ended by itself,
    // or delivered no samples for kSilentDeviceNs. Re-armed by the next start.
    void tick(qint64 nowNs);

    QString soundLabel() const { return soundLabel_; }
    QString CurrentDeviceName() const { return currentDeviceName_; }
    QString WaveDeviceName() const { return wave_.WaveDeviceName(); }

private:
    IAudioInputPath* pathOfMode(int mode) const;
    bool inputStarted() const;
    void setLabel(const QString& text);

    SampleRings& rings_;
    RecordRing& recordRing_;
    IAudioFrameHost& host_;
    const std::atomic<bool>& measuring_;
    RegistryStore* store_;
    WavePath wave_;
    TestNoise* noise_ = nullptr;
    IAudioInputPath* paths_[3] = {nullptr, nullptr, nullptr};
    IAudioOutputPath* outputPath_ = nullptr;
    DeviceLister inputLister_;
    DeviceLister outputLister_;

    AudioDeviceSettings settings_;
    int inputAssign_ = 1;
    // The input a measurement's start took, and what its end returns to.
    bool held_ = false;
    int returnTo_ = 1;
    QString soundLabel_;
    QString currentDeviceName_;

    // Watchdog: armed after a start that got the input running.
    bool watching_ = false;
    bool lostHandled_ = false;
    bool watchPrimed_ = false;
    qint32 watchPosition_ = 0;
    qint64 watchChangeNs_ = 0;
};
