#pragma once

#include <functional>

// The end of the X display: at a logout the X server often goes before the session
// manager has told the program anything, or the server dies. Qt's xcb platform then
// leaves the process at once (exit(1) after "The X11 connection broke"), and so do
// Qt's and Xlib's I/O error handlers when an Xlib call meets the broken connection. Watch() gives a handler
// that runs exactly once, on the main thread, before the process goes, while
// everything the program made on main()'s stack still exists and its threads still
// run: at Qt's warning, in Xlib's exit (another thread waits for the main thread's
// save), or at the exit itself as a last resort.
// Elsewhere (offscreen, Wayland) there is no X connection and nothing is watched.
namespace DisplayLoss {

// Watches the X connection of the running QGuiApplication. False when there is none.
bool Watch(std::function<void()> onLoss);
// The program ends in order from here on: the handler no longer runs.
void Disarm();

} // namespace DisplayLoss
