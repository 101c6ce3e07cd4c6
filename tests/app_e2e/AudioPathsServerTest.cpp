// The program's JACK and PulseAudio inputs against real sound servers. Runs only
// inside tests/app_e2e/audio_paths_pulse_test.sh (ORBALEN_PATHS_PULSE_E2E) and
// tests/app_e2e/audio_paths_jack_test.sh (ORBALEN_PATHS_JACK_E2E), which start a
// private server and play a known tone into it.
#include "app/AppServices.h"
#include "engine/AudioServices.h"
#include "app/hub/MainState.h"
#include "engine/AsioInputPath.h"
#include "engine/SampleRings.h"
#include "engine/TWasAudio.h"
#include "engine/TestNoise.h"
#include "foundation/CommandSink.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "platform/audio/AsioDriver.h"
#include "platform/audio/AsioDriverList.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "support/CommandRecorder.h"
#include "support/PulseStreams.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/UnbrokenWindow.h"
#include "support/WaitUntil.h"
#include "foundation/MainCommands.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace {

// Polls pred through WaitOnThreads with the limit turned into milliseconds, so the default gives a
// condition up to 20000 ms; the result is false when the limit passed without pred becoming true.
template<typename Pred>
bool waitFor(Pred pred, int seconds = 20)
{
    return WaitOnThreads(pred, seconds * 1000);
}

// Reads the monotonic steady clock in nanoseconds, the time base handed to frame().tick.
qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The RMS of a sine lies a factor of 1/√2 below its peak, about 3.01 dB: a tone played at a peak
// of -20 dB should read about -23.01 dB in the rings.
double sineRmsDb(double peakDb)
{
    return peakDb + 20.0 * std::log10(1.0 / std::numbers::sqrt2);
}

// Waits for a signal in ring 1, lets it settle half a second and measures the next
// count samples of both rings in which the program reported no break of its input.
void measure(const SampleRings& rings, qint32 count, double* level1, double* level2)
{
    // An ASSERT in a helper returns only from measure, so on failure the levels keep the caller's
    // 0 values and the caller's EXPECT_NEAR checks fail as well.
    const std::optional<qint32> from = SettledUnbrokenWindow(rings, 0.005, count);
    ASSERT_TRUE(from);
    *level1 = RingLevelDb(rings.ring1(), *from, count);
    *level2 = RingLevelDb(rings.ring2(), *from, count);
}

// The program's services as the start-up leaves them, with the audio set-up stored.
struct ServerFixture : ::testing::Test {
    CommandRecorder recorder;
    ScriptedMessagePrompt prompt;
    QTemporaryDir dir;
    MainState state;
    MemoryRegistryStore store;
    // Members are built in declaration order, so dir exists before services takes its path; they
    // are destroyed in reverse, so services goes before the state and store it was attached to.
    AppServices services{dir.path()};

    void start(const char* gate)
    {
        // GTEST_SKIP only returns from start, which is why each SetUp checks IsSkipped before
        // touching the device.
        if (!qEnvironmentVariableIsSet(gate))
            GTEST_SKIP() << "needs the sound server of its script";
        SetCurrentLanguage(kLangEnglish);
        MainWindowReady = true;
        ClearIoState();
        store.writeBool("SyncWebTime", false); // no time server is asked
        services.attach(&state, &store);
        services.engineServices().AllocateSampleRings();
        services.engineServices().audioDevice().InitDeviceState();
        services.settingsSteps().setCurrentInputAssignment(0); // as the first settings pass leaves it
    }
    void TearDown() override
    {
        // Runs after every test, skipped ones included, and clears the global window flag and I/O
        // state so the next test starts from the same point.
        services.engineServices().audioDevice().StopAudioDevice();
        MainWindowReady = false;
        ClearIoState();
    }

    AudioInputFrame& frame() { return services.engineServices().audio()->frame(); }
    const SampleRings& rings() { return *services.engineServices().sampleRings(); }
    // The peak level the script plays, in dB; an unset variable converts to 0.
    double played() const { return qEnvironmentVariable("ORBALEN_PATHS_LEVEL_DB").toDouble(); }

    // Ticks the frame once, waits until the rings have moved on, ticks again, then scans every
    // recorded message for a lost-device command, so each tick sees data that arrived after the
    // one before.
    void expectNoLostDevice()
    {
        frame().tick(steadyNowNs());
        // The device delivers between the two looks.
        const qint32 at = rings().WritePosition();
        EXPECT_TRUE(waitFor([&] { return rings().WritePosition() != at; })) << "nothing was captured";
        frame().tick(steadyNowNs());
        for (const auto& m : recorder.messages())
            EXPECT_FALSE(m.kind == kMsgCommand && m.code == MainCmd::AudioDeviceLost) << "a lost device was reported";
    }
};

struct AudioPathsPulse : ServerFixture {
    void SetUp() override
    {
        start("ORBALEN_PATHS_PULSE_E2E");
        if (IsSkipped())
            return;
        // Only the PulseAudio fixture creates the device layer in SetUp and requires it to be
        // usable before the endpoint names are stored.
        services.engineServices().audioDevice().CreateDeviceLayer();
        ASSERT_TRUE(services.engineServices().audio()->EndpointLayerUsable());
        Settings& s = services.settings();
        // IOMode 2 selects the PulseAudio path here; the JACK fixture uses 1.
        s.IOMode = 2;
        s.wasIn = QStringLiteral("testmic");
        s.wasOut = QStringLiteral("testsink");
        s.wasKanal = true;
        s.waveOutID = -1; // no ALSA output: the test noise plays on the PulseAudio sink
        s.KalWasVol = 0; // calibrated at the source's full volume
        services.programSettings().ReadOptions();
    }
};

struct AudioPathsJack : ServerFixture {
    void SetUp() override
    {
        start("ORBALEN_PATHS_JACK_E2E");
        if (IsSkipped())
            return;
        Settings& s = services.settings();
        s.IOMode = 1;
        s.asioGuid = JackAsioClassId();
        s.ASIODeviceName = QStringLiteral("JACK");
        // Input 0 and input 1 become system:capture_1 and system:capture_2, as the sound label in
        // the JACK capture test expects.
        s.ASIOInputID = 0;
        s.ASIOInputIDV = 1;
        services.programSettings().ReadOptions();
    }

    // True when any reset message recorded so far carries this reason, including one posted before
    // the call.
    bool resetPosted(int reason)
    {
        for (const auto& m : recorder.messages())
            if (m.kind == kMsgDriverReset && m.arg == reason)
                return true;
        return false;
    }
};

} // namespace

TEST_F(AudioPathsPulse, StoredEndpointCapturesThePlayedToneIntoTheRings)
{
    services.engineServices().audioDevice().SetInputMode(3);
    // On failure the first question the program put to the operator is shown, which usually says
    // why the input did not start.
    ASSERT_TRUE(IsInputRunning()) << (prompt.asked().empty() ? "" : prompt.asked().front().text.toStdString());
    double l1 = 0, l2 = 0;
    measure(rings(), 48000, &l1, &l2);
    EXPECT_NEAR(l1, sineRmsDb(played()), 0.1);
    EXPECT_NEAR(l2, sineRmsDb(played()), 0.1);
    expectNoLostDevice();

    TWasAudio* layer = services.engineServices().audio()->EndpointLayer();
    const QString name = layer->Get_Info_In(layer->GetInId(QStringLiteral("testmic"))).DeviceName;
    ASSERT_FALSE(name.isEmpty());
    frame().UpdateSoundLabel();
    EXPECT_EQ(frame().soundLabel(), "PulseAudio: " + name + ", Left Channel");
    EXPECT_EQ(frame().CurrentDeviceName(), "PulseAudio: " + name);
    EXPECT_TRUE(prompt.asked().empty());

    // The capture volume is checked against the calibration's and read by the status.
    EXPECT_EQ(services.engineServices().audio()->CaptureVolume(), 0);
    EXPECT_TRUE(frame().CheckInputVolume());
    EXPECT_EQ(services.engineServices().audioDevice().AudioStatusSnapshot().captureVolume, 0);
    // At 50% the source's capture volume reads -60 instead of the calibrated 0, so
    // CheckInputVolume fails; back at 100% it passes again.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pactl"), {"set-source-volume", "testmic", "50%"}), 0);
    EXPECT_EQ(services.engineServices().audio()->CaptureVolume(), -60);
    EXPECT_FALSE(frame().CheckInputVolume());
    EXPECT_EQ(services.engineServices().audioDevice().AudioStatusSnapshot().captureVolume, -60);
    ASSERT_EQ(QProcess::execute(QStringLiteral("pactl"), {"set-source-volume", "testmic", "100%"}), 0);
    EXPECT_TRUE(frame().CheckInputVolume());

    EXPECT_EQ(PulseStreams(QStringLiteral("source-outputs")), 1) << "the capture is not the daemon's one recording";
    services.engineServices().audioDevice().StopAudioDevice();
    EXPECT_FALSE(IsInputRunning());
    // Taken right after the stop, so the later comparison shows that nothing was written once the
    // daemon dropped the recording stream.
    const qint32 stoppedAt = rings().WritePosition();
    // Once the daemon no longer records for us, nothing can come any more.
    EXPECT_TRUE(waitFor([] { return PulseStreams(QStringLiteral("source-outputs")) == 0; }))
        << PulseStreams(QStringLiteral("source-outputs")) << " recording streams";
    EXPECT_EQ(rings().WritePosition(), stoppedAt);
}

TEST_F(AudioPathsPulse, TestNoiseGoesToTheStoredSinkAndComesBackAtItsLevel)
{
    services.engineServices().audioDevice().PreparePinkNoise();
    TestNoise& noise = services.engineServices().audio()->noise();
    const double gainDb = -20.0;
    noise.SetLevel(gainDb);
    services.engineServices().audioDevice().SetInputMode(1);
    ASSERT_TRUE(IsInputRunning());
    // Asserted before the noise is switched on, so a start that chose another output fails here
    // and not in the measurement.
    ASSERT_EQ(noise.StartPinkNoise(), 2);
    ASSERT_TRUE(HasOutput());
    services.engineServices().audioDevice().SetNoiseOn(true);

    // One whole loop of the table against the table's own level.
    const std::span<const double> table = noise.table();
    const auto length = static_cast<qint32>(table.size());
    // The table's own RMS level over its whole length, shifted by the gain: a table at -10 dB
    // played at -20 dB should come back at -30 dB.
    const double expected = RingLevelDb(table.data(), 0, length, length) + gainDb;
    double l1 = 0, l2 = 0;
    // Measuring exactly one table length averages one full loop, so the result does not depend on
    // where in the table the window starts.
    measure(rings(), length, &l1, &l2);
    EXPECT_NEAR(l1, expected, 0.2);
    expectNoLostDevice();

    // Only the output stops: the test asserts that the input keeps running.
    services.engineServices().audioDevice().StopAudioOut();
    EXPECT_FALSE(HasOutput());
    EXPECT_TRUE(IsInputRunning());
    EXPECT_TRUE(prompt.asked().empty());
}

TEST_F(AudioPathsJack, StoredDriverCapturesTheToneOnBothInputs)
{
    services.engineServices().audioDevice().SetInputMode(3);
    ASSERT_TRUE(IsInputRunning()) << (prompt.asked().empty() ? "" : prompt.asked().front().text.toStdString());
    EXPECT_TRUE(HasSecondInput());
    double l1 = 0, l2 = 0;
    measure(rings(), 48000, &l1, &l2);
    EXPECT_NEAR(l1, sineRmsDb(played()), 0.1);
    EXPECT_NEAR(l2, sineRmsDb(played()), 0.1);
    expectNoLostDevice();

    frame().UpdateSoundLabel();
    EXPECT_EQ(frame().soundLabel(), "JACK-Audio: JACK, Input Channel (Mic): system:capture_1, "
                                    "Input Channel (Ref): system:capture_2.");
    EXPECT_EQ(frame().CurrentDeviceName(), "JACK");
    EXPECT_TRUE(prompt.asked().empty());
    // A calibration made on this channel is recognised by the status.
    EXPECT_EQ(services.engineServices().audioDevice().AudioStatusSnapshot().asioInputName, "system:capture_1");

    services.engineServices().audioDevice().StopAudioDevice();
    EXPECT_FALSE(IsInputRunning());
    // After the stop the JACK path holds no driver at all, not just a halted one.
    EXPECT_FALSE(services.engineServices().audio()->asioInput().path().HasDriver());
}

TEST_F(AudioPathsJack, NewPeriodRestartsTheDeviceThroughTheMainWindow)
{
    services.engineServices().audioDevice().SetInputMode(1);
    ASSERT_TRUE(IsInputRunning());
    AsioPath& path = services.engineServices().audio()->asioInput().path();
    // The script's JACK server runs with a 1024-sample period; the test depends on this start
    // value to see the change.
    ASSERT_EQ(path.BufferSize(), 1024);
    ASSERT_EQ(QProcess::execute(QStringLiteral("jack_bufsize"), {QStringLiteral("512")}), 0);
    // Changing the period on the running server must make the program post a driver reset with the
    // buffer-size reason; the test waits for that post and does not act on it.
    ASSERT_TRUE(waitFor([&] { return resetPosted(kAsioBufferSizeChange); }));

    // What the main window's message handler does with the posted request.
    services.engineServices().audioDevice().ResetASIODriver(kAsioBufferSizeChange);
    EXPECT_TRUE(IsInputRunning());
    EXPECT_EQ(path.BufferSize(), 512);
    double l1 = 0, l2 = 0;
    measure(rings(), 48000, &l1, &l2);
    EXPECT_NEAR(l1, sineRmsDb(played()), 0.1);
    services.engineServices().audioDevice().StopAudioDevice();
    // Puts the server back to 1024 so later tests on the same server start from the period they
    // assert.
    ASSERT_EQ(QProcess::execute(QStringLiteral("jack_bufsize"), {QStringLiteral("1024")}), 0);
}
