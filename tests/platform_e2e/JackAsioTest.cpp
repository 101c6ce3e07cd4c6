// Runs only inside tests/platform/jack_audio_test.sh, which starts a private JACK server
// (dummy driver, 48000 Hz, period 1024) and a tone client that plays a 1000 Hz sine
// into every port of ours, and sets ORBALEN_JACK_E2E.
#include "engine/AsioPath.h"
#include "engine/AudioPathFakes.h"
#include "engine/EngineGlobals.h"
#include "engine/SampleRings.h"
#include "support/UnbrokenWindow.h"
#include "foundation/CommandSink.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "platform/audio/AsioDriverList.h"
#include "platform/audio/JackAsioDriver.h"
#include "support/CommandRecorder.h"
#include "support/WaitUntil.h"
#include "foundation/MainCommands.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <numbers>
#include <thread>

namespace {

// The variable only has to be set; its value is never read, so an empty value still enables these
// tests.
bool enabled()
{
    return qEnvironmentVariableIsSet("ORBALEN_JACK_E2E");
}

// The timeout is given in whole seconds and handed on in milliseconds, so the default of 20
// becomes 20000.
template<typename Pred>
bool waitFor(Pred pred, int seconds = 20)
{
    return WaitOnThreads(pred, seconds * 1000);
}

// A sine's RMS lies 1/√2 below its peak, about 3.01 dB, so a tone played at a -12 dB peak should
// measure about -15.01 dB.
double sineRmsDb(double peakDb)
{
    return peakDb + 20.0 * std::log10(1.0 / std::numbers::sqrt2);
}

// Waits for the tone, lets it settle for half a second and measures one second of both
// rings in which the program reported no break of its input.
void measure(const SampleRings& rings, double* level1, double* level2)
{
    // An ASSERT inside a void helper returns only from the helper, so on failure the caller goes
    // on and compares levels that are still 0.
    const std::optional<qint32> from = SettledUnbrokenWindow(rings, 0.01, 48000);
    ASSERT_TRUE(from) << "no whole second of the tone arrived";
    *level1 = RingLevelDb(rings.ring1(), *from, 48000);
    *level2 = RingLevelDb(rings.ring2(), *from, 48000);
}

// Every test shares one private server, so each test reads the port names, period and rate that
// the server currently has.
struct JackFixture : ::testing::Test {
    CommandRecorder recorder;
    FakeAudioHost host;
    FakeNoise noise;
    SampleRings rings;
    AsioSettings settings;

    void SetUp() override
    {
        // Skipping in SetUp also skips the test body, so without the server nothing below runs.
        if (!enabled())
            GTEST_SKIP() << "needs the JACK server of jack_audio_test.sh";
        SetCurrentLanguage(kLangEnglish);
        // TearDown sets this back to false, so tests that run later in the same process do not
        // find it left on.
        MainWindowReady = true;
        // This clears state left by earlier tests, so the IoStateFlags() checks at the end of a
        // test see only its own path.
        ClearIoState();
        // The path opens the first input as the main channel and the second as the reference,
        // which is why the labels are system:capture_1 and system:capture_2.
        settings.guid = JackAsioClassId();
        settings.deviceName = QStringLiteral("JACK");
        settings.inputId = 0;
        settings.inputIdV = 1;
        settings.outputId = 0;
        host.inputAssignment = 3;
    }
    void TearDown() override { MainWindowReady = false; }

    // The recorder is not cleared here, so a matching message posted at any earlier point in the
    // test also counts.
    bool resetPosted(int reason)
    {
        for (const auto& m : recorder.messages())
            if (m.kind == kMsgDriverReset && m.arg == reason)
                return true;
        return false;
    }
};

} // namespace

// The server fixes the period, so the minimum, maximum and preferred buffer sizes all equal its
// 1024 frames, and any rate other than 48000 is refused with kAseNoClock.
TEST_F(JackFixture, TheRunningServerIsListedWithItsPortsPeriodAndRate)
{
    const QList<AsioDriverEntry> list = ListAsioDrivers();
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list[0].name, "JACK");
    EXPECT_EQ(list[0].clsid, JackAsioClassId());

    JackAsioDriver d;
    ASSERT_TRUE(d.init());
    std::int32_t in = 0, out = 0;
    EXPECT_EQ(d.getChannels(&in, &out), kAseOK);
    EXPECT_EQ(in, 2);
    EXPECT_EQ(out, 2);
    std::int32_t mn = 0, mx = 0, pref = 0, gran = -1;
    EXPECT_EQ(d.getBufferSize(&mn, &mx, &pref, &gran), kAseOK);
    EXPECT_EQ(mn, 1024);
    EXPECT_EQ(mx, 1024);
    EXPECT_EQ(pref, 1024);
    double rate = 0;
    EXPECT_EQ(d.getSampleRate(&rate), kAseOK);
    EXPECT_EQ(rate, 48000.0);
    EXPECT_EQ(d.canSampleRate(48000.0), kAseOK);
    EXPECT_EQ(d.canSampleRate(96000.0), kAseNoClock);
    EXPECT_EQ(d.setSampleRate(96000.0), kAseNoClock);
    AsioChannelInfo info;
    info.channel = 1;
    info.isInput = true;
    EXPECT_EQ(d.getChannelInfo(&info), kAseOK);
    EXPECT_EQ(info.name, "system:capture_2");
    EXPECT_EQ(info.type, kAsioFloat32LSB);
    info.channel = 2;
    // There are two inputs, so channel indexes 0 and 1 are valid and 2 is one past the end.
    EXPECT_EQ(d.getChannelInfo(&info), kAseInvalidParameter);
    EXPECT_EQ(d.controlPanel(), kAseNotPresent);
}

TEST_F(JackFixture, ToneOfTheSecondClientArrivesAtItsLevel)
{
    const double played = qEnvironmentVariable("ORBALEN_JACK_LEVEL_DB").toDouble();
    // The request for 96 kHz cannot be met, so the path falls back to 48000, shows an info box
    // naming the device and the rate, and Is96k() stays false.
    settings.asio96 = true; // the server runs at 48000 only
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, false)) << host.log().join("\n").toStdString();
    EXPECT_TRUE(host.log().contains("box|" + GetTextById(1142) + "|"
                                    + FormatText(GetTextById(1141), {"JACK", "48"}) + "|info"));
    EXPECT_FALSE(path.Is96k());
    EXPECT_EQ(CurrentSampleRate.load(), 48000);
    EXPECT_EQ(path.BufferSize(), 1024);
    EXPECT_EQ(path.KanalLabel(), "system:capture_1");
    EXPECT_EQ(path.RefKanalLabel(), "system:capture_2");
    EXPECT_TRUE(HasSecondInput());
    double l1 = 0, l2 = 0;
    measure(rings, &l1, &l2);
    EXPECT_NEAR(l1, sineRmsDb(played), 0.1);
    EXPECT_NEAR(l2, sineRmsDb(played), 0.1);
    path.StopAsio(true);
    EXPECT_EQ(IoStateFlags(), 0u);
}

TEST_F(JackFixture, ChangedPeriodAsksForARestartThatPicksUpTheNewSize)
{
    const double played = qEnvironmentVariable("ORBALEN_JACK_LEVEL_DB").toDouble();
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, false));
    ASSERT_EQ(path.BufferSize(), 1024);
    // Changing the server's period while the driver runs makes the driver post a reset with the
    // buffer-size reason.
    ASSERT_EQ(QProcess::execute(QStringLiteral("jack_bufsize"), {QStringLiteral("512")}), 0);
    ASSERT_TRUE(waitFor([&] { return resetPosted(kAsioBufferSizeChange); }));
    path.ResetASIODriver(kAsioBufferSizeChange);
    // The reset alone does not reopen the driver: it records one restart request, and the test
    // then stops and starts the path itself.
    ASSERT_EQ(host.restarts, std::vector<bool>{false});
    // What the main window's restart does.
    path.StopAsio(true);
    ASSERT_TRUE(path.StartAsio(settings, false));
    EXPECT_EQ(path.BufferSize(), 512);
    double l1 = 0, l2 = 0;
    measure(rings, &l1, &l2);
    EXPECT_NEAR(l1, sineRmsDb(played), 0.1);
    path.StopAsio(true);
    // The server is shared by the later tests, so its period is set back to 1024 here.
    ASSERT_EQ(QProcess::execute(QStringLiteral("jack_bufsize"), {QStringLiteral("1024")}), 0);
}

TEST_F(JackFixture, StoppedServerIsReportedAsALostDevice)
{
    const pid_t server = qEnvironmentVariable("ORBALEN_JACK_PID").toInt();
    if (server <= 0)
        GTEST_SKIP() << "needs the server's pid";
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, false));
    // Waiting for 4096 samples, four periods of 1024, makes sure the stream is really running
    // before the server is stopped.
    ASSERT_TRUE(waitFor([&] { return SampleRings::Available(0, rings.WritePosition()) >= 4096; }));
    ASSERT_EQ(::kill(server, SIGTERM), 0);
    ASSERT_TRUE(waitFor([&] { return resetPosted(kAsioResetRequest); }));
    // Clearing the recorder leaves only the messages that ResetASIODriver posts, so the next check
    // sees exactly one lost-device command and nothing else.
    recorder.clear();
    path.ResetASIODriver(kAsioResetRequest);
    EXPECT_EQ(recorder.messages(), std::vector<CommandRecorder::Message>({{kMsgCommand, MainCmd::AudioDeviceLost, 2, false}}));
    EXPECT_TRUE(host.restarts.empty());
    // Samples stop; the stop still completes against the dead server.
    path.StopAsio(false);
    EXPECT_FALSE(path.HasDriver());
    EXPECT_EQ(IoStateFlags(), 0u);
}
