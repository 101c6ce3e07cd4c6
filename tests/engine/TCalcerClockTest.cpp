// The measurement's clock in the engine: held from the start, the engine's time is the
// start plus the time since boot passed since. A step of the system clock, a new
// network-time offset or a change of the time zone neither removes nor invents a
// stored value, and no stored time goes back; what the input delivers (a sound card's
// clock off its rate, samples lost, a stretch without samples) moves no time either;
// let go, the engine follows the corrected clock again.

#include "EngineFixture.h"

#include "engine/ClockWatch.h"
#include "engine/EngineTime.h"
#include "foundation/SharedTools.h"

#include <gtest/gtest.h>

#include <functional>

using namespace enginetest;

namespace {

TDateTime ClockT(int h, int m, int s, int ms = 0) { return EncodeDateTime(2024, 5, 1, h, m, s, ms); }

// The local zone the engine's conversion reads: an hour ahead of UTC, two from the
// switch on (a change of the zone or of daylight-saving time).
TDateTime zoneSwitch = 0.0;
TDateTime ZoneLocal(TDateTime utc)
{
    return utc + (zoneSwitch > 0.0 && utc >= zoneSwitch ? 2.0 : 1.0) / 24.0;
}

// A 1 kHz tone at -20 dB full scale.
std::vector<double> ClockTone(size_t n)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = 0.1 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 48000.0);
    return v;
}

// Seconds of tone in turns of 25 ms that take 25 ms of the system clock and of the
// time since boot each; the change is made before the turn at second `at` (the turns
// after it see it).
void MeasureWithAChange(Engine& e, int seconds, int at, const std::function<void()>& change)
{
    const std::vector<double> second = ClockTone(48000);
    for (int s = 0; s < seconds; ++s) {
        if (s == at && change)
            change();
        e.Feed(second);
    }
}

// An engine storing one value a second, its clock held from 12:00:00 on and set up.
class HeldClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.saveInterval = 1;
        e.calcer->HoldClock(start);
        e.Setup(start.utc);
    }
    FakeHost host;
    Engine e{host};
    const ClockReading start{ClockT(12, 0, 0), ClockT(12, 0, 0), e.boot};
};

} // namespace

TEST(TCalcerClock, AHeldClockKeepsTheValuesCadenceWhateverTheClockDoes)
{
    struct Case {
        const char* what;
        std::function<void(Engine&)> change;
    };
    const Case cases[] = {
        {"nothing happens", nullptr},
        {"the system clock is set back 30 s", [](Engine& e) { e.now -= 30.0 / kSecondsPerDay; }},
        {"the system clock is set forward 30 s", [](Engine& e) { e.now += 30.0 / kSecondsPerDay; }},
        {"the time server's answer moves the clock back 30 s", [](Engine& e) { e.calcer->NewOffset(-30000); }},
        {"the time server's answer moves the clock forward 150 s", [](Engine& e) { e.calcer->NewOffset(150000); }},
        {"the time zone changes", [](Engine& e) { zoneSwitch = e.now; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zoneSwitch = 0.0;
        FakeHost host;
        host.saveInterval = 1;
        host.leqSamples = 4800; // a 10-minute grid
        Engine e(host);
        e.calcer->SetUtcToLocal(&ZoneLocal);
        const ClockReading start{ClockT(12, 0, 0, 300), ZoneLocal(ClockT(12, 0, 0, 300)), e.boot};
        e.calcer->HoldClock(start);
        EXPECT_TRUE(e.calcer->ClockHeld());
        e.Setup(start.utc);
        MeasureWithAChange(e, 40, 15, [&] {
            if (c.change)
                c.change(e);
        });

        // One value a second from the first whole second on: 40 s from 12:00:00.300
        // hold the seconds up to 12:00:40.
        ASSERT_EQ(e.layer.added.size(), 40u);
        for (size_t i = 0; i < e.layer.added.size(); ++i) {
            const TSaveIT6& r = e.layer.added[i];
            EXPECT_EQ(r.id, static_cast<qint32>(i + 1));
            EXPECT_EQ(Ms(r.TimeStamp), Ms(ClockT(13, 0, 1)) + 1000 * static_cast<qint64>(i)) << "value " << i + 1;
        }
        // The measured time, and the block with its maxima on it.
        EXPECT_EQ(Ms(e.calcer->ClockNow().local), Ms(ClockT(13, 0, 40, 300)));
        EXPECT_EQ(Ms(e.calcer->ClockNow().utc), Ms(ClockT(12, 0, 40, 300)));
        EXPECT_EQ(Ms(e.calcer->BlockNextLocal()), Ms(ClockT(13, 10, 0)));
        const EngineValues v = e.Values();
        EXPECT_GE(v.maxPeakSumTime, start.local);
        EXPECT_LE(v.maxPeakSumTime, e.calcer->ClockNow().local);
        // The engine's own copy of the offset is there for the time after the measurement.
        if (std::string(c.what).find("server") != std::string::npos)
            EXPECT_NE(e.calcer->TimeOffsetLatch(), 0);
    }
    zoneSwitch = 0.0;
}

// What the input delivers moves no time of the measurement: a sound card whose clock
// runs 1000 ppm fast or slow, samples the sound system says it lost, a stretch in
// which no samples arrive at all. The values stay on the grid of the time that
// passed, none made before its second has passed, and the times after a loss are the
// times that passed, not the samples that came: the seconds nothing was measured in
// have no value, and the stretch is one line with its start and length, whether the
// sound system said so or only the samples show it.
TEST(TCalcerClock, WhatTheInputDeliversMovesNoTimeOfTheMeasurement)
{
    struct Case {
        const char* what;
        qint64 perSecond; // samples the input delivers a second of the time since boot
        bool gap;         // the samples of seconds 15 to 17 never arrive
        bool lost;        // and the sound system says it lost them
    };
    const Case cases[] = {
        {"the sound card runs at its rate", 48000, false, false},
        {"the sound card's clock runs 1000 ppm fast", 48048, false, false},
        {"the sound card's clock runs 1000 ppm slow", 47952, false, false},
        {"the sound system loses 2 s", 48000, true, true},
        {"no samples arrive for 2 s", 48000, true, false},
    };
    constexpr qint64 kTurns = 40 * 40 + 1; // 40 s in turns of 25 ms, and one more
    constexpr qint64 kGapFrom = 15 * 40, kGapTo = 17 * 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        host.saveInterval = 1;
        Engine e(host);
        const ClockReading start{ClockT(12, 0, 0), ClockT(12, 0, 0), e.boot};
        e.calcer->HoldClock(start);
        e.Setup(start.utc);
        std::vector<double> block;
        qint64 delivered = 0; // samples of the tone up to now, lost ones included
        int early = 0, late = 0;
        for (qint64 turn = 1; turn <= kTurns; ++turn) {
            const qint64 due = c.perSecond * turn / 40;
            const bool inGap = c.gap && turn > kGapFrom && turn <= kGapTo;
            if (!inGap) {
                if (c.lost && turn == kGapTo + 1)
                    e.rings->breaks().ReportLost(due - delivered - c.perSecond / 40);
                const qint64 n = due - delivered;
                block.resize(static_cast<size_t>(n));
                for (qint64 i = 0; i < n; ++i)
                    block[static_cast<size_t>(i)] = 0.1 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(delivered + i) / 48000.0);
                // The samples of the gap never come: what comes is the tone after them.
                const qint64 skip = c.gap && turn == kGapTo + 1 ? n - c.perSecond / 40 : 0;
                e.rings->Write(block.data() + skip, nullptr, static_cast<qint32>(n - skip));
                delivered = due;
            }
            e.TurnAfter(25);
            // Each second's value once the second has passed, not before, and once its
            // samples have come (a slow sound card's last samples of a second come a
            // turn later); a stretch without samples makes nothing until the samples
            // come again.
            const size_t passed = static_cast<size_t>(turn / 40);
            early += e.layer.added.size() > passed;
            late += !c.gap && e.layer.added.size() < static_cast<size_t>((turn - 1) / 40);
        }
        EXPECT_EQ(early, 0);
        EXPECT_EQ(late, 0);
        // Seconds 16 and 17 were never delivered: no value stands for them.
        std::vector<qint64> seconds;
        for (qint64 second = 1; second <= 40; ++second) {
            if (!c.gap || second < 16 || second > 17)
                seconds.push_back(second);
        }
        ASSERT_EQ(e.layer.added.size(), seconds.size());
        for (size_t i = 0; i < e.layer.added.size(); ++i) {
            EXPECT_EQ(e.layer.added[i].id, static_cast<qint32>(i + 1));
            EXPECT_EQ(Ms(e.layer.added[i].TimeStamp), Ms(ClockT(12, 0, 0)) + 1000 * seconds[i]) << "value " << i + 1;
        }
        EXPECT_EQ(Ms(e.calcer->ClockNow().local), Ms(ClockT(12, 0, 40, 25)));
        const QList<InputBreakSpan> spans = e.calcer->breaks().TakeSpans();
        if (c.gap) {
            // The loss is dated where it was, on the time that passed, with its length.
            ASSERT_EQ(spans.size(), 1);
            EXPECT_EQ(spans[0].group, kLostBreaks);
            EXPECT_EQ(spans[0].samples, 96000);
            EXPECT_NEAR(Ms(spans[0].first), Ms(ClockT(12, 0, 15)), 1);
        } else {
            EXPECT_TRUE(spans.isEmpty());
        }
    }
}

// A new set-up while the clock is held (settings applied, the calibration checked)
// goes on with it: the time it passes over counts as measured time, and the next
// values lie on the same grid, neither early nor late.
TEST_F(HeldClock, ASetUpWhileHeldGoesOnWithTheClock)
{
    e.FeedTimed(ClockTone(10 * 48000));
    ASSERT_EQ(e.layer.added.size(), 10u);
    // 0.6 s written before the set-up's turn, 0.6 s later: the set-up skips them.
    e.rings->Write(ClockTone(28800).data(), nullptr, 28800);
    e.boot += 600;
    e.now = ClockT(11, 0, 0); // and the system clock went back an hour meanwhile
    e.calcer->ResetCalculation(0);
    e.Turn();
    EXPECT_EQ(Ms(e.calcer->ClockNow().local), Ms(ClockT(12, 0, 10, 600)));
    e.FeedTimed(ClockTone(5 * 48000));
    ASSERT_EQ(e.layer.added.size(), 15u);
    for (size_t i = 10; i < 15; ++i) {
        EXPECT_EQ(e.layer.added[i].id, static_cast<qint32>(i - 9)) << "numbered anew after the set-up";
        EXPECT_EQ(Ms(e.layer.added[i].TimeStamp), Ms(ClockT(12, 0, 1)) + 1000 * static_cast<qint64>(i));
    }
}

// Breaks of the input are dated on the measurement's clock too: the event lines of a
// measurement lie on the time its values give.
TEST_F(HeldClock, InputBreaksAreDatedOnTheHeldClock)
{
    e.FeedTimed(ClockTone(2 * 48000));
    e.now += 30.0 / kSecondsPerDay; // the system clock set forward
    e.FeedTimed(std::vector<double>(28800, 0.0));
    e.FeedTimed(ClockTone(4800));
    const QList<InputBreakSpan> spans = e.calcer->breaks().TakeSpans();
    ASSERT_EQ(spans.size(), 1);
    ASSERT_EQ(spans[0].breaks, 1);
    EXPECT_NEAR(Ms(spans[0].first), Ms(ClockT(12, 0, 2)), 1);
}

// Let go, the engine's time is the corrected system clock again: a new offset and a
// set clock apply from then on, and its save grid goes on from there without a burst
// of records for the 30 s the clock was set forward.
TEST_F(HeldClock, ReleasedTheEngineFollowsTheCorrectedClockAgain)
{
    SetTimeOffset(0);
    e.FeedTimed(ClockTone(3 * 48000));
    e.now += 30.0 / kSecondsPerDay;
    e.FeedTimed(ClockTone(1200));
    EXPECT_EQ(Ms(e.calcer->ClockNow().local), Ms(ClockT(12, 0, 3, 25)));
    e.calcer->ReleaseClock();
    EXPECT_FALSE(e.calcer->ClockHeld());
    e.calcer->NewOffset(2000);
    const size_t before = e.layer.added.size();
    e.FeedTimed(ClockTone(1200));
    EXPECT_EQ(Ms(e.calcer->ClockNow().utc), Ms(e.now) + 2000);
    EXPECT_EQ(Ms(e.calcer->ClockNow().local), Ms(e.now));
    e.FeedTimed(ClockTone(2 * 48000));
    EXPECT_LE(e.layer.added.size() - before, 3u);
    EXPECT_GE(e.layer.added.size() - before, 1u);
}

// Held before an engine turned, the clock reads its start; a turn that read the time
// since boot just before the start was taken dates nothing before it.
TEST(TCalcerClock, TheClockReadsItsStartUntilTheEngineTurns)
{
    FakeHost host;
    Engine e(host);
    const ClockReading start{ClockT(12, 0, 0, 250), ClockT(14, 0, 0, 250), e.boot + 3};
    e.calcer->HoldClock(start);
    EXPECT_EQ(Ms(e.calcer->ClockNow().local), Ms(start.local));
    EXPECT_EQ(Ms(e.calcer->ClockNow().utc), Ms(start.utc));
    e.Turn();
    EXPECT_EQ(Ms(e.calcer->ClockNow().local), Ms(start.local));
    e.TurnAfter(25);
    EXPECT_EQ(Ms(e.calcer->ClockNow().local), Ms(start.local) + 22);
}

TEST(ClockWatch, ChangesOfMoreThanTenSecondsAreToldOnceWithTheirSize)
{
    struct Look {
        qint64 wallMs; // the wall clock against the start, the time since boot going on a second a look
        std::optional<qint64> told;
    };
    const Look looks[] = {
        {1000, std::nullopt},        // a second later: nothing
        {2000 + 5000, std::nullopt}, // set forward 5 s
        {3000 + 5000, std::nullopt},
        {4000 + 11000, 6000 + 5000}, // 6 s more: together 11 s, told
        {5000 + 11000, std::nullopt},
        {6000 - 19000, -30000},      // set back 30 s
        {7000 - 19000 + 3600000, 3600000}, // the zone an hour ahead
        {8000 - 19000 + 3600000, std::nullopt},
    };
    ClockWatch w;
    const qint64 wall0 = 1714564800000, boot0 = 5000000;
    w.Start({wall0, boot0});
    for (size_t i = 0; i < std::size(looks); ++i) {
        const qint64 boot = boot0 + 1000 * static_cast<qint64>(i + 1);
        EXPECT_EQ(w.Look({wall0 + looks[i].wallMs, boot}), looks[i].told) << "look " << i + 1;
    }
}
