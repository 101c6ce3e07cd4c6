// The web command interface over the program's own window and services, as the
// web server's connection threads will call it: a browser reads the header, the
// status and the value fields while a measurement runs, switches the spot search's
// test noise, and steps the calibration wizard once the operator allows remote
// control. The real engine threads measure the virtual input. Network time is off
// and points at loopback.

#include "app/AppServices.h"
#include "app/hub/MainState.h"
#include "app/hub/PowerHelpers.h"
#include "app/display/ui/MainDisplays.h"
#include "app/ui/TOBProMaster.h"
#include "app/display/ui/TZoomWindow.h"
#include "calibration/ui/TKalibrierung.h"
#include "engine/EngineControl.h"
#include "engine/TWertCreate.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "platform/audio/WaveDeviceNames.h"
#include "platform/registry/IniRegistryStore.h"
#include "remote/TIpHandling.h"
#include "remote/WebServer.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"
#include "TestStartOptions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

constexpr int kWebCommandProgramGuardMs = 60000; // failure guard only: the waits end on their condition

struct GoPreStart : IPreStartDialog {
    int Show(const PreStartContent&) override { return kPreStartGo; }
};

// The status reply split at its separators, without the length prefix; the prefix
// is checked on the way.
QStringList StatusItems(const WebReply& reply)
{
    const QString& text = reply.text;
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
    EXPECT_EQ(text.left(semicolon).toInt(), text.size() - semicolon - 1) << text.toStdString();
    return text.mid(semicolon + 1).split(QLatin1Char(';'));
}

class WebCommandProgram : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<IniRegistryStore> store;
    std::unique_ptr<TOBProMaster> window;

    QString config() const { return dir.filePath("config"); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
        ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-20", 1);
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
        seed.writeInteger("IoMode", 0);
        seed.writeString("WaveInName", GetWaveInDeviceName(0));
        seed.writeBool("AutoFileName", true);
        seed.writeBool("FileName", false);
        seed.writeString("Verzeichnis", dir.filePath("protocols"));
        ASSERT_TRUE(seed.flush());

        // A calibrated and verified microphone; the header names the event.
        const QString basis = dir.filePath("data/Orbalen_2025");
        QDir().mkpath(basis);
        TDaten d;
        d.calibration().SetCalVal(140.0); // full scale above the peak limit: no headroom question
        d.calibration().SetCalTime(NowLocal() - 2.0 / 24);
        d.calibration().SetOffTimeVor(NowLocal() - 1.0 / 24);
        d.calibration().SetOffValVor(0.25);
        d.correction().SetKorrArt(0);
        d.limits().SetDrawInterval(1);
        d.eventTexts().SetVeranstaltung(QStringLiteral("Open Air am Fluss"));
        ASSERT_TRUE(d.file().SaveToFile(QDir(basis).filePath("Default.obm")));

        store = std::make_unique<IniRegistryStore>(ini);
        store->load();
        window = std::make_unique<TOBProMaster>(*store, config());
        MainController::StartOptions o = TestStartOptions(dir.path());
        o.progDir = QFileInfo(ProgramBinary()).absolutePath(); // the regulation library
        window->FormCreate(o);
        AppServices& services = window->services();
        services.engineServices().SetEngineThreadsEnabled(true);
        services.engineServices().StartVuThread();
        services.engineServices().StartCalcer();
        ASSERT_TRUE(Wait([] { return IsInputRunning(); })) << "the virtual input did not start";
        ASSERT_TRUE(Wait([&] { return services.engineServices().engine().live().GetCPeak() > 0; })) << "the engine publishes no levels";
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

    static bool Wait(const std::function<bool()>& done) { return WaitUntil(done, kWebCommandProgramGuardMs); }

    // As a connection thread asks: never on the main thread.
    WebReply Ask(const QString& path, const QString& acceptEncoding = QStringLiteral("gzip, deflate, br"))
    {
        WebReply reply;
        std::thread browser([&] { reply = window->services().remote().HandleWebCommand(path, acceptEncoding); });
        browser.join();
        return reply;
    }
    const MainState& state() { return window->controller().state(); }
    const MeasuringMode& mode() { return window->services().measurementRun().mode(); }
    int StatusMessung() { return window->services().measurementRun().StatusMessung(); }
};

} // namespace

TEST_F(WebCommandProgram, ABrowserFollowsAMeasurement)
{
    AppServices& services = window->services();
    EXPECT_EQ(Ask("/js/GETHEADER").text, "Open Air am Fluss");

    const QStringList idle = StatusItems(Ask("/GETSTATUS"));
    ASSERT_EQ(idle.size(), 27);
    const int infoBefore = idle[26].toInt();

    ASSERT_TRUE(Wait([&] { return services.engineServices().engine().ValueLayer()->GetSaveData(-1).id >= 1; }))
        << "the engine does not run";
    services.measurementDialogs().SetStartDialogs(std::make_unique<GoPreStart>(), nullptr);
    ASSERT_TRUE(services.measurementRun().StartDinMessung());
    ASSERT_EQ(StatusMessung(), 2);

    // The value fields reach the browser through the main window's mirror.
    ASSERT_TRUE(Wait([&] { return Ask("/GETWERT0").text.endsWith(" dB"); })) << Ask("/GETWERT0").text.toStdString();
    const WebMirrorSnapshot mirror = window->displays().mirror().Snapshot();
    EXPECT_EQ(Ask("/GETLABEL0").text, mirror.aFeldLabel[0]);
    EXPECT_FALSE(mirror.aFeldLabel[0].isEmpty());
    EXPECT_EQ(Ask("/GETWERT5").text, "---");

    const QStringList running = StatusItems(Ask("/GETSTATUS"));
    ASSERT_EQ(running.size(), 27);
    EXPECT_GE(running[0].toInt(), 1) << "field 0 changed at least once";
    EXPECT_EQ(running[8], "2");
    EXPECT_EQ(running[26].toInt(), infoBefore + 1);
    EXPECT_EQ(running[25].toInt(), services.protocolServices().runningData()->lists().GetNumBlocks());

    // The test noise belongs to the spot search: nothing happens while measuring.
    EXPECT_EQ(Ask("/STARTPINK").text, "---");
    QCoreApplication::processEvents();
    EXPECT_EQ(StatusMessung(), 2);
    EXPECT_FALSE(services.engineServices().engine().spotSearch().IsFindPeak());

    ScriptedMessagePrompt prompt({kMsgRight}); // "Exit" at the stop question
    services.measurementRun().StopMessung(1);
    const QStringList stopped = StatusItems(Ask("/GETSTATUS"));
    EXPECT_NE(stopped[8], "2");
    EXPECT_EQ(stopped[26].toInt(), infoBefore + 2);
}

TEST_F(WebCommandProgram, ABrowserSwitchesTheSpotSearchsTestNoise)
{
    AppServices& services = window->services();
    services.engineServices().engine().spotSearch().FindPeakClick(false);
    ASSERT_EQ(StatusMessung(), 1);
    EXPECT_EQ(Ask("/STOPPINK").text, "---");
    EXPECT_EQ(Ask("/STARTPINK").text, "---");
    if (services.engineServices().audioDevice().AudioOutputAvailable()) {
        ASSERT_TRUE(Wait([&] { return StatusMessung() == 4; }));
        EXPECT_EQ(Ask("/PEAKRESET").text, "---");
        EXPECT_EQ(Ask("/js/stoppink").text, "---");
        ASSERT_TRUE(Wait([&] { return StatusMessung() == 1; }));
    } else {
        // Without an audio output (the virtual input has none) the switch stays
        // off, as a click on it would: the command the browser posted is handled.
        QCoreApplication::processEvents();
        EXPECT_EQ(StatusMessung(), 1);
    }
    EXPECT_EQ(Ask("/PEAKRESET").text, "---");
    QCoreApplication::processEvents();
    EXPECT_TRUE(services.engineServices().engine().spotSearch().IsFindPeak());
}

TEST_F(WebCommandProgram, ABrowserStepsTheCalibrationWizardOnlyWithRemoteControl)
{
    AppServices& services = window->services();
    TIpHandling* ips = services.remote().addressList();
    ASSERT_TRUE(ips && ips->GetNumIps() > 0);
    ips->SetIpState(0, true); // the web server would listen there

    CalibrationWebHolder& web = services.calibrationServices().calibrationWeb();
    const TDaten* defaults = services.protocolServices().defaultData();
    auto wizard = std::make_unique<TKalibrierung>(window.get(), services.calibrationServices().calibrationEnv(), &web);
    wizard->SetCalibratorText(defaults->techTexts().GetCalText());
    wizard->SetRefVol(kNoCaptureVolume);
    wizard->SetMode(0, 94.0, defaults->calibration().GetCalTime(), 0, defaults->calibration().GetCalVal(), 1, false, 0, 0);
    wizard->EnableModeSelect(true);
    wizard->EnableCalibratorEdit(true);
    wizard->show();
    const CalibrationView& v = wizard->Model().View();
    ASSERT_EQ(v.page, CalPage::Beschreibung);

    // Without the operator's consent a browser cannot step the wizard.
    EXPECT_EQ(Ask("/KALNEXT").text, "---");
    QCoreApplication::processEvents();
    EXPECT_EQ(v.page, CalPage::Beschreibung);

    const auto click = [](PaintBox* b) {
        ASSERT_TRUE(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
    };
    click(wizard->RightButton());
    ASSERT_EQ(v.page, CalPage::Kalibrierung);
    click(wizard->RightButton());
    ASSERT_EQ(v.page, CalPage::VGL);
    ASSERT_TRUE(wizard->UseIpBox()->isVisible());
    click(wizard->UseIpBox());
    ASSERT_TRUE(web.Snapshot() && web.Snapshot()->ipEnabled);

    // "Start Calibration" from the browser: the level check runs on its timer.
    EXPECT_EQ(Ask("/js/kalnext").text, "---");
    ASSERT_TRUE(Wait([&] { return wizard->LevelTimerActive(); }));
    ASSERT_TRUE(Wait([&] { return web.Snapshot() && web.Snapshot()->maxDb > 0; }));
    const QStringList items = StatusItems(Ask("/GETSTATUS"));
    EXPECT_GE(items.size(), 27);
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    wizard->grab().save(artifacts + "/web_remote_levelcheck.png");

    // Cancel from the browser ends the wizard.
    EXPECT_EQ(Ask("/KALCANCEL").text, "---");
    ASSERT_TRUE(Wait([&] { return wizard->result() == QDialog::Rejected && !wizard->isVisible(); }));
    wizard.reset();
    EXPECT_FALSE(web.Snapshot().has_value());
    EXPECT_EQ(Ask("/KALNEXT").text, "---");
}

namespace {

// A POST as the browser client sends it, with its own cookie jar; a new browser
// loads the page first, which starts its session.
QByteArray PostOverHttp(int port, const QString& command, const QString& jar)
{
    if (!QFile::exists(jar)) {
        QProcess page;
        page.start("curl", {"-sS", "--max-time", "20", "-o", "/dev/null", "-c", jar,
                               QStringLiteral("http://127.0.0.1:%1/").arg(port)});
        page.waitForFinished(30000);
    }
    QProcess p;
    p.start("curl", {"-sS", "--max-time", "20", "-X", "POST", "-H", "Content-Length: 0", "-H",
                        "Accept-Encoding: identity", "-b", jar, "-c", jar,
                        QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(command)});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

} // namespace

// The same over the program's web server, only on the loopback address.
TEST_F(WebCommandProgram, BrowsersOverHttpReadTheValuesAndAppearInTheServerLines)
{
    AppServices& services = window->services();
    TIpHandling* ips = services.remote().addressList();
    ASSERT_TRUE(ips);
    int loopback = -1;
    for (int i = 0; i < ips->GetNumIps() && i < 32; ++i)
        if (ips->GetIp(i) == QLatin1String("127.0.0.1"))
            loopback = i;
    if (loopback < 0)
        GTEST_SKIP() << "no loopback entry among the first 32 addresses";
    ips->SetUseState(1u << loopback);
    services.settings().ipPort = 0; // a free port, read back once it listens
    services.settings().doSSL = false;

    // A measurement runs, so the value fields show levels; its start applies the
    // settings, which starts the server.
    ASSERT_TRUE(Wait([&] { return services.engineServices().engine().ValueLayer()->GetSaveData(-1).id >= 1; }));
    services.measurementDialogs().SetStartDialogs(std::make_unique<GoPreStart>(), nullptr);
    ASSERT_TRUE(services.measurementRun().StartDinMessung());
    ASSERT_NE(services.remote().webServer(), nullptr);
    ASSERT_TRUE(services.remote().webServer()->IsActive());
    const int port = services.remote().webServer()->Port();
    ASSERT_GT(port, 0);
    EXPECT_FALSE(services.remote().webServer()->UsesTls());

    const QString jarA = dir.filePath("a.jar");
    const QString jarB = dir.filePath("b.jar");

    // Field 0 as the window shows it. The window changes it between requests (this
    // thread runs the window's events while it waits), never during one: asked again
    // after each change until the answer and the field stand together, however long
    // a request takes on a busy machine.
    const auto field0 = [&] { return window->displays().mirror().Snapshot().aFeldWert[0]; };
    ASSERT_TRUE(Wait([&] { return field0().endsWith(" dB"); })) << field0().toStdString();
    // Browser A's session ages from its last request, the last of this wait.
    QElapsedTimer sinceA;
    QString before, reply;
    const bool matched = Wait([&] {
        before = field0();
        sinceA.start();
        reply = QString::fromUtf8(PostOverHttp(port, "GETWERT0", jarA));
        return reply == before && field0() == before;
    });
    EXPECT_TRUE(matched) << "field " << before.toStdString() << ", answer " << reply.toStdString();

    // The status counters move while the program measures.
    const QByteArray first = PostOverHttp(port, "GETSTATUS", jarB);
    ASSERT_TRUE(first.contains(';'));
    ASSERT_TRUE(Wait([&] { return PostOverHttp(port, "GETSTATUS", jarB) != first; }));

    // Two browsers in the status lines; one falls silent and leaves after 5 s.
    ASSERT_TRUE(Wait([&] { return services.remote().serverLines().size() == 2; }))
        << services.remote().serverLines().join(" | ").toStdString();
    EXPECT_TRUE(services.remote().serverLines()[0].startsWith("127.0.0.1"));
    ASSERT_TRUE(Wait([&] {
        PostOverHttp(port, "GETSTATUS", jarB);
        QTest::qWait(300);
        return services.remote().serverLines().size() == 1;
    }));
    EXPECT_GE(sinceA.elapsed(), WebServer::kSessionTimeoutMs - 1000);

    // The information popup lists the address and the remaining browser.
    const std::optional<RemoteServices::ServerInfoText> info = services.remote().ServerInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->header, "Web-Server Address");
    EXPECT_TRUE(info->text.startsWith(QStringLiteral("127.0.0.1:%1").arg(port))) << info->text.toStdString();
    EXPECT_EQ(info->text.split("\r\n").size(), 2);
    emit services.displays().showServerInfo();
    EXPECT_EQ(state().lastZoomId, 2);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* zoom = qobject_cast<TZoomWindow*>(w); zoom && zoom->isVisible()) {
            const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
            QDir().mkpath(artifacts);
            zoom->grab().save(artifacts + "/web_server_info.png");
        }
    }

    ScriptedMessagePrompt prompt({kMsgRight}); // "Exit" at the stop question
    services.measurementRun().StopMessung(1);
}
