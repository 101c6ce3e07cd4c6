// The protocol's lines and the notice of the input's breaks, from what the engine
// found: each microphone's own lines, an episode summed up, bounded by the time the
// input breaks, in time order, one notice per episode.

#include "engine/InputBreakLines.h"
#include "foundation/DateTime.h"
#include "foundation/TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

const TDateTime kT0 = EncodeDateTime(2026, 6, 5, 20, 15, 0);

TDateTime At(double ms) { return kT0 + ms / kMsPerDay; }

struct Line {
    TDateTime at;
    QString text;
};

struct Recorder {
    std::vector<Line> lines;
    QStringList notices; // "+" anew, "=" in place
    InputBreakLines breaks{{[this](const QString& t, TDateTime at) { lines.push_back({at, t}); },
                            [this](const QString& t, bool anew) { notices << (anew ? "+" : "=") + t; }}};
    bool InTimeOrder() const
    {
        return std::is_sorted(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.at < b.at; });
    }
};

// Breaks of one group found whole: count of them, the first at fromMs, one every stepMs,
// each samples long.
InputBreakSpan Found(int group, int count, double fromMs, double stepMs, qint64 samples,
                     InputBreaks::Held held = InputBreaks::Held::Silence)
{
    InputBreakSpan s;
    s.group = group;
    s.breaks = count;
    s.first = At(fromMs);
    s.last = At(fromMs + (count - 1) * stepMs);
    s.samples = samples * count;
    s.firstSamples = samples;
    s.firstHeld = held;
    s.fullScale = held == InputBreaks::Held::FullScale ? count : 0;
    return s;
}

InputBreakSpan Quiet(int group)
{
    InputBreakSpan s;
    s.group = group;
    s.quiet = true;
    return s;
}

InputBreakSpan Running(int group, double sinceMs, InputBreaks::Held held = InputBreaks::Held::Silence)
{
    InputBreakSpan s;
    s.group = group;
    s.running = true;
    s.runningSince = At(sinceMs);
    s.runningHeld = held;
    return s;
}

InputBreakSpan Ended(int group, double endMs, qint64 samples)
{
    InputBreakSpan s;
    s.group = group;
    s.earlierEnded = true;
    s.earlierEnd = At(endMs);
    s.earlierSamples = samples;
    return s;
}

QString T(int id, const QStringList& args) { return FormatText(GetTextById(id), args); }

const QString kMic = QStringLiteral("measurement microphone");
const QString kRef = QStringLiteral("reference microphone");

} // namespace

class InputBreakLinesTest : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentLanguage(kLangEnglish); }
    void TearDown() override { SetCurrentLanguage(kLangEnglish); }
};

// What each kind of episode leaves in the protocol once it is over.
TEST_F(InputBreakLinesTest, AnEpisodeEndsInOneLineOfItsKind)
{
    struct Case {
        const char* name;
        QList<InputBreakSpan> spans;
        QString line;
    };
    InputBreakSpan lostTwo = Found(kLostBreaks, 1, 500, 0, 0);
    lostTwo.twoInputs = true;
    lostTwo.untold = 1;
    InputBreakSpan lostMixed = Found(kLostBreaks, 3, 500, 100, 1024);
    lostMixed.samples = 2048;
    lostMixed.untold = 1;
    InputBreakSpan stuckMixed = Found(kMicBreaks, 5, 500, 200, 4800);
    stuckMixed.fullScale = 2;
    stuckMixed.samples = 5 * 4800 + 96000;
    const Case cases[] = {
        {"one silence", {Found(kMicBreaks, 1, 500, 0, 28800)},
         T(1690, {"1", kMic, "0.600"})},
        {"one held value of the reference microphone", {Found(kRefBreaks, 1, 500, 0, 28800, InputBreaks::Held::Value)},
         T(1679, {"1", kRef, "0.600"})},
        {"a stretch the sound system lost and told", {Found(kLostBreaks, 1, 500, 0, 1024)},
         T(1691, {"1", kMic, "0.021"})},
        {"a stretch lost of both microphones, untold", {lostTwo},
         T(1692, {"1", QStringLiteral("both microphones")})},
        {"a storm of short breaks", {Found(kMicBreaks, 600, 500, 5, 240)},
         T(1681, {"1", "600", kMic, "600", "20:15:03", "3.000"})},
        {"lost stretches, one untold", {lostMixed},
         T(1682, {"1", "3", kMic, "3", "20:15:00", "0.043", "1"})},
        {"a converter stuck at full scale", {Found(kMicBreaks, 1, 500, 0, 96000, InputBreaks::Held::FullScale)},
         T(1700, {"1", kMic, "2.000"})},
        {"dropouts and stuck stretches", {stuckMixed},
         T(1703, {"1", "5", kMic, "5", "20:15:01", "2.500", "2"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        r.breaks.Start(At(0));
        r.breaks.Take(c.spans, true, At(600));
        EXPECT_TRUE(r.lines.empty()) << "written when the episode is over";
        r.breaks.Take({Quiet(c.spans[0].group)}, true, At(6000));
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_EQ(r.lines[0].text, c.line);
        EXPECT_EQ(r.lines[0].at, c.spans[0].first) << "at the time of the first break";
    }
}

// A storm that lasts: a line every ten seconds at the most, each summing up its
// breaks, numbered on; the lines grow with the storm's time, not with its breaks.
TEST_F(InputBreakLinesTest, ALongStormHasALineEveryTenSecondsAtTheMost)
{
    Recorder r;
    r.breaks.Start(At(0));
    // Two minutes of 200 breaks a second, taken every 25 ms as the engine posts them.
    for (int ms = 0; ms < 120000; ms += 25)
        r.breaks.Take({Found(kMicBreaks, 5, ms, 5, 240)}, true, At(ms + 25));
    r.breaks.Take({Quiet(kMicBreaks)}, true, At(125000));
    EXPECT_LE(r.lines.size(), 13u);
    EXPECT_GE(r.lines.size(), 12u);
    EXPECT_EQ(r.breaks.BreaksInMeasurement(), 24000);
    EXPECT_TRUE(r.InTimeOrder());
    // The first ten seconds and the take that passed them.
    EXPECT_EQ(r.lines[0].text, T(1681, {"1", "2005", kMic, "2005", "20:15:10", "10.025"}))
        << r.lines[0].text.toStdString();
    EXPECT_TRUE(r.lines.back().text.contains("24000 (" + kMic)) << r.lines.back().text.toStdString();
    // One notice for the whole storm, its text changed at most once a second.
    ASSERT_FALSE(r.notices.isEmpty());
    EXPECT_TRUE(r.notices[0].startsWith("+"));
    EXPECT_EQ(r.notices.filter(QRegularExpression("^\\+")).size(), 1);
    EXPECT_LE(r.notices.size(), 122);
    EXPECT_TRUE(r.notices.last().contains("24000")) << r.notices.last().toStdString();
}

// Lines stay in time order: before another line, the breaks that came before it are
// written, and a silence still running is told as begun, then again when it ends.
TEST_F(InputBreakLinesTest, OtherLinesFindTheBreaksBeforeThemWritten)
{
    Recorder r;
    r.breaks.Start(At(0));
    r.breaks.Take({Found(kMicBreaks, 20, 1000, 5, 240), Running(kRefBreaks, 2000)}, true, At(2100));
    // A limit event at 3 s.
    r.breaks.FlushBefore(At(3000));
    r.lines.push_back({At(3000), "Fall below LAeq"});
    r.breaks.Take({Ended(kRefBreaks, 62000, 60 * 48000)}, true, At(62100));
    r.breaks.Take({Quiet(kMicBreaks), Quiet(kRefBreaks)}, true, At(70000));
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[0].text, T(1681, {"1", "20", kMic, "20", "20:15:01", "0.100"}));
    EXPECT_EQ(r.lines[1].text, T(1683, {"1", kRef}));
    EXPECT_EQ(r.lines[1].at, At(2000));
    EXPECT_EQ(r.lines[2].text, "Fall below LAeq");
    EXPECT_EQ(r.lines[3].text, T(1685, {"1", kRef, "60.000"}));
    EXPECT_EQ(r.lines[3].at, At(62000));
    EXPECT_TRUE(r.InTimeOrder());
}

// Breaks of two microphones in one take are written oldest first, each with its own
// numbers.
TEST_F(InputBreakLinesTest, TwoMicrophonesAreWrittenInTimeOrderEachCountingItsOwn)
{
    Recorder r;
    r.breaks.Start(At(0));
    r.breaks.Take({Found(kRefBreaks, 1, 4000, 0, 480), Quiet(kRefBreaks), Found(kMicBreaks, 1, 3000, 0, 240),
                   Quiet(kMicBreaks)}, true, At(9000));
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].text, T(1690, {"1", kMic, "0.005"}));
    EXPECT_EQ(r.lines[1].text, T(1690, {"1", kRef, "0.010"}));
    EXPECT_EQ(r.breaks.BreaksInMeasurement(), 2);
}

// At the end of the measurement every break is written, and a silence that runs up to
// its end says so: in one line when nothing came between, else in the line that
// closes the one that told its beginning. One that ran before the start counts from it.
TEST_F(InputBreakLinesTest, TheEndWritesEveryBreakAndTheSilenceThatRunsUpToIt)
{
    {
        Recorder r;
        r.breaks.Take({Running(kMicBreaks, -5000)}, false, At(-4000));
        r.breaks.Start(At(0));
        ASSERT_EQ(r.notices.size(), 1);
        EXPECT_EQ(r.notices[0], "+20:15:00: " + T(1683, {"1", kMic}));
        r.breaks.Finish(At(20051));
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_EQ(r.lines[0].text, T(1693, {"1", kMic, "20.051"}));
        EXPECT_EQ(r.lines[0].at, At(0));
    }
    {
        Recorder r;
        r.breaks.Start(At(0));
        r.breaks.Take({Found(kMicBreaks, 3, 100, 10, 240), Running(kMicBreaks, 1000, InputBreaks::Held::Value)}, true, At(1100));
        r.breaks.FlushBefore(At(2000));
        r.breaks.Finish(At(11000));
        ASSERT_EQ(r.lines.size(), 3u);
        EXPECT_EQ(r.lines[0].text, T(1681, {"1", "3", kMic, "3", "20:15:00", "0.015"}));
        EXPECT_EQ(r.lines[1].text, T(1684, {"4", kMic}));
        EXPECT_EQ(r.lines[2].text, T(1686, {"4", kMic, "10.000"}));
        EXPECT_TRUE(r.InTimeOrder());
    }
}

// Outside a measurement nothing is written; a new episode has a notice of its own.
TEST_F(InputBreakLinesTest, OnlyAMeasurementsBreaksAreWrittenAndEachEpisodeHasItsNotice)
{
    Recorder r;
    r.breaks.Take({Found(kMicBreaks, 10, 0, 5, 240), Quiet(kMicBreaks)}, false, At(3000));
    EXPECT_TRUE(r.lines.empty());
    EXPECT_TRUE(r.notices.isEmpty());
    r.breaks.Start(At(5000));
    r.breaks.Take({Found(kMicBreaks, 1, 6000, 0, 240)}, true, At(6100));
    r.breaks.Take({Quiet(kMicBreaks)}, true, At(9000));
    r.breaks.Take({Found(kMicBreaks, 1, 20000, 0, 240)}, true, At(20100));
    EXPECT_EQ(r.notices, (QStringList{"+20:15:06: " + T(1690, {"1", kMic, "0.005"}),
                                      "=20:15:06: " + T(1690, {"1", kMic, "0.005"}),
                                      "+20:15:20: " + T(1690, {"2", kMic, "0.005"})}));
}

// The German lines write the seconds with a decimal comma, whatever the system's
// settings say.
TEST_F(InputBreakLinesTest, GermanLinesUseTheDecimalComma)
{
    SetCurrentLanguage(kLangGerman);
    Recorder r;
    r.breaks.Start(At(0));
    r.breaks.Take({Found(kMicBreaks, 1, 500, 0, 28800), Quiet(kMicBreaks)}, true, At(6000));
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].text, QStringLiteral("Eingangsunterbrechung 1 (Messmikrofon): kein Signal (digitale Stille) für 0,600 s"));
}

// Breaks the engine had no room to tell one by one are a line of their own, at the
// time from which they came, counted with the measurement's breaks; a converter still
// stuck at the end says so in its line.
TEST_F(InputBreakLinesTest, BreaksNotToldOneByOneAndAStuckConverterAtTheEndHaveTheirLines)
{
    Recorder r;
    r.breaks.Start(At(0));
    InputBreakSpan crowd = Found(kMicBreaks, 3, 1000, 5, 240);
    crowd.dropped = 40;
    crowd.droppedFrom = At(1100);
    r.breaks.Take({crowd}, true, At(1200));
    r.breaks.Take({Quiet(kMicBreaks)}, true, At(7000));
    r.breaks.Take({Running(kRefBreaks, 8000, InputBreaks::Held::FullScale)}, true, At(8100));
    r.breaks.Finish(At(11000));
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0].text, T(1681, {"1", "3", kMic, "3", "20:15:01", "0.015"}));
    EXPECT_EQ(r.lines[1].text, T(1704, {kMic, "40"}));
    EXPECT_EQ(r.lines[1].at, At(1100));
    EXPECT_EQ(r.lines[2].text, T(1701, {"1", kRef, "3.000"}));
    EXPECT_EQ(r.lines[2].at, At(8000));
    EXPECT_TRUE(r.InTimeOrder());
    EXPECT_EQ(r.breaks.BreaksInMeasurement(), 44);
}

// A break that ran when the measurement started but, as the engine found later, had
// ended before it, is none of the measurement's: no line, no number.
TEST_F(InputBreakLinesTest, ABreakThatEndedBeforeTheStartIsNotTheMeasurements)
{
    Recorder r;
    r.breaks.Take({Running(kMicBreaks, -300)}, false, At(-200));
    r.breaks.Start(At(0));
    r.breaks.Take({Ended(kMicBreaks, 0, 0)}, true, At(100));
    r.breaks.Take({Found(kMicBreaks, 1, 2000, 0, 4800)}, true, At(2200));
    r.breaks.Finish(At(3000));
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].text, T(1690, {"1", kMic, "0.100"}));
    EXPECT_EQ(r.breaks.BreaksInMeasurement(), 1);
}
