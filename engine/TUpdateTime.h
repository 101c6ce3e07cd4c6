#pragma once

#include "platform/base/WorkerThread.h"

#include "foundation/DateTime.h"

#include <atomic>

// The clock thread: wakes the main window (command 14 with 1) on every whole
// second of the local clock. The ticks follow the uncorrected local clock; a clock
// change makes the absolute timer fire early or late once, and a wait that runs
// past 1010 ms re-aligns to the next whole second.
class TUpdateTime {
public:
    TUpdateTime() = default;
    ~TUpdateTime();

    // Re-aligns to the next whole local second after nowLocal (main thread; takes
    // effect from the following wait).
    void SyncNew(TDateTime nowLocal);
    void SyncNew();

    // The outcome of one wait: fired posts the tick and advances the due time by
    // exactly one second; a time-out re-aligns from nowLocal.
    void turn(bool fired, TDateTime nowLocal);

    // The next due time (local) in ms since the epoch of TDateTime.
    qint64 dueMs() const { return dueMs_.load(); }

    // The production loop on an absolute real-time timer.
    void start();
    void stop();
    bool running() const { return worker_.running(); }

    static constexpr int kWaitLimitMs = 1010;

private:
    void run();

    std::atomic<qint64> dueMs_{0};
    WorkerThread worker_;
};
