/*
 * Checks which restore, maximise, force and stay-on-top steps BringToFrontByModeSteps and
 * BringToFrontIfAllowedSteps choose for each mode and window state. A table covers modes 0 to 4
 * with the main window active or not, and a false first argument is checked to give no step in any
 * mode.
 */
#include "app/hub/ForegroundSteps.h"

#include <gtest/gtest.h>

namespace {

// Builds an expected value; stayOnTop defaults to false, so only the forced cases name it.
ForegroundSteps Steps(bool restore, bool maximise, bool force, bool stayOnTop = false)
{
    ForegroundSteps s;
    s.restore = restore;
    s.maximise = maximise;
    s.force = force;
    s.stayOnTop = stayOnTop;
    return s;
}

} // namespace

TEST(ForegroundSteps, ModeDecidesRestoreMaximiseAndForce)
{
    struct Case {
        int mode;
        bool mainActive;
        ForegroundSteps expected;
    };
    const ForegroundSteps none;
    // Modes 3 and 4 add maximising to the restore of modes 1 and 2; modes 2 and 4 force and keep
    // on top only while the main window is inactive.
    const Case cases[] = {
        {0, false, none},
        {0, true, none},
        {1, false, Steps(true, false, false)}, // restore only, never forced
        {1, true, Steps(true, false, false)},
        {2, true, Steps(true, false, false)},
        {2, false, Steps(true, false, true, true)},
        {3, false, Steps(true, true, false)},
        {3, true, Steps(true, true, false)},
        {4, true, Steps(true, true, false)},
        {4, false, Steps(true, true, true, true)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BringToFrontByModeSteps(true, c.mode, c.mainActive), c.expected)
            << "mode " << c.mode << " active " << c.mainActive;
}

TEST(ForegroundSteps, NothingWhileIdle)
{
    for (int mode = 0; mode <= 4; ++mode)
        EXPECT_FALSE(BringToFrontByModeSteps(false, mode, false).any()) << "mode " << mode;
}

TEST(ForegroundSteps, ClippingBringsForwardOnlyWhileAllowed)
{
    EXPECT_FALSE(BringToFrontIfAllowedSteps(false, true, false).any()); // a calibration runs
    EXPECT_EQ(BringToFrontIfAllowedSteps(true, true, true), Steps(true, false, false));
    // With the second argument true, a false third argument forces and keeps on top, as for an
    // inactive main window in the table above.
    EXPECT_EQ(BringToFrontIfAllowedSteps(true, true, false), Steps(true, false, true, true));
    // Not measuring: forced, but not kept on top.
    EXPECT_EQ(BringToFrontIfAllowedSteps(true, false, false), Steps(true, false, true, false));
}
