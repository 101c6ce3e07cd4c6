// The JACK and PulseAudio inputs as the program wires them: stored settings into the
// paths, the frame's start and label, the main window's side of the paths. The JACK
// path runs over the layer's in-process test driver; the real servers are in
// tests/app_e2e.
#include "app/AppServices.h"
#include "app/HubMocks.h"
#include "app/AppAudioPathProgram.h"
#include "engine/AudioPathHost.h"
#include "engine/AudioServices.h"
#include "app/hub/MainState.h"
#include "app/display/NoticeSink.h"
#include "engine/AsioInputPath.h"
#include "engine/AudioFrameFakes.h"
#include "engine/AudioInputFrame.h"
#include "engine/RecordRing.h"
#include "engine/SampleRings.h"
#include "foundation/CommandSink.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "platform/audio/AsioDriverList.h"
#include "platform/audio/AsioTestDriver.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "support/CommandRecorder.h"
#include "support/ScriptedMessagePrompt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

// The id under which SetUp registers the test driver; the stored settings name the same id in
// asioGuid, so the JACK path opens this driver.
const QUuid kTestId(QStringLiteral("{7e2d4c10-51a9-4f3b-8c6e-2a9d0b7f1e45}"));

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Records whether the variable existed and its old value before overwriting it, so the
    // destructor can put back either state.
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        old_ = qgetenv(name);
        qputenv(name, value);
    }
    // A variable that existed gets its old value back; one that did not is unset again rather than
    // left set, so later tests see the environment as it was before.
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the caller's string must outlive the object; the literals
    // passed in this file do.
    const char* name_;
    bool had_;
    QByteArray old_;
};

// The program's services with the JACK layer's test driver installed in place of a server.
struct AudioPathsFixture : ::testing::Test {
    // Members are built in declaration order and destroyed in reverse, so the virtual input is
    // configured before the services exist and stays configured until after they are gone.
    ScopedEnv virt{"ORBALEN_VIRTUAL_AUDIO", "sine:1000:-20"};
    CommandRecorder recorder;
    ScriptedMessagePrompt prompt;
    // Must stay above services, whose initializer reads dir.path().
    QTemporaryDir dir;
    MainState state;
    MemoryRegistryStore store;
    AppServices services{dir.path()};
    AsioTestDriver::Config config;
    // The factory overwrites this on every creation, so after a restart it points at the new
    // driver and no longer at the first one.
    AsioTestDriver* driver = nullptr; // the one the path opened last
    // Counts factory calls; the reset test tells a full restart (a second driver) from a
    // reconfigured one by this count.
    int driversMade = 0;

    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        MainWindowReady = true;
        ClearIoState();
        ClearAsioTestDrivers();
        // Each driver is built from the fixture's config as it stands when the path asks for one,
        // so a test can change config before a start or restart.
        RegisterAsioTestDriver({QStringLiteral("Test driver"), kTestId}, [this] {
            auto d = std::make_unique<AsioTestDriver>(config);
            driver = d.get();
            ++driversMade;
            return d;
        });
        store.writeBool("SyncWebTime", false); // no time server is asked
        services.attach(&state, &store);
        services.engineServices().AllocateSampleRings();
        services.engineServices().audioDevice().InitDeviceState();
        Settings& s = services.settings();
        // These settings select the JACK path over the registered driver. The input ids are
        // zero-based channels: ASIOInputID 1 and ASIOInputIDV 0 show in the label as "Input 2"
        // (Mic) and "Input 1" (Ref).
        s.IOMode = 1;
        s.waveID = 3;
        s.asioGuid = kTestId;
        s.ASIODeviceName = QStringLiteral("Test driver");
        s.ASIOInputID = 1;
        s.ASIOInputIDV = 0;
        s.ASIOOutputID = 1;
        // amb 512 is below the driver's preferred size, so the first test expects a buffer size of
        // 512.
        s.amb = 512;
        // ReadOptions takes in the fields set above; without it the services would keep the values
        // they had at attach time.
        services.programSettings().ReadOptions();
        services.settingsSteps().setCurrentInputAssignment(0); // as the first settings pass leaves it
    }
    void TearDown() override
    {
        // The device is stopped before the drivers are removed and the I/O state is cleared, so
        // the next test starts with no running path and no registered driver.
        services.engineServices().audioDevice().StopAudioDevice();
        ClearAsioTestDrivers();
        ClearIoState();
        MainWindowReady = false;
    }

    AudioInputFrame& frame() { return services.engineServices().audio()->frame(); }

    // Scans every message the recorder caught for a driver reset with this reason; it returns
    // false when none was posted, including when nothing was posted at all.
    bool driverResetPosted(int reason) const
    {
        for (const auto& m : recorder.messages())
            if (m.kind == kMsgDriverReset && m.arg == reason)
                return true;
        return false;
    }
};

} // namespace

TEST_F(AudioPathsFixture, StoredDriverSettingsStartTheJackInputWithItsLabel)
{
    services.engineServices().audioDevice().SetInputMode(3);
    // If the start failed, the first prompt's text explains why and is printed with the failure.
    ASSERT_TRUE(IsInputRunning()) << (prompt.asked().empty() ? "" : prompt.asked().front().text.toStdString());
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(HasSecondInput());
    EXPECT_FALSE(HasOutput());
    EXPECT_EQ(driver->bufferSize(), 512); // "amb" below the preferred 1024
    // The driver was asked about input channels 1 and 0, matching ASIOInputID and ASIOInputIDV
    // from SetUp.
    EXPECT_TRUE(driver->calls.contains(QStringLiteral("getChannelInfo in 1")));
    EXPECT_TRUE(driver->calls.contains(QStringLiteral("getChannelInfo in 0")));

    // The label is only rebuilt by UpdateSoundLabel, so it has to be called before soundLabel() is
    // read, both here and after the stop.
    frame().UpdateSoundLabel();
    EXPECT_EQ(frame().soundLabel(),
              "JACK-Audio: Test driver, Input Channel (Mic): Input 2, Input Channel (Ref): Input 1.");
    EXPECT_EQ(frame().CurrentDeviceName(), "Test driver");

    services.engineServices().audioDevice().StopAudioDevice();
    EXPECT_FALSE(IsInputRunning());
    EXPECT_FALSE(services.engineServices().audio()->asioInput().isRunning());
    frame().UpdateSoundLabel();
    EXPECT_EQ(frame().soundLabel(), GetTextById(6));
}

TEST_F(AudioPathsFixture, TestNoiseOpensTheDriverOutputFromTheNoiseTable)
{
    services.settings().waveOutID = -1; // no ALSA output: the JACK output channel plays
    services.programSettings().ReadOptions();
    // The noise is prepared before the input starts; StartPinkNoise returns 1 once the driver
    // output is open.
    services.engineServices().audioDevice().PreparePinkNoise();
    services.engineServices().audioDevice().SetInputMode(1);
    ASSERT_TRUE(IsInputRunning());
    ASSERT_EQ(services.engineServices().audio()->noise().StartPinkNoise(), 1);
    ASSERT_TRUE(HasOutput());
    EXPECT_TRUE(driver->calls.contains(QStringLiteral("getChannelInfo out 1")));
    services.engineServices().audioDevice().SetNoiseOn(true);
    // Runs one buffer switch by hand on the test driver and reads the output half for channel 1
    // (the ASIOOutputID) as 32-bit samples.
    driver->bufferSwitch(0, true);
    const auto* out = static_cast<const qint32*>(driver->half(false, 1, 0));
    ASSERT_NE(out, nullptr);
    bool sound = false;
    // Any single non-zero sample in one buffer's worth counts as sound.
    for (int i = 0; i < driver->bufferSize(); ++i)
        sound = sound || out[i] != 0;
    EXPECT_TRUE(sound) << "the output half holds silence";

    services.engineServices().audioDevice().StopAudioOut();
    EXPECT_FALSE(HasOutput());
    EXPECT_TRUE(IsInputRunning()); // the input came back without output
}

TEST_F(AudioPathsFixture, FailedDriverStartFallsBackToTheAlsaInputFromTheNextStartOn)
{
    // Makes the driver's start fail, which sets off the fallback path.
    config.startResult = kAseHWMalfunction;
    services.engineServices().audioDevice().SetInputMode(1);
    EXPECT_FALSE(IsInputRunning());
    // Exactly two prompts appear: one about the failed JACK start and one that announces the
    // fallback.
    ASSERT_EQ(prompt.asked().size(), 2u);
    EXPECT_EQ(prompt.asked()[0].header, "Start JACK");
    EXPECT_EQ(prompt.asked()[1].header, GetTextById(55));
    EXPECT_EQ(prompt.asked()[1].right, GetTextById(1054));
    // The fallback rewrites both the stored settings and the frame's mode to the first ALSA input
    // (IOMode 0, waveID 0).
    EXPECT_EQ(services.settings().IOMode, 0);
    EXPECT_EQ(services.settings().waveID, 0);
    EXPECT_EQ(frame().IOMode(), 0);

    // The next start takes the first ALSA input (the virtual device here).
    frame().StartAudioDevice(false);
    EXPECT_TRUE(IsInputRunning());
    EXPECT_TRUE(frame().wavePath().InputOpen());
}

TEST_F(AudioPathsFixture, ResetRequestWithANewBufferSizeRestartsTheWholeDevice)
{
    services.engineServices().audioDevice().SetInputMode(1);
    ASSERT_TRUE(IsInputRunning());
    AsioTestDriver* first = driver;
    ASSERT_EQ(driversMade, 1);
    // Both the running driver and the fixture config are changed, so the driver built on restart
    // also prefers 256.
    first->config().preferred = 256;
    config.preferred = 256;
    // The driver's message only posts a reset request to the recorder; nothing restarts until the
    // handler call below.
    first->message(kAsioResetRequest, 0);
    ASSERT_TRUE(driverResetPosted(kAsioResetRequest));

    // What the main window's message handler does with the posted request.
    services.engineServices().audioDevice().ResetASIODriver(kAsioResetRequest);
    // A second driver shows the whole device was restarted rather than the old driver being
    // resized.
    EXPECT_EQ(driversMade, 2);
    EXPECT_EQ(driver->bufferSize(), 256);
    EXPECT_TRUE(IsInputRunning());
    // The change is logged; while idle the event is shown.
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, "The JACK buffer size changed to 256.");
}

TEST_F(AudioPathsFixture, EndpointModeWithoutASoundServerStartsNothing)
{
    // The temp runtime dir is declared before the ScopedEnvs, so the variables are restored before
    // the dir is removed. PULSE_SERVER points at a socket that does not exist, so no sound server
    // can be reached.
    QTemporaryDir runtime;
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    ScopedEnv server("PULSE_SERVER", ("unix:" + runtime.filePath("none")).toUtf8());
    services.engineServices().audioDevice().CreateDeviceLayer();
    // The layer object exists even though it is unusable; the test checks that both hold at once.
    EXPECT_FALSE(services.engineServices().audio()->EndpointLayerUsable());
    ASSERT_NE(services.engineServices().audio()->EndpointLayer(), nullptr);
    // IOMode 2 with a non-empty source name makes the frame report the PulseAudio path.
    services.settings().IOMode = 2;
    services.settings().wasIn = QStringLiteral("somewhere");
    services.programSettings().ReadOptions();
    EXPECT_TRUE(frame().IsWASAudio());
    services.engineServices().audioDevice().SetInputMode(1);
    EXPECT_FALSE(IsInputRunning());
    frame().UpdateSoundLabel();
    EXPECT_EQ(frame().soundLabel(), GetTextById(6));
    // A missing server starts nothing and leaves the idle label without asking the user anything.
    EXPECT_TRUE(prompt.asked().empty());
}

// ---- The main window's side of the paths ----

namespace {

struct PathHostFixture : ::testing::Test {
    ScriptedMessagePrompt prompt;
    SampleRings rings;
    RecordRing recordRing;
    FakeFrameHost frameHost;
    // The frame takes rings, recordRing and frameHost in its initializer, so it must be declared
    // after them; host likewise comes after frame, log, device and program.
    AudioInputFrame frame{rings, recordRing, frameHost, frameHost.measuring};
    ::testing::NiceMock<MockEventLine> log;
    ::testing::NiceMock<MockAudioDevice> device;
    int dialogs = 0;
    AppAudioPathProgram program;
    AudioPathHost host{frame, log, device, program};

    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        // Each call to the mocked audio dialog is counted instead of opening a window.
        ON_CALL(device, RunAudioDialog()).WillByDefault([this] { ++dialogs; });
    }
    // Removes any notice shower a test installed so it cannot catch the notices of later tests.
    void TearDown() override { SetNoticeShower({}); }
};

} // namespace

TEST_F(PathHostFixture, MessageFromAnotherThreadIsShownOnTheMainThread)
{
    std::thread t([this] { host.QueueMessageForm(QStringLiteral("Header"), QStringLiteral("Rate changed")); });
    t.join();
    // A call from another thread is queued to the main thread; nothing shows until that thread's
    // events run.
    EXPECT_TRUE(prompt.asked().empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].header, "Header");
    EXPECT_EQ(prompt.asked()[0].text, "Rate changed");
    EXPECT_EQ(prompt.asked()[0].right, GetTextById(1054));
}

TEST_F(PathHostFixture, MonoNoticeGoesToTheNotificationWindow)
{
    std::vector<NoticeRequest> shown;
    // Records every request and returns an id, standing in for the notification window.
    SetNoticeShower([&](const NoticeRequest& r) {
        shown.push_back(r);
        return 7u;
    });
    host.ShowMonoInputNotice();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].header, GetTextById(20));
    EXPECT_EQ(shown[0].info, GetTextById(1177));
    EXPECT_EQ(shown[0].timeoutMs, 15000);
    EXPECT_EQ(shown[0].leftCaption, GetTextById(20));
    EXPECT_EQ(shown[0].leftAnswer, kAnswerAudioDialog);
    EXPECT_EQ(shown[0].rightCaption, GetTextById(19));
    // It comes by itself: in the notice corner, not over the values.
    EXPECT_TRUE(shown[0].corner);
    EXPECT_TRUE(prompt.asked().empty());
}

TEST_F(PathHostFixture, MonoNoticeWithoutWindowAsksAndOpensTheDialogAfterTheStart)
{
    // With no notice shower installed, the notice falls back to a prompt; the scripted answer
    // picks the left button.
    prompt.answer(kMsgLeft);
    host.ShowMonoInputNotice();
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, GetTextById(1177));
    // The dialog is not opened inside the prompt call but queued, and it runs only once the event
    // loop is processed.
    EXPECT_EQ(dialogs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs, 1);
}

TEST_F(PathHostFixture, FallBackChangesTheFrameAndTheStoredSettings)
{
    Settings stored;
    stored.IOMode = 1;
    stored.waveID = 4;
    // The program writes the fallback into this Settings, standing in for the stored ones.
    program.SetStoredSettings(&stored);
    AudioDeviceSettings s;
    s.ioMode = 1;
    s.waveInId = 4;
    s.highRes = false;
    frame.SetSettings(s);
    host.FallBackToWave();
    EXPECT_EQ(frame.settings().ioMode, 0);
    EXPECT_EQ(frame.settings().waveInId, 0);
    EXPECT_FALSE(frame.settings().highRes);
    EXPECT_EQ(stored.IOMode, 0);
    EXPECT_EQ(stored.waveID, 0);
}
