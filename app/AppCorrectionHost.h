#pragma once

#include "calibration/ICorrectionEngine.h"

class AppServices;

// The correction wizard's view of the main window and the audio set-up: the ready
// flag, the test-noise output, the PulseAudio layer's volumes, the active addresses
// and the "AllowKorrCalc" option.
class AppCorrectionHost : public ICorrectionHost {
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

private:
    AppServices& services_;
};
