// Breaks of the input: the writer's scan of what it writes, the sound system's
// reports of lost samples, and the engine's reading of both turn by turn.

#include "EngineFixture.h"
#include "engine/InputBreaks.h"
#include "engine/SampleRings.h"
#include "foundation/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace enginetest;
using Kind = InputBreaks::Kind;

namespace {

std::vector<InputBreaks::Event> TakeAll(InputBreaks& b)
{
    std::vector<InputBreaks::Event> all;
    InputBreaks::Event e;
    while (b.Peek(e)) {
        all.push_back(e);
        b.Pop();
    }
    return all;
}

// A 1 kHz tone that never holds an exact zero (its phase is off the sample grid).
std::vector<double> Tone(size_t n, double amplitude = 0.1)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = amplitude * std::sin(2.0 * std::numbers::pi * (double(i) + 0.25) / 48.0);
    return v;
}

std::vector<double> Joined(std::initializer_list<std::vector<double>> parts)
{
    std::vector<double> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

// A run of exact zeros is a break from kSilentRun samples on; shorter ones are what a
// converter's noise floor or a tone's crossing gives, and are no break.
TEST(InputBreaks, SilenceIsABreakFromItsLengthOnAndEndsWithTheFirstSample)
{
    struct Case {
        const char* name;
        qint32 zeros;
        qint32 lead; // tone before the zeros
    } cases[] = {
        {"one sample short", InputBreaks::kSilentRun - 1, 100},
        {"exactly long enough", InputBreaks::kSilentRun, 100},
        {"0.6 s", 28800, 100},
        {"across the rings' end", 2000, SampleRings::kLength - 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rings = std::make_unique<SampleRings>();
        const std::vector<double> signal = Joined({Tone(size_t(c.lead)), std::vector<double>(size_t(c.zeros), 0.0), Tone(500)});
        // In device-sized buffers, so that runs go across them.
        for (size_t pos = 0; pos < signal.size(); pos += 441)
            rings->Write(signal.data() + pos, nullptr, qint32(std::min<size_t>(441, signal.size() - pos)));
        const auto events = TakeAll(rings->breaks());
        if (c.zeros < InputBreaks::kSilentRun) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].kind, Kind::SilenceBegins);
        EXPECT_EQ(events[0].position, (c.lead + InputBreaks::kSilentRun - 1) % SampleRings::kLength);
        EXPECT_EQ(events[1].kind, Kind::SilenceEnds);
        EXPECT_EQ(events[1].position, (c.lead + c.zeros) % SampleRings::kLength);
        EXPECT_EQ(events[1].samples, c.zeros);
    }
}

// With two inputs a silence of either one is a break; with one input, what ring 2
// holds is nobody's.
TEST(InputBreaks, TheSecondInputCountsOnlyWhileItIsDelivered)
{
    auto rings = std::make_unique<SampleRings>();
    const std::vector<double> tone = Tone(4800);
    const std::vector<double> silence(4800, 0.0);
    rings->Write(tone.data(), silence.data(), 4800);
    EXPECT_EQ(TakeAll(rings->breaks()).size(), 1u) << "the reference microphone is silent";
    rings->Write(tone.data(), tone.data(), 4800);
    EXPECT_EQ(TakeAll(rings->breaks()).size(), 1u) << "and comes back";
    rings->Write(tone.data(), nullptr, 4800);
    EXPECT_TRUE(TakeAll(rings->breaks()).empty());
}

// The sound system's report is placed where the samples after the loss begin, with
// what it said of their number; reports between two buffers are one break.
TEST(InputBreaks, ALossIsPlacedBeforeTheNextBufferWritten)
{
    auto rings = std::make_unique<SampleRings>();
    const std::vector<double> tone = Tone(1000);
    rings->Write(tone.data(), nullptr, 1000);
    rings->breaks().ReportLost(1024);
    rings->breaks().ReportLost(0);
    rings->Write(tone.data(), nullptr, 1000);
    rings->breaks().ReportLost(0);
    rings->Write(tone.data(), nullptr, 1000);
    const auto events = TakeAll(rings->breaks());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::Lost);
    EXPECT_EQ(events[0].position, 1000);
    EXPECT_EQ(events[0].samples, 1024);
    EXPECT_EQ(events[1].position, 2000);
    EXPECT_EQ(events[1].samples, 0);
}

// A silence that runs when the input stops ends with the stream: the next stream's
// first samples do not lengthen it.
TEST(InputBreaks, ASilenceEndsWithItsStream)
{
    auto rings = std::make_unique<SampleRings>();
    const std::vector<double> silence(1000, 0.0);
    rings->Write(silence.data(), nullptr, 1000);
    rings->MarkStreamStart();
    rings->Write(silence.data(), nullptr, 1000);
    const auto events = TakeAll(rings->breaks());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].kind, Kind::SilenceEnds);
    EXPECT_EQ(events[1].samples, 1000);
    EXPECT_EQ(events[1].position, 1000);
    EXPECT_EQ(events[2].kind, Kind::SilenceBegins) << "the new stream's own silence";
}

// The engine reads the breaks with the samples they are in: the turn that takes a
// break's samples says so, its correction sums know, and the main window gets each
// break once with the time it began and its length. The levels are left as measured.
TEST(InputBreakWatch, TheEngineToldEachBreakWithItsTimeLengthAndTurn)
{
    FakeHost host;
    Engine e(host);
    e.Setup();
    const TDateTime start = e.now;
    e.FeedTimed(Tone(48000)); // 1 s of tone
    EXPECT_EQ(e.calcer->breaks().Count(), 0u);
    e.calcer->correction().StartGetKorr();
    e.FeedTimed(Tone(1200));
    EXPECT_EQ(e.calcer->correction().BrokenTurns(), 0);

    // 0.6 s of digital silence, then the tone again.
    e.FeedTimed(std::vector<double>(28800, 0.0));
    EXPECT_TRUE(e.calcer->breaks().Silent());
    EXPECT_EQ(e.calcer->breaks().Count(), 1u);
    e.FeedTimed(Tone(4800));
    EXPECT_FALSE(e.calcer->breaks().Silent());
    EXPECT_EQ(e.calcer->breaks().Count(), 1u) << "one silence, one break";
    EXPECT_GT(e.calcer->correction().BrokenTurns(), 0) << "the sums took broken samples";

    int notKept = -1;
    const QList<InputBreakNote> notes = e.calcer->breaks().TakeNotes(&notKept);
    EXPECT_EQ(notKept, 0);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_FALSE(notes[0].ended);
    EXPECT_TRUE(notes[1].ended);
    EXPECT_FALSE(notes[1].lost);
    EXPECT_EQ(notes[1].samples, 28800);
    // It began 1.025 s after the set-up; the clock runs with the samples, to the ms.
    EXPECT_NEAR(Ms(notes[1].start) - Ms(start), 1025, 1);
    EXPECT_EQ(notes[0].start, notes[1].start);
    EXPECT_TRUE(e.calcer->breaks().TakeNotes().isEmpty()) << "taken once";

    // A new accumulation starts without them.
    e.calcer->correction().StartGetKorr();
    e.FeedTimed(Tone(2400));
    EXPECT_EQ(e.calcer->correction().BrokenTurns(), 0);
}

// A break the writer reported for samples not yet published belongs to the turn
// that takes them.
TEST(InputBreakWatch, ABreakBeyondTheTurnsSamplesWaitsForTheirTurn)
{
    InputBreaks breaks;
    InputBreakWatch watch;
    const auto at = [](qint32) { return 0.0; };
    bool notes = false;
    EXPECT_FALSE(watch.Turn(breaks, 1000, at, notes));
    breaks.ReportLost(0);
    const std::vector<double> ring(SampleRings::kLength, 0.5);
    breaks.Scan(ring.data(), nullptr, SampleRings::kLength, 1500, 10); // written, not yet published
    EXPECT_FALSE(watch.Turn(breaks, 1500, at, notes)) << "its samples come after this turn's";
    EXPECT_FALSE(notes);
    EXPECT_TRUE(watch.Turn(breaks, 1510, at, notes));
    EXPECT_TRUE(notes);
    EXPECT_EQ(watch.Count(), 1u);
    EXPECT_FALSE(watch.Turn(breaks, 1600, at, notes));
}
