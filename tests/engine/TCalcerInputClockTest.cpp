// Each stored value is the sound of its own interval: the engine dates every sample
// by the input's own count, so a value holds exactly the samples of its second however
// the samples came (all at once after the program was held up, in turns of any
// length), a second nothing was measured in has no value, and a stretch that was never
// delivered is one line with its start and length, whether the sound system said so
// or only the samples show it.
//
// A simulated sound card runs beside the engine on the fixture's manual clocks. Its
// signal is the sawtooth of EngineFixture.h by the time each sample ends, and the
// values the engine stores are compared with the same samples summed up here, second
// by second: each value's peak must be that of exactly its second's samples.

#include "EngineFixture.h"

#include "engine/InputBreakWatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

using namespace enginetest;

namespace {

TDateTime At(int h, int m, int s, int ms = 0) { return EncodeDateTime(2024, 5, 1, h, m, s, ms); }

// What the sound system says of a loss.
enum class Tell { Length, NoLength, Nothing };

// A sound card that records from the set-up on and hands over each chunk once it is
// complete. While the program is stopped it keeps recording into its buffer; going on
// it hands over what it holds at once, or loses the oldest beyond its buffer and keeps
// the last second, as the virtual device does.
class Card {
public:
    static constexpr qint64 kChunk = 960;    // 20 ms
    static constexpr qint64 kBuffer = 96000; // 2 s
    static constexpr qint64 kKeep = 48000;

    explicit Card(Engine& e) : e_(e) {}

    // The engine turns every `every` ms for ms; the card hands over on time.
    void Run(qint64 ms, qint64 every = 25)
    {
        for (qint64 done = 0; done < ms;) {
            const qint64 step = std::min(every, ms - done);
            Pass(step);
            HandOver(Due());
            e_.Turn();
            done += step;
        }
    }
    // The engine turns after each of these waits (a loaded machine holds it up).
    void RunHeldUp(const std::vector<qint64>& waits)
    {
        for (qint64 w : waits)
            Run(w, w);
    }
    // The program (card and engine) stops for ms. Going on, the card hands over what
    // it holds, perTurn chunks before each turn (0: all before the first), after
    // losing what its buffer could not hold, and tells the loss as asked.
    void Stop(qint64 ms, Tell tell, qint64 perTurn = 0)
    {
        Pass(ms);
        const qint64 due = Due();
        qint64 backlog = due - handed_;
        if (backlog > kBuffer) {
            const qint64 lost = (backlog - kKeep) / kChunk * kChunk;
            if (tell == Tell::Length)
                e_.rings->breaks().ReportLost(lost);
            else if (tell == Tell::NoLength)
                e_.rings->breaks().ReportLost(0);
            lostFrom_ = handed_;
            lost_ = lost;
            handed_ += lost;
            backlog -= lost;
        }
        if (perTurn <= 0) {
            HandOver(due);
            return;
        }
        while (handed_ + kChunk <= due) {
            HandOver(std::min(due, handed_ + perTurn * kChunk));
            Pass(25);
            e_.Turn();
        }
    }

    // The samples handed over, in the order handed, by the time (in samples since
    // the set-up) each ended at.
    const std::vector<qint64>& Ends() const { return ends_; }
    qint64 LostFrom() const { return lostFrom_; }
    qint64 Lost() const { return lost_; }

private:
    void Pass(qint64 ms)
    {
        ms_ += ms;
        e_.now = MsToTDateTime(TDateTimeToMs(e_.now) + ms);
        e_.boot += ms;
    }
    qint64 Due() const { return ms_ * 48; }
    void HandOver(qint64 upTo)
    {
        std::vector<double> chunk(kChunk);
        while (handed_ + kChunk <= upTo) {
            for (qint64 i = 0; i < kChunk; ++i) {
                chunk[size_t(i)] = SawtoothAt(handed_ + i + 1);
                ends_.push_back(handed_ + i + 1);
            }
            e_.rings->Write(chunk.data(), nullptr, static_cast<qint32>(kChunk));
            handed_ += kChunk;
        }
    }

    Engine& e_;
    qint64 ms_ = 0;
    qint64 handed_ = 0;
    qint64 lostFrom_ = -1;
    qint64 lost_ = 0;
    std::vector<qint64> ends_;
};

// The values the samples handed over make: for each second one of them lies in, the
// peak (N = 2) of exactly those samples.
std::map<qint64, double> ExpectedPeaks(const std::vector<qint64>& ends)
{
    std::map<qint64, double> peaks;
    for (size_t i = 1; i < ends.size(); ++i) {
        const double a = SawtoothAt(ends[i - 1]), b = SawtoothAt(ends[i]);
        const qint64 second = (ends[i] + 47999) / 48000;
        double& p = peaks[second];
        p = std::max(p, a * a + b * b);
    }
    return peaks;
}

// An engine storing one value a second, its clock held from 12:00:00 on, and the card.
struct Measurement {
    Measurement()
    {
        host.saveInterval = 1;
        host.peakSamples = 2;
        e.calcer->HoldClock({At(12, 0, 0), At(12, 0, 0), e.boot});
        e.Setup(At(12, 0, 0));
    }
    // The stored values by their second, each holding exactly its second's samples,
    // up to the last whole second handed over.
    void ExpectEachValueHoldsItsSecondsSamples()
    {
        std::map<qint64, double> expected = ExpectedPeaks(card.Ends());
        const qint64 lastWhole = card.Ends().back() / 48000;
        expected.erase(expected.upper_bound(lastWhole), expected.end());
        std::map<qint64, double> stored;
        qint32 id = 0;
        for (const TSaveIT6& r : e.layer.added) {
            EXPECT_EQ(r.id, ++id);
            stored[(Ms(r.TimeStamp) - Ms(At(12, 0, 0))) / 1000] = r.Peak;
            EXPECT_EQ((Ms(r.TimeStamp) - Ms(At(12, 0, 0))) % 1000, 0) << "on the grid";
        }
        ASSERT_EQ(stored.size(), expected.size());
        for (const auto& [second, peak] : expected) {
            ASSERT_TRUE(stored.count(second)) << "no value for second " << second;
            EXPECT_NEAR(stored[second], peak, 1e-12) << "second " << second;
        }
    }
    FakeHost host;
    Engine e{host};
    Card card{e};
};

} // namespace

// However the samples come (on time, in turns the engine takes late under load, all at
// once after the program was held up for 1.5 s, or handed over bit by bit while the
// engine turns), each value holds exactly its second's samples, no value is missing
// or made up, and nothing is called lost.
TEST(TCalcerInputClock, EachValueHoldsItsSecondsSamplesWhateverTheDelivery)
{
    struct Case {
        const char* what;
        std::function<void(Card&)> run;
    };
    const Case cases[] = {
        {"turns every 25 ms", [](Card& c) { c.Run(20000); }},
        {"turns of changing length under load",
         [](Card& c) {
             c.Run(3000);
             for (int i = 0; i < 12; ++i)
                 c.RunHeldUp({25, 300, 5, 140, 480, 25, 1, 60, 999, 25});
             c.Run(3000);
         }},
        {"the program stopped for 1.5 s",
         [](Card& c) {
             c.Run(7310);
             c.Stop(1500, Tell::Nothing);
             c.Run(8000);
         }},
        {"the program stopped for 1.5 s, the card catching up slowly",
         [](Card& c) {
             c.Run(7310);
             c.Stop(1500, Tell::Nothing, 4);
             c.Run(8000);
         }},
        {"stopped for 1.8 s twice", [](Card& c) {
             c.Run(4000);
             c.Stop(1800, Tell::Nothing);
             c.Run(2000);
             c.Stop(1800, Tell::Nothing);
             c.Run(4000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Measurement m;
        c.run(m.card);
        ASSERT_EQ(m.card.Lost(), 0);
        m.ExpectEachValueHoldsItsSecondsSamples();
        EXPECT_GE(m.e.layer.added.size(), 12u);
        EXPECT_TRUE(m.e.calcer->breaks().TakeSpans().isEmpty()) << "nothing was lost";
    }
}

// A stop longer than the card's buffer loses samples: the seconds nothing was
// measured in have no value, the seconds measured in part have their value of what
// was measured, and the loss is one line that starts where the last sample before it
// ended and tells its length, whether the sound system said how much it lost, said
// only that it lost some, or said nothing (the machine slept, a device stalled).
TEST(TCalcerInputClock, AStopThatLosesSamplesLeavesItsSecondsWithoutValues)
{
    struct Case {
        const char* what;
        qint64 stopMs;
        Tell tell;
    };
    const Case cases[] = {
        {"30 s, told with its length", 30000, Tell::Length},
        {"30 s, told without a length", 30000, Tell::NoLength},
        {"30 s, not told", 30000, Tell::Nothing},
        {"5 min, told with its length", 300000, Tell::Length},
        {"5 min, not told", 300000, Tell::Nothing},
        {"5 s, told with its length", 5000, Tell::Length},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Measurement m;
        m.card.Run(15310);
        m.card.Stop(c.stopMs, c.tell);
        m.card.Run(1000);
        ASSERT_GT(m.card.Lost(), 0);
        // The line of a long loss comes at once (the program may not live to see the
        // quiet after it); a short one waits for that quiet, as every break does.
        QList<InputBreakSpan> spans = m.e.calcer->breaks().TakeSpans();
        const bool alone = m.card.Lost() >= 48 * InputBreakWatch::kQuietMs;
        ASSERT_FALSE(spans.isEmpty());
        EXPECT_EQ(spans.back().quiet, alone);
        m.card.Run(InputBreakWatch::kQuietMs + 1000);
        m.ExpectEachValueHoldsItsSecondsSamples();
        // Not a value for a second of the loss.
        const qint64 firstLost = m.card.LostFrom() / 48000 + 2;
        const qint64 lastLost = (m.card.LostFrom() + m.card.Lost()) / 48000;
        for (const TSaveIT6& r : m.e.layer.added) {
            const qint64 second = (Ms(r.TimeStamp) - Ms(At(12, 0, 0))) / 1000;
            EXPECT_FALSE(second >= firstLost && second <= lastLost) << "a value for lost second " << second;
        }
        spans += m.e.calcer->breaks().TakeSpans();
        qint32 lines = 0;
        for (const InputBreakSpan& s : spans) {
            ASSERT_EQ(s.group, kLostBreaks);
            if (s.breaks == 0)
                continue; // the quiet after it
            lines += s.breaks;
            EXPECT_EQ(s.samples, m.card.Lost());
            EXPECT_EQ(s.untold, 0);
            EXPECT_EQ(Ms(s.first), Ms(At(12, 0, 0)) + m.card.LostFrom() / 48);
        }
        EXPECT_EQ(lines, 1) << "one loss, one line";
    }
}
