// Breaks of the input: the writer's scan of what it writes, the sound system's
// reports of lost samples, and the engine's reading of both turn by turn.

#include "EngineFixture.h"
#include "engine/InputBreaks.h"
#include "engine/SampleRings.h"
#include "foundation/DateTime.h"
#include "platform/audio/VirtualSignal.h"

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

// What the virtual input delivers of a signal through a 16-bit interface, as the
// wave path converts it: seconds of its left channel.
std::vector<double> Virtual16(const QString& spec, double seconds)
{
    const std::optional<VirtualAudioSpec> parsed = ParseVirtualAudioSpec(spec);
    if (!parsed)
        return {};
    std::unique_ptr<VirtualSignal> signal = VirtualSignal::create(*parsed, nullptr);
    std::vector<double> out(size_t(seconds * 48000));
    std::vector<std::byte> frames(4096 * 4);
    for (size_t pos = 0; pos < out.size(); pos += 4096) {
        const size_t n = std::min<size_t>(4096, out.size() - pos);
        signal->render(frames.data(), n, 16);
        for (size_t i = 0; i < n; ++i) {
            qint16 left = 0;
            std::memcpy(&left, frames.data() + 4 * i, 2);
            out[pos + i] = left / 32767.0;
        }
    }
    return out;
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

// The breaks the writer reports of a signal, of input 1.
int BreaksOf(const std::vector<double>& signal)
{
    auto rings = std::make_unique<SampleRings>();
    int breaks = 0;
    for (size_t pos = 0; pos < signal.size(); pos += 4800) {
        const qint32 n = qint32(std::min<size_t>(4800, signal.size() - pos));
        rings->Write(signal.data() + pos, nullptr, n);
        for (const InputBreaks::Event& e : TakeAll(rings->breaks()))
            breaks += e.kind == Kind::Ends ? 0 : 1;
    }
    return breaks;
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
        EXPECT_TRUE(events[0].silence);
        EXPECT_EQ(events[0].position, (c.lead + InputBreaks::kSilentRun - 1) % SampleRings::kLength);
        EXPECT_EQ(events[1].kind, Kind::Ends);
        EXPECT_EQ(events[1].position, (c.lead + c.zeros) % SampleRings::kLength);
        EXPECT_EQ(events[1].samples, c.zeros);
    }
}

// What is a break and what is quiet sound, as a 16-bit interface delivers it: the
// virtual input's own generators at and below the last bit, rumble far below the
// audible range at the levels where it holds a step longest, and the breaks a failing
// input gives in loud and in quiet sound.
TEST(InputBreaks, QuietSoundIsMeasuredAndOnlyWhatJumpsIntoOrOutOfAHeldValueBreaks)
{
    // 5 ms of zeros between single samples: a loose connector or a failing interface.
    const auto storm = [](std::vector<double> v) {
        for (size_t i = 0; i < v.size(); ++i)
            if (i % (InputBreaks::kSilentRun + 1) != 0)
                v[i] = 0.0;
        return v;
    };
    // 0.6 s of the value at 2 s held (a converter that stuck).
    const auto stuck = [](std::vector<double> v) {
        for (size_t i = 96000; i < 96000 + 28800 && i < v.size(); ++i)
            v[i] = v[96000];
        return v;
    };
    const auto dropout = [](std::vector<double> v) {
        std::fill(v.begin() + 96000, v.begin() + 96000 + 28800, 0.0);
        return v;
    };
    struct Case {
        const char* name;
        std::function<std::vector<double>()> signal;
        int breaks; // -1: more than 100
    } cases[] = {
        {"pink noise at -100 dB full scale", [] { return Virtual16("pink:-100", 60); }, 0},
        {"pink noise at -96 dB full scale", [] { return Virtual16("pink:-96", 60); }, 0},
        {"a 20-Hz tone at -90 dB full scale (1 LSB)", [] { return Virtual16("sine:20:-90", 60); }, 0},
        {"a 20-Hz tone at -96 dB full scale", [] { return Virtual16("sine:20:-96", 60); }, 0},
        {"a 20-Hz tone at -84 dB full scale (its tops held)", [] { return Virtual16("sine:20:-84", 60); }, 0},
        {"a 50-Hz tone at -96 dB full scale", [] { return Virtual16("sine:50:-96", 60); }, 0},
        {"nothing but zeros", [] { return Virtual16("pink:-120", 10); }, 0},
        {"30-Hz rumble at -80 dB full scale", [] { return Rumble16(30, -80, 60); }, 0},
        {"10-Hz rumble at -50 dB full scale", [] { return Rumble16(10, -50, 60); }, 0},
        {"a full-scale square (clipping)", [] { return std::vector<double>(48000, 1.0); }, 0},
        {"0.6 s of digital silence in a tone", [&] { return dropout(Virtual16("sine:1000:-30", 10)); }, 1},
        {"0.6 s of digital silence in quiet pink noise", [&] { return dropout(Virtual16("pink:-60", 10)); }, 1},
        {"0.6 s of one value in pink noise", [&] { return stuck(Virtual16("pink:-30", 10)); }, 1},
        {"zeros between single samples of music", [&] { return storm(Virtual16("pink:-20", 10)); }, -1},
        {"sound that starts after an input silent from its start", [] {
             return Joined({std::vector<double>(4800, 0.0), Tone(4800, 0.01)});
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> signal = c.signal();
        ASSERT_FALSE(signal.empty());
        const int breaks = BreaksOf(signal);
        if (c.breaks < 0)
            EXPECT_GT(breaks, 100);
        else
            EXPECT_EQ(breaks, c.breaks);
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
// zeros, with no sound before them, are none. An input silent from its start breaks
// only when sound jumps out of its silence: that silence is then reported whole.
TEST(InputBreaks, ABreakEndsWithItsStreamAndOneWithoutSoundBeforeItIsFoundAtItsEnd)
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
    events = TakeAll(rings->breaks());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::Found);
    EXPECT_EQ(events[0].samples, 1000);
    EXPECT_EQ(events[0].position, 2500);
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
    EXPECT_TRUE(spans[0].runningSilence);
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
    EXPECT_EQ(e.rings->breaks().Dropped(), 0u);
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
