#include "platform/base/WorkerThread.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <sys/timerfd.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A wait far longer than any stop may take: a stop that has to wait it out lost its wake.
constexpr int kLongWaitMs = 60000;
constexpr auto kGuard = std::chrono::seconds(30);

// A timer descriptor, periodic when periodMs > 0, never firing otherwise.
struct Timer {
    explicit Timer(int periodMs)
    {
        fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
        if (periodMs > 0) {
            itimerspec spec{};
            spec.it_value.tv_nsec = periodMs * 1000000L;
            spec.it_interval.tv_nsec = periodMs * 1000000L;
            ::timerfd_settime(fd, 0, &spec, nullptr);
        }
    }
    ~Timer() { ::close(fd); }
    int fd = -1;
};

// The loop every owner runs: counts the due ticks until a stop.
struct Loop {
    WorkerThread worker;
    Timer timer;
    std::atomic<int> due{0};
    std::atomic<int> waits{0};
    int waitMs;

    Loop(int periodMs, int waitMs) : timer(periodMs), waitMs(waitMs) {}
    ~Loop() { worker.stop(); }

    bool start()
    {
        return worker.start([this] {
            while (!worker.stopRequested()) {
                waits.fetch_add(1);
                if (worker.waitForTimer(timer.fd, waitMs) == WorkerThread::Wait::Due)
                    due.fetch_add(1);
            }
        });
    }
};

template<typename Pred>
bool waitUntil(Pred pred)
{
    return WaitOnThreads(pred, int(std::chrono::milliseconds(kGuard).count()));
}

} // namespace

TEST(WorkerThread, StopEndsAWaitAtOnceEvenWhenAskedJustAsTheWaitBegins)
{
    // The timer never fires, so only the wake can end a wait; a stop that comes
    // between the loop's check and its wait must still be seen.
    for (int round = 0; round < 200; ++round) {
        Loop loop(0, kLongWaitMs);
        ASSERT_TRUE(loop.start());
        if (round % 2 == 0) {
            ASSERT_TRUE(waitUntil([&] { return loop.waits.load() > 0; }));
        }
        const auto before = Clock::now();
        loop.worker.stop();
        EXPECT_LT(Clock::now() - before, kGuard) << "round " << round;
        EXPECT_FALSE(loop.worker.running());
        EXPECT_EQ(loop.due.load(), 0);
    }
}

TEST(WorkerThread, StopOrJoinWithoutAThreadChangesNothing)
{
    Loop loop(1, kLongWaitMs);
    loop.worker.stop();
    loop.worker.join();
    EXPECT_FALSE(loop.worker.stopRequested());
    EXPECT_FALSE(loop.worker.running());
}

TEST(WorkerThread, AStopAskedBeforeTheStartDoesNotCarryOver)
{
    Loop loop(1, kLongWaitMs);
    loop.worker.requestStop();
    EXPECT_TRUE(loop.worker.stopRequested());
    ASSERT_TRUE(loop.start());
    EXPECT_FALSE(loop.worker.stopRequested());
    EXPECT_TRUE(waitUntil([&] { return loop.due.load() >= 3; }));
    loop.worker.stop();
    EXPECT_TRUE(loop.worker.stopRequested());
}

TEST(WorkerThread, RestartsAfterAStopAndRefusesASecondThread)
{
    Loop loop(1, kLongWaitMs);
    ASSERT_TRUE(loop.start());
    EXPECT_FALSE(loop.start());
    ASSERT_TRUE(waitUntil([&] { return loop.due.load() >= 3; }));
    loop.worker.stop();
    const int afterFirst = loop.due.load();

    ASSERT_TRUE(loop.start());
    EXPECT_TRUE(loop.worker.running());
    EXPECT_TRUE(waitUntil([&] { return loop.due.load() >= afterFirst + 3; }));
    loop.worker.stop();
    EXPECT_FALSE(loop.worker.running());
}

TEST(WorkerThread, ARequestedStopIsSeenByTheLoopBeforeTheJoin)
{
    // As the engine stops its threads: ask first, join later.
    Loop loop(0, kLongWaitMs);
    ASSERT_TRUE(loop.start());
    loop.worker.requestStop();
    EXPECT_TRUE(loop.worker.running());
    const auto before = Clock::now();
    loop.worker.join();
    EXPECT_LT(Clock::now() - before, kGuard);
    EXPECT_FALSE(loop.worker.running());
}

TEST(WorkerThread, AWaitWithoutATickIsIdle)
{
    WorkerThread worker;
    Timer silent(0);
    std::atomic<int> outcome{-1};
    ASSERT_TRUE(worker.start([&] { outcome = static_cast<int>(worker.waitForTimer(silent.fd, 1)); }));
    worker.join();
    EXPECT_EQ(outcome.load(), static_cast<int>(WorkerThread::Wait::Idle));
}
