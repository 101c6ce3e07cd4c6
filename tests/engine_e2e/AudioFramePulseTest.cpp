// Runs only inside tests/engine_e2e/audio_frame_pulse_test.sh, which starts a private
// sound server (a null sink and a capture source fed by it) and sets ORBALEN_PULSE_E2E.
#include "engine/AudioFrameFakes.h"

#include "engine/AudioInputFrame.h"
#include "engine/LevelEnergy.h"
#include "engine/RecordRing.h"
#include "engine/SampleRings.h"
#include "engine/TestNoise.h"
#include "foundation/TextTable.h"
#include "support/CommandRecorder.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/UnbrokenWindow.h"
#include "support/WaitUntil.h"
#include "foundation/MainCommands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <memory>
#include <numbers>
#include <thread>

#include <sys/types.h>

namespace {

bool enabled()
{
    // The end-to-end tests run only when the script's variable is set; only its presence is
    // checked.
    return qEnvironmentVariableIsSet("ORBALEN_PULSE_E2E");
}

qint64 steadyNowNs()
{
    // Monotonic nanoseconds, the time base that frame.tick is fed.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits for what the capture thread brings about; false after the limit.
template<typename Pred>
bool waitFor(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    // Polls pred through WaitOnThreads with the limit in milliseconds, 10 s by default.
    return WaitOnThreads(pred, int(limit.count()));
}

// Returns -1 when no device has the name; startInput turns that into a failed assertion.
int indexOf(const QList<WaveDeviceInfo>& list, const QString& name)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return i;
    return -1;
}

// The engine's level of count samples (energies with 3 dB per doubling, full scale 0 dB).
double engineLevelDb(const double* ring, qint32 from, qint32 count)
{
    const SquareToEnergy energy(0.0);
    double sum = 0;
    for (qint32 i = 0; i < count; ++i) {
        // The index wraps modulo the ring length, so a window may run past the ring's end.
        const double x = ring[(from + i) % SampleRings::kLength];
        sum += energy(x * x);
    }
    // The mean energy over the window, converted to dB.
    return EnergyToDb(sum / count);
}

// The same arithmetic over one second of an ideal 1000 Hz sine with the given peak.
double idealSineLevelDb(double peakDb)
{
    // 48000 samples at 48 kHz hold exactly 1000 whole periods of 1000 Hz, so the mean has no
    // part-cycle error. The peak is 10^(dB/20), for example 0.1 at -20 dB.
    std::vector<double> s(48000);
    const double a = std::pow(10.0, peakDb / 20.0);
    for (int i = 0; i < 48000; ++i)
        s[i] = a * std::sin(2.0 * std::numbers::pi * 1000.0 * i / 48000.0);
    return engineLevelDb(s.data(), 0, 48000);
}

class AudioFramePulse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TearDown still runs after a skip in SetUp, so it must cope with a device that was never
        // started.
        if (!enabled())
            GTEST_SKIP() << "needs the sound server of audio_frame_pulse_test.sh";
        SetCurrentLanguage(kLangEnglish);
        ClearIoState();
        MainWindowReady = true;
        frame.SetTestNoise(&noise);
    }
    void TearDown() override
    {
        frame.StopAudioDevice(true);
        MainWindowReady = false;
        ClearIoState();
    }

    // Starts the frame's ALSA input on the pulse device: ring 1 left, ring 2 right.
    void startInput(bool highRes)
    {
        AudioDeviceSettings s;
        s.ioMode = 0;
        // The capture and playback devices are both looked up by the ALSA name "pulse".
        s.waveInId = indexOf(WaveInDevices(), QStringLiteral("pulse"));
        s.waveOutId = indexOf(WaveOutDevices(), QStringLiteral("pulse"));
        ASSERT_GE(s.waveInId, 0) << "ALSA lists no pulse capture device";
        ASSERT_GE(s.waveOutId, 0) << "ALSA lists no pulse playback device";
        s.highRes = highRes;
        s.kanal = true;
        frame.SetSettings(s);
        frame.SetCurrentInputAssignment(3);
        frame.StartAudioDevice(false);
        ASSERT_TRUE(IsInputRunning());
        // The streamed text is evaluated only when the assertion fails, so front() is read only
        // when a prompt exists.
        ASSERT_TRUE(prompt.asked().empty()) << prompt.asked().front().text.toStdString();
    }

    // Samples written since from, counted across the ring's wrap by Available.
    qint32 written(qint32 from) const { return SampleRings::Available(from, rings->WritePosition()); }

    // Waits for the signal, lets it settle half a second, and gives the start of the
    // next second of both rings.
    qint32 settledSecond(qint32 from, double threshold)
    {
        // scanned persists across polls, so each poll looks only at samples written since the last
        // one.
        qint32 onset = -1;
        qint32 scanned = 0;
        const bool arrived = waitFor([&] {
            for (const qint32 end = written(from); scanned < end; ++scanned)
                if (std::abs(rings->ring1()[(from + scanned) % SampleRings::kLength]) > threshold) {
                    onset = from + scanned;
                    return true;
                }
            return false;
        });
        EXPECT_TRUE(arrived) << "no signal arrived";
        if (!arrived)
            return -1;
        // The onset plus 24000 samples, which is half a second at 48 kHz, wrapped into the ring.
        const qint32 start = (onset + 24000) % SampleRings::kLength;
        // Waits for a whole second after start, but stops while less than half the ring has been
        // written, so those samples are still there to read.
        EXPECT_TRUE(waitFor([&] { return written(start) >= 48000 && written(start) < SampleRings::kLength / 2; }));
        return start;
    }

    std::unique_ptr<SampleRings> rings = std::make_unique<SampleRings>();
    RecordRing recordRing;
    FakeFrameHost host;
    CommandRecorder recorder;
    ScriptedMessagePrompt prompt;
    AudioInputFrame frame{*rings, recordRing, host, host.measuring};
    TestNoise noise{frame};
};

TEST_F(AudioFramePulse, CapturedToneHasThePlayedLevel)
{
    // An unset variable reads as 0.0 dB.
    const double played = qEnvironmentVariable("ORBALEN_PULSE_LEVEL_DB").toDouble();
    const double expected = idealSineLevelDb(played);
    // Both sample formats run in turn on the same rings, and from is taken before each start.
    for (bool highRes : {true, false}) {
        SCOPED_TRACE(highRes);
        const qint32 from = rings->WritePosition();
        startInput(highRes);
        const qint32 settled = settledSecond(from, 0.01);
        ASSERT_GE(settled, 0);
        // The full 48000-sample window starting at the returned position must be unbroken, or the
        // pass fails.
        const std::optional<qint32> window = UnbrokenWindow(*rings, settled, 0, 48000);
        ASSERT_TRUE(window);
        const qint32 start = *window;
        const double l1 = engineLevelDb(rings->ring1(), start, 48000);
        const double l2 = engineLevelDb(rings->ring2(), start, 48000);
        std::printf("played %.1f dB peak: engine level %.3f / %.3f dB, expected %.3f dB\n", played, l1, l2, expected);
        // Both channels must match the ideal sine's level within 0.1 dB.
        EXPECT_NEAR(l1, expected, 0.1);
        EXPECT_NEAR(l2, expected, 0.1);
        // A healthy input never trips the watchdog.
        frame.tick(steadyNowNs());
        frame.tick(steadyNowNs());
        frame.StopAudioDevice(true);
        EXPECT_FALSE(IsInputRunning());
        EXPECT_FALSE(frame.wavePath().InputOpen());
        // The restart goes on from where the last capture ended.
        EXPECT_EQ(rings->WritePosition(), (start + written(start)) % SampleRings::kLength);
    }
    for (const auto& m : recorder.messages())
        EXPECT_NE(m.code, MainCmd::AudioDeviceLost);
}

TEST_F(AudioFramePulse, TestNoiseComesBackAtItsLevel)
{
    noise.PreparePinkNoise(0, false);
    // The const reference keeps the returned temporary alive for the whole test.
    const std::vector<double>& table = TestNoise::MakePinkNoise(TestNoise::kTableLength, false);
    const double gainDb = -20.0;
    // The table's own level over whole loops, then the gain on top.
    const double expected = engineLevelDb(table.data(), 0, TestNoise::kTableLength) + gainDb;
    noise.SetLevel(gainDb);
    const qint32 from = rings->WritePosition();
    startInput(true);
    ASSERT_EQ(noise.StartPinkNoise(), 2);
    ASSERT_TRUE(HasOutput());
    ASSERT_TRUE(prompt.asked().empty()) << prompt.asked().front().text.toStdString();
    host.statusMessung = 1;
    // Status 1 is the state NoiseCommand needs to switch the noise on, and 4 is the state it
    // returns.
    host.statusMessung = noise.NoiseCommand(1, false, host.statusMessung);
    EXPECT_EQ(host.statusMessung, 4);

    // The threshold is lower than for the tone because the noise plays 20 dB down.
    const qint32 settled = settledSecond(from, 0.005);
    ASSERT_GE(settled, 0);
    // Four seconds: one whole loop of the table.
    const std::optional<qint32> window = UnbrokenWindow(*rings, settled, 0, TestNoise::kTableLength);
    ASSERT_TRUE(window);
    const qint32 start = *window;
    const double level = engineLevelDb(rings->ring1(), start, TestNoise::kTableLength);
    std::printf("test noise at %.0f dB: engine level %.3f dB, expected %.3f dB\n", gainDb, level, expected);
    EXPECT_NEAR(level, expected, 0.1);

    // Stopping closes the ALSA output and returns the status to 1.
    noise.StopAudioOut();
    EXPECT_FALSE(HasOutput());
    EXPECT_FALSE(frame.wavePath().OutputOpen());
    EXPECT_EQ(host.statusMessung, 1);
}

TEST_F(AudioFramePulse, KilledServerTripsTheWatchdog)
{
    // An unset or unreadable pid reads as 0, and the test skips.
    const pid_t server = qEnvironmentVariable("ORBALEN_PULSE_PID").toInt();
    if (server <= 0)
        GTEST_SKIP() << "needs the server's pid";
    const qint32 from = rings->WritePosition();
    startInput(false);
    // Waits for 4096 samples so the input is flowing before the watchdog's first tick.
    ASSERT_TRUE(waitFor([&] { return written(from) >= 4096; }));
    frame.tick(steadyNowNs());
    // Before the kill, the last message, if there is one, must not be code 17.
    EXPECT_TRUE(recorder.messages().empty() || recorder.messages().back().code != 17);
    recorder.clear();
    // SIGKILL leaves the server no chance to close its clients cleanly.
    ASSERT_EQ(::kill(server, SIGKILL), 0);
    const bool reported = waitFor([&] {
        // The watchdog is driven only through tick, so each poll ticks before it looks for the
        // post.
        frame.tick(steadyNowNs());
        for (const auto& m : recorder.messages())
            if (m.kind == kMsgCommand && m.code == MainCmd::AudioDeviceLost)
                return true;
        return false;
    });
    ASSERT_TRUE(reported);
    std::printf("lost: device error %d\n", frame.wavePath().InputLost() ? 1 : 0);
    // Reported once.
    frame.tick(steadyNowNs() + AudioInputFrame::kSilentDeviceNs * 2);
    int lostPosts = 0;
    for (const auto& m : recorder.messages())
        lostPosts += m.kind == kMsgCommand && m.code == MainCmd::AudioDeviceLost;
    EXPECT_EQ(lostPosts, 1);

    // Command 17 closes the dead device and asks what to do.
    frame.UpdateSoundLabel();
    // The answer is scripted before the call so the question AudioDeviceLost asks gets kMsgRight.
    // The host's call log then shows that the audio dialog was opened.
    prompt.answer(kMsgRight);
    frame.AudioDeviceLost();
    EXPECT_FALSE(frame.wavePath().InputOpen());
    EXPECT_FALSE(IsInputRunning());
    ASSERT_FALSE(prompt.asked().empty());
    EXPECT_EQ(prompt.asked().back().header, GetTextById(6));
    EXPECT_TRUE(host.calls.contains("audioDialog"));
}

} // namespace
