#pragma once

struct Settings;
struct WindowPlacement;

// The main window's state as the settings file keeps it; put in by the window while
// it is there.
class IWindowState {
public:
    virtual ~IWindowState() = default;
    // The window's placement, full screen and menu bar, into the settings about to be saved.
    virtual void KeepWindowState(Settings& settings, WindowPlacement& placement) = 0;
};
