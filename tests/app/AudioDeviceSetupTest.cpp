#include "app/AppServices.h"
#include "app/display/MainGraph.h"
#include "app/settings/AudioSettingsValues.h"
#include "engine/AudioDeviceSetup.h"
#include "foundation/TDaten.h"
#include "engine/AudioServices.h"
#include "app/hub/MainState.h"
#include "engine/PlatformAudioDeviceLayers.h"
#include "engine/ui/WidgetAudioSetupDialog.h"
#include "engine/EngineControl.h"
#include "engine/ui/TIOSelect.h"
#include "foundation/CommandSink.h"
#include "foundation/MessagePrompt.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "platform/audio/AsioDriverList.h"
#include "platform/audio/AsioTestDriver.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "support/CommandRecorder.h"
#include "support/LanguageGuard.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Script = std::function<AudioSetupDialogResult(AudioSetupModel&, const AudioSetupDialogHooks&)>;

class ScriptedDialog : public IAudioSetupDialog {
public:
    explicit ScriptedDialog(Script script) : script_(std::move(script)) {}
    AudioSetupDialogResult Exec(AudioSetupModel& model, const AudioSetupDialogHooks& hooks) override
    {
        return script_ ? script_(model, hooks) : AudioSetupDialogResult{};
    }

private:
    Script script_;
};

// Fixed device lists; each endpoint enumeration hands out the next of its lists.
class FakeLayers : public IAudioDeviceLayers {
public:
    std::vector<AudioListItem> waveIn, waveOut;
    std::vector<AsioDriverItem> drivers;
    std::map<QString, AsioChannelNames> channels; // by driver name; missing: cannot be opened
    std::vector<EndpointLists> endpoints{EndpointLists{}};
    size_t endpointCalls = 0;

    std::vector<AudioListItem> WaveInputs() override { return waveIn; }
    std::vector<AudioListItem> WaveOutputs() override { return waveOut; }
    int WaveInputCount() override { return static_cast<int>(waveIn.size()); }
    QString WaveInputName(int id) override { return name(waveIn, id); }
    QString WaveOutputName(int id) override { return name(waveOut, id); }
    std::vector<AsioDriverItem> AsioDrivers() override { return drivers; }
    std::optional<AsioChannelNames> AsioChannels(const AsioDriverItem& d) override
    {
        auto it = channels.find(d.name);
        return it == channels.end() ? std::nullopt : std::optional<AsioChannelNames>(it->second);
    }
    void OpenControlPanel(const AsioDriverItem&) override {}
    EndpointLists Endpoints(bool) override
    {
        const EndpointLists l = endpoints[std::min(endpointCalls, endpoints.size() - 1)];
        ++endpointCalls;
        return l;
    }

private:
    static QString name(const std::vector<AudioListItem>& list, int id)
    {
        for (const AudioListItem& i : list)
            if (i.id == id)
                return i.name;
        return QStringLiteral("---");
    }
};

struct Message {
    QString text;
    int header;
    int right;
};

// The main window's services with a scripted dialog, recording what the set-up asks of them.
class DialogServices : public AppServices {
public:
    Script script;
    std::function<std::unique_ptr<IAudioDeviceLayers>()> layers;
    std::vector<QString> calls;
    std::vector<Message> messages;

    std::unique_ptr<IAudioSetupDialog> MakeAudioSetupDialog() override
    {
        return std::make_unique<ScriptedDialog>([this](AudioSetupModel& m, const AudioSetupDialogHooks& h) {
            calls.push_back(QStringLiteral("dialog"));
            return script(m, h);
        });
    }
    std::unique_ptr<IAudioDeviceLayers> MakeAudioDeviceLayers() override
    {
        return layers ? layers() : AppServices::MakeAudioDeviceLayers();
    }

    explicit DialogServices(QString settingsFolder) : AppServices(std::move(settingsFolder))
    {
        UseWindowParts(frame_, displays_, panels_, protocolWindows());
    }
    ~DialogServices() override { UseNoWindowParts(); }

private:
    const MainState* hubState() const { return state(); }
    struct Frame : NoWindowFrame {
        explicit Frame(DialogServices& s) : NoWindowFrame([&s] { return s.hubState(); }), s_(s) {}
        int ShowMessage(const QString& text, int headerId, int, int, int rightId) override
        {
            s_.messages.push_back({text, headerId, rightId});
            return kMsgRight;
        }
        DialogServices& s_;
    };
    struct Panels : NoWindowPanels {
        explicit Panels(DialogServices& s) : s_(s) {}
        void FreeInfoWindow() override { s_.calls.push_back(QStringLiteral("FreeInfoWindow")); }
        DialogServices& s_;
    };
    struct Displays : NoWindowDisplays {
        explicit Displays(DialogServices& s) : NoWindowDisplays(graph_, s.settings()), s_(s) {}
        void RepaintLevelMeter() override { s_.calls.push_back(QStringLiteral("RepaintLevelMeter")); }
        std::unique_ptr<MainGraph> graph_;
        DialogServices& s_;
    };
    Frame frame_{*this};
    Panels panels_{*this};
    Displays displays_{*this};
};

// Platform lists without any endpoint layer (no sound server is asked).
std::unique_ptr<IAudioDeviceLayers> WithoutEndpoints()
{
    return std::make_unique<PlatformAudioDeviceLayers>(nullptr);
}

class AudioDeviceSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-20", 1);
        SetCurrentLanguage(kLangEnglish);
        MainWindowReady = true;
        services.attach(&state, &store);
        services.engineRun().AllocateSampleRings();
        services.audioDevice().InitDeviceState();
        services.setCurrentInputAssignment(1);
    }
    void TearDown() override
    {
        services.audioDevice().StopAudioDevice();
        MainWindowReady = false;
        ClearAsioTestDrivers();
        SetCurrentLanguage(language);
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
    }
    bool Posted(int code, qint64 arg) const
    {
        for (const CommandRecorder::Message& m : recorder.messages())
            if (m.kind == kMsgCommand && m.code == code && m.arg == arg)
                return true;
        return false;
    }

    const int language = CurrentLanguage();
    CommandRecorder recorder;
    QTemporaryDir dir;
    MainState state;
    MemoryRegistryStore store;
    DialogServices services{dir.path()};
    Settings& s = services.settings();
};

} // namespace

// Cancel keeps the device but takes the changed channel assignment: it is stored and
// the restarted input uses it. Before the dialog the spot search ends, the input stops
// and the notice closes.
TEST_F(AudioDeviceSetupTest, CancelStillTakesTheChangedAssignmentStoresItAndRestartsWithIt)
{
    s.IOMode = 0;
    s.waveID = 0; // the virtual input is first in the list
    s.kanal = false;
    ApplyAudioSettings(*services.audio(), s);
    services.audioDevice().SetInputMode(3);
    services.audioDevice().SetInputMode(1);
    ASSERT_TRUE(IsInputRunning());
    services.engine().SetFindPeak(true);

    bool runningWhileOpen = true;
    services.layers = WithoutEndpoints;
    services.script = [&](AudioSetupModel& m, const AudioSetupDialogHooks& hooks) {
        runningWhileOpen = IsInputRunning();
        EXPECT_FALSE(hooks.coreAudioShown);
        EXPECT_TRUE(m.validWave);
        EXPECT_EQ(m.selWaveAssign, 1); // the stored right channel
        m.selWaveAssign = 0;
        return AudioSetupDialogResult{false, false};
    };
    recorder.clear();
    services.audioDevice().RunAudioDialog();

    EXPECT_FALSE(runningWhileOpen);
    EXPECT_FALSE(services.engine().IsFindPeak());
    EXPECT_EQ(services.calls, (std::vector<QString>{"FreeInfoWindow", "dialog", "RepaintLevelMeter"}));
    EXPECT_TRUE(services.messages.empty());
    EXPECT_TRUE(s.kanal);
    EXPECT_EQ(store.readBool(QStringLiteral("Kanal")), true);
    EXPECT_EQ(store.readString(QStringLiteral("WaveInName")), QString::fromLatin1(kVirtualWaveDeviceName));
    EXPECT_EQ(store.readInteger(QStringLiteral("IOMode")), 0);
    EXPECT_TRUE(services.audio()->frame().settings().kanal);
    EXPECT_TRUE(IsInputRunning());
    EXPECT_TRUE(Posted(25, 1));
}

// The start-up posts the input's start before the dialog opens after a crash; the
// dialog's event loop runs it. Apply then starts the chosen device afresh: the label
// and the default data's device text name it, not "No audio device selected".
TEST_F(AudioDeviceSetupTest, AnInputStartedWhileTheDialogIsOpenIsStartedAgainWithTheAppliedDevice)
{
    s.IOMode = 0;
    s.waveID = 0; // the virtual input is first in the list
    s.kanal = false;
    ApplyAudioSettings(*services.audio(), s);
    services.protocolData().CreateDefaultData();
    services.layers = WithoutEndpoints;
    services.script = [&](AudioSetupModel&, const AudioSetupDialogHooks&) {
        services.audioDevice().SetInputMode(3); // the posted start, run by the dialog's event loop
        EXPECT_TRUE(IsInputRunning());
        return AudioSetupDialogResult{true, false};
    };
    services.audioDevice().RunAudioDialog();
    ASSERT_TRUE(IsInputRunning());
    services.audio()->frame().UpdateSoundLabel();
    const QString device = "Virtual input, Right Channel, 32Bit, EXT";
    EXPECT_EQ(services.audio()->frame().soundLabel(), "Input Channel (Mic): " + device);
    ASSERT_TRUE(services.defaultData());
    EXPECT_EQ(services.defaultData()->GetSoundCard(), device);
}

// A driver that cannot be opened leaves its page without channels: OK falls back to
// the wave path on the first device and says so.
TEST_F(AudioDeviceSetupTest, IncompleteDriverChoiceFallsBackToWaveWithTheMessage)
{
    const QUuid id = QUuid::createUuid();
    RegisterAsioTestDriver({QStringLiteral("Broken"), id}, [] {
        AsioTestDriver::Config c;
        c.initResult = false;
        return std::make_unique<AsioTestDriver>(c);
    });
    s.IOMode = 1;
    s.asioGuid = id;
    s.ASIODeviceName = QStringLiteral("Broken");
    s.asio96 = true;
    s.waveID = 5;
    services.layers = WithoutEndpoints;
    services.script = [&](AudioSetupModel& m, const AudioSetupDialogHooks&) {
        EXPECT_EQ(m.GetAudioMode(), 1);
        EXPECT_TRUE(m.asioIn.empty());
        return AudioSetupDialogResult{true, false};
    };
    services.audioDevice().RunAudioDialog();

    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, GetTextById(46) + QStringLiteral("\r\n\r\n") + GetTextById(47));
    EXPECT_EQ(services.messages[0].header, 0);
    EXPECT_EQ(services.messages[0].right, 1054);
    EXPECT_EQ(s.IOMode, 0);
    EXPECT_EQ(s.waveID, 0);
    EXPECT_TRUE(s.ASIODeviceName.isEmpty());
    EXPECT_TRUE(s.asioGuid.isNull());
    EXPECT_FALSE(s.asio96);
    EXPECT_EQ(store.readInteger(QStringLiteral("IOMode")), 0);
    EXPECT_EQ(store.readString(QStringLiteral("AsioDeviceName")), QString());
    EXPECT_TRUE(IsInputRunning()); // the wave path on the virtual input
}

// The endpoint mode without a chosen input is no audio path at all: nothing starts,
// although the wave path would have a device.
TEST_F(AudioDeviceSetupTest, EndpointModeWithoutInputStartsNoAudioPath)
{
    s.waveID = 0;
    s.inputAssign = 3;
    s.wasIn = QStringLiteral("gone");
    services.layers = [] {
        auto l = std::make_unique<FakeLayers>();
        l->waveIn = {{QStringLiteral("virtual"), 0}};
        EndpointLists e;
        e.usable = true;
        e.inputs = {{QStringLiteral("mono mic"), 0, QStringLiteral("m1"), false}}; // not with two microphones
        e.outputs = {{QStringLiteral("speaker"), 0, QStringLiteral("s1")}};
        l->endpoints = {e};
        return l;
    };
    services.script = [&](AudioSetupModel& m, const AudioSetupDialogHooks& hooks) {
        EXPECT_TRUE(hooks.coreAudioShown);
        m.SetAudioMode(2);
        EXPECT_FALSE(m.OkVisible());
        return AudioSetupDialogResult{true, false};
    };
    services.audioDevice().RunAudioDialog();

    EXPECT_EQ(s.IOMode, -1);
    EXPECT_TRUE(s.wasIn.isEmpty());
    EXPECT_EQ(store.readInteger(QStringLiteral("IOMode")), -1);
    EXPECT_EQ(store.readString(QStringLiteral("wasIn")), QString());
    EXPECT_FALSE(IsInputRunning());
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(AudioDeviceSetupTest, CancelWithoutAnyWaveInputSaysSo)
{
    s.waveID = 0;
    services.layers = [] { return std::make_unique<FakeLayers>(); };
    services.script = [&](AudioSetupModel& m, const AudioSetupDialogHooks&) {
        EXPECT_FALSE(m.validWave);
        EXPECT_FALSE(m.OkVisible());
        return AudioSetupDialogResult{false, false};
    };
    services.audioDevice().RunAudioDialog();

    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, QStringLiteral("No valid audio device found"));
    EXPECT_EQ(services.messages[0].header, 49);
    EXPECT_EQ(services.messages[0].right, 1054);
    EXPECT_EQ(store.readString(QStringLiteral("WaveInName")), QStringLiteral("---"));
}

// The details are taken only when they were shown; the stored driver's channels come
// from the driver itself, and another driver refills them.
TEST_F(AudioDeviceSetupTest, DriverChannelsDetailsAndAnotherDriver)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    RegisterAsioTestDriver({QStringLiteral("Studio"), first}, [] {
        AsioTestDriver::Config c;
        c.inputs = 3;
        c.outputs = 2;
        c.rates = {48000.0, 96000.0};
        c.rate = 96000.0;
        return std::make_unique<AsioTestDriver>(c);
    });
    RegisterAsioTestDriver({QStringLiteral("Small"), second}, [] {
        AsioTestDriver::Config c;
        c.inputs = 1;
        c.outputs = 1;
        return std::make_unique<AsioTestDriver>(c);
    });
    s.IOMode = 1;
    s.asioGuid = first;
    s.ASIOInputID = 2;
    s.ASIOOutputID = 1;
    s.asio96 = false;
    s.amb = 512;
    services.layers = WithoutEndpoints;

    // First run: the stored driver, shown details changed, then Cancel: nothing of it is taken.
    services.script = [&](AudioSetupModel& m, const AudioSetupDialogHooks&) {
        EXPECT_EQ(m.drivers[m.selDriver].guid, first);
        EXPECT_EQ(m.asioIn.size(), 3u);
        EXPECT_EQ(m.selAsioIn, 2);
        EXPECT_EQ(m.asioOut[m.selAsioOut].id, 1);
        EXPECT_TRUE(m.asio96Usable);
        EXPECT_FALSE(m.asio96); // the stored choice wins over the driver's rate
        EXPECT_EQ(AudioSetupModel::MaxAsioSize(m.selBufferLimit), 512);
        m.cbm1 = true;
        m.selBufferLimit = 5;
        return AudioSetupDialogResult{false, true};
    };
    services.audioDevice().RunAudioDialog();
    EXPECT_FALSE(s.cbm1);
    EXPECT_EQ(s.amb, 512);

    // Second run: another driver, details hidden, OK.
    services.script = [&](AudioSetupModel& m, const AudioSetupDialogHooks& hooks) {
        m.selDriver = 1 - m.selDriver;
        EXPECT_EQ(m.drivers[m.selDriver].guid, second);
        hooks.driverChanged(m.selDriver);
        EXPECT_EQ(m.asioIn.size(), 1u);
        EXPECT_FALSE(m.asio96Usable);
        m.cbm1 = true;
        return AudioSetupDialogResult{true, false};
    };
    services.audioDevice().RunAudioDialog();
    EXPECT_EQ(s.IOMode, 1);
    EXPECT_EQ(s.asioGuid, second);
    EXPECT_EQ(s.ASIODeviceName, QStringLiteral("Small"));
    EXPECT_EQ(s.ASIOInputID, 0);
    EXPECT_EQ(s.ASIOOutputID, 0);
    EXPECT_FALSE(s.cbm1);
    EXPECT_EQ(store.readString(QStringLiteral("AsioDeviceName")), QStringLiteral("Small"));
}

// "Scan Again": a failed enumeration keeps the lists; a new one keeps the user's choice
// when that device is still there.
TEST_F(AudioDeviceSetupTest, RescanKeepsListsOnFailureAndTheChoiceWhenPresent)
{
    auto* fake = new FakeLayers;
    EndpointLists first;
    first.usable = true;
    first.inputs = {{QStringLiteral("A"), 0, QStringLiteral("a")}, {QStringLiteral("B"), 1, QStringLiteral("b")}};
    first.outputs = {{QStringLiteral("S"), 0, QStringLiteral("s")}};
    first.defaultInput = QStringLiteral("a");
    EndpointLists later = first;
    later.inputs = {{QStringLiteral("C"), 0, QStringLiteral("c")}, {QStringLiteral("B"), 1, QStringLiteral("b")}};
    fake->endpoints = {first, EndpointLists{}, later};
    services.layers = [fake] { return std::unique_ptr<IAudioDeviceLayers>(fake); };
    services.script = [&](AudioSetupModel& m, const AudioSetupDialogHooks& hooks) {
        EXPECT_EQ(m.wasIn[m.selWasIn].endpoint, QStringLiteral("a")); // the default capture device
        m.selWasIn = 1;
        hooks.rescanEndpoints(); // fails
        EXPECT_EQ(m.wasIn.size(), 2u);
        EXPECT_EQ(m.wasIn[0].name, QStringLiteral("A"));
        hooks.rescanEndpoints();
        EXPECT_EQ(m.wasIn[0].name, QStringLiteral("C"));
        EXPECT_EQ(m.wasIn[m.selWasIn].endpoint, QStringLiteral("b"));
        m.SetAudioMode(2);
        return AudioSetupDialogResult{true, false};
    };
    services.audioDevice().RunAudioDialog();
    EXPECT_EQ(s.IOMode, 2);
    EXPECT_EQ(s.wasIn, QStringLiteral("b"));
    EXPECT_EQ(s.wasOut, QString()); // "no internal pink noise" stays selected
}

TEST(EndpointFormatLine, BitsMonoAndExclusive)
{
    LanguageGuard english(kLangEnglish);
    struct Case {
        int exclusive, shared;
        bool mono;
        const char* tail;
    } cases[] = {
        {32, 16, false, "32 %1, exclusive"},
        {0, 24, false, "24 %1"},
        {16, 16, true, "16 %1, mono, exclusive"},
    };
    for (const Case& c : cases) {
        TDeviceInfo d;
        d.max48E = c.exclusive;
        d.max48S = c.shared;
        d.IsMono = c.mono;
        EXPECT_EQ(EndpointFormatLine(d), QString::fromLatin1(c.tail).arg(GetTextById(895)));
    }
}

// The window's dialog: modal TIOSelect with the limits panel hidden while it is open.
TEST(WidgetAudioSetupDialog, HidesTheLimitsPanelWhileOpenAndReportsTheDetails)
{
    AudioSetupModel model;
    model.SetAsioDrivers({{QStringLiteral("jack"), QUuid::createUuid()}});
    model.SetAsioChannels({QStringLiteral("in")}, {QStringLiteral("out")});
    model.SetAudioMode(1);
    std::vector<bool> panel;
    WidgetAudioSetupDialog dialog(nullptr, [&panel](bool shown) { panel.push_back(shown); });
    bool hiddenWhileOpen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TIOSelect*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        hiddenWhileOpen = panel == std::vector<bool>{false};
        d->ShowAsioDetails(true);
        d->accept();
    });
    const AudioSetupDialogResult r = dialog.Exec(model, {});
    EXPECT_TRUE(hiddenWhileOpen);
    EXPECT_EQ(panel, (std::vector<bool>{false, true}));
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.detailsShown);
}
