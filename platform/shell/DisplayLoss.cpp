#include "platform/shell/DisplayLoss.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>

namespace {

std::function<void()>& Handler()
{
    static std::function<void()> handler;
    return handler;
}

std::atomic<bool> armed{false};
xcb_connection_t* connection = nullptr;
XIOErrorHandler previousIoHandler = nullptr;

void RunOnce()
{
    // Once only: the exit that follows Xlib's handler must not run it again.
    if (!armed.exchange(false))
        return;
    if (Handler())
        Handler()();
}

int OnIoError(Display* display)
{
    RunOnce();
    return previousIoHandler ? previousIoHandler(display) : 0;
}

void OnExit()
{
    // An exit with the display still there is another program end: its own
    // path saves what it must.
    if (armed.load() && connection && xcb_connection_has_error(connection) != 0)
        RunOnce();
}

} // namespace

namespace DisplayLoss {

bool Watch(std::function<void()> onLoss)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    Handler() = std::move(onLoss);
    static bool installed = false;
    if (!installed) {
        installed = true;
        connection = x11->connection();
        if (x11->display())
            previousIoHandler = XSetIOErrorHandler(OnIoError);
        std::atexit(OnExit);
    }
    armed = true;
    return true;
}

void Disarm()
{
    armed = false;
}

} // namespace DisplayLoss
