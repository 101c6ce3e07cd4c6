#pragma once

#include "app/settings/IOptionsDialogHost.h"

class AppServices;

// The options dialog's view of the program: the settings' data objects, the light
// output and web server it touches, and the steps that put confirmed options into
// effect.
class AppOptionsHost : public IOptionsDialogHost {
public:
    explicit AppOptionsHost(AppServices& services) : services_(services) {}

    TDaten* DefaultData() override;
    TOBPreset CurrentRegulation() override;
    void StopFindPeak() override;
    void SetStatusMessung(int status) override;
    TDMXData* LightStore() override;
    OptionsLive NetPagesLive() override;
    WebServer* EnsureWebServer() override;
    void KeepLastOptionPage(int page) override;
    int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override;
    void WriteOptionsDialogSettings() override;
    void SaveDefaultDataNow() override;
    void ResetLevelCalc() override;
    void ApplySettingsNow() override;
    void EndArtNetSetupMode() override;
    void SwitchArtNet(int value) override;
    void StopArtNet() override;
    void ReturnToMainWindow() override;
    std::unique_ptr<IOptionsDialog> MakeOptionsDialog() override;

private:
    AppServices& services_;
};
