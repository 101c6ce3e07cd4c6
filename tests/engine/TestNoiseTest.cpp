/*
 * Tests the pink test noise: first the generated table itself, then a TestNoise player wired into
 * an AudioInputFrame whose input paths, output path and ramp timer are fakes. The tests drive
 * table preparation, the level, the on/off command, starting and stopping the output, filling a
 * wave output buffer, and the mouse handling of the noise controls. Posted main commands are
 * caught by the CommandRecorder and compared with messages built by testNoiseCmd. HasOutput,
 * SetHasOutput and IsInputRunning are free functions, so their state is shared across tests, and
 * SetUp and TearDown both reset it with ClearIoState.
 */
#include "engine/AudioFrameFakes.h"

#include "engine/AudioInputFrame.h"
#include "engine/EngineGlobals.h"
#include "engine/RecordRing.h"
#include "engine/TestNoise.h"
#include "engine/TestNoiseSource.h"
#include "foundation/TSchalter.h"
#include "foundation/TextTable.h"
#include "support/CommandRecorder.h"
#include "support/ScriptedMessagePrompt.h"
#include "foundation/MainCommands.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cmath>
#include <memory>

namespace {

using TestNoiseMsg = CommandRecorder::Message;

// Builds the message a posted main command is expected to produce: kind kMsgCommand, the command
// code and its argument, with the last field false in every expectation here.
TestNoiseMsg testNoiseCmd(int code, qint64 arg = 0)
{
    return {kMsgCommand, code, arg, false};
}

TEST(PinkNoiseTable, SameNumbersOnEveryBuildAndEveryRun)
{
    // Two calls in the same run must match element for element, and the pinned values below carry
    // that across builds.
    const std::vector<double> a = TestNoise::MakePinkNoise(TestNoise::kTableLength, false);
    const std::vector<double> b = TestNoise::MakePinkNoise(TestNoise::kTableLength, false);
    // 192000 samples is four seconds at 48 kHz, which is one loop of the noise.
    ASSERT_EQ(a.size(), 192000u);
    EXPECT_EQ(a, b);
    // Pinned values: the generator is our own, so these never move with a library.
    EXPECT_DOUBLE_EQ(a[0], -0.0036745750974497607);
    EXPECT_DOUBLE_EQ(a[1], -0.014128452429396744);
    EXPECT_DOUBLE_EQ(a[1000], -0.07617417016724097);
    EXPECT_DOUBLE_EQ(a[191999], 0.15497877785335878);
    // The table is normalised, so its largest magnitude is exactly 1.0, and it is reached at index
    // 77964.
    double peak = 0;
    for (double v : a)
        peak = std::max(peak, std::abs(v));
    EXPECT_EQ(peak, 1.0);
    EXPECT_EQ(std::abs(a[77964]), 1.0);
}

TEST(PinkNoiseTable, DoubledTableIsSmoothedAndStillOneLoop)
{
    // The 96 kHz table is twice the plain length: 2 × 192000 = 384000.
    const std::vector<double> d = TestNoise::MakePinkNoise(TestNoise::kTableLength96, true);
    ASSERT_EQ(d.size(), 384000u);
    EXPECT_EQ(d, TestNoise::MakePinkNoise(TestNoise::kTableLength96, true));
    // Each value held twice and then low-passed: the odd samples follow the plain table.
    const std::vector<double> plain = TestNoise::MakePinkNoise(TestNoise::kTableLength, false);
    // Odd index 2k+1 follows plain[k] (d[1] to plain[0], d[383999] to plain[191999]), while d[0]
    // differs from d[1], so the even samples are the smoothed in-between values.
    EXPECT_NEAR(d[1], plain[0], 1e-12);
    EXPECT_NEAR(d[383999], plain[191999], 1e-12);
    EXPECT_NE(d[0], d[1]);
}

// Members are initialised in declaration order, so frame must follow rings, recordRing and host,
// and noise must follow frame, because each is built from the ones before it.
class TestNoiseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp rebuilds the same wiring for every test: two fake inputs on paths 1 and 2, the
        // fake output, the noise on the frame, and the fake timer on the noise.
        SetCurrentLanguage(kLangEnglish);
        ClearIoState();
        MainWindowReady = true;
        frame.SetInputPath(1, &path1);
        frame.SetInputPath(2, &path2);
        frame.SetOutputPath(&out2);
        frame.SetTestNoise(&noise);
        noise.SetRampTimer(&timer);
    }
    void TearDown() override
    {
        MainWindowReady = false;
        ClearIoState();
    }
    // Sets only the I/O mode and the ALSA output id, and leaves every other setting at its
    // default.
    void setup(int mode, int waveOutId)
    {
        AudioDeviceSettings s;
        s.ioMode = mode;
        s.waveOutId = waveOutId;
        frame.SetSettings(s);
    }

    std::unique_ptr<SampleRings> rings = std::make_unique<SampleRings>();
    RecordRing recordRing;
    FakeFrameHost host;
    CommandRecorder recorder;
    ScriptedMessagePrompt prompt;
    FakeInputPath path1;
    FakeInputPath path2;
    FakeOutputPath out2;
    FakeRampTimer timer;
    AudioInputFrame frame{*rings, recordRing, host, host.measuring};
    TestNoise noise{frame};
};

TEST_F(TestNoiseTest, TableLengthFollowsThe96kOptionAndDoublesOnlyInMode1)
{
    // Mode 0 with the 96 kHz flag gives 384000 samples, but not the doubled table: the plain
    // generator runs at that length.
    noise.PreparePinkNoise(0, true);
    EXPECT_EQ(noise.table().size(), 384000u);
    // Undoubled: the plain generator run twice as long.
    const std::vector<double> plain = TestNoise::MakePinkNoise(384000, false);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), noise.table().begin()));
    // Mode 1 without the flag gives the 192000-sample table, and preparing a table rewinds the
    // play position to 0.
    noise.PreparePinkNoise(1, false);
    EXPECT_EQ(noise.table().size(), 192000u);
    EXPECT_EQ(noise.playPosition().load(), 0);
    // Never replaced under a playing output.
    SetHasOutput(true);
    noise.playPosition().store(77);
    // While an output exists, a prepare changes neither the table (still 192000) nor the position
    // (still 77).
    noise.PreparePinkNoise(0, true);
    EXPECT_EQ(noise.table().size(), 192000u);
    EXPECT_EQ(noise.playPosition().load(), 77);
}

TEST_F(TestNoiseTest, LevelSetsGainUnderTheOutputLock)
{
    struct Case {
        double dB;
        double gain;
        int level;
    };
    // The gain is 10^(dB/20): -20 gives 0.1 and -90 gives 10^-4.5. The integer level drops the
    // fraction toward zero, so -20.5 gives gain 10^(-1.025) but level -20.
    for (const Case c : {Case{-20, 0.1, -20}, Case{-60, 0.001, -60}, Case{-90, std::pow(10.0, -4.5), -90},
                         Case{-20.5, std::pow(10.0, -20.5 / 20), -20}, Case{0, 1.0, 0}}) {
        SCOPED_TRACE(c.dB);
        recorder.clear();
        noise.SetLevel(c.dB);
        EXPECT_NEAR(noise.OutputGain(), c.gain, 1e-15);
        EXPECT_EQ(noise.OutputGainRealtime(), noise.OutputGain());
        EXPECT_EQ(noise.OutLevelDB(), c.level);
        // Each SetLevel posts exactly one RepaintLevelMeter.
        EXPECT_EQ(recorder.messages(), std::vector<TestNoiseMsg>{testNoiseCmd(MainCmd::RepaintLevelMeter)});
    }
}

TEST_F(TestNoiseTest, NoiseCommandOnlyDuringSearchOrCorrection)
{
    struct Case {
        qint64 arg;
        bool korrOn;
        int status;
        bool output;
        bool on;
        int newStatus;
    };
    // NoiseCommand(arg, korrOn, status) returns the new status. Status 1 with an output and arg 1
    // turns the noise on and returns 4. Without an output it stays 1 and off. Statuses 0 and 6 are
    // left alone. Arg 0 at status 4 returns 1. With korrOn at status 5 the status stays 5 and the
    // noise simply follows arg.
    for (const Case c : {Case{1, false, 0, true, false, 0}, Case{1, false, 6, true, false, 6},
                         Case{1, false, 1, true, true, 4}, Case{1, false, 1, false, false, 1},
                         Case{0, false, 4, true, false, 1}, Case{1, true, 5, true, true, 5},
                         Case{0, true, 5, true, false, 5}}) {
        SCOPED_TRACE(c.status);
        // Each case starts with the noise off and its own output state.
        noise.SetNoiseOn(false);
        SetHasOutput(c.output);
        EXPECT_EQ(noise.NoiseCommand(c.arg, c.korrOn, c.status), c.newStatus);
        EXPECT_EQ(noise.NoiseOn(), c.on);
    }
}

TEST_F(TestNoiseTest, StartNeedsAnOutputDeviceAndATable)
{
    // Mode 2 with no sink chosen: the start is refused, noise is switched off and the output is
    // never started, although the return value is still 2.
    setup(2, 0);
    out2.chosen = false; // no PulseAudio sink: the ALSA output id does not count here
    noise.PreparePinkNoise(2, false);
    noise.SetNoiseOn(true);
    EXPECT_EQ(noise.StartPinkNoise(), 2);
    EXPECT_FALSE(noise.NoiseOn());
    EXPECT_EQ(out2.starts, 0);

    out2.chosen = true;
    setup(2, -1); // without an ALSA output the sink still plays
    // A second player that was never prepared has no table, so it starts nothing even with a sink
    // chosen.
    TestNoise empty(frame);
    EXPECT_EQ(empty.StartPinkNoise(), 2);
    EXPECT_EQ(out2.starts, 0);

    // With both a chosen sink and a table, the fake output counts one start and the shared output
    // flag is raised.
    EXPECT_EQ(noise.StartPinkNoise(), 2);
    EXPECT_EQ(out2.starts, 1);
    EXPECT_TRUE(HasOutput());
}

TEST_F(TestNoiseTest, Mode1RestartsTheDeviceWithOutputAndBackWithout)
{
    setup(1, 0);
    noise.PreparePinkNoise(1, false);
    // path1.starts records the output-channel flag of each input start; this first entry is the
    // plain input start with false.
    frame.StartAudioDevice(false);
    // The JACK set-up without an output channel: nothing restarts.
    path1.withOutputChannel = false;
    // Without an output channel, starting the noise adds no restart and returns 2.
    EXPECT_EQ(noise.StartPinkNoise(), 2);
    EXPECT_EQ(path1.starts, (std::vector<bool>{false}));
    path1.withOutputChannel = true;
    setup(1, -1); // the ALSA output id does not count in this mode
    // With the channel, the input path is restarted with the output flag true, and the call
    // returns 1.
    EXPECT_EQ(noise.StartPinkNoise(), 1);
    EXPECT_EQ(path1.starts, (std::vector<bool>{false, true}));
    EXPECT_TRUE(HasOutput());

    // Stopping the output restarts the input without the output flag, takes status 4 back to 1,
    // clears HasOutput, and keeps the input running.
    host.statusMessung = 4;
    noise.StopAudioOut();
    EXPECT_EQ(host.statusMessung, 1);
    EXPECT_EQ(path1.starts, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(HasOutput());
    EXPECT_TRUE(IsInputRunning());
}

TEST_F(TestNoiseTest, StopDoesNothingWithoutAnOutput)
{
    setup(2, 0);
    // With no output, stop leaves status 4 and the fake's stop count untouched.
    host.statusMessung = 4;
    noise.StopAudioOut();
    EXPECT_EQ(host.statusMessung, 4);
    EXPECT_EQ(out2.stops, 0);
    // Once an output is flagged, a stop reaches the fake exactly once and clears the flag.
    SetHasOutput(true);
    noise.StopAudioOut();
    EXPECT_EQ(out2.stops, 1);
    EXPECT_FALSE(HasOutput());
}

TEST_F(TestNoiseTest, WaveOutputPlaysSilenceWhileOffAndTheTableWhileOn)
{
    noise.PreparePinkNoise(0, false);
    noise.SetLevel(-20);
    WavePath& wave = frame.wavePath(); // 32-bit frames until an input start says otherwise
    // 128 bytes of 0x55 are 16 frames of two 32-bit channels, so any byte the fill skips would
    // show as non-zero.
    std::vector<std::byte> block(16 * 8, std::byte{0x55});
    WaveHeader h;
    h.data = block.data();
    h.bufferLength = static_cast<std::uint32_t>(block.size());
    // user 1 is accepted and user 3 is refused below; the test relies only on that contrast.
    h.user = 1;
    noise.playPosition().store(5);
    ASSERT_TRUE(wave.FillOutputBuffer(h));
    // The position moves by one per frame even while the noise is off (5 + 16 = 21), and all 32
    // words are zero.
    EXPECT_EQ(noise.playPosition().load(), 21);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(qFromLittleEndian<qint32>(block.data() + 4 * i), 0);

    noise.SetNoiseOn(true);
    ASSERT_TRUE(wave.FillOutputBuffer(h));
    EXPECT_EQ(noise.playPosition().load(), 37);
    for (int f = 0; f < 16; ++f) {
        // With the noise on, each frame's two channels hold round(table[21 + f] × gain 0.1 ×
        // 2147483647), taken from the position the silent block left behind.
        const double want = std::nearbyint(noise.table()[21 + f] * 0.1 * 2147483647.0);
        EXPECT_EQ(qFromLittleEndian<qint32>(block.data() + 8 * f), want);
        EXPECT_EQ(qFromLittleEndian<qint32>(block.data() + 8 * f + 4), want);
    }
    h.user = 3;
    EXPECT_FALSE(wave.FillOutputBuffer(h));
}

TEST_F(TestNoiseTest, RampStepsEvery125msAndStopsAtTheLimits)
{
    // The ramp is checked one step above the -80 floor.
    noise.SetLevel(-79);
    recorder.clear();
    NoiseControlsLayout l{100, 120, 200, 240, 0, 0, 0, 0};
    TSchalterH sw;
    // A press on the left arrow posts one step down at once and arms the timer with a first
    // interval of 350 ms; RampTag 1 marks that ramp.
    noise.PinkNoiseMouse(205, 110, true, l, sw); // left arrow
    EXPECT_EQ(recorder.messages(), std::vector<TestNoiseMsg>{testNoiseCmd(MainCmd::NoiseLevel, -80)});
    EXPECT_EQ(timer.interval, 350);
    EXPECT_TRUE(timer.active);
    EXPECT_EQ(noise.RampTag(), 1);

    // The posted level is applied by hand, as the main loop would. Once the floor is reached, the
    // next tick only resets the interval to 125 ms and stops the timer, posting nothing.
    noise.SetLevel(-80);
    recorder.clear();
    noise.TPNLevelTimer();
    EXPECT_EQ(timer.interval, 125);
    EXPECT_FALSE(timer.active);
    EXPECT_TRUE(recorder.messages().empty());

    // At the bottom a press on the left arrow posts nothing and starts no ramp.
    const int startsBefore = timer.startCount;
    // startCount shows that no new ramp was armed.
    noise.PinkNoiseMouse(205, 110, true, l, sw);
    EXPECT_TRUE(recorder.messages().empty());
    EXPECT_EQ(timer.startCount, startsBefore);

    noise.PinkNoiseMouse(236, 110, true, l, sw); // right arrow
    EXPECT_EQ(recorder.messages(), std::vector<TestNoiseMsg>{testNoiseCmd(MainCmd::NoiseLevel, -79)});
    noise.SetLevel(-79);
    recorder.clear();
    // A tick during an upward ramp posts the next step up: from -79 to -78.
    noise.TPNLevelTimer();
    EXPECT_EQ(recorder.messages(), std::vector<TestNoiseMsg>{testNoiseCmd(MainCmd::NoiseLevel, -78)});

    // The release of a click changes nothing.
    recorder.clear();
    noise.PinkNoiseMouse(236, 110, false, l, sw);
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(TestNoiseTest, WedgeSetsTheLevelByPosition)
{
    // Across the cases, the wedge maps x = 100 to -80, x = 180 to -40 and x = 260 to 0, which is
    // 0.5 dB per pixel. A press just outside either end steps the current level by one dB instead.
    NoiseControlsLayout l{0, 10, 0, 0, 100, 160, 50, 70};
    TSchalterH sw;
    struct Case {
        int x;
        int start;
        int posted; // 1 means nothing posted
    };
    // A posted value of 1 marks "nothing posted": at 0 dB a step right is dropped, and a press on
    // the level already set (-40 at x 180) posts nothing.
    for (const Case c : {Case{100, -10, -80}, Case{260, -10, 0}, Case{180, -10, -40}, Case{99, -10, -11},
                         Case{261, -10, -9}, Case{261, 0, 1}, Case{180, -40, 1}}) {
        SCOPED_TRACE(c.x);
        noise.SetLevel(c.start);
        recorder.clear();
        noise.PinkNoiseMouse(c.x, 60, true, l, sw);
        if (c.posted == 1) {
            EXPECT_TRUE(recorder.messages().empty());
        } else {
            EXPECT_EQ(recorder.messages(), std::vector<TestNoiseMsg>{testNoiseCmd(MainCmd::NoiseLevel, c.posted)});
        }
    }
    noise.SetLevel(-10);
    recorder.clear();
    noise.PinkNoiseMouse(100, 60, false, l, sw); // a move without the button does nothing
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(TestNoiseTest, SwitchPostsOnlyAChangeWhileAnOutputExists)
{
    TSchalterH sw;
    // UpdateRects must follow SetSizeAndPos so the switch's halves match its new place before the
    // hit tests.
    sw.SetSizeAndPos(66, 34, QPoint(50, 20));
    sw.UpdateRects();
    NoiseControlsLayout l{0, 40, 200, 240, 0, 0, 0, 0};
    noise.PinkNoiseMouse(70, 20, true, l, sw); // on half, no output
    EXPECT_TRUE(recorder.messages().empty());
    SetHasOutput(true);
    // A change posts the command and then RefreshValues 7, in that order.
    noise.PinkNoiseMouse(70, 20, true, l, sw);
    EXPECT_EQ(recorder.messages(), (std::vector<TestNoiseMsg>{testNoiseCmd(MainCmd::TestNoise, 1),
                                                              testNoiseCmd(MainCmd::RefreshValues, 7)}));
    recorder.clear();
    noise.PinkNoiseMouse(30, 20, true, l, sw); // off half while off already
    EXPECT_TRUE(recorder.messages().empty());
    noise.SetNoiseOn(true);
    // The same off-half press posts only once the noise is on, because it then is a change.
    noise.PinkNoiseMouse(30, 20, true, l, sw);
    EXPECT_EQ(recorder.messages(), (std::vector<TestNoiseMsg>{testNoiseCmd(MainCmd::TestNoise, 0),
                                                              testNoiseCmd(MainCmd::RefreshValues, 7)}));
}

} // namespace

// The ALSA, JACK and PulseAudio outputs play from one position: a switch of the
// output path goes on where the last one stopped.
TEST_F(TestNoiseTest, EveryOutputPathSharesThePlayPosition)
{
    // This test sits outside the anonymous namespace, but it uses the same fixture.
    noise.PreparePinkNoise(0, false);
    TestNoiseSource source(noise);
    noise.playPosition().store(4321);
    // The source returns a reference to the very same atomic, not a copy of it.
    EXPECT_EQ(&source.NoisePlayPosition(), &noise.playPosition());
    EXPECT_EQ(source.NoisePlayPosition().load(), 4321);
    // A position behind the end of a new, shorter table starts over.
    noise.playPosition().store(TestNoise::kTableLength);
    EXPECT_EQ(source.NoisePlayPosition().load(), 0);
}
