#include "calibration/EngineCorrectionAccess.h"

#include "engine/EngineControl.h"
#include "engine/TCalcer.h"

bool EngineCorrectionAccess::HasEngine() const { return engine_.Calcer() != nullptr; }

void EngineCorrectionAccess::StartGetKorr()
{
    if (TCalcer* c = engine_.Calcer())
        c->correction().StartGetKorr();
}

bool EngineCorrectionAccess::GetKorrVal(double& valA, double& valC, double& valZ)
{
    valA = valC = valZ = 0.0;
    TCalcer* c = engine_.Calcer();
    return c && c->correction().GetKorrVal(valA, valC, valZ);
}

void EngineCorrectionAccess::GetKorrVgl(double& valA, double& valC, double& valZ)
{
    valA = valC = valZ = 0.0;
    if (TCalcer* c = engine_.Calcer())
        c->correction().GetKorrVgl(valA, valC, valZ);
}

void EngineCorrectionAccess::StopGetKorr(double& valA, double& valC, double& valZ)
{
    valA = valC = valZ = 0.0;
    if (TCalcer* c = engine_.Calcer())
        c->correction().StopGetKorr(valA, valC, valZ);
}

int EngineCorrectionAccess::KorrBrokenTurns()
{
    TCalcer* c = engine_.Calcer();
    return c ? c->correction().BrokenTurns() : 0;
}

quint32 EngineCorrectionAccess::InputBreaks() const
{
    const TCalcer* c = engine_.Calcer();
    return c ? c->breaks().Count() : 0;
}

bool EngineCorrectionAccess::InputSilent() const
{
    const TCalcer* c = engine_.Calcer();
    return c && c->breaks().Silent();
}

double EngineCorrectionAccess::GetRMSSlow(int input) const { return engine_.live().GetRMSSlow(input == 1); }

double EngineCorrectionAccess::GetKalDiv() const { return engine_.live().GetKalDiv(); }
