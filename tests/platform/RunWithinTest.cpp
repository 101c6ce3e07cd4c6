/*
 * Checks both outcomes of RunWithin: work that ends in time returns true and has already run, and
 * work that blocks returns false once at least the limit has passed. The blocked work is left
 * running and later finishes on its own.
 */
#include "platform/base/RunWithin.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

TEST(RunWithin, WorkThatEndsInTimeHasRunWhenItReturns)
{
    int value = 0;
    EXPECT_TRUE(RunWithin(60s, [&] { value = 7; }));
    EXPECT_EQ(value, 7);
}

TEST(RunWithin, WorkThatBlocksIsLeftBehindAndFinishesOnItsOwn)
{
    // The work owns what it touches: the caller may be gone when it ends.
    auto release = std::make_shared<std::promise<void>>();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::shared_future<void> gate = release->get_future().share();
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunWithin(50ms, [gate, ended] {
        gate.wait();
        ended->store(true);
    }));
    EXPECT_GE(std::chrono::steady_clock::now() - before, 50ms);
    EXPECT_FALSE(ended->load());
    release->set_value();
    // Once the gate opens, the abandoned work finishes by itself, so the test polls for the flag
    // with a bound instead of expecting it at once.
    EXPECT_TRUE(WaitOnThreads([&] { return ended->load(); }, 30000));
}
