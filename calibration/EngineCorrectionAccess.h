#pragma once

#include "calibration/ICorrectionEngine.h"

class EngineControl;

// The correction wizard's view of the program's engine: the accumulation of the
// running calculation engine, the slow RMS levels of its value layer and the
// calibration difference of the default data.
class EngineCorrectionAccess : public ICorrectionEngine {
public:
    explicit EngineCorrectionAccess(EngineControl& engine)
        : engine_(engine)
    {
    }
    bool HasEngine() const override;
    void StartGetKorr() override;
    bool GetKorrVal(double& valA, double& valC, double& valZ) override;
    void GetKorrVgl(double& valA, double& valC, double& valZ) override;
    void StopGetKorr(double& valA, double& valC, double& valZ) override;
    int KorrBrokenTurns(bool withReference) override;
    quint32 InputBreaks(bool withReference) const override;
    bool InputSilent(bool withReference) const override;
    double GetRMSSlow(int input) const override;
    bool SlowLevelsWhole() const override;
    double GetKalDiv() const override;

private:
    EngineControl& engine_;
};
