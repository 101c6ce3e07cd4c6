/*
 * Declares the audio set-up's host, built over the program services and an optional registry store
 * used for saving.
 */
#pragma once

#include "engine/IAudioSetupHost.h"

class AppServices;
class RegistryStore;

// The audio set-up's view of the program: its stored settings, the engine and the window parts.
class AppAudioSetupHost : public IAudioSetupHost {
public:
    // store may be null, and then SaveAudioSettings does nothing. The host keeps only a reference
    // and a pointer, so both objects must outlive it.
    AppAudioSetupHost(AppServices& services, RegistryStore* store) : services_(services), store_(store) {}

    AudioSetupValues StoredAudioSetup() override;
    void TakeAudioSetup(const AudioSetupValues& values, const QString& waveInName, const QString& waveOutName) override;
    void LeaveFindPeak() override;
    void StopAudioDevice() override;
    void FreeInfoWindow() override;
    int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override;
    void ShowWarning(const QString& caption, const QString& text) override;
    void RedrawLevelMeterHeader() override;
    void SaveAudioSettings() override;
    void StartAudioDevice() override;

private:
    AppServices& services_;
    RegistryStore* store_;
};
