#include "protocol/ValueMarkRule.h"

#include "foundation/TDaten.h"

ValueMarkRule ValueMarkRule::FromDaten(const TDaten& data)
{
    ValueMarkRule r;
    r.leq = data.ForceProt(TDaten::kMessLeq);
    r.leqK = data.ForceProt(TDaten::kMessLeqK);
    r.peak = data.ForceProt(TDaten::kMessPeak);
    r.leqLimit = data.GetRealLeqLimit();
    r.leqKLimit = data.GetRealLeqKLimit();
    r.peakLimit = data.GetRealPeakLimit();
    return r;
}

int ValueMarkRule::MarkOf(const TSaveIT6& value) const
{
    int mark = 0;
    if (leq && value.leq > leqLimit)
        mark |= kMarkLeq;
    if (leqK && value.LeqK > leqKLimit)
        mark |= kMarkLeqK;
    if (peak && value.Peak > peakLimit)
        mark |= kMarkPeak;
    if (value.clipCount > 0)
        mark |= kMarkClip;
    return mark;
}
