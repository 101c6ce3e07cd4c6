#include "platform/shell/DisplayLoss.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// How long a thread that met the broken connection waits for the main thread's save
// before it ends the process itself.
constexpr auto kSaveBound = std::chrono::seconds(60);

// Idle: nothing watched yet. Armed: the handler runs at the loss. Saving: it runs now,
// on the main thread. Done: it ran. Ordered: the program ends in order, it never runs.
enum class State { Idle, Armed, Saving, Done, Ordered };

struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Idle;
    std::function<void()> handler;
    std::thread::id mainThread;
    xcb_connection_t* connection = nullptr;
    QtMessageHandler previousMessages = nullptr;
};

Watch& W()
{
    // Never destroyed: the exit paths that use it run while statics are torn down.
    static Watch* watch = new Watch;
    return *watch;
}

bool ConnectionBroken()
{
    Watch& w = W();
    return w.connection && xcb_connection_has_error(w.connection) != 0;
}

// The one path of every way the loss is met: the save runs once, on the main thread,
// where the objects it uses live. Another thread that meets the loss first waits
// (bounded) until the main thread, which meets it too, has saved. A call on the main
// thread while the save runs (a nested meeting of the loss) returns at once.
// True when the save has run (or, for another thread, the program ends in order).
bool SaveOnce()
{
    Watch& w = W();
    std::unique_lock lock(w.mutex);
    if (std::this_thread::get_id() != w.mainThread) {
        w.changed.wait_for(lock, kSaveBound, [&w] { return w.state == State::Done || w.state == State::Ordered; });
        return w.state == State::Done || w.state == State::Ordered;
    }
    if (w.state != State::Armed)
        return w.state == State::Done;
    w.state = State::Saving;
    const std::function<void()> handler = w.handler;
    lock.unlock();
    if (handler)
        handler();
    lock.lock();
    w.state = State::Done;
    w.changed.notify_all();
    return true;
}

State Now()
{
    Watch& w = W();
    std::lock_guard lock(w.mutex);
    return w.state;
}

bool Armed()
{
    return Now() == State::Armed;
}

// Qt's xcb platform warns on the main thread that the connection broke, then calls
// exit() at once. The warning is the last moment at which everything the program
// made still lives and its worker threads still run in order: the save runs here.
void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Watch& w = W();
    if (w.previousMessages)
        w.previousMessages(type, context, message);
    else
        fprintf(stderr, "%s\n", qUtf8Printable(message));
    if (std::this_thread::get_id() == w.mainThread && Armed() && ConnectionBroken())
        SaveOnce();
}

// Xlib met the broken connection in one of its calls. Qt's handler (and Xlib's
// default one it passes on to) calls exit() at once, also from within the save;
// this one returns, so Xlib goes on to the exit handler below.
int OnXlibIoError(Display*)
{
    fprintf(stderr, "the X connection broke in an Xlib call\n");
    return 0;
}

// Xlib's end after its I/O error: its own exit would run concurrently with the
// save. The process ends here only after the save.
void OnXlibExit(Display* display, void*)
{
    if (std::this_thread::get_id() != W().mainThread) {
        // Xlib keeps the display locked for this thread: the main thread's save
        // must not wait on it.
        XUnlockDisplay(display);
        if (!SaveOnce())
            std::exit(1);
        // The main thread ends the process after its save; should it not, this ends it.
        std::this_thread::sleep_for(kSaveBound);
        std::_Exit(1);
    }
    // Met during the save: the save goes on. Xlib takes no request after its I/O
    // error (the next one in the same call crashes), so the save must not reach
    // Xlib at all (no cursor changes).
    if (Now() == State::Saving)
        return;
    SaveOnce();
    std::exit(1);
}

// The last resort: a program end with a broken connection that nothing above met.
void OnExit()
{
    if (std::this_thread::get_id() == W().mainThread && Armed() && ConnectionBroken())
        SaveOnce();
}

} // namespace

namespace DisplayLoss {

bool Watch(std::function<void()> onLoss)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    ::Watch& w = W();
    std::lock_guard lock(w.mutex);
    w.handler = std::move(onLoss);
    if (!w.connection) {
        w.connection = x11->connection();
        w.mainThread = std::this_thread::get_id();
        if (x11->display()) {
            XSetIOErrorHandler(OnXlibIoError);
            XSetIOErrorExitHandler(x11->display(), OnXlibExit, nullptr);
        }
        w.previousMessages = qInstallMessageHandler(OnMessage);
        // A write on the connection whose server is gone must fail (the connection
        // then knows it broke), not end the process unsaved by SIGPIPE. Qt's own
        // process starter ignores it the same way and restores it in the child.
        std::signal(SIGPIPE, SIG_IGN);
        std::atexit(OnExit);
    }
    w.state = State::Armed;
    return true;
}

void Disarm()
{
    ::Watch& w = W();
    std::lock_guard lock(w.mutex);
    // The program ends in order: a thread that meets the loss now leaves the end to it.
    if (w.state == State::Armed)
        w.state = State::Ordered;
    w.changed.notify_all();
}

} // namespace DisplayLoss
