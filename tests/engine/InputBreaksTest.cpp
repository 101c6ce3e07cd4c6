// Breaks of the input: the writer's scan of what it writes, the sound system's
// reports of lost samples, and the engine's reading of both turn by turn.

#include "EngineFixture.h"
#include "engine/InputBreaks.h"
#include "engine/SampleRings.h"
#include "foundation/DateTime.h"
#include "support/InputSignals.h"
#include "support/WrittenBreaks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

using namespace enginetest;
using Kind = InputBreaks::Kind;
using inputsignals::Converted;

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

// Writes in device-sized buffers, so that runs go across them.
void WriteInBuffers(SampleRings& rings, const std::vector<double>& in1, const std::vector<double>* in2 = nullptr)
{
    for (size_t pos = 0; pos < in1.size(); pos += 441) {
        const qint32 n = qint32(std::min<size_t>(441, in1.size() - pos));
        rings.Write(in1.data() + pos, in2 ? in2->data() + pos : nullptr, n);
    }
}

// Noise under a two-pole low-pass (rumble well below the audible range), rounded to
// 16 bits: the slowest signal a microphone passes, at rmsDb below full scale.
std::vector<double> Rumble16(double cornerHz, double rmsDb, double seconds)
{
    std::mt19937 gen(7);
    std::normal_distribution<double> white(0.0, 1.0);
    const double a = std::exp(-2.0 * std::numbers::pi * cornerHz / 48000.0);
    std::vector<double> v(size_t(seconds * 48000));
    double s1 = 0.0, s2 = 0.0, sum = 0.0;
    for (double& x : v) {
        s1 = a * s1 + (1.0 - a) * white(gen);
        s2 = a * s2 + (1.0 - a) * s1;
        x = s2;
        sum += x * x;
    }
    const double scale = std::pow(10.0, rmsDb / 20.0) / std::sqrt(sum / double(v.size()));
    for (double& x : v)
        x = std::nearbyint(x * scale * 32767.0) / 32767.0;
    return v;
}

int BreaksOf(const std::vector<double>& signal)
{
    return int(WrittenBreaks(signal).size());
}

} // namespace

// A run of exact zeros entered from sound is a break from kSilentRun samples on;
// shorter ones are what a converter's noise floor or a tone's crossing gives.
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
        WriteInBuffers(*rings, Joined({Tone(size_t(c.lead)), std::vector<double>(size_t(c.zeros), 0.0), Tone(500)}));
        const auto events = TakeAll(rings->breaks());
        if (c.zeros < InputBreaks::kSilentRun) {
            EXPECT_TRUE(events.empty());
            continue;
        }
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].kind, Kind::Begins);
        EXPECT_EQ(events[0].input, 0);
        EXPECT_EQ(events[0].held, InputBreaks::Held::Silence);
        EXPECT_EQ(events[0].position, (c.lead + InputBreaks::kSilentRun - 1) % SampleRings::kLength);
        EXPECT_EQ(events[1].kind, Kind::Ends);
        EXPECT_EQ(events[1].position, (c.lead + c.zeros) % SampleRings::kLength);
        EXPECT_EQ(events[1].samples, c.zeros);
    }
}

// Quiet sound is measured, not named as a break, as interfaces of 16 and 24 bits
// deliver it: the virtual input's own generators at and below the last bit, tones
// whose flat tops are sound (a square wave, a clipped sine, clipping at full scale),
// rumble far below the audible range at the levels where it holds a step longest, and
// sound fading into digital silence and out of it again.
TEST(InputBreaks, QuietSoundAndFlatTopsAreNoBreak)
{
    using namespace inputsignals;
    struct Case {
        const char* name;
        std::function<std::vector<double>()> signal;
    };
    const auto fade = [](const char* sound, double dbPerSecond, int bits) {
        return Quantized(FadedThroughSilence(Generated(sound, 30), 2.0, dbPerSecond, 3.0), bits);
    };
    const Case cases[] = {
        {"pink noise at -100 dB full scale, 16 bits", [] { return Converted("pink:-100", 60, 16); }},
        {"pink noise at -96 dB full scale, 16 bits", [] { return Converted("pink:-96", 60, 16); }},
        {"pink noise at -110 dB full scale, 16 bits", [] { return Converted("pink:-110", 60, 16); }},
        {"pink noise at -110 dB full scale, 24 bits", [] { return Converted("pink:-110", 60, 24); }},
        {"a 20-Hz tone at -90 dB full scale (1 LSB)", [] { return Converted("sine:20:-90", 60, 16); }},
        {"a 20-Hz tone at -96 dB full scale", [] { return Converted("sine:20:-96", 60, 16); }},
        {"a 20-Hz tone at -84 dB full scale (its tops held)", [] { return Converted("sine:20:-84", 60, 16); }},
        {"a 50-Hz tone at -96 dB full scale", [] { return Converted("sine:50:-96", 60, 16); }},
        {"nothing but zeros", [] { return Converted("pink:-120", 10, 16); }},
        {"pink noise at -102 dB full scale, 16 bits, through a sample-rate converter",
         [] { return Resampled(Converted("pink:-102", 30, 16), 48); }},
        {"30-Hz rumble at -80 dB full scale", [] { return Rumble16(30, -80, 60); }},
        {"10-Hz rumble at -50 dB full scale", [] { return Rumble16(10, -50, 60); }},
        {"a 20-Hz square wave at -20 dB full scale", [] { return Quantized(Square(20, -20, 25), 16); }},
        {"a 20-Hz square wave at full scale (clipping)", [] { return Quantized(Square(20, 0, 25), 16); }},
        {"a 20-Hz sine clipped at -1 dB full scale", [] { return Quantized(ClippedSine(20, -1, 25), 24); }},
        {"pink noise fading into silence and out at 20 dB/s, 16 bits", [&] { return fade("pink:-20", 20, 16); }},
        {"pink noise fading into silence and out at 60 dB/s, 24 bits", [&] { return fade("pink:-20", 60, 24); }},
        {"a 20-Hz tone fading into silence and out at 20 dB/s, 16 bits", [&] { return fade("sine:20:-20", 20, 16); }},
        {"a 20-Hz tone fading into silence and out at 60 dB/s, 24 bits", [&] { return fade("sine:20:-20", 60, 24); }},
        {"a 1-kHz tone fading into silence and out at 60 dB/s, 16 bits", [&] { return fade("sine:1000:-20", 60, 16); }},
        {"sound that starts after an input silent from its start", [] {
             return Joined({std::vector<double>(48000, 0.0), Tone(4800, 0.1)});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> signal = c.signal();
        ASSERT_FALSE(signal.empty());
        EXPECT_EQ(BreaksOf(signal), 0);
    }
}

// What a failing input does to loud and to quiet sound is named with its kind and
// length: a dropout, a converter that stuck at a value or at full scale, a storm of
// short dropouts.
TEST(InputBreaks, WhatAFailingInputGivesIsNamedWithItsKindAndLength)
{
    using namespace inputsignals;
    // 5 ms of zeros between single samples: a loose connector or a failing interface.
    const auto storm = [](std::vector<double> v) {
        for (size_t i = 0; i < v.size(); ++i)
            if (i % (InputBreaks::kSilentRun + 1) != 0)
                v[i] = 0.0;
        return v;
    };
    // 0.6 s from 2 s on held at the value there (a converter that stuck), at zero, or
    // at full scale for 2 s.
    const auto held = [](std::vector<double> v, double value, size_t samples) {
        Hold(v, 96000, samples, std::isnan(value) ? v[96000] : value);
        return v;
    };
    struct Case {
        const char* name;
        std::function<std::vector<double>()> signal;
        InputBreaks::Held held;
        qint64 length; // -1: more than 100 breaks
    } cases[] = {
        {"0.6 s of digital silence in a tone", [&] { return held(Converted("sine:1000:-30", 10, 16), 0.0, 28800); },
         InputBreaks::Held::Silence, 28800},
        {"0.6 s of digital silence in quiet pink noise", [&] { return held(Converted("pink:-60", 10, 16), 0.0, 28800); },
         InputBreaks::Held::Silence, 28800},
        {"0.6 s of one value in pink noise", [&] { return held(Converted("pink:-30", 10, 16), NAN, 28800); },
         InputBreaks::Held::Value, 28800},
        {"2 s at full scale in a tone", [&] { return held(Converted("sine:1000:-20", 10, 16), 1.0, 96000); },
         InputBreaks::Held::FullScale, 96000},
        {"2 s at full scale in pink noise, 24 bits", [&] { return held(Converted("pink:-20", 10, 24), 1.0, 96000); },
         InputBreaks::Held::FullScale, 96000},
        {"zeros between single samples of music", [&] { return storm(Converted("pink:-20", 10, 16)); }, InputBreaks::Held::Silence,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<WrittenBreak> breaks = WrittenBreaks(c.signal());
        if (c.length < 0) {
            EXPECT_GT(breaks.size(), 100u);
            continue;
        }
        ASSERT_EQ(breaks.size(), 1u);
        EXPECT_EQ(breaks[0].held, c.held);
        // Where it was held; a tone may hold the value a sample before and after
        // (a 1-kHz tone is exactly 0 every 24 samples).
        EXPECT_LE(std::abs(breaks[0].start - 96000), 1);
        EXPECT_LE(std::abs(breaks[0].start + breaks[0].length - (96000 + c.length)), 1);
    }
}

// Gaps of digital silence of a tenth of a second and of two seconds, cut into pink
// noise at random points, are named each, at every level an interface of 16 or 24
// bits delivers it: where it starts and how long it is, to the few samples of quiet
// sound that may lie at the cut.
TEST(InputBreaks, EveryGapOfATenthOfASecondIsNamedAtEveryLevel)
{
    using namespace inputsignals;
    std::mt19937 gen(2027);
    for (const int bits : {16, 24}) {
        for (const int level : {-50, -60, -70, -80}) {
            std::vector<double> v = Converted(QStringLiteral("pink:%1").arg(level), 60, bits);
            // Sixteen cuts a tenth of a second and two seconds long in turn, each in
            // its own 3.5 s at a random point.
            std::vector<std::pair<qint64, qint64>> cuts;
            for (qint64 slot = 0; slot < 16; ++slot) {
                const qint64 gap = slot % 2 == 0 ? 4800 : 96000;
                const qint64 at = slot * 168000 + 24000 + qint64(gen() % 40000);
                Hold(v, size_t(at), size_t(gap), 0.0);
                cuts.push_back({at, gap});
            }
            SCOPED_TRACE(QStringLiteral("pink noise at %1 dB full scale, %2 bits").arg(level).arg(bits).toStdString());
            const std::vector<WrittenBreak> breaks = WrittenBreaks(v);
            ASSERT_EQ(breaks.size(), cuts.size());
            for (size_t i = 0; i < cuts.size(); ++i) {
                EXPECT_EQ(breaks[i].held, InputBreaks::Held::Silence);
                EXPECT_LE(breaks[i].start, cuts[i].first);
                EXPECT_GE(breaks[i].start, cuts[i].first - InputBreaks::kSilentRun) << "cut " << i;
                EXPECT_GE(breaks[i].length, cuts[i].second);
                EXPECT_LE(breaks[i].length, cuts[i].second + 2 * InputBreaks::kSilentRun) << "cut " << i;
            }
        }
    }
}

// Each input on its own: a silence of the reference microphone is its break, not the
// measurement microphone's; with one input, what ring 2 holds is nobody's.
TEST(InputBreaks, EachInputBreaksOnItsOwnAndTheSecondOnlyWhileItIsDelivered)
{
    auto rings = std::make_unique<SampleRings>();
    const std::vector<double> tone = Tone(4800);
    const std::vector<double> silence(4800, 0.0);
    rings->Write(tone.data(), tone.data(), 4800);
    rings->Write(tone.data(), silence.data(), 4800);
    auto events = TakeAll(rings->breaks());
    ASSERT_EQ(events.size(), 1u) << "the reference microphone is silent";
    EXPECT_EQ(events[0].input, 1);
    EXPECT_TRUE(rings->breaks().SilenceRunning());
    rings->Write(tone.data(), tone.data(), 4800);
    events = TakeAll(rings->breaks());
    ASSERT_EQ(events.size(), 1u) << "and comes back";
    EXPECT_EQ(events[0].kind, Kind::Ends);
    EXPECT_EQ(events[0].input, 1);
    rings->Write(tone.data(), nullptr, 4800);
    rings->Write(tone.data(), nullptr, 4800);
    EXPECT_TRUE(TakeAll(rings->breaks()).empty());
}

// The sound system's report is placed where the samples after the loss begin, with
// what it said of their number; reports between two buffers are one break of every
// input.
TEST(InputBreaks, ALossIsPlacedBeforeTheNextBufferWritten)
{
    auto rings = std::make_unique<SampleRings>();
    const std::vector<double> tone = Tone(1000);
    rings->Write(tone.data(), nullptr, 1000);
    rings->breaks().ReportLost(1024);
    rings->breaks().ReportLost(0);
    rings->Write(tone.data(), nullptr, 1000);
    rings->breaks().ReportLost(0);
    rings->Write(tone.data(), tone.data(), 1000);
    const auto events = TakeAll(rings->breaks());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::Lost);
    EXPECT_EQ(events[0].input, -1);
    EXPECT_EQ(events[0].position, 1000);
    EXPECT_EQ(events[0].samples, 1024);
    EXPECT_FALSE(events[0].twoInputs);
    EXPECT_EQ(events[1].position, 2000);
    EXPECT_EQ(events[1].samples, 0);
    EXPECT_TRUE(events[1].twoInputs);
}

// A break that runs when the input stops ends with the stream; the next stream's
// zeros, with no sound before them, are none, and no sound that ends them makes them
// one: a silence that began as the input's quiet stays it.
TEST(InputBreaks, ABreakEndsWithItsStreamAndASilenceWithoutSoundBeforeItIsNone)
{
    auto rings = std::make_unique<SampleRings>();
    const std::vector<double> silence(1000, 0.0);
    WriteInBuffers(*rings, Joined({Tone(500), silence}));
    rings->MarkStreamStart();
    WriteInBuffers(*rings, silence);
    auto events = TakeAll(rings->breaks());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::Begins);
    EXPECT_EQ(events[1].kind, Kind::Ends);
    EXPECT_EQ(events[1].samples, 1000);
    EXPECT_EQ(events[1].position, 1500);
    EXPECT_FALSE(rings->breaks().SilenceRunning());

    WriteInBuffers(*rings, Tone(500));
    EXPECT_TRUE(TakeAll(rings->breaks()).empty());
    EXPECT_EQ(rings->breaks().Reported(), 1u);
}

// A storm of breaks while the engine does not read them: the ring's room fills, the
// breaks that find no room are counted instead of told, and the end of every break
// that was told is told, so that none is left running.
TEST(InputBreaks, WhatFindsNoRoomIsCountedAndEveryToldBreakEnds)
{
    auto rings = std::make_unique<SampleRings>();
    std::vector<double> storm = Tone(size_t(20) * 48000);
    for (size_t i = 0; i < storm.size(); ++i)
        if (i % (InputBreaks::kSilentRun + 1) != 0)
            storm[i] = 0.0;
    WriteInBuffers(*rings, storm, &storm);
    const auto events = TakeAll(rings->breaks());
    const quint64 all = 2 * (storm.size() / (InputBreaks::kSilentRun + 1));
    ASSERT_EQ(rings->breaks().Reported(), all);
    EXPECT_LT(events.size(), 1024u + 1);
    std::array<int, 2> running{}, told{};
    for (const InputBreaks::Event& e : events) {
        const size_t input = size_t(e.input);
        if (e.kind == Kind::Begins) {
            EXPECT_EQ(running[input], 0) << "a break begins only after the last ended";
            ++running[input];
            ++told[input];
        } else if (e.kind == Kind::Ends) {
            EXPECT_EQ(running[input], 1);
            --running[input];
        }
    }
    EXPECT_EQ(running, (std::array<int, 2>{0, 0})) << "every told break ended";
    EXPECT_GT(rings->breaks().Dropped(0), 0u);
    EXPECT_EQ(told[0] + told[1] + rings->breaks().Dropped(0) + rings->breaks().Dropped(1), all);
    EXPECT_FALSE(rings->breaks().SilenceRunning());
}

// The engine reads the breaks with the samples they are in: the turn that takes a
// break's samples says so for its input, the correction sums of that input know, and
// the main window gets the breaks summed up, each input's own, once, with the time
// the first began and their length. The levels are left as measured.
TEST(InputBreakWatch, TheEngineToldEachInputsBreaksWithTheirTimeLengthAndTurn)
{
    FakeHost host;
    Engine e(host);
    e.Setup();
    const TDateTime start = e.now;
    e.FeedTimed(Tone(48000)); // 1 s of tone
    EXPECT_EQ(e.calcer->breaks().Count(0), 0u);
    e.calcer->correction().StartGetKorr();
    e.FeedTimed(Tone(1200));
    EXPECT_EQ(e.calcer->correction().BrokenTurns(false), 0);

    // 0.6 s of digital silence, then the tone again.
    e.FeedTimed(std::vector<double>(28800, 0.0));
    EXPECT_TRUE(e.calcer->breaks().Silent(0));
    EXPECT_FALSE(e.calcer->breaks().Silent(1));
    EXPECT_EQ(e.calcer->breaks().Count(0), 1u);
    QList<InputBreakSpan> spans = e.calcer->breaks().TakeSpans();
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans[0].group, kMicBreaks);
    EXPECT_TRUE(spans[0].running);
    EXPECT_EQ(spans[0].runningHeld, InputBreaks::Held::Silence);
    EXPECT_EQ(spans[0].breaks, 0);
    // It began 1.025 s after the set-up; the clock runs with the samples, to the ms.
    EXPECT_NEAR(Ms(spans[0].runningSince) - Ms(start), 1025, 1);

    e.FeedTimed(Tone(4800));
    EXPECT_FALSE(e.calcer->breaks().Silent(0));
    EXPECT_EQ(e.calcer->breaks().Count(0), 1u) << "one silence, one break";
    EXPECT_EQ(e.calcer->breaks().Count(1), 0u);
    EXPECT_GT(e.calcer->correction().BrokenTurns(false), 0) << "the sums took broken samples";
    spans = e.calcer->breaks().TakeSpans();
    ASSERT_EQ(spans.size(), 1);
    EXPECT_TRUE(spans[0].earlierEnded) << "the break taken as running ended";
    EXPECT_EQ(spans[0].earlierSamples, 28800);
    EXPECT_FALSE(spans[0].quiet);
    EXPECT_TRUE(e.calcer->breaks().TakeSpans().isEmpty()) << "taken once";

    // Five seconds without a break end the episode.
    e.FeedTimed(Tone(size_t(InputBreakWatch::kQuietMs) * 48 + 4800));
    spans = e.calcer->breaks().TakeSpans();
    ASSERT_EQ(spans.size(), 1);
    EXPECT_TRUE(spans[0].quiet);
    EXPECT_EQ(spans[0].breaks, 0);

    // A new accumulation starts without them.
    e.calcer->correction().StartGetKorr();
    e.FeedTimed(Tone(2400));
    EXPECT_EQ(e.calcer->correction().BrokenTurns(false), 0);
}

// A storm of short breaks while the main window does not look: whatever their number,
// one span waits, with all of them counted and summed; nothing is given up.
TEST(InputBreakWatch, AStormWaitsSummedUpWhileTheMainWindowIsHeld)
{
    FakeHost host;
    Engine e(host);
    e.Setup();
    e.FeedTimed(Tone(4800));
    const TDateTime stormStart = e.now;
    std::vector<double> storm = Tone(size_t(30) * 48000);
    for (size_t i = 0; i < storm.size(); ++i)
        if (i % (InputBreaks::kSilentRun + 1) != 0)
            storm[i] = 0.0;
    e.FeedTimed(storm);
    e.FeedTimed(Tone(4800));
    const qint32 expected = qint32(storm.size() / (InputBreaks::kSilentRun + 1));
    EXPECT_EQ(e.calcer->breaks().Count(0), quint32(expected));
    const QList<InputBreakSpan> spans = e.calcer->breaks().TakeSpans();
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans[0].breaks, expected);
    EXPECT_EQ(spans[0].samples, qint64(expected) * InputBreaks::kSilentRun);
    EXPECT_NEAR(Ms(spans[0].first) - Ms(stormStart), 0, 2);
    EXPECT_NEAR(Ms(spans[0].last) - Ms(stormStart), 30000, 20);
    EXPECT_EQ(e.rings->breaks().Dropped(0), 0u);
}

// A break the writer reported for samples not yet published belongs to the turn
// that takes them. A reported loss marks every input of that turn; the stretch lost
// is the engine's clock's to tell, once, whoever noticed it (TCalcerClock).
TEST(InputBreakWatch, ABreakBeyondTheTurnsSamplesWaitsForTheirTurn)
{
    InputBreaks breaks;
    InputBreakWatch watch;
    const auto at = [](qint32) { return 0.0; };
    bool notes = false;
    EXPECT_FALSE(watch.Turn(breaks, 1000, at, notes).any());
    breaks.ReportLost(0);
    const std::vector<double> ring(SampleRings::kLength, 0.5);
    breaks.Scan(ring.data(), nullptr, SampleRings::kLength, 1500, 10); // written, not yet published
    EXPECT_FALSE(watch.Turn(breaks, 1500, at, notes).any()) << "its samples come after this turn's";
    EXPECT_FALSE(notes);
    const InputBreakWatch::TurnBreaks turn = watch.Turn(breaks, 1510, at, notes);
    EXPECT_TRUE(turn.input[0] && turn.input[1]) << "a loss breaks every input";
    EXPECT_EQ(watch.Count(0), 0u);
    watch.Lost(0.5, 480, false, notes);
    EXPECT_TRUE(notes);
    EXPECT_EQ(watch.Count(0), 1u);
    EXPECT_EQ(watch.Count(1), 1u);
    EXPECT_FALSE(watch.Turn(breaks, 1600, at, notes).any());
}

// A lost stretch as long as the quiet that ends an episode is told at once, with
// the breaks before it: the program may not live to see the quiet after it. A short
// one waits for the quiet, as every break does.
TEST(InputBreakWatch, ALongLostStretchIsToldAtOnce)
{
    InputBreakWatch watch;
    bool notes = false;
    watch.Lost(0.5, 48 * 200, false, notes);
    QList<InputBreakSpan> spans = watch.TakeSpans();
    ASSERT_EQ(spans.size(), 1);
    EXPECT_FALSE(spans[0].quiet);
    watch.Lost(0.6, 48 * InputBreakWatch::kQuietMs, true, notes);
    spans = watch.TakeSpans();
    ASSERT_EQ(spans.size(), 1);
    EXPECT_TRUE(spans[0].quiet);
    EXPECT_EQ(spans[0].breaks, 1);
    EXPECT_EQ(spans[0].samples, 48 * InputBreakWatch::kQuietMs);
    EXPECT_TRUE(spans[0].twoInputs);
}

// A stored value whose interval lies in a storm of breaks holds the level measured
// there, as an independent computation of the same samples gives it: far below the
// clean level beside it, neither left out nor made up.
TEST(InputBreakWatch, AValueInsideAStormHoldsTheLevelOfItsSamples)
{
    FakeHost host; // unweighted, a moving Leq of one second, one value a second
    host.saveInterval = 1;
    Engine e(host);
    e.Setup(EncodeDateTime(2024, 5, 1, 12, 0, 0, 500));
    const std::vector<double> clean = Tone(size_t(3) * 48000);
    std::vector<double> storm = Tone(size_t(4) * 48000);
    for (size_t i = 0; i < storm.size(); ++i)
        if (i % (InputBreaks::kSilentRun + 1) != 0)
            storm[i] = 0.0;
    const std::vector<double> signal = Joined({clean, storm, Tone(size_t(2) * 48000)});
    e.FeedTimed(signal);
    // The Leq of one second of samples, each sample's energy as the engine forms it.
    const auto level = [&](size_t end) {
        double sum = 0.0;
        for (size_t i = end - 48000; i < end; ++i)
            if (signal[i] != 0.0)
                sum += std::pow(10.0, 10.0 * std::log10(signal[i] * signal[i]) / kDbFactor);
        return kDbFactor * std::log10(sum / 48000.0);
    };
    // The records of 12:00:03 (the second before the storm) and 12:00:06 (inside it).
    const auto record = [&](int second) -> const TSaveIT6* {
        for (const TSaveIT6& r : e.layer.added)
            if (Ms(r.TimeStamp) == Ms(EncodeDateTime(2024, 5, 1, 12, 0, second)))
                return &r;
        return nullptr;
    };
    const TSaveIT6* before = record(3);
    const TSaveIT6* inside = record(6);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(inside, nullptr);
    ASSERT_EQ(e.layer.added.size(), 9u) << "every storage interval has its value";
    const double cleanDb = EnergyToDb(before->leq);
    const double stormDb = EnergyToDb(inside->leq);
    EXPECT_NEAR(cleanDb, level(size_t(2.5 * 48000)), 0.05);
    EXPECT_NEAR(stormDb, level(size_t(5.5 * 48000)), 0.1);
    EXPECT_LT(stormDb, cleanDb - 20.0);
}

// A break's time is that of its first sample, however the samples come: in device
// buffers of 2048 frames to an engine that turns every 25 ms, or late and irregularly
// under load; and its end lies its length after its beginning.
TEST(InputBreakWatch, ABreaksTimeIsThatOfItsFirstSample)
{
    const TDateTime start = EncodeDateTime(2024, 5, 1, 12, 0, 0);
    // A tone with 100-ms and 2-s dropouts beginning at these samples.
    const std::vector<qint64> cuts{100003, 250017, 499999, 700411, 1000033, 1150000};
    std::vector<double> signal = Tone(size_t(30) * 48000);
    for (size_t i = 0; i < cuts.size(); ++i)
        inputsignals::Hold(signal, size_t(cuts[i]), i % 2 == 0 ? 4800 : 96000, 0.0);
    struct Case {
        const char* name;
        std::vector<qint64> turns; // ms between the engine's turns, over and over
    } cases[] = {
        {"turns every 25 ms", {25}},
        {"turns late under load", {25, 90, 5, 140, 33, 1, 60, 210, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        Engine e(host);
        e.calcer->HoldClock({start, start, e.boot});
        e.Setup(start);
        qint64 ms = 0, handed = 0;
        // Each break's beginning, and where it ended.
        std::vector<TDateTime> begun, ends;
        for (size_t turn = 0; handed + 2048 <= qint64(signal.size()); ++turn) {
            const qint64 wait = c.turns[turn % c.turns.size()];
            ms += wait;
            e.now = MsToTDateTime(TDateTimeToMs(e.now) + wait);
            e.boot += wait;
            // The device hands over each buffer once its last frame is recorded.
            while ((handed + 2048) * 1000 <= ms * 48000 && handed + 2048 <= qint64(signal.size())) {
                e.rings->Write(signal.data() + handed, nullptr, 2048);
                handed += 2048;
            }
            e.Turn();
            for (const InputBreakSpan& s : e.calcer->breaks().TakeSpans()) {
                if (s.earlierEnded)
                    ends.push_back(s.earlierEnd);
                if (s.breaks == 1) { // began and ended between two looks
                    begun.push_back(s.first);
                    ends.push_back(AddSamples(s.first, s.samples));
                }
                if (s.running)
                    begun.push_back(s.runningSince);
            }
        }
        ASSERT_EQ(begun.size(), cuts.size());
        ASSERT_EQ(ends.size(), cuts.size());
        for (size_t i = 0; i < cuts.size(); ++i) {
            const double expectedMs = double(cuts[i]) / 48.0;
            EXPECT_NEAR(double(Ms(begun[i]) - Ms(start)), expectedMs, 3.0) << "break " << i;
            EXPECT_NEAR(double(Ms(ends[i]) - Ms(begun[i])), i % 2 == 0 ? 100.0 : 2000.0, 1.0) << "break " << i;
        }
    }
}

// What the main window takes from a time on: a break that ended before it is left out,
// one across it counts from it; and the breaks the writer found no room for are counted
// and handed on as breaks not told one by one, with none left running.
TEST(InputBreakWatch, TheSpansHoldWhatLiesAfterTheirTimeAndWhatFoundNoRoom)
{
    InputBreaks breaks;
    InputBreakWatch watch;
    const TDateTime t0 = EncodeDateTime(2024, 5, 1, 12, 0, 0);
    // A position's time: one sample after another from t0 on.
    const auto at = [&](qint32 position) { return AddSamples(t0, position); };
    std::vector<double> ring(SampleRings::kLength, 0.1);
    const auto write = [&](qint32 from, qint32 count) {
        breaks.Scan(ring.data(), nullptr, SampleRings::kLength, from, count);
        bool notes = false;
        return watch.Turn(breaks, from + count, at, notes);
    };
    // 0.1 s of silence from 1 s on, 0.2 s from 2 s on; the spans from 2.1 s on, as a
    // measurement's start takes them (what was found before is not its).
    std::fill(ring.begin() + 48000, ring.begin() + 52800, 0.0);
    std::fill(ring.begin() + 96000, ring.begin() + 105600, 0.0);
    write(0, 60000);
    watch.Since(AddSamples(t0, 100800));
    watch.TakeSpans();
    write(60000, 86400);
    QList<InputBreakSpan> spans = watch.TakeSpans();
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans[0].breaks, 1) << "the first ended before, the second counts from the start";
    EXPECT_EQ(Ms(spans[0].first), Ms(AddSamples(t0, 100800)));
    EXPECT_EQ(spans[0].samples, 4800);

    // A storm written while the engine does not read: what found no room is counted.
    for (qint32 i = 150000; i < 150000 + 48000 * 10; ++i)
        ring[size_t(i)] = (i % 241 == 0) ? 0.1 : 0.0;
    breaks.Scan(ring.data(), nullptr, SampleRings::kLength, 146400, 48000 * 11);
    ASSERT_GT(breaks.Dropped(0), 0u);
    bool notes = false;
    watch.Turn(breaks, 146400 + 48000 * 11, at, notes);
    EXPECT_TRUE(notes);
    spans = watch.TakeSpans();
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(quint32(spans[0].dropped), breaks.Dropped(0));
    EXPECT_EQ(spans[0].breaks + spans[0].dropped, qint32(breaks.Reported()) - 2);
    EXPECT_FALSE(spans[0].running);
    EXPECT_FALSE(watch.Silent(0));
    EXPECT_EQ(watch.Count(0), breaks.Reported());
}
