/*
 * Checks the two fixed-size sample rings that the input writes and readers follow by position, and
 * RecordRing, which hands out one shared buffer to append into. Writes wrap at the ring's end,
 * Available counts what is new between a read and a write position, and Samples returns either a
 * pointer into the ring or a joined copy when a range crosses the end.
 */
#include "engine/RecordRing.h"
#include "engine/SampleRings.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

TEST(SampleRings, WriteWrapsAndReaderCountsAcrossTheEnd)
{
    auto rings = std::make_unique<SampleRings>();
    const qint32 len = rings->length();
    EXPECT_EQ(len, 720000);
    // Bring the write position close to the end.
    std::vector<double> fill(len - 100, 0.5);
    rings->Write(fill.data(), fill.data(), static_cast<qint32>(fill.size()));
    const qint32 readPos = rings->WritePosition();
    EXPECT_EQ(readPos, len - 100);

    std::vector<double> one(300), two(300);
    std::iota(one.begin(), one.end(), 1.0);
    std::iota(two.begin(), two.end(), 1001.0);
    rings->Write(one.data(), two.data(), 300);
    const qint32 wp = rings->WritePosition();
    // Available counts across the end: 100 samples up to the end plus 200 from the start make 300.
    EXPECT_EQ(wp, 200); // smaller than before: the buffer ran over the last index
    EXPECT_EQ(SampleRings::Available(readPos, wp), 300);

    // Across the end the samples come joined; within the ring, in place.
    std::vector<double> j1, j2;
    // This range crosses the end, so Samples copies it into the given vector and returns that.
    // Ranges within the ring come back as pointers into it, without a copy.
    const double* r1 = rings->Samples(1, readPos, 300, j1);
    const double* r2 = rings->Samples(2, readPos, 300, j2);
    EXPECT_EQ(std::vector<double>(r1, r1 + 300), one);
    EXPECT_EQ(std::vector<double>(r2, r2 + 300), two);
    EXPECT_EQ(rings->Samples(1, 0, 200, j1), rings->ring1());
    EXPECT_EQ(rings->Samples(2, len - 300, 300, j2), rings->ring2() + len - 300);
    // The first 100 values of one filled the ring's last slots, so index 0 holds 101; two's
    // hundredth value, 1100, sits in the last slot.
    EXPECT_EQ(rings->ring1()[0], 101.0);
    EXPECT_EQ(rings->ring2()[len - 1], 1100.0);
}

TEST(SampleRings, SingleInputLeavesRingTwoAlone)
{
    auto rings = std::make_unique<SampleRings>();
    std::vector<double> a(10, 1.0), b(10, 2.0);
    rings->Write(a.data(), b.data(), 10);
    std::vector<double> c(10, 3.0);
    // Resetting to 0 makes the next write land on the same ten slots; the null second pointer
    // leaves ring 2 as it was.
    rings->PublishWritePosition(0, false);
    rings->Write(c.data(), nullptr, 10);
    EXPECT_EQ(rings->ring1()[5], 3.0);
    EXPECT_EQ(rings->ring2()[5], 2.0);
}

TEST(SampleRings, ReaderAtTheWritePositionFindsNothing)
{
    EXPECT_EQ(SampleRings::Available(1234, 1234), 0);
    // A read position ahead of the write position means the writer has wrapped: from 10 to 5 is
    // all but 5 samples.
    EXPECT_EQ(SampleRings::Available(10, 5), SampleRings::kLength - 5);
}

TEST(RecordRing, AppendWrapsAndPublishesThePosition)
{
    RecordRing ring;
    EXPECT_EQ(ring.Acquire(), nullptr);
    ring.Allocate(10);
    auto buf = ring.Acquire();
    ASSERT_NE(buf, nullptr);
    const double a[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(buf->Append(a, 7));
    EXPECT_EQ(buf->Position(), 7);
    EXPECT_TRUE(buf->Append(a, 5));
    // Of the 5 values, 3 fill slots 7 to 9 and 2 wrap to slots 0 and 1, so the position is 2.
    EXPECT_EQ(buf->Position(), 2);
    EXPECT_EQ(buf->samples, (std::vector<double>{4, 5, 3, 4, 5, 6, 7, 1, 2, 3}));
    // A turn longer than the ring is not copied.
    const std::vector<double> big(10, 9.0);
    // A count equal to the ring's length is refused too; nothing is written and the position
    // stays.
    EXPECT_FALSE(buf->Append(big.data(), 10));
    EXPECT_EQ(buf->Position(), 2);
}

TEST(RecordRing, FreeKeepsTheBufferOfAHolderAlive)
{
    RecordRing ring;
    ring.Allocate();
    auto held = ring.Acquire();
    EXPECT_EQ(held->length(), 960000);
    EXPECT_EQ(held->Position(), 0);
    // Free drops only the ring's own reference. The held buffer still takes appends, and Allocate
    // then makes a new buffer starting at 0.
    ring.Free();
    EXPECT_EQ(ring.Acquire(), nullptr);
    const double x = 1.0;
    EXPECT_TRUE(held->Append(&x, 1));
    ring.Allocate();
    EXPECT_NE(ring.Acquire(), held);
    EXPECT_EQ(ring.Acquire()->Position(), 0);
}
