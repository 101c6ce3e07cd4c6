#pragma once

// What bringing the main window forward does, decided without a window manager:
// the window acts on the steps in the order restore, maximise, force.
struct ForegroundSteps {
    bool restore = false;  // out of the minimised state (a maximised window stays so)
    bool maximise = false;
    bool force = false;    // raised and activated although another window is active
    bool stayOnTop = false; // only during the forced raise: kept above while measuring

    bool any() const { return restore || maximise || force; }
    bool operator==(const ForegroundSteps&) const = default;
};

// Command 4 (a level came near its limit): mode 0 none, 1 restore, 2 restore and
// foreground, 3 maximise, 4 maximise and foreground; only while measuring.
// activeIsMain: the main window is the active window now.
ForegroundSteps BringToFrontByModeSteps(bool measuring, int aeMode, bool activeIsMain);

// Command 5 (the level meter's input clips): restore, and force when another window
// is active; nothing while the foreground is not allowed (a calibration runs).
ForegroundSteps BringToFrontIfAllowedSteps(bool canSetForeGround, bool measuring, bool activeIsMain);
