#pragma once

#include "app/AppAudioPathProgram.h"
#include "engine/IAudioDeviceProgram.h"
#include "engine/IEngineProgram.h"

class AppServices;
class RegistryStore;

// The engine's and the sound card's view of the program: the stored settings and
// the data objects they read, the regulation, the calibration data a device change
// invalidates and the device dialog (the measuring state and the recordings' side
// are the measurement run's).
class AppEngineHost : public IEngineProgram, public IAudioDeviceProgram {
public:
    // store: the services' own, null until the hub is joined.
    AppEngineHost(AppServices& services, RegistryStore* const& store);

    // The audio paths' view of the program: its stored set-up falls back to the ALSA input.
    IAudioPathProgram& pathProgram() { return pathProgram_; }

    // IEngineProgram
    EngineOptions engineOptions() const override;
    EngineData engineData() const override;
    std::optional<TOBPreset> currentRegulation() const override;
    RegistryStore* settingsStore() const override;
    void freeRunningMeasurement() override;

    // IAudioDeviceProgram
    void showReadiness(int statusId) override;
    int showMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override;
    void resetCalibration() override;
    void clearCorrections() override;
    void storeInputAssignment(int assignment) override;
    std::unique_ptr<IAudioSetupHost> makeAudioSetupHost() override;

private:
    AppServices& services_;
    RegistryStore* const& store_;
    AppAudioPathProgram pathProgram_;
};
