#pragma once

#include "engine/AudioInputFrame.h"
#include "app/MainServices.h"
#include "engine/IAudioFrameHost.h"
#include "engine/TestNoise.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class MainServices;
class MainState;
class RecordRing;
class SampleRings;
class RegistryStore;
struct Settings;

// The main window's audio device: the input frame and the test noise with the
// timers they need (the lost-device watch and the noise level ramp), and the
// window side they call back into. Main thread only.
class AudioServices : public QObject, public IAudioFrameHost {
    Q_OBJECT
public:
    // What the audio side reads or changes of the default data object.
    struct DefaultDataAccess {
        std::function<void(const QString&)> setSoundCard;
        std::function<bool()> hasCalibration;
        std::function<void()> clearCalibration;
    };

    AudioServices(MainState& state, MainServices& services, SampleRings& rings, RecordRing& recordRing,
                  RegistryStore* store, DefaultDataAccess data);
    ~AudioServices() override;

    AudioInputFrame& frame() { return frame_; }
    TestNoise& noise() { return noise_; }

    // Takes the stored audio set-up (after every settings pass and the audio dialog).
    void ApplySettings(const Settings& settings);
    // The stored wave input names a device of the current list.
    bool StoredInputUsable() const;
    // The watch that reports an input without samples as a lost device.
    void StartWatch();
    void StopWatch();

    // IAudioFrameHost
    bool MeasurementRunning() const override;
    bool IsSecondInputUsable() const override { return services_.IsSecondInputUsable(); }
    void SoundLabelChanged(const QString& label) override;
    void SetBusyCursor(bool) override {}
    void SetDefaultSoundCard(const QString& text) override;
    void ResetLevelMeter() override;
    void ResetCalculation() override { services_.ResetEngineCalculation(); }
    void StopTestRecording() override {}
    void RefreshVuLayout() override;
    void StopMeasurementForLostDevice() override;
    void RunAudioDeviceDialog() override;
    void CloseMainWindow() override {}
    bool DefaultDataHasCalibration() const override;
    void SetStatusID(int) override {}
    void SpecialEvent(const QString& text) override;
    void InvalidateLocationVolume() override {}
    void NotifyCorrectionWizardVolumeChanged() override {}
    void ClearDefaultCalibration() override;
    double MeasurementInputLevel() const override;
    qint32 CalibrationInputVolume() const override;
    int StatusMessung() const override;
    void SetStatusMessung(int status) override;

    static constexpr int kWatchIntervalMs = 500;

private:
    class RampTimer;

    MainState& state_;
    MainServices& services_;
    DefaultDataAccess data_;
    AudioInputFrame frame_;
    TestNoise noise_;
    std::unique_ptr<RampTimer> ramp_;
    QTimer watch_;
};
