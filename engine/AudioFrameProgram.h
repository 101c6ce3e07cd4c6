#pragma once

#include <atomic>

#include "engine/IAudioFrameHost.h"

class AudioDeviceSignals;
class IAudioDevice;
class IAudioPathProgram;
class IAudioServicesHost;
class IEngineProgram;
class IEngineRun;
class IEventLine;
class IMeasurementRun;

// The program as the audio input frame and the test noise meet it: the measurement
// run, the engine, the device dialog, the default data's device text and
// calibration, and the signals the window and the calibration hear, reached through
// the hooks the engine hands the audio side. Main thread only.
class AudioFrameProgram : public IAudioFrameHost {
public:
    // The parts the audio side calls back into: the engine's run, device and
    // measurement interfaces, the program's hosts and data, and what it tells.
    struct Hooks {
        IEngineRun& engineRun;
        IAudioDevice& audioDevice;
        IMeasurementRun& measurementRun;
        IEventLine& eventLine;
        // The flag of a running measurement, which the measurement's run sets.
        const std::atomic<bool>& measuring;
        IAudioServicesHost& host;
        IAudioPathProgram& pathProgram;
        IEngineProgram& program;
        AudioDeviceSignals& deviceSignals;
    };

    explicit AudioFrameProgram(Hooks hooks);

    // The capture volume of the newest calibration (tenths of a dB, 65551 none).
    void SetCalibrationInputVolume(qint32 volume) { kalWasVol_ = volume; }

    bool IsSecondInputUsable() const override;
    void SoundLabelChanged(const QString& label) override;
    void SetBusyCursor(bool busy) override;
    void SetDefaultSoundCard(const QString& text) override;
    void ResetLevelMeter() override;
    void ResetCalculation() override;
    void RefreshVuLayout() override;
    void StopMeasurementForLostDevice() override;
    void RunAudioDeviceDialog() override;
    void CloseMainWindow() override;
    bool DefaultDataHasCalibration() const override;
    void SetStatusID(int status) override;
    void SpecialEvent(const QString& text) override;
    void InvalidateLocationVolume() override;
    void NotifyCorrectionWizardVolumeChanged() override;
    void ClearDefaultCalibration() override;
    double MeasurementInputLevel() const override;
    qint32 CalibrationInputVolume() const override;
    int StatusMessung() const override;
    void SetStatusMessung(int status) override;

private:
    Hooks hooks_;
    qint32 kalWasVol_;
};
