// The ALSA paths of WaveIn and WaveOut on the "null" device, which every ALSA set-up
// has: it records silence and takes any output, as fast as it is asked.
#include "CaptureHarness.h"

#include "platform/audio/WaveConversion.h"
#include "platform/audio/WaveOut.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Name of the ALSA PCM that every test below opens; a probe of it returns 0 for capture and for
// output.
const QString kNull = QStringLiteral("null");

// An unknown PCM name makes both probes and WaveIn::open return a negative code, and the failed
// open leaves the WaveIn closed; the null device probes at 0 in both directions.
TEST(AlsaNullDevice, UnknownDevicesAreRefused)
{
    const WaveFormat f = MakeWaveFormat(false, true);
    EXPECT_LT(WaveIn::probe(QStringLiteral("orbalen-no-such-pcm"), f), 0);
    EXPECT_LT(WaveOut::probe(QStringLiteral("orbalen-no-such-pcm"), f), 0);
    CaptureHarness h;
    EXPECT_LT(h.in.open(QStringLiteral("orbalen-no-such-pcm"), f, &CaptureHarness::callback, &h), 0);
    EXPECT_FALSE(h.in.isOpen());
    EXPECT_EQ(WaveIn::probe(kNull, f), 0);
    EXPECT_EQ(WaveOut::probe(kNull, MakeWaveFormat(true, false)), 0);
}

TEST(AlsaNullDevice, CaptureDeliversFullBuffersUntilTheStop)
{
    for (bool highRes : {false, true}) {
        SCOPED_TRACE(highRes);
        CaptureHarness h;
        // Ten buffers' worth of ring1 (10 × 2048 frames) is set to 0.5, so the zeros expected
        // below show that the capture wrote the device's silence over it.
        std::fill(h.ring1.begin(), h.ring1.begin() + 10 * 2048, 0.5);
        ASSERT_EQ(h.open(kNull, MakeWaveFormat(false, highRes)), 0);
        ASSERT_TRUE(CaptureHarness::waitFor([&] { return h.delivered.load() >= 10; }));
        EXPECT_EQ(h.stop(), 0);
        EXPECT_EQ(h.in.deviceError(), 0);
        // Whole buffers only; the device is fast enough to run round the ring.
        const WaveFormat f = MakeWaveFormat(false, highRes);
        // With 2048 frames per buffer and, for example, a blockAlign of 4, convertedBytes must be
        // a multiple of 8192.
        EXPECT_EQ(h.convertedBytes.load() % (2048 * f.blockAlign), 0);
        // The published position is the converted frame count modulo kRingLength, so wraps of the
        // ring are taken into account.
        EXPECT_EQ(h.position.load(), h.convertedBytes.load() / f.blockAlign % CaptureHarness::kRingLength);
        EXPECT_EQ(h.ring1[0], 0.0);
        EXPECT_EQ(h.ring1[9 * 2048 + 5], 0.0);
        for (const auto& hd : h.headers)
            EXPECT_FALSE(hd.inQueue());
    }
}

TEST(AlsaNullDevice, StopStartContinuesWithTheQueuedBuffers)
{
    CaptureHarness h;
    ASSERT_EQ(h.open(kNull, MakeWaveFormat(false, false)), 0);
    ASSERT_TRUE(CaptureHarness::waitFor([&] { return h.delivered.load() >= 2; }));
    // Only WaveIn::stop is called here, not the harness's full stop, so both headers stay prepared
    // and queued; the four further deliveries show they were taken up again.
    EXPECT_EQ(h.in.stop(), 0);
    EXPECT_FALSE(h.in.isRunning());
    const int before = h.delivered.load();
    ASSERT_EQ(h.in.start(), 0);
    ASSERT_TRUE(CaptureHarness::waitFor([&] { return h.delivered.load() >= before + 4; }));
    EXPECT_EQ(h.stop(), 0);
}

// A player over a 100-sample table of 0.25 that refills each buffer the device hands back and
// writes it again.
struct OutputCounter {
    WaveOut out;
    std::vector<double> table = std::vector<double>(100, 0.25);
    int position = 0;
    std::atomic<bool> halted{false};
    std::atomic<int> done{0};
    std::atomic<int> lost{0};

    // DeviceLost is counted and the buffer dropped; any other message counts as done, and once
    // halted is set the buffer is not written again, so a reset can return it.
    static void callback(void* instance, WaveMessage message, WaveHeader* header)
    {
        auto* self = static_cast<OutputCounter*>(instance);
        if (message == WaveMessage::DeviceLost) {
            self->lost.fetch_add(1);
            return;
        }
        self->done.fetch_add(1);
        if (self->halted.load())
            return;
        // FillWaveOutBlock returns where the next block continues in the table; the end of the
        // test expects that position to stay below 100.
        self->position = FillWaveOutBlock(header->data, header->bufferLength, 16, self->table,
                                          self->position, WaveOutAmplitude(0.5, true, 16));
        self->out.write(header);
    }
};

TEST(AlsaNullDevice, OutputHandsBuffersBackForRefillAndResetReturnsTheRest)
{
    OutputCounter o;
    const WaveFormat f = MakeWaveFormat(false, false);
    ASSERT_EQ(o.out.open(kNull, f, &OutputCounter::callback, &o), 0);
    std::vector<std::byte> blocks[2];
    WaveHeader headers[2];
    for (int i = 0; i < 2; ++i) {
        blocks[i].assign(4096 * f.blockAlign, std::byte{0});
        headers[i].data = blocks[i].data();
        headers[i].bufferLength = static_cast<std::uint32_t>(blocks[i].size());
        ASSERT_EQ(o.out.prepareHeader(&headers[i]), 0);
    }
    EXPECT_EQ(o.out.close(), 0); // nothing queued yet: closing is allowed
    ASSERT_EQ(o.out.open(kNull, f, &OutputCounter::callback, &o), 0);
    for (auto& h : headers) {
        ASSERT_EQ(o.out.prepareHeader(&h), 0);
        ASSERT_EQ(o.out.write(&h), 0);
    }
    // Eight completions from two buffers mean each one was refilled and written back several
    // times.
    ASSERT_TRUE(CaptureHarness::waitFor([&] { return o.done.load() >= 8; }));
    EXPECT_EQ(o.out.close(), -EBUSY); // still playing
    // halted goes up before the reset so callbacks during the reset do not queue the buffers
    // again; the reset then hands both back done and out of the queue.
    o.halted = true;
    EXPECT_EQ(o.out.reset(), 0);
    for (auto& h : headers) {
        EXPECT_FALSE(h.inQueue());
        EXPECT_TRUE(h.done());
        EXPECT_EQ(o.out.unprepareHeader(&h), 0);
    }
    EXPECT_EQ(o.lost.load(), 0);
    EXPECT_EQ(o.out.deviceError(), 0);
    EXPECT_EQ(o.out.close(), 0);
    // 8 * 4096 frames or more went through a 100-sample table.
    EXPECT_GE(o.position, 0);
    EXPECT_LT(o.position, 100);
}

} // namespace
