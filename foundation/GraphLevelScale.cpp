/*
 * Builds one drawing's vertical scale from the data's limits, writing a repaired range back into
 * those limits first.
 */
#include "foundation/GraphLevelScale.h"

#include "foundation/TDaten.h"

namespace {

constexpr int kRepairedRange = 80;

} // namespace

GraphLevelScale GraphLevelScale::Read(TDaten& data, double plotHeight)
{
    GraphLevelScale s;
    s.top = data.limits().GetGraGap();
    s.range = data.limits().GetGraRange();
    if (s.range <= 20) {
        data.limits().SetGraRange(kRepairedRange);
        s.range = kRepairedRange;
    }
    s.bottomLevel = double(s.top) - s.range;
    // A plot height of 400 over a range of 80 gives 5 pixels per dB.
    s.pixelsPerDb = plotHeight / s.range;
    return s;
}
