// The input's clock: when each sample was measured, from the samples' own count, kept
// honest by the time since boot. A card off its rate is followed without a gap; late
// samples are dated where they belong; a stretch never delivered is one gap with its
// place and length, whoever told it.

#include "engine/SampleClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr qint64 kRate = SampleClock::kRate;

// A card handing over chunks of 2048 samples (42.7 ms, as the ALSA path does) once
// they are complete, at its rate off the clock since boot, and a turn every 25 ms.
// Times in samples since the card began.
struct Card {
    explicit Card(double ppm = 0.0) : rate(1.0 + ppm * 1e-6) {}
    static constexpr qint64 kChunk = 2048;
    // Turns for ms; returns the largest error of the dating of the newest sample
    // after settle ms, in samples.
    qint64 Run(qint64 ms, qint64 settle = 0)
    {
        qint64 worst = 0;
        for (qint64 done = 0; done < ms; done += 25) {
            now += 25 * kRate / 1000;
            const qint64 due = static_cast<qint64>(std::floor(static_cast<double>(now - lostTime) * rate)) - lostCount;
            while (recorded + kChunk <= due)
                recorded += kChunk;
            Turn();
            if (done >= settle)
                worst = std::max(worst, std::llabs(Error()));
        }
        return worst;
    }
    // A report goes with the samples after the loss, as the engine collects it.
    void Turn()
    {
        clock.Turn(base + recorded, now, reports, false);
        if (recorded != turned)
            reports.clear();
        turned = recorded;
        for (const SampleClock::Gap& g : clock.Gaps())
            gaps.push_back(g);
    }
    // How far the newest sample's date lies from when it was measured.
    qint64 Error() const
    {
        const double measured = static_cast<double>(recorded + lostCount) / rate + static_cast<double>(lostTime);
        return clock.TimeOf(base + recorded - 1) - static_cast<qint64>(std::llround(measured));
    }
    // The card records nothing for ms (asleep, stalled) and goes on afresh.
    void Sleep(qint64 ms)
    {
        now += ms * kRate / 1000;
        lostTime += ms * kRate / 1000;
    }

    SampleClock clock;
    double rate;
    const qint64 base = 1000; // samples of the input before the card began
    qint64 now = 0;
    qint64 recorded = 0;
    qint64 turned = 0;
    qint64 lostTime = 0;  // time the card did not record
    qint64 lostCount = 0; // samples the card recorded and lost
    std::vector<SampleClock::Report> reports;
    std::vector<SampleClock::Gap> gaps;
};

} // namespace

// Half a day of a sound card 50 ppm fast or slow (2 s of difference): the clock
// follows it without a gap, each sample dated within a few milliseconds of when it
// was measured; the anchor moves in small steps, never a 125-ms step at once.
TEST(SampleClock, FollowsACardOffItsRateForHalfADayWithoutAGap)
{
    for (double ppm : {50.0, -50.0, 0.0}) {
        SCOPED_TRACE(ppm);
        Card card(ppm);
        card.clock.Turn(card.base, 0, {}, false);
        qint64 worst = card.Run(10000);
        EXPECT_LE(worst, 2 * Card::kChunk) << "the first second's anchor";
        qint64 largestStep = 0;
        for (int hour = 0; hour < 12; ++hour) {
            const qint64 before = card.Error();
            worst = std::max(worst, card.Run(3600 * 1000));
            largestStep = std::max(largestStep, std::llabs(card.Error() - before));
        }
        EXPECT_TRUE(card.gaps.empty());
        EXPECT_LE(card.Run(3600 * 1000), 3 * kRate / 1000) << "within 3 ms";
        EXPECT_LT(largestStep, SampleClock::kDriftStep);
        EXPECT_EQ(card.clock.Dated(), card.base + card.recorded);
    }
}

// A stretch the card never delivered is one gap where it began, as long as it was:
// told by the sound system with its length, without one, not at all (the machine
// asleep), or told too short or too long.
TEST(SampleClock, AStretchNeverDeliveredIsOneGapWithItsPlaceAndLength)
{
    struct Case {
        const char* what;
        qint64 sleepMs;
        bool told;
        qint64 toldSamples;
    };
    const Case cases[] = {
        {"asleep 30 s, not told", 30000, false, 0},
        {"asleep 30 s, told without a length", 30000, true, 0},
        {"asleep 30 s, told with its length", 30000, true, 30 * kRate},
        {"asleep 5 min, told 20 s short", 300000, true, 280 * kRate},
        {"asleep 3 s, told 1 s long", 3000, true, 4 * kRate},
        {"asleep 200 ms, told with its length", 200, true, kRate / 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Card card;
        card.clock.Turn(card.base, 0, {}, false);
        card.Run(5000);
        const qint64 last = card.recorded;
        const qint64 lastEnd = card.clock.TimeOf(card.base + last - 1);
        // The card sleeps: what it recorded up to then it handed over; it goes on afresh
        // on a chunk boundary of its own.
        card.Sleep(c.sleepMs);
        if (c.told)
            card.reports.push_back({card.base + card.recorded, c.toldSamples, false});
        card.Run(2000);
        ASSERT_EQ(card.gaps.size(), 1u);
        const SampleClock::Gap& g = card.gaps.front();
        EXPECT_EQ(g.index, card.base + last);
        EXPECT_EQ(g.since, lastEnd);
        EXPECT_NEAR(static_cast<double>(g.samples), static_cast<double>(c.sleepMs * kRate / 1000), kRate / 40.0);
        EXPECT_LE(std::llabs(card.Error()), kRate / 40);
        EXPECT_EQ(card.clock.Dated(), card.base + card.recorded);
    }
}

// Samples that come late all at once (the program was held up; nothing was lost)
// are held back until they have come, and dated where they belong: no gap.
TEST(SampleClock, LateSamplesAreDatedWhereTheyBelong)
{
    Card card;
    card.clock.Turn(card.base, 0, {}, false);
    card.Run(3000);
    const qint64 held = card.recorded;
    // 1.5 s in which neither the card's hand-over nor the engine ran.
    card.now += 3 * kRate / 2;
    const qint64 due = card.now;
    // The first turn after it sees a part of what the card held.
    card.recorded = held + (due - held) / 3 / Card::kChunk * Card::kChunk;
    card.Turn();
    EXPECT_TRUE(card.clock.Holding());
    EXPECT_EQ(card.clock.Dated(), card.base + held);
    card.Run(1000);
    EXPECT_FALSE(card.clock.Holding());
    EXPECT_TRUE(card.gaps.empty());
    EXPECT_LE(std::llabs(card.Error()), kRate / 40);
}
