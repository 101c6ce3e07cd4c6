#pragma once

#include "platform/base/WakeEvent.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>

#include <poll.h>
#include <unistd.h>

// The start, stop and wake of a worker thread that waits on a timer descriptor.
// The owner's loop runs until stopRequested(); waitForTimer() returns at once when
// a stop is asked, so a stop never waits out the timer. start(), requestStop() and
// join() are called from the owning thread only; the worker reads only the stop
// flag and the wake descriptor, which stay unchanged while it runs.
// The owner stops and joins in its own destructor, before the members its loop uses
// go away; the destructor here is a last guard.
class WorkerThread {
public:
    enum class Wait { Stop, Due, Idle };

    WorkerThread() = default;
    ~WorkerThread() { stop(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts body on a new thread; false (and nothing runs) while one still runs or
    // has not been joined. A stop asked before the start does not carry over.
    bool start(std::function<void()> body)
    {
        if (thread_.joinable())
            return false;
        stop_.store(false);
        wake_.open();
        thread_ = std::thread(std::move(body));
        return true;
    }

    // Asks the loop to end and wakes it from its wait; does not wait for it.
    void requestStop()
    {
        stop_.store(true);
        wake_.wake();
    }

    // Waits for the thread to end (no-op when none runs) and frees the wake descriptor.
    void join()
    {
        if (thread_.joinable())
            thread_.join();
        wake_.close();
    }

    // Both, when a thread runs; without one it changes nothing.
    void stop()
    {
        if (!thread_.joinable())
            return;
        requestStop();
        join();
    }

    bool running() const { return thread_.joinable(); }
    bool stopRequested() const { return stop_.load(); }

    // Worker side: waits up to timeoutMs for timerFd or a stop. Due when the timer's
    // expirations were read, Stop when a stop was asked meanwhile, Idle otherwise
    // (time-out, or a descriptor that had nothing to read).
    Wait waitForTimer(int timerFd, int timeoutMs)
    {
        pollfd fds[2] = {{timerFd, POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
        const int r = ::poll(fds, 2, timeoutMs);
        if (stop_.load())
            return Wait::Stop;
        if (r <= 0 || !(fds[0].revents & POLLIN))
            return Wait::Idle;
        std::uint64_t expirations = 0;
        return ::read(timerFd, &expirations, sizeof expirations) == sizeof expirations ? Wait::Due : Wait::Idle;
    }

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    WakeEvent wake_;
};
