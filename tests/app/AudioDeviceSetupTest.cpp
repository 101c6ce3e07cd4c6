#include "InProcessProgram.h"
#include "app/display/InfoWindowModel.h"
#include "app/display/ui/InfoWindowHost.h"
#include "app/display/ui/MainPanels.h"
#include "app/settings/AudioSettingsValues.h"
#include "engine/AudioDeviceSetup.h"
#include "engine/AudioServices.h"
#include "engine/IAudioDeviceLists.h"
#include "engine/PlatformAudioDeviceLayers.h"
#include "engine/ui/WidgetAudioSetupDialog.h"
#include "engine/ui/TIOSelect.h"
#include "foundation/CommandSink.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TTMessage.h"
#include "foundation/ui/WidgetMessagePrompt.h"
#include "platform/audio/AsioDriverList.h"
#include "platform/audio/AsioTestDriver.h"
#include "platform/audio/WaveDeviceNames.h"
#include "support/LanguageGuard.h"
#include "support/ModalWatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <mutex>

namespace {

constexpr int kGuardMs = 30000; // failure guard only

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

// The sound card as the device dialog lists it.
class FakeCard : public IAudioDeviceLists {
public:
    std::function<std::unique_ptr<IAudioDeviceLayers>()> layers;
    std::unique_ptr<IAudioDeviceLayers> MakeDeviceLayers() const override { return layers(); }
};

// Platform lists without any endpoint layer (no sound server is asked).
std::unique_ptr<IAudioDeviceLayers> WithoutEndpoints()
{
    return std::make_unique<PlatformAudioDeviceLayers>(nullptr);
}

struct Message {
    QString text;
    QString header;
    QString right;
};

// The person at the program's audio device dialog: each time it opens, the next
// step looks at it, uses its controls and closes it (returning true: with OK);
// messages are read and answered with their right-hand button.
class Person {
public:
    using Step = std::function<bool(TIOSelect&)>;
    std::deque<Step> steps;
    std::vector<Message> messages;
    int dialogs = 0;

private:
    void Look(QWidget* open)
    {
        if (open == last_)
            return;
        last_ = open;
        if (auto* d = qobject_cast<TIOSelect*>(open)) {
            ++dialogs;
            if (steps.empty()) {
                ADD_FAILURE() << "the audio dialog opened once more";
                d->reject();
            } else {
                Step step = std::move(steps.front());
                steps.pop_front();
                const bool ok = step(*d);
                Press(d->findChild<QPushButton*>(ok ? QStringLiteral("ok") : QStringLiteral("cancel")));
            }
        } else if (auto* m = qobject_cast<TTMessage*>(open)) {
            messages.push_back({m->accessibleDescription(), m->windowTitle(), m->RightButton()->accessibleName()});
            QTest::mouseClick(m->RightButton(), Qt::LeftButton, Qt::NoModifier,
                              m->RightButton()->rect().center());
        }
    }
    static void Press(QPushButton* b)
    {
        ASSERT_NE(b, nullptr);
        b->click();
    }

    QPointer<QWidget> last_;
    ModalWatch watch_{[this](QWidget& open) { Look(&open); }};
};

template <typename W>
W* Control(TIOSelect& d, const char* name)
{
    W* w = d.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}
QComboBox* Box(TIOSelect& d, const char* name) { return Control<QComboBox>(d, name); }
QPushButton* Button(TIOSelect& d, const char* name) { return Control<QPushButton>(d, name); }
QCheckBox* Check(TIOSelect& d, const char* name) { return Control<QCheckBox>(d, name); }

// Records the commands the program posts (from any thread) and passes them on to
// the window.
class PostWatch : public ICommandSink {
public:
    PostWatch() : next_(CommandSink()) { SetCommandSink(this); }
    ~PostWatch() override { SetCommandSink(next_); }
    void post(int kind, int code, qint64 arg) override
    {
        if (kind == kMsgCommand) {
            std::lock_guard<std::mutex> lock(mutex_);
            posted.push_back({code, arg});
        }
        if (next_)
            next_->post(kind, code, arg);
    }
    void send(int kind, int code, qint64 arg) override
    {
        if (next_)
            next_->send(kind, code, arg);
    }
    bool Posted(int code, qint64 arg)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::find(posted.begin(), posted.end(), std::pair<int, qint64>{code, arg}) != posted.end();
    }
    std::vector<std::pair<int, qint64>> posted;

private:
    ICommandSink* next_;
    std::mutex mutex_;
};

// The program in-process on the virtual input, its device dialog answered by the
// person, the sound card's lists given by the test.
class AudioDeviceSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-20", 1);
        SetCurrentLanguage(kLangEnglish);
        SetMessagePrompt(&messageForm); // the program's message form, as it installs it
        ASSERT_TRUE(program.Start(
            [](IniRegistryStore& st) {
                st.writeInteger("IoMode", 0);
                st.writeString("WaveInName", GetWaveInDeviceName(0));
            },
            kGuardMs));
        services().engineServices().audio()->SetDeviceLists(&card);
        services().settingsSteps().setCurrentInputAssignment(1);
        person.messages.clear(); // the start's own notices
        person.dialogs = 0;
    }
    void TearDown() override
    {
        if (services().engineServices().audio())
            services().engineServices().audio()->SetDeviceLists(nullptr);
        ClearAsioTestDrivers();
        SetMessagePrompt(nullptr);
        SetCurrentLanguage(language);
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
    }
    AppServices& services() { return program.services(); }
    MainWindowParts& windowParts() { return program.windowParts(); }
    void RunAudioDialog() { services().engineServices().audioDevice().RunAudioDialog(); }

    const int language = CurrentLanguage();
    WidgetMessagePrompt messageForm;
    QTemporaryDir dir;
    InProcessProgram program{dir.path()};
    FakeCard card;
    Person person;
};

} // namespace

// Cancel keeps the device but takes the changed channel assignment: it is stored and
// the restarted input uses it. Before the dialog the spot search ends, the input stops
// and the notice closes.
TEST_F(AudioDeviceSetupTest, CancelStillTakesTheChangedAssignmentStoresItAndRestartsWithIt)
{
    Settings& s = services().settings();
    IniRegistryStore& store = program.store();
    s.IOMode = 0;
    s.waveID = 0; // the virtual input is first in the list
    s.kanal = false;
    ApplyAudioSettings(*services().engineServices().audio(), s);
    services().engineServices().audioDevice().SetInputMode(3);
    services().engineServices().audioDevice().SetInputMode(1);
    ASSERT_TRUE(IsInputRunning());
    services().engineServices().engine().spotSearch().SetFindPeak(true);
    NoticeRequest notice;
    notice.info = QStringLiteral("a notice");
    notice.rightCaption = QStringLiteral("OK");
    notice.rightAnswer = 1;
    ShowInfoWindow(notice);
    ASSERT_NE(program.window().panels().notices().Current(), nullptr);

    bool runningWhileOpen = true;
    bool noticeWhileOpen = true;
    card.layers = WithoutEndpoints;
    person.steps.push_back([&](TIOSelect& d) {
        runningWhileOpen = IsInputRunning();
        noticeWhileOpen = program.window().panels().notices().Current() != nullptr;
        EXPECT_FALSE(Button(d, "mode2")->isVisible());
        EXPECT_GT(Box(d, "waveOut")->count(), 0); // a valid input list: its outputs are offered
        EXPECT_EQ(Box(d, "waveAssign")->currentIndex(), 1); // the stored right channel
        Box(d, "waveAssign")->setCurrentIndex(0);
        return false;
    });
    PostWatch posts;
    RunAudioDialog();

    EXPECT_FALSE(runningWhileOpen);
    EXPECT_FALSE(services().engineServices().engine().spotSearch().IsFindPeak());
    EXPECT_EQ(person.dialogs, 1);
    EXPECT_FALSE(noticeWhileOpen);
    EXPECT_TRUE(person.messages.empty());
    EXPECT_TRUE(s.kanal);
    EXPECT_EQ(store.readBool(QStringLiteral("Kanal")), true);
    EXPECT_EQ(store.readString(QStringLiteral("WaveInName")), QString::fromLatin1(kVirtualWaveDeviceName));
    EXPECT_EQ(store.readInteger(QStringLiteral("IOMode")), 0);
    EXPECT_TRUE(services().engineServices().audio()->frame().settings().kanal);
    EXPECT_TRUE(IsInputRunning());
    EXPECT_TRUE(posts.Posted(25, 1));
}

// The start-up posts the input's start before the dialog opens after a crash; the
// dialog's event loop runs it. Apply then starts the chosen device afresh: the label
// and the default data's device text name it, not "No audio device selected".
TEST_F(AudioDeviceSetupTest, AnInputStartedWhileTheDialogIsOpenIsStartedAgainWithTheAppliedDevice)
{
    Settings& s = services().settings();
    s.IOMode = 0;
    s.waveID = 0; // the virtual input is first in the list
    s.kanal = false;
    ApplyAudioSettings(*services().engineServices().audio(), s);
    services().protocolServices().CreateDefaultData();
    card.layers = WithoutEndpoints;
    person.steps.push_back([&](TIOSelect&) {
        services().engineServices().audioDevice().SetInputMode(3); // the posted start, run by the dialog's event loop
        EXPECT_TRUE(IsInputRunning());
        return true;
    });
    RunAudioDialog();
    ASSERT_TRUE(IsInputRunning());
    services().engineServices().audio()->frame().UpdateSoundLabel();
    const QString device = "Virtual input, Right Channel, 32Bit, EXT";
    EXPECT_EQ(services().engineServices().audio()->frame().soundLabel(), "Input Channel (Mic): " + device);
    ASSERT_TRUE(services().protocolServices().defaultData());
    EXPECT_EQ(services().protocolServices().defaultData()->techTexts().GetSoundCard(), device);
}

// A driver that cannot be opened leaves its page without channels: OK falls back to
// the wave path on the first device and says so.
TEST_F(AudioDeviceSetupTest, IncompleteDriverChoiceFallsBackToWaveWithTheMessage)
{
    Settings& s = services().settings();
    IniRegistryStore& store = program.store();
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
    card.layers = WithoutEndpoints;
    person.steps.push_back([&](TIOSelect& d) {
        EXPECT_TRUE(Button(d, "mode1")->isChecked());
        EXPECT_EQ(Box(d, "asioIn")->count(), 0);
        return true;
    });
    RunAudioDialog();

    ASSERT_EQ(person.messages.size(), 1u);
    EXPECT_EQ(person.messages[0].text, GetTextById(46) + QStringLiteral("\r\n\r\n") + GetTextById(47));
    EXPECT_EQ(person.messages[0].header, GetTextById(0));
    EXPECT_EQ(person.messages[0].right, GetTextById(1054));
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
    Settings& s = services().settings();
    IniRegistryStore& store = program.store();
    s.waveID = 0;
    s.inputAssign = 3;
    s.wasIn = QStringLiteral("gone");
    card.layers = [] {
        auto l = std::make_unique<FakeLayers>();
        l->waveIn = {{QStringLiteral("virtual"), 0}};
        EndpointLists e;
        e.usable = true;
        e.inputs = {{QStringLiteral("mono mic"), 0, QStringLiteral("m1"), false}}; // not with two microphones
        e.outputs = {{QStringLiteral("speaker"), 0, QStringLiteral("s1")}};
        l->endpoints = {e};
        return l;
    };
    person.steps.push_back([&](TIOSelect& d) {
        EXPECT_TRUE(Button(d, "mode2")->isVisible());
        Button(d, "mode2")->click();
        EXPECT_FALSE(Button(d, "ok")->isVisible());
        return true;
    });
    RunAudioDialog();

    EXPECT_EQ(s.IOMode, -1);
    EXPECT_TRUE(s.wasIn.isEmpty());
    EXPECT_EQ(store.readInteger(QStringLiteral("IOMode")), -1);
    EXPECT_EQ(store.readString(QStringLiteral("wasIn")), QString());
    EXPECT_FALSE(IsInputRunning());
    EXPECT_TRUE(person.messages.empty());
}

TEST_F(AudioDeviceSetupTest, CancelWithoutAnyWaveInputSaysSo)
{
    Settings& s = services().settings();
    IniRegistryStore& store = program.store();
    s.waveID = 0;
    card.layers = [] { return std::make_unique<FakeLayers>(); };
    person.steps.push_back([&](TIOSelect& d) {
        EXPECT_EQ(Box(d, "waveIn")->count(), 1); // "not connected" only
        EXPECT_EQ(Box(d, "waveOut")->count(), 0);
        EXPECT_FALSE(Button(d, "ok")->isVisible());
        return false;
    });
    RunAudioDialog();

    ASSERT_EQ(person.messages.size(), 1u);
    EXPECT_EQ(person.messages[0].text, QStringLiteral("No valid audio device found"));
    EXPECT_EQ(person.messages[0].header, GetTextById(49));
    EXPECT_EQ(person.messages[0].right, GetTextById(1054));
    EXPECT_EQ(store.readString(QStringLiteral("WaveInName")), QStringLiteral("---"));
}

// The details are taken only when they were shown; the stored driver's channels come
// from the driver itself, and another driver refills them.
TEST_F(AudioDeviceSetupTest, DriverChannelsDetailsAndAnotherDriver)
{
    Settings& s = services().settings();
    IniRegistryStore& store = program.store();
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
    card.layers = WithoutEndpoints;

    // First run: the stored driver, shown details changed, then Cancel: nothing of it is taken.
    person.steps.push_back([&](TIOSelect& d) {
        EXPECT_EQ(Box(d, "driver")->currentText(), QStringLiteral("Studio"));
        EXPECT_EQ(Box(d, "asioIn")->count(), 3);
        EXPECT_EQ(Box(d, "asioIn")->currentIndex(), 2);
        EXPECT_EQ(Box(d, "asioOut")->currentData().toInt(), 1);
        EXPECT_TRUE(Check(d, "asio96")->isEnabled());
        EXPECT_FALSE(Check(d, "asio96")->isChecked()); // the stored choice wins over the driver's rate
        EXPECT_EQ(Box(d, "bufferLimit")->currentText(), QStringLiteral("512 Bytes"));
        d.ShowAsioDetails(true);
        Check(d, "cbm1")->setChecked(true);
        Box(d, "bufferLimit")->setCurrentIndex(5);
        return false;
    });
    RunAudioDialog();
    EXPECT_FALSE(s.cbm1);
    EXPECT_EQ(s.amb, 512);

    // Second run: another driver, details hidden, OK.
    person.steps.push_back([&](TIOSelect& d) {
        QComboBox* driver = Box(d, "driver");
        driver->setCurrentIndex(1 - driver->currentIndex());
        EXPECT_EQ(driver->currentText(), QStringLiteral("Small"));
        EXPECT_EQ(Box(d, "asioIn")->count(), 1);
        EXPECT_FALSE(Check(d, "asio96")->isEnabled());
        Check(d, "cbm1")->setChecked(true);
        return true;
    });
    RunAudioDialog();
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
    Settings& s = services().settings();
    auto* fake = new FakeLayers;
    EndpointLists first;
    first.usable = true;
    first.inputs = {{QStringLiteral("A"), 0, QStringLiteral("a")}, {QStringLiteral("B"), 1, QStringLiteral("b")}};
    first.outputs = {{QStringLiteral("S"), 0, QStringLiteral("s")}};
    first.defaultInput = QStringLiteral("a");
    EndpointLists later = first;
    later.inputs = {{QStringLiteral("C"), 0, QStringLiteral("c")}, {QStringLiteral("B"), 1, QStringLiteral("b")}};
    fake->endpoints = {first, EndpointLists{}, later};
    card.layers = [fake] { return std::unique_ptr<IAudioDeviceLayers>(fake); };
    person.steps.push_back([&](TIOSelect& d) {
        QComboBox* in = Box(d, "wasIn");
        EXPECT_EQ(in->currentText(), QStringLiteral("A")); // the default capture device
        in->setCurrentIndex(1);
        Button(d, "rescan")->click(); // fails
        EXPECT_EQ(in->count(), 2);
        EXPECT_EQ(in->itemText(0), QStringLiteral("A"));
        Button(d, "rescan")->click();
        EXPECT_EQ(in->itemText(0), QStringLiteral("C"));
        EXPECT_EQ(in->currentText(), QStringLiteral("B"));
        Button(d, "mode2")->click();
        return true;
    });
    RunAudioDialog();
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
