/*
 * Forwards the correction wizard's engine calls to the engine control. The calculator is fetched
 * anew on every call, and when there is none, the call does nothing or reports zeros, false or 0.
 * Out values are zeroed before any forwarding, so a caller never reads stale numbers.
 */
#include "calibration/EngineCorrectionAccess.h"

#include "engine/EngineControl.h"
#include "engine/TCalcer.h"
#include "engine/TWertCreate.h"

bool EngineCorrectionAccess::HasEngine() const { return engine_.Calcer() != nullptr; }

void EngineCorrectionAccess::StartGetKorr()
{
    if (TCalcer* c = engine_.Calcer())
        c->correction().StartGetKorr();
}

bool EngineCorrectionAccess::GetKorrVal(double& valA, double& valC, double& valZ)
{
    // The zeros stay when there is no calculator or when its GetKorrVal fails.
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

int EngineCorrectionAccess::KorrBrokenTurns(bool withReference)
{
    TCalcer* c = engine_.Calcer();
    return c ? c->correction().BrokenTurns(withReference) : 0;
}

quint32 EngineCorrectionAccess::InputBreaks(bool withReference) const
{
    const TCalcer* c = engine_.Calcer();
    // The reference input's breaks (input 1) are added only when withReference is set.
    return c ? c->breaks().Count(0) + (withReference ? c->breaks().Count(1) : 0) : 0;
}

bool EngineCorrectionAccess::InputSilent(bool withReference) const
{
    const TCalcer* c = engine_.Calcer();
    // Silent when the main input is, or when the reference input is and withReference is set.
    return c && (c->breaks().Silent(0) || (withReference && c->breaks().Silent(1)));
}

// Input 1 selects the second channel, and any other value selects the first.
double EngineCorrectionAccess::GetRMSSlow(int input) const { return engine_.live().GetRMSSlow(input == 1); }

bool EngineCorrectionAccess::SlowLevelsWhole() const
{
    const TWertCreate* values = engine_.ValueLayer();
    if (!values)
        return false;
    // The steps the short Leq counted since the set-up; the wizard's short Leq of 10 s
    // counts past the 8 steps of a second.
    double leqK = 0.0;
    qint32 steps = 0;
    values->GetLeqk(leqK, steps);
    // The levels count as whole once the counted steps, each kStep long, fill the RMS ring of
    // length kRmsRing.
    return steps * TCalcer::kStep >= TCalcer::kRmsRing;
}

double EngineCorrectionAccess::GetKalDiv() const { return engine_.live().GetKalDiv(); }
