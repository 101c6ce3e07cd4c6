#pragma once

#include "app/AppAudioPathProgram.h"
#include "engine/IAudioDeviceProgram.h"
#include "engine/IAudioServicesHost.h"
#include "engine/IEngineProgram.h"
#include "engine/RecordingControl.h"

class AppEngineView;
class AppServices;
class RegistryStore;

// The engine's and the sound card's view of the program: the stored settings and
// the data objects they read, the regulation, the measuring state, the calibration
// data a device change invalidates, the device dialog, the running measurement's
// events and files for the recordings, and the crash marker of a started measurement.
class AppEngineHost : public IEngineProgram, public IAudioDeviceProgram, public IAudioServicesHost, public IRecordingHost {
public:
    // store: the services' own, null until the hub is joined.
    AppEngineHost(AppServices& services, RegistryStore* const& store, AppEngineView& view);

    // The audio paths' view of the program: its stored set-up falls back to the ALSA input.
    IAudioPathProgram& pathProgram() { return pathProgram_; }

    // IEngineProgram
    EngineOptions engineOptions() const override;
    EngineData engineData() const override;
    std::optional<TOBPreset> currentRegulation() const override;
    RegistryStore* settingsStore() const override;
    void enableCrashMarker() override;
    void freeRunningMeasurement() override;

    // IAudioDeviceProgram
    void showReadiness(int statusId) override;
    int showMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override;
    void resetCalibration() override;
    void clearCorrections() override;
    void storeInputAssignment(int assignment) override;
    std::unique_ptr<IAudioSetupHost> makeAudioSetupHost() override;

    // IAudioServicesHost
    int StatusMessung() const override;
    void SetStatusMessung(int status) override;

    // IRecordingHost
    void SpecialEvent(const QString& text, bool trayNotice, bool showWhenIdle) override;
    int CheckFileSpace(const QString& file, int megabytes) override;
    QString RunningProtocolFile() const override;
    bool IsMeasuring() const override;

private:
    AppServices& services_;
    RegistryStore* const& store_;
    AppEngineView& view_;
    AppAudioPathProgram pathProgram_;
};
