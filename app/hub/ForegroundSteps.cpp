/*
 * Turns the two bring-to-front commands into steps: none, a plain restore, or the forced set of
 * restore and force, with stay-on-top while measuring.
 */
#include "app/hub/ForegroundSteps.h"

namespace {

ForegroundSteps Forced(bool measuring)
{
    ForegroundSteps s;
    s.restore = true;
    s.force = true;
    s.stayOnTop = measuring;
    return s;
}

} // namespace

ForegroundSteps BringToFrontByModeSteps(bool measuring, int aeMode, bool activeIsMain)
{
    ForegroundSteps s;
    if (!measuring || aeMode == 0)
        return s;
    s.maximise = aeMode == 3 || aeMode == 4;
    // Example: measuring, mode 4, another window active. maximise is saved, the forced steps
    // replace s, and maximise is put back, so all four flags end up true.
    if ((aeMode == 2 || aeMode == 4) && !activeIsMain) {
        const bool maximise = s.maximise;
        s = Forced(measuring);
        s.maximise = maximise;
        return s;
    }
    s.restore = true;
    return s;
}

ForegroundSteps BringToFrontIfAllowedSteps(bool canSetForeGround, bool measuring, bool activeIsMain)
{
    ForegroundSteps s;
    if (!canSetForeGround)
        return s;
    if (!activeIsMain)
        return Forced(measuring);
    s.restore = true;
    return s;
}
