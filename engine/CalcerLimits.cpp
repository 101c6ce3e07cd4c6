/*
 * Keeps each measure's limit and warning level, and reports when a level moves that measure into a
 * different limit state.
 */
#include "engine/CalcerLimits.h"

namespace {

// 0 below the warning level, 1 above it, 2 above the limit (strictly).
qint32 StateOf(double value, double warn, double limit)
{
    if (value > limit)
        return 2;
    if (value > warn)
        return 1;
    return 0;
}

} // namespace

void CalcerLimits::Set(int measure, double limit, double warn)
{
    limit_[measure] = limit;
    warn_[measure] = warn;
}

bool CalcerLimits::Evaluate(int measure, double level, qint32& state)
{
    state = StateOf(level, warn_[measure], limit_[measure]);
    // After ResetStates the stored state is -1, so the first evaluation always reports a change.
    if (state == state_[measure])
        return false;
    state_[measure] = state;
    return true;
}
