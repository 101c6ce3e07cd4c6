#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>

#include <semaphore.h>

// An auto-reset event that a real-time thread may set: Set is one atomic exchange and
// at most one sem_post (async-signal-safe, no lock, no allocation), so audio callbacks
// and signal-like shutdown handlers can wake a waiting helper thread. Exactly one
// waiter gets through per Set; several Sets before a Wait count once.
class RtEvent {
public:
    RtEvent() { sem_init(&sem_, 0, 0); }
    ~RtEvent() { sem_destroy(&sem_); }
    RtEvent(const RtEvent&) = delete;
    RtEvent& operator=(const RtEvent&) = delete;

    void Set()
    {
        if (!signalled_.exchange(true, std::memory_order_acq_rel))
            sem_post(&sem_);
    }

    // True when the event was set within the time-out; the event is reset again.
    bool Wait(std::chrono::milliseconds timeout)
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        const long long ns = ts.tv_nsec + static_cast<long long>(timeout.count()) * 1000000LL;
        ts.tv_sec += static_cast<time_t>(ns / 1000000000LL);
        ts.tv_nsec = static_cast<long>(ns % 1000000000LL);
        for (;;) {
            if (sem_clockwait(&sem_, CLOCK_MONOTONIC, &ts) == 0) {
                signalled_.store(false, std::memory_order_release);
                return true;
            }
            if (errno != EINTR)
                return false;
        }
    }

    // Forgets a pending Set.
    void Reset()
    {
        while (sem_trywait(&sem_) == 0) {
        }
        signalled_.store(false, std::memory_order_release);
    }

private:
    sem_t sem_;
    std::atomic<bool> signalled_{false};
};
