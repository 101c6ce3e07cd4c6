#pragma once

#include "engine/IAudioServicesHost.h"

class AppServices;

// The audio device's view of the program: the measurement status, the window parts
// through the services (the window overrides them), the default data and what a
// changed capture volume invalidates.
class AppAudioHost : public IAudioServicesHost {
public:
    explicit AppAudioHost(AppServices& services) : services_(services) {}

    int StatusMessung() const override;
    void SetStatusMessung(int status) override;
    void RepaintInfoPanel() override;
    void SetBusyCursor(bool busy) override;
    void CloseMainWindow() override;
    void LevelMeterLayout() override;
    void SetDefaultSoundCard(const QString& text) override;
    bool DefaultDataHasCalibration() const override;
    void ClearDefaultCalibration() override;
    void InvalidateLocationVolume() override;
    void NotifyCorrectionWizardVolumeChanged() override;

private:
    AppServices& services_;
};
