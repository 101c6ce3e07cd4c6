#include "engine/LoudestSpotSearch.h"

#include "engine/EngineCore.h"
#include "engine/ISpotSearchRun.h"
#include "engine/EngineStatusSignals.h"
#include "engine/TWertCreate.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/TextTable.h"

#include <QDebug>

namespace {

// Texts.
constexpr int kTxtHintInfo = 1118;
constexpr int kTxtHintResetMax = 1119;

} // namespace

void LoudestSpotSearch::FindPeakClick(bool reference)
{
    // The search restarts the engine's sums: during a measurement that would restart
    // its stored values, its fixed Leq block and its long Leq. A measurement's start
    // ends a search, so none runs while measuring.
    if (core_.Measuring()) {
        qWarning().noquote() << "Orbalen: the loudest-spot search is not started while measuring";
        return;
    }
    if (!isFindPeak_ || useRefForLLF_ == reference)
        isFindPeak_ = !isFindPeak_;
    useRefForLLF_ = reference;
    publishSetup_();
    if (isFindPeak_)
        core_.view.spotRun.BeginFindPeakMode();
    else
        core_.view.spotRun.EndFindPeakMode();
    PostMainCommand(MainCmd::EvaluateStatus, 0);
    PostMainCommand(MainCmd::RefreshValues, 8);
}

void LoudestSpotSearch::SetFindPeak(bool on)
{
    isFindPeak_ = on;
    emit core_.status.setMiddleAreaHint(GetTextById(on ? kTxtHintResetMax : kTxtHintInfo));
}

void LoudestSpotSearch::ResetFindPeakHold()
{
    if (!isFindPeak_ || !core_.werte)
        return;
    core_.werte->ResetRMSPeak();
    core_.werte->ResetRMSPeakP();
}

void LoudestSpotSearch::StopFindPeak()
{
    if (!isFindPeak_)
        return;
    isFindPeak_ = false;
    publishSetup_();
    core_.view.spotRun.StopFindPeakMode();
    PostMainCommand(MainCmd::RefreshValues, 0);
    PostMainCommand(MainCmd::TestNoise, 0);
}
