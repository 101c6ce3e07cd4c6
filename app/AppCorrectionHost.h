#pragma once

#include "calibration/ICorrectionEngine.h"
#include "calibration/ICorrectionControlHost.h"

class AppServices;

// The correction wizard's view of the main window and the audio set-up: the ready
// flag, the test-noise output, the PulseAudio layer's volumes, the active addresses
// and the "AllowKorrCalc" option. The correction procedure's view besides: the test
// noise, the readiness, the folders, the places and the window's wizard.
class AppCorrectionHost : public ICorrectionHost, public ICorrectionControlHost {
public:
    explicit AppCorrectionHost(AppServices& services)
        : services_(services)
    {
    }
    bool MainReady() const override;
    bool HasOutput() const override;
    bool CanOut() const override;
    bool IsWASAudio() const override;
    int GetInVol() const override;
    int GetOutVol() const override;
    int ActiveAddressCount() const override;
    bool AllowKorrCalc() const override;

    // ICorrectionControlHost
    int readiness() const override;
    int inputAssignment() const override;
    QString userDataFolder() const override;
    ICorrectionHost& wizardHost() override { return *this; }
    void showLimitsPanel(bool shown) override;

private:
    AppServices& services_;
};
