/*
 * Tests the shutdown blocker and the power helpers through replaceable backends. A fake backend
 * gives a fixed answer and stores the last reason. A power status reader is set in place of the
 * system's, and the test counts how often it is called.
 */
#include "app/hub/PowerHelpers.h"
#include "app/hub/TBlocker.h"

#include <gtest/gtest.h>

namespace {

// Answers every block and unblock with the value given at construction, and keeps the reason of
// the last block.
class FakeBackend : public IShutdownBlockBackend {
public:
    explicit FakeBackend(bool accept) : accept_(accept) {}
    bool block(const QString& why) override
    {
        lastWhy = why;
        return accept_;
    }
    bool unblock() override { return accept_; }
    QString lastWhy;

private:
    bool accept_;
};

} // namespace

TEST(TBlocker, WithoutBackendBothCallsAreFalse)
{
    TBlocker blocker{std::unique_ptr<IShutdownBlockBackend>()};
    EXPECT_FALSE(blocker.BlockIt(1, "You're still measuring."));
    EXPECT_FALSE(blocker.UnBlock());
}

TEST(TBlocker, UnBlockNeedsARememberedWindow)
{
    TBlocker blocker(std::make_unique<FakeBackend>(true));
    // Fails although the backend would accept, because no BlockIt call has given it a window yet.
    EXPECT_FALSE(blocker.UnBlock());
    EXPECT_TRUE(blocker.BlockIt(42, "why"));
    EXPECT_TRUE(blocker.UnBlock());
    EXPECT_TRUE(blocker.UnBlock()); // the window stays remembered
}

TEST(TBlocker, RefusedBlockIsReported)
{
    TBlocker blocker(std::make_unique<FakeBackend>(false));
    EXPECT_FALSE(blocker.BlockIt(42, "why"));
}

TEST(PowerHelpers, UnknownCountsAsMainsAndIsReadOnce)
{
    int reads = 0;
    SetPowerStatusReader([&](SystemPowerStatus&) {
        ++reads;
        return false;
    });
    // A reader that returns false leaves the status unknown, which counts as mains and not a low
    // battery. Both calls share one read.
    EXPECT_TRUE(IsOnMains(false));
    EXPECT_FALSE(IsBatteryLow(false));
    EXPECT_EQ(reads, 1);
    IsOnMains(false);
    EXPECT_EQ(reads, 1);
    // A true argument reads again (reads goes to 2), while false reuses the stored status.
    IsOnMains(true);
    EXPECT_EQ(reads, 2);

    SetPowerStatusReader([&](SystemPowerStatus& s) {
        s.acLineStatus = 0;
        s.batteryFlag = 2;
        return true;
    });
    EXPECT_FALSE(IsOnMains(true));
    EXPECT_TRUE(IsBatteryLow(false));
    // Resets the reader, because the first lambda captures the local reads by reference and later
    // callers must not reach it.
    SetPowerStatusReader({});
}
