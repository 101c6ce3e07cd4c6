/*
 * Supplies the engine control's parts with the shared time and level formatting. The time comes
 * from a pinned test clock, the engine's held measurement clock, or the corrected system clock, in
 * that order.
 */
#include "engine/EngineCore.h"

#include "foundation/SharedTools.h"
#include "engine/TCalcer.h"
#include "engine/TVuThread.h"
#include "engine/TWertCreate.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"

#include <algorithm>

EngineCore::EngineCore(const std::atomic<bool>& measuringFlag, View v)
    : measuring(measuringFlag)
    , view(v)
{
}

EngineCore::~EngineCore() = default;

TDateTime EngineCore::Now() const
{
    // A pinned clock wins even while the engine's clock is held.
    if (now)
        return now();
    // A measurement's times come from its own clock, whatever the system clock does.
    if (calcer && calcer->ClockHeld())
        return calcer->ClockNow().local;
    return NowCorrected();
}

int EngineCore::Decimals() const
{
    // GetNKS is clamped to 0 to 3, so e.g. 5 gives 3; without default data, one decimal is used.
    return defaults ? std::clamp(defaults->limits().GetNKS(), 0, 3) : 1;
}

QString EngineCore::FormatLevel(double dB) const
{
    return FormatFixed(dB, Decimals());
}
