#include "foundation/GraphLevelScale.h"

#include "foundation/TDaten.h"

namespace {

constexpr int kRepairedRange = 80;

} // namespace

GraphLevelScale GraphLevelScale::Read(TDaten& data, double plotHeight)
{
    GraphLevelScale s;
    s.top = data.GetGraGap();
    s.range = data.GetGraRange();
    if (s.range <= 20) {
        data.SetGraRange(kRepairedRange);
        s.range = kRepairedRange;
    }
    s.bottomLevel = double(s.top) - s.range;
    s.pixelsPerDb = plotHeight / s.range;
    return s;
}
