// The browser client of the remote display against the program's own services,
// window and web server: for each step a Playwright script drives Chromium on the page the
// program serves, while this test acts on the program where the script asks it to.
// Real engine threads measure the virtual input; network time is off and points at
// loopback; the web server listens on the loopback address only.

#include "app/AppServices.h"
#include "app/hub/MainState.h"
#include "app/hub/PowerHelpers.h"
#include "app/display/ui/MainDisplays.h"
#include "app/ui/TOBProMaster.h"
#include "calibration/ui/TKalibrierung.h"
#include "calibration/ui/TaKorr.h"
#include "engine/EngineControl.h"
#include "engine/SampleClock.h"
#include "engine/TWertCreate.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/SettingNames.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "platform/audio/WaveDeviceNames.h"
#include "platform/registry/IniRegistryStore.h"
#include "remote/TIpHandling.h"
#include "remote/WebServer.h"
#include "support/BrowserScript.h"
#include "support/LoopbackHttpClient.h"
#include "support/PulseStreams.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"
#include "app/TestStartOptions.h"
#include "calibration/CalibrationControl.h"
#include "calibration/CorrectionControl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kGuardMs = 90000; // failure guard only: the waits end on their condition

struct GoPreStart : IPreStartDialog {
    int Show(const PreStartContent&) override { return kPreStartGo; }
};

QString ArtifactsDir()
{
    const QString dir = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    return dir;
}

class WebClient : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<IniRegistryStore> store;
    std::unique_ptr<TOBProMaster> window;
    quint16 port = 0;

    QString config() const { return dir.filePath("config"); }
    AppServices& services() { return window->services(); }
    const MeasuringMode& mode() { return window->services().measurementRun().mode(); }
    int StatusMessung() { return window->services().measurementRun().StatusMessung(); }

    // seed: the fixture's own registry values on top of the common ones.
    void StartProgram(const std::function<void(IniRegistryStore&)>& seedMore = {})
    {
        ASSERT_TRUE(dir.isValid());
        if (!BrowserDriverInstalled(TreeSourceDir() + QStringLiteral("/tests/web")))
            GTEST_FAIL() << "tests/web/node_modules is missing: run scripts/setup --tests";
        SetCurrentLanguage(kLangEnglish);
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
        SetPowerStatusReader([](SystemPowerStatus& s) {
            s.acLineStatus = 1;
            return true;
        });
        QDir().mkpath(config());
        QDir().mkpath(dir.filePath("protocols"));
        const QString ini = IniRegistryStore::FilePathForKey("Orbalen2025", config());
        IniRegistryStore seed(ini);
        seed.writeBool("SyncWebTime", false);
        seed.writeString("SntpServer", "127.0.0.1");
        seed.writeBool("Grundeinstellung", true);
        seed.writeInteger("InputAssign", 1);
        // A loud 1 kHz tone on the virtual input.
        ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-3", 1);
        seed.writeInteger("IoMode", 0);
        seed.writeString("WaveInName", GetWaveInDeviceName(0));
        seed.writeBool("AutoFileName", true);
        seed.writeBool("FileName", false);
        seed.writeString("Verzeichnis", dir.filePath("protocols"));
        if (seedMore)
            seedMore(seed);
        ASSERT_TRUE(seed.flush());

        // A calibrated and verified microphone; the event name is hostile markup.
        const QString basis = dir.filePath("data/Orbalen_2025");
        QDir().mkpath(basis);
        TDaten d;
        d.calibration().SetCalVal(140.0);
        d.calibration().SetCalTime(NowLocal() - 2.0 / 24);
        d.calibration().SetOffTimeVor(NowLocal() - 1.0 / 24);
        d.calibration().SetOffValVor(0.25);
        d.correction().SetKorrArt(0);
        d.limits().SetDrawInterval(1);
        d.eventTexts().SetVeranstaltung(QStringLiteral("<img src=x onerror=alert(1)>;x"));
        ASSERT_TRUE(d.file().SaveToFile(QDir(basis).filePath("Default.obm")));

        store = std::make_unique<IniRegistryStore>(ini);
        store->load();
        window = std::make_unique<TOBProMaster>(*store, config());
        MainController::StartOptions o = TestStartOptions(dir.path());
        // The regulation library and the web files beside the program.
        o.progDir = QFileInfo(ProgramBinary()).absolutePath();
        window->FormCreate(o);
        AppServices& s = services();
        s.engineServices().SetEngineThreadsEnabled(true);
        s.engineServices().StartVuThread();
        s.engineServices().StartCalcer();
        ASSERT_TRUE(Wait([] { return IsInputRunning(); })) << "the input did not start";
        StartWebServer();
    }

    void TearDown() override
    {
        if (window)
            window->FormDestroy();
        window.reset();
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
        SetPowerStatusReader({});
        MainWindowReady = false;
        MeasurementRunning = false;
    }

    static bool Wait(const std::function<bool()>& done) { return WaitUntil(done, kGuardMs); }

    // Runs tests/web/<script>.js under node; its "@@ step" lines are handed to act,
    // whose answer goes back on the script's stdin. True when the script passed.
    void RunScript(const QString& script, const std::function<QString(const QString&)>& act = {})
    {
        QProcessEnvironment env;
        env.insert("ORBALEN_URL", QStringLiteral("http://127.0.0.1:%1/").arg(port));
        env.insert("ORBALEN_ARTIFACTS", ArtifactsDir());
        const BrowserScriptEnd end
            = RunBrowserScript(TreeSourceDir() + QStringLiteral("/tests/web"), script, env, act, kGuardMs, &scriptEnded_);
        EXPECT_TRUE(end.ended) << script.toStdString() << " did not end\n" << end.errors.toStdString();
        EXPECT_TRUE(end.passed) << script.toStdString() << " failed:\n" << end.errors.toStdString();
    }

    void StartWebServer();
    bool scriptEnded_ = false; // the last script ended (also while a modal loop runs)
};

// The program's own web server, on the loopback address only and a free port: the
// settings as the options dialog leaves them, applied as the program applies them.
void WebClient::StartWebServer()
{
    AppServices& s = services();
    TIpHandling* ips = s.remote().addressList();
    ASSERT_TRUE(ips);
    int loopback = -1;
    for (int i = 0; i < ips->GetNumIps() && i < 32; ++i)
        if (ips->GetIp(i) == QLatin1String("127.0.0.1"))
            loopback = i;
    ASSERT_GE(loopback, 0) << "no loopback entry among the first 32 addresses";
    ASSERT_TRUE(ips->SetUseState(1u << loopback));
    s.settings().ipPort = 0; // a free port, read back once it listens
    s.settings().doSSL = false;
    s.settingsSteps().startWebServer();
    ASSERT_TRUE(s.remote().webServer() && s.remote().webServer()->IsActive()) << "the web server did not start";
    port = quint16(s.remote().webServer()->Port());
    // Kept, as a user's setting is: the settings applied again (a measurement's
    // start) find the server running with them.
    s.settings().ipPort = port;
}

// ---- While measuring --------------------------------------------------------------

class WebClientMeasuring : public WebClient {
protected:
    void SetUp() override
    {
        StartProgram();
    }
};

TEST_F(WebClientMeasuring, ThePageFollowsTheFieldsTheHeaderAndDropsBrokenReplies)
{
    AppServices& s = services();
    ASSERT_TRUE(Wait([&] { return s.engineServices().engine().ValueLayer()->GetSaveData(-1).id >= 1; })) << "the engine does not run";
    s.measurementDialogs().SetStartDialogs(std::make_unique<GoPreStart>(), nullptr);
    ASSERT_TRUE(s.measurementRun().StartDinMessung());
    ASSERT_EQ(StatusMessung(), 2);

    ScriptedMessagePrompt prompt({kMsgRight}); // "Exit" at the stop question
    RunScript("measuring", [&](const QString& step) -> QString {
        if (step == "hold-engine") {
            s.engineServices().StopCalcer();
            return "ok";
        }
        if (step == "run-engine") {
            s.engineServices().StartCalcer();
            return "ok";
        }
        if (step == "flash-over-limit") {
            s.settings().blinkMode = 0x10; // as the options dialog leaves it
            return "ok";
        }
        if (step == "change-header") {
            s.protocolServices().defaultData()->eventTexts().SetVeranstaltung(QStringLiteral("Zweiter Abend; Halle 2"));
            s.measurementRun().StopMessung(1); // the stop moves the information counter
            return "ok";
        }
        return "fail: unknown step";
    });
}

// ---- A measurement starts while browsers poll ----------------------------------------------

// The page and a second session of its browser (tests/web/start.js), and two
// browsers on other machines that poll twice a second, meet a measurement's start:
// none of them is refused or asked for the page again.
TEST_F(WebClientMeasuring, BrowsersThatPollKeepTheirSessionsThroughAMeasurementsStart)
{
    AppServices& s = services();
    ASSERT_TRUE(Wait([&] { return s.engineServices().engine().ValueLayer()->GetSaveData(-1).id >= 1; })) << "the engine does not run";
    s.measurementDialogs().SetStartDialogs(std::make_unique<GoPreStart>(), nullptr);
    ScriptedMessagePrompt prompt({kMsgRight}); // "Exit" at the stop question
    constexpr int kOthers = 2;
    std::atomic<bool> stop {false};
    std::atomic<int> polls {0};
    std::atomic<int> refused {0};
    std::atomic<int> in {0};
    std::vector<std::thread> others;
    RunScript("start", [&](const QString& step) -> QString {
        if (step == "others-poll") {
            for (int i = 0; i < kOthers; ++i)
                others.emplace_back([&, i] {
                    LoopbackHttpClient b(port, QStringLiteral("127.0.81.%1").arg(i + 1));
                    const auto page = b.Request("GET", "/", 20000);
                    if (!page || page->status != 200)
                        return;
                    b.joinOnRefusal = false;
                    ++in;
                    while (!stop) {
                        const auto r = b.Request("POST", "/GETSTATUS", 20000);
                        ++polls;
                        if (!r || r->status != 200)
                            ++refused;
                        for (int slept = 0; slept < 500 && !stop; slept += 50)
                            QThread::msleep(50);
                    }
                });
            return Wait([&] { return in.load() == kOthers && polls.load() >= 2 * kOthers; })
                ? "ok"
                : QStringLiteral("fail: %1 of the other browsers got in").arg(in.load());
        }
        if (step == "start-measurement") {
            const int before = polls;
            if (!s.measurementRun().StartDinMessung())
                return "fail: the measurement did not start";
            // The others poll on across the start.
            return Wait([&] { return polls.load() >= before + 4 * kOthers; }) ? "ok" : "fail: the polls stopped";
        }
        if (step == "others-stop") {
            stop = true;
            for (std::thread& t : others)
                t.join();
            others.clear();
            return refused.load() == 0 ? QStringLiteral("%1 polls, none refused").arg(polls.load())
                                       : QStringLiteral("fail: %1 of %2 polls refused").arg(refused.load()).arg(polls.load());
        }
        return "fail: unknown step";
    });
    stop = true;
    for (std::thread& t : others)
        t.join();
    EXPECT_EQ(StatusMessung(), 2);
    EXPECT_EQ(refused.load(), 0);
}

// ---- Files that do not come --------------------------------------------------------------

// Connections of the page's script, style sheet and logo drop at their first tries:
// see tests/web/dropped.js.
TEST_F(WebClientMeasuring, ThePageAsksAgainForFilesWhoseConnectionsDropped)
{
    AppServices& s = services();
    ASSERT_TRUE(Wait([&] { return s.engineServices().engine().ValueLayer()->GetSaveData(-1).id >= 1; })) << "the engine does not run";
    s.measurementDialogs().SetStartDialogs(std::make_unique<GoPreStart>(), nullptr);
    ASSERT_TRUE(s.measurementRun().StartDinMessung());
    ScriptedMessagePrompt prompt({kMsgRight}); // "Exit" at the stop question
    RunScript("dropped");
}

// ---- A tab that comes back --------------------------------------------------------------

// Machines that take every place while the tab is off the network: see
// tests/web/lapse.js. Each holder asks every second and, refused, asks for the page
// again, as the page itself does.
TEST_F(WebClientMeasuring, ATabWhoseSessionLapsedWhileThePlacesWereHeldComesBack)
{
    WebServer* web = services().remote().webServer();
    ASSERT_TRUE(web);
    std::atomic<bool> stop {false};
    std::thread holders;
    const auto heldByOthers = [web] {
        const QList<TWebSession> sessions = web->Sessions();
        if (sessions.size() < WebServer::kMaxSessions)
            return false;
        for (const TWebSession& s : sessions)
            if (!s.ipAddress.startsWith(QLatin1String("127.0.80.")))
                return false;
        return true;
    };
    RunScript("lapse", [&](const QString& step) -> QString {
        if (step == "hold-places") {
            holders = std::thread([&] {
                std::vector<std::unique_ptr<LoopbackHttpClient>> machines;
                for (int i = 0; i < WebServer::kMaxSessions; ++i)
                    machines.push_back(std::make_unique<LoopbackHttpClient>(
                        port, QStringLiteral("127.0.80.%1").arg(1 + i / WebServer::kMaxSessionsPerAddress)));
                while (!stop) {
                    for (auto& m : machines)
                        m->Request("POST", "/GETSTATUS", 2000);
                    for (int i = 0; i < 10 && !stop; ++i)
                        QThread::msleep(100); // a machine's second between two rounds
                }
            });
            return Wait(heldByOthers) ? "ok" : "fail: the places were not taken";
        }
        if (step == "free-places") {
            stop = true;
            holders.join();
            // The holders' sessions end after their idle life.
            return Wait([web] { return web->Sessions().size() < WebServer::kMaxSessions; }) ? "ok"
                                                                                            : "fail: no place came free";
        }
        return "fail: unknown step";
    });
    if (holders.joinable()) {
        stop = true;
        holders.join();
    }
}

// ---- A phone and a desk ---------------------------------------------------------------

// The page at a phone's width and a desk's while a measurement runs, with an event
// name of several words, one of them long: see tests/web/phone.js.
TEST_F(WebClientMeasuring, ThePageReadsOnAPhoneAndOnADesk)
{
    AppServices& s = services();
    const QString name = QStringLiteral("Hafenfest 2026: Sommerkonzert auf der Hauptbühne am Elbufer (Nordseite)");
    s.protocolServices().defaultData()->eventTexts().SetVeranstaltung(name);
    ASSERT_TRUE(Wait([&] { return s.engineServices().engine().ValueLayer()->GetSaveData(-1).id >= 1; })) << "the engine does not run";
    s.measurementDialogs().SetStartDialogs(std::make_unique<GoPreStart>(), nullptr);
    ASSERT_TRUE(s.measurementRun().StartDinMessung());
    ASSERT_EQ(StatusMessung(), 2);

    ScriptedMessagePrompt prompt({kMsgRight}); // "Exit" at the stop question
    RunScript("phone", [&](const QString& step) -> QString {
        if (step == "event-name")
            return name;
        return "fail: unknown step";
    });
}

// ---- The loudest-spot search ------------------------------------------------------

class WebClientSpotSearch : public WebClient {
protected:
    void SetUp() override
    {
        // The test noise goes out through ALSA's PulseAudio device into the private
        // daemon of the test script.
        if (!qEnvironmentVariableIsSet("PULSE_SERVER") && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            GTEST_SKIP() << "needs the PulseAudio daemon of its script";
        if (FindWaveOutDevice(QStringLiteral("pulse")) < 0 || GetWaveOutDeviceName(FindWaveOutDevice("pulse")) != "pulse")
            GTEST_FAIL() << "ALSA has no \"pulse\" output (libasound2-plugins)";
        StartProgram([](IniRegistryStore& s) { s.writeString("WaveOutName", QStringLiteral("pulse")); });
    }

    // Streams the private daemon plays into its sink.
    static int PlayingStreams() { return PulseStreams(QStringLiteral("sink-inputs")); }
};

TEST_F(WebClientSpotSearch, ThePageSwitchesTheTestNoiseAndResetsTheHold)
{
    AppServices& s = services();
    s.engineServices().engine().spotSearch().FindPeakClick(false);
    ASSERT_EQ(StatusMessung(), 1);

    RunScript("spot", [&](const QString& step) -> QString {
        if (step == "noise-is-on") {
            if (StatusMessung() != 4 || !HasOutput())
                return "fail: the test noise is not on";
            if (!Wait([] { return PlayingStreams() > 0; }))
                return "fail: nothing plays into the PulseAudio daemon";
            return "ok";
        }
        if (step == "noise-is-off")
            return StatusMessung() == 1 ? "ok" : "fail: status " + QString::number(StatusMessung());
        if (step == "hold-levels") {
            // Without new samples the held levels stay where they are. The engine first
            // takes what the device delivered before it stopped: samples that came late
            // on a busy machine it holds back for a second at most, to tell a late
            // delivery from a lost one.
            s.engineServices().audioDevice().StopAudioDevice();
            const TWertCreate* values = s.engineServices().engine().ValueLayer();
            double held = -1.0;
            QElapsedTimer still;
            still.start();
            const auto settled = [&] {
                if (const double v = values->GetRMSPeak(); v != held) {
                    held = v;
                    still.restart();
                }
                return still.elapsed() > 1000 * SampleClock::kMaxHold / SampleClock::kRate + 500;
            };
            if (!Wait(settled))
                return "fail: the held level moves on after the device stopped";
            QTest::qWait(500);
            const double later = values->GetRMSPeak();
            if (held <= 0 || later != held)
                return "fail: the hold does not stay: " + QString::number(held, 'f', 3) + " then "
                    + QString::number(later, 'f', 3);
            return "ok";
        }
        if (step == "hold-was-reset") {
            if (!Wait([&] { return s.engineServices().engine().ValueLayer()->GetRMSPeak() <= 0; }))
                return "fail: the hold stays at " + QString::number(s.engineServices().engine().ValueLayer()->GetRMSPeak());
            return StatusMessung() == 1 ? "ok" : "fail: the search ended";
        }
        return "fail: unknown step";
    });
}

// ---- A calibration with remote control ----------------------------------------------

template <class W>
W* OpenWizard()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* k = qobject_cast<W*>(w); k && k->isVisible())
            return k;
    return nullptr;
}

void Click(QWidget* b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
}

// A person at wizard W: acts on it every 50 ms while it is open. A wizard still
// open when the script has ended is cancelled, so a failing script never hangs.
template <class W>
class WizardPerson {
public:
    WizardPerson(const bool& scriptEnded, std::function<void(W&)> act) : ended_(scriptEnded), act_(std::move(act))
    {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (W* w = OpenWizard<W>())
                ended_ ? w->reject() : act_(*w);
        });
        timer_.start();
    }

private:
    const bool& ended_;
    std::function<void(W&)> act_;
    QTimer timer_;
};

class WebClientCalibration : public WebClient {
protected:
    void SetUp() override
    {
        StartProgram([](IniRegistryStore& s) { s.writeBool("CheckStart", false); });
        // The test is the operator: the program's dialogs are shown to it.
        window->controller().state().testMode = false;
    }
};

TEST_F(WebClientCalibration, ThePageStepsTheWizardThroughTheSamplingAndCancelsIt)
{
    // The operator opens the wizard, goes to the level check and allows remote
    // control; from there on only the page acts.
    bool allowed = false;
    int rejected = -1;
    WizardPerson<TKalibrierung> person(scriptEnded_, [&](TKalibrierung& w) {
        if (allowed)
            return;
        const CalibrationView& v = w.Model().View();
        if (v.page == CalPage::VGL && w.UseIpBox()->isVisible()) {
            Click(w.UseIpBox());
            allowed = true;
        } else if (v.page != CalPage::VGL && w.RightButton()->isVisible()) {
            Click(w.RightButton());
        }
    });
    QTimer::singleShot(0, [&] {
        services().calibrationServices().calibration().RunCalibration(true, false);
        rejected = OpenWizard<TKalibrierung>() ? 0 : 1;
    });
    // The wizard runs modally inside the script's run, as it would beside a browser.
    RunScript("calibration");
    EXPECT_TRUE(allowed) << "the wizard did not reach the level check";
    ASSERT_TRUE(Wait([&] { return rejected >= 0; }));
    EXPECT_EQ(rejected, 1);
    EXPECT_EQ(StatusMessung(), 0);
}

// ---- A correction with remote control -----------------------------------------------

class WebClientCorrection : public WebClient {
protected:
    void SetUp() override
    {
        // The built-in noise needs an output: ALSA's PulseAudio device into the
        // private daemon of the test script.
        if (GetWaveOutDeviceName(FindWaveOutDevice(QStringLiteral("pulse"))) != "pulse")
            GTEST_FAIL() << "ALSA has no \"pulse\" output (libasound2-plugins)";
        StartProgram([](IniRegistryStore& s) {
            s.writeBool("CheckStart", false);
            s.writeString("WaveOutName", QStringLiteral("pulse"));
        });
        window->controller().state().testMode = false;
    }
};

TEST_F(WebClientCorrection, ThePageStepsTheWizardShowsItsTextsAndCancelsIt)
{
    // The operator chooses the serial measurement, allows remote control on the
    // duration page and types the description when the page brought the wizard
    // there; everything else comes from the page.
    bool allowed = false;
    bool typed = false;
    int closed = -1;
    WizardPerson<TaKorr> person(scriptEnded_, [&](TaKorr& w) {
        const int st = w.Model().View().State();
        if (st == 2 && !allowed) {
            Click(w.Model().Mode().KorrMode() != 1 ? w.ModeBox(1) : w.RightButton());
        } else if (st == 24 && !allowed && w.UseIpBox()->isVisible()) {
            Click(w.UseIpBox());
            allowed = true;
        } else if (st == 1 && allowed && !typed) {
            w.TextMemo()->setFocus();
            QTest::keyClicks(w.TextMemo(), QStringLiteral("Front row; left <b>side</b>"));
            typed = true;
        }
    });
    QTimer::singleShot(0, [&] {
        services().calibrationServices().correction().RunKorrWizard();
        closed = OpenWizard<TaKorr>() ? 0 : 1;
    });
    RunScript("correction");
    EXPECT_TRUE(allowed) << "the wizard did not reach the duration page";
    EXPECT_TRUE(typed);
    ASSERT_TRUE(Wait([&] { return closed >= 0; }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(StatusMessung(), 0);
}

} // namespace
