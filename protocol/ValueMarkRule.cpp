/*
 * Decides the mark bits of a stored value. FromDaten copies from the data object which of the
 * three measures are forced into the protocol and their effective limits. MarkOf compares one
 * value against them and adds the clipping bit.
 */
#include "protocol/ValueMarkRule.h"

#include "foundation/TDaten.h"

ValueMarkRule ValueMarkRule::FromDaten(const TDaten& data)
{
    ValueMarkRule r;
    r.leq = data.measures().ForceProt(TDaten::kMessLeq);
    r.leqK = data.measures().ForceProt(TDaten::kMessLeqK);
    r.peak = data.measures().ForceProt(TDaten::kMessPeak);
    r.leqLimit = data.limits().GetRealLeqLimit();
    r.leqKLimit = data.limits().GetRealLeqKLimit();
    r.peakLimit = data.limits().GetRealPeakLimit();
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
