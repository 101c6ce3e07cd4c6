#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <functional>
#include <thread>

// The one wait of the tests, in two kinds: each looks at done() until it holds and
// is false when guardMs passed first. The guard only ends a failing test: the wait
// itself ends on its condition. Neither keeps a core busy between looks, which a
// loaded machine's sound servers would feel. lookMs spaces the looks: short for a
// flag, longer for a costly condition (a file read, a request).
namespace wait_detail {
inline bool Wait(const std::function<bool()>& done, int guardMs, int lookMs, bool handleEvents)
{
    QElapsedTimer t;
    t.start();
    const bool withEvents =
        handleEvents && QCoreApplication::instance() && QThread::currentThread()->eventDispatcher();
    // Wakes the event loop for a condition that another thread changes without an event.
    QTimer tick;
    if (withEvents)
        tick.start(lookMs);
    qint64 lastLook = 0;
    while (!done()) {
        if (t.elapsed() > guardMs)
            return false;
        do {
            if (withEvents)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (t.elapsed() - lastLook < lookMs);
        lastLook = t.elapsed();
    }
    return true;
}
} // namespace wait_detail

// Handles this thread's events between looks and sleeps until the next one comes:
// for what the event loop brings about (the program's window, its timers, a process's
// output).
inline bool WaitUntil(const std::function<bool()>& done, int guardMs, int lookMs = 5)
{
    return wait_detail::Wait(done, guardMs, lookMs, true);
}

// Handles none of this thread's events: for what other threads bring about (audio
// callbacks, workers) while the test drives the program's objects step by step, whose
// timers must not run meanwhile.
inline bool WaitOnThreads(const std::function<bool()>& done, int guardMs, int lookMs = 5)
{
    return wait_detail::Wait(done, guardMs, lookMs, false);
}
