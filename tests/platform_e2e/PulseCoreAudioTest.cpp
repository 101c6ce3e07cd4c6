// Runs only inside tests/platform/pulse_core_audio_test.sh, which starts a private
// PulseAudio daemon (null sink "testsink", capture source "testmic" fed by it) and
// sets ORBALEN_PULSE_CA_E2E.
#include "engine/AudioPathFakes.h"
#include "engine/CoreAudioPath.h"
#include "engine/EngineGlobals.h"
#include "engine/SampleRings.h"
#include "engine/TWasAudio.h"
#include "foundation/CommandSink.h"
#include "foundation/SharedTools.h"
#include "support/CommandRecorder.h"
#include "support/UnbrokenWindow.h"
#include "support/WaitUntil.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <numbers>
#include <thread>

namespace {

// The variable only has to be set; its value is never read.
bool enabled()
{
    return qEnvironmentVariableIsSet("ORBALEN_PULSE_CA_E2E");
}

// The timeout is given in seconds and handed on in milliseconds, so the default of 20 waits up to
// 20000 ms.
template<typename Pred>
bool waitFor(Pred pred, int seconds = 20)
{
    return WaitOnThreads(pred, seconds * 1000);
}

// A sine's RMS lies about 3.01 dB below its peak, so a -12 dB peak should read about -15.01 dB.
double sineRmsDb(double peakDb)
{
    return peakDb + 20.0 * std::log10(1.0 / std::numbers::sqrt2);
}

// Waits for the signal, lets it settle for half a second and measures one second of
// both rings in which the program reported no break of its input.
void measure(const SampleRings& rings, double* level1, double* level2)
{
    // On failure only this helper returns, so the caller goes on and compares levels that are
    // still 0.
    const std::optional<qint32> from = SettledUnbrokenWindow(rings, 0.01, 48000);
    ASSERT_TRUE(from) << "no whole second of the signal arrived";
    *level1 = RingLevelDb(rings.ring1(), *from, 48000);
    *level2 = RingLevelDb(rings.ring2(), *from, 48000);
}

// A failing ASSERT returns only from this helper, so the test keeps going after a pactl command
// that failed.
void pactl(const QStringList& args)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("pactl"), args), 0) << args.join(' ').toStdString();
}

// The layer is set up again for each test against the daemon, which every test shares.
struct PulseFixture : ::testing::Test {
    CommandRecorder recorder;
    FakeAudioHost host;
    FakeNoise noise;
    SampleRings rings;
    TWasAudio layer;

    void SetUp() override
    {
        if (!enabled())
            GTEST_SKIP() << "needs the sound server of pulse_core_audio_test.sh";
        MainWindowReady = true;
        ClearIoState();
        ASSERT_TRUE(layer.Init(259, 3));
    }
    void TearDown() override
    {
        MainWindowReady = false;
        // Unlike SetUp, this also clears the I/O state, so a test that ends early leaves no
        // running flags behind for the next one.
        ClearIoState();
    }
    // Each matching message adds its bool as 1, so the result counts every matching command posted
    // since the fixture was built.
    int posted(int code, qint64 arg)
    {
        int n = 0;
        for (const auto& m : recorder.messages())
            n += m.kind == kMsgCommand && m.code == code && m.arg == arg;
        return n;
    }
};

} // namespace

TEST_F(PulseFixture, EndpointsAreTheSourcesAndSinksWithTheirSharedFormats)
{
    // A negative id means the name was not found, so the ASSERT stops the test before Get_Info_In
    // runs.
    const int mic = layer.GetInId("testmic");
    ASSERT_GE(mic, 0);
    // No input endpoint ends in ".monitor", so sink monitors never show up among the capture
    // devices.
    for (int i = 0; i < layer.Num_in(); ++i)
        EXPECT_FALSE(layer.Guid_in(i).endsWith(".monitor")) << layer.Guid_in(i).toStdString();
    const TDeviceInfo in = layer.Get_Info_In(mic);
    EXPECT_FALSE(in.DeviceName.isEmpty());
    EXPECT_EQ(in.max48E, 0);  // the server always mixes
    EXPECT_EQ(in.max48S, 32);
    EXPECT_TRUE(in.isExtensible);
    EXPECT_FALSE(in.IsMono);
    EXPECT_GE(layer.GetOutId("testsink"), 0);

    std::unique_ptr<IMMDeviceEnumerator> e = CreatePulseDeviceEnumerator();
    ASSERT_TRUE(e);
    std::unique_ptr<IMMDevice> d;
    ASSERT_EQ(e->GetDevice("testmic", &d), kSOk);
    std::unique_ptr<IAudioClient> client;
    ASSERT_EQ(d->Activate(&client), kSOk);
    // Only shared mode is possible, so asking for exclusive mode is refused, whatever the format.
    EXPECT_EQ(client->IsFormatSupported(ShareMode::Exclusive, TWasAudio::StreamFormat(2, 16, false), nullptr),
              kAudClntEExclusiveModeNotAllowed);
    EXPECT_EQ(e->GetDevice("nothing-like-this", &d), kENotFound);
}

TEST_F(PulseFixture, CapturedToneArrivesAtItsLevel)
{
    const double played = qEnvironmentVariable("ORBALEN_PULSE_LEVEL_DB").toDouble();
    host.inputAssignment = 3;
    CoreAudioPath path(&layer, rings, host, noise);
    ASSERT_TRUE(path.StartWasapiInput("testmic", true));
    EXPECT_EQ(path.CaptureBits(), 32);
    EXPECT_FALSE(layer.GetInInfo().isEx);
    EXPECT_EQ(CurrentSampleRate.load(), 48000);
    double l1 = 0, l2 = 0;
    measure(rings, &l1, &l2);
    EXPECT_NEAR(l1, sineRmsDb(played), 0.1);
    EXPECT_NEAR(l2, sineRmsDb(played), 0.1);
    path.StopWasapiInput();
    EXPECT_FALSE(IsInputRunning());
}

TEST_F(PulseFixture, SourceVolumeAndMuteAreReadAndReported)
{
    CoreAudioPath path(&layer, rings, host, noise);
    ASSERT_TRUE(path.StartWasapiInput("testmic", true));
    EXPECT_EQ(layer.GetInVol(), 0);
    pactl({"set-source-volume", "testmic", "50%"});
    EXPECT_EQ(layer.GetInVol(), -60);
    // These counts add up because the recorder is never cleared: each wait needs one more notice
    // than the last, and the final wait needs two more, one for the unmute and one for the volume.
    ASSERT_TRUE(waitFor([&] { return posted(259, 1) >= 1; }));
    // -10 dB of the nominal volume: the same number as a mute, told apart by the layer.
    pactl({"set-source-volume", "testmic", "31.62%"});
    ASSERT_TRUE(waitFor([&] { return posted(259, 1) >= 2; }));
    EXPECT_EQ(layer.GetInVol(), -100);
    EXPECT_FALSE(layer.GetInMute());
    pactl({"set-source-mute", "testmic", "1"});
    ASSERT_TRUE(waitFor([&] { return posted(259, 1) >= 3; }));
    EXPECT_EQ(layer.GetInVol(), -100);
    EXPECT_TRUE(layer.GetInMute());
    pactl({"set-source-mute", "testmic", "0"});
    pactl({"set-source-volume", "testmic", "100%"});
    ASSERT_TRUE(waitFor([&] { return posted(259, 1) >= 5; }));
    EXPECT_EQ(layer.GetInVol(), 0);
    path.StopWasapiInput();
}

TEST_F(PulseFixture, TestNoiseOutputComesBackAtItsLevel)
{
    // Each period is 48 samples, so at 48000 Hz the table plays 1000 Hz, and 480 samples hold
    // exactly ten periods, which lets it loop without a jump.
    for (int i = 0; i < 480; ++i) // ten periods of 1000 Hz
        noise.table.push_back(std::sin(2.0 * std::numbers::pi * i / 48.0));
    // 10^(-12/20) is about 0.251, a peak of -12 dB; the sink feeds testmic, so the capture should
    // read about -15.01 dB.
    noise.gain = std::pow(10.0, -12.0 / 20.0);
    noise.on = true;
    host.inputAssignment = 3;
    CoreAudioPath path(&layer, rings, host, noise);
    ASSERT_TRUE(path.StartWasapiInput("testmic", true));
    path.StartWasapiOutput("testsink");
    ASSERT_TRUE(HasOutput());
    EXPECT_EQ(layer.GetOutInfo().bits, 32);
    double l1 = 0, l2 = 0;
    measure(rings, &l1, &l2);
    EXPECT_NEAR(l1, sineRmsDb(-12.0), 0.1);
    EXPECT_NEAR(l2, sineRmsDb(-12.0), 0.1);
    path.StopWasapiInput(); // also ends the output
    EXPECT_FALSE(HasOutput());
    EXPECT_FALSE(path.OutputRunning());
}

TEST_F(PulseFixture, KilledServerIsReportedAsALostDevice)
{
    const pid_t server = qEnvironmentVariable("ORBALEN_PULSE_PID").toInt();
    if (server <= 0)
        GTEST_SKIP() << "needs the server's pid";
    CoreAudioPath path(&layer, rings, host, noise);
    ASSERT_TRUE(path.StartWasapiInput("testmic", true));
    // 4800 samples is a tenth of a second at 48000 Hz, so capture is known to be running before
    // the daemon is killed.
    ASSERT_TRUE(waitFor([&] { return rings.WritePosition() > 4800; }));
    ASSERT_EQ(::kill(server, SIGKILL), 0);
    ASSERT_TRUE(waitFor([&] { return posted(17, 2) >= 1; }));
    EXPECT_EQ(layer.GetInVol(), 65551);
    path.StopWasapiInput();
    EXPECT_FALSE(IsInputRunning());
}
