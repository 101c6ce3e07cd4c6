#pragma once

#include "engine/AudioFrameProgram.h"
#include "engine/AudioPathHost.h"
#include "engine/AudioInputFrame.h"
#include "engine/AudioSetupModel.h"
#include "engine/CoreAudioInputPath.h"
#include "engine/IAudioDevice.h"
#include "engine/IAudioDeviceLists.h"
#include "engine/IAudioPathProgram.h"
#include "engine/IAudioServicesHost.h"
#include "engine/IEngineRun.h"
#include "engine/IAudioFrameHost.h"
#include "engine/TestNoise.h"
#include "engine/TestNoiseSource.h"

#include <QObject>
#include <QTimer>

#include <memory>

class AsioInputPath;
class CoreAudioOutputPath;
class IAudioDeviceLayers;
class IMeasurementRun;
class RecordRing;
class SampleRings;
class RegistryStore;
class TWasAudio;
struct StatusSnapshot;

// The program's audio device: the input frame and the test noise with the timers
// they need (the lost-device watch and the noise level ramp), the device layers
// and paths, and the program side they call back into (frameHost()). Main thread
// only.
class AudioServices : public QObject, public IAudioDeviceLists {
    Q_OBJECT
public:
    using Hooks = AudioFrameProgram::Hooks;

    AudioServices(Hooks hooks, SampleRings& rings, RecordRing& recordRing, RegistryStore* store);
    ~AudioServices() override;

    AudioInputFrame& frame() { return frame_; }
    // What the frame and the noise ask of the program.
    AudioFrameProgram& frameHost() { return frameHost_; }
    TestNoise& noise() { return noise_; }
    AudioPathHost& pathHost() { return pathHost_; }
    AsioInputPath& asioInput() { return *asio_; }

    // Creates the PulseAudio device layer once and registers the mode 2 paths over it.
    void CreateDeviceLayer();
    // The device layer initialised: only then the PulseAudio mode is offered.
    bool EndpointLayerUsable() const { return endpointUsable_; }
    // The layer, for listing its endpoints; null before CreateDeviceLayer.
    TWasAudio* EndpointLayer() const { return layer_.get(); }
    // The driver-reset request of the JACK path.
    void ResetASIODriver(int reason);
    // The capture volume of the PulseAudio input (tenths of a dB); nothing without the layer.
    std::optional<qint32> CaptureVolume() const;
    // What the readiness evaluation reads of the running device: its name, the
    // JACK input channel, the layer and the capture volume where there is one.
    void FillStatus(StatusSnapshot& s) const;

    // Takes the stored audio set-up (after every settings pass and the audio dialog):
    // the devices and channels, the stored name of the ALSA input and the capture
    // volume of the newest calibration.
    void ApplySettings(const AudioSetupValues& setup, const QString& waveInName, qint32 calibrationVolume);
    // The capture volume of the newest calibration (tenths of a dB, 65551 none).
    void SetCalibrationInputVolume(qint32 volume) { frameHost_.SetCalibrationInputVolume(volume); }
    // The stored ALSA input is a device of the current list: its id is in the list
    // and, in the ALSA mode, a stored device name is that device's.
    bool StoredInputUsable() const;
    // The input the applied set-up names, with its audio system ("ALSA: Virtual
    // input"), for a message about an input that does not run.
    QString StoredInputText() const;
    // The watch that reports an input without samples as a lost device.
    void StartWatch();
    void StopWatch();

    // The device state starts as "nothing chosen", with the output's.
    void InitDeviceState();
    // Switches the input to the given assignment and watches it.
    void SetInputMode(int assignment);
    // Starts the input of the applied set-up (without the output) and watches it.
    void StartAudioDevice();
    // Stops the watch and the input device; the audio callbacks have ended on return.
    void StopAudioDevice();
    // The device lists of the three layers for the device dialog (the endpoint
    // layer only when it could be set up).
    std::unique_ptr<IAudioDeviceLayers> MakeDeviceLayers() const override;
    // The lists the device dialog shows: these layers' own, or those of the card
    // that stands in for them (null: these layers' again).
    const IAudioDeviceLists& deviceLists() const { return standIn_ ? *standIn_ : *this; }
    void SetDeviceLists(const IAudioDeviceLists* standIn) { standIn_ = standIn; }

    static constexpr int kWatchIntervalMs = 500;

private:
    class RampTimer;

    AudioFrameProgram frameHost_;
    AudioInputFrame frame_;
    TestNoise noise_;
    std::unique_ptr<RampTimer> ramp_;
    QTimer watch_;
    // The paths of modes 1 and 2, over the noise source; they stop what runs when
    // they go, before the layer and the host they use.
    AudioPathHost pathHost_;
    TestNoiseSource noiseSource_;
    std::unique_ptr<TWasAudio> layer_;
    bool endpointUsable_ = false;
    CoreAudioSettings coreSettings_;
    int ioMode_ = 0;
    QString waveInName_; // as stored; empty when none was
    SampleRings& rings_;
    std::unique_ptr<AsioInputPath> asio_;
    std::unique_ptr<CoreAudioInputPath> wasIn_;
    std::unique_ptr<CoreAudioOutputPath> wasOut_;
    const IAudioDeviceLists* standIn_ = nullptr;
};
