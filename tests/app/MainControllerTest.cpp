/*
 * Tests MainController against a MemoryRegistryStore and RecordingHooks, which log each hook call
 * by name, so the assertions compare call names, counts and their order. The fixture fixes the
 * clock, the language and the power reader for every test. It also resets the process-wide
 * MeasurementRunning and MainWindowReady flags after each test so they cannot leak into the next
 * one. Work that start-up or a command posts runs only when runPosted delivers the controller's
 * queued events, so tests that check posted work call it themselves. The cases cover start and
 * shutdown order, the running marker in the store, close and session-end questions, signals, the
 * power check and settings migration.
 */
#include "app/hub/MainController.h"
#include "TestStartOptions.h"
#include "app/hub/PowerHelpers.h"
#include "app/RecordingHooks.h"
#include "foundation/CommandSink.h"
#include "foundation/TextTable.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "platform/shell/SystemEvents.h"
#include "foundation/MainCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Creates any missing parent folders and writes one byte, so the file exists and is not empty; a
// failed open fails the calling test.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

class MainControllerTest : public ::testing::Test {
protected:
    // Every path the controller is given lies under this temporary folder, which is removed with
    // the fixture.
    QTemporaryDir dir;
    MemoryRegistryStore store;
    RecordingHooks services;
    // Members are built in declaration order, so the store and the recording services must stay
    // above the controller that takes them.
    MainController controller{store, services.session, services.mode, services.hooks()};
    // The controller reads this value through the clock set in SetUp, so a test can move time by
    // changing it.
    TDateTime now = EncodeDateTime(2026, 5, 1, 20, 0, 0);

    // Gives the recording hooks the controller's state and store, so hooks can read and change
    // them while they are logged.
    MainControllerTest() { services.attach(&controller.state(), &store); }

    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        controller.setClock([this] { return now; });
        // Reports mains power, so no battery warning appears unless a test installs its own
        // reader.
        SetPowerStatusReader([](SystemPowerStatus& s) {
            s.acLineStatus = 1;
            return true;
        });
    }
    void TearDown() override
    {
        // Clears the reader and both global flags, which outlive the fixture.
        SetPowerStatusReader({});
        MeasurementRunning = false;
        MainWindowReady = false;
    }

    // Takes the shared test start options rooted at the temporary folder and replaces only the
    // command-line arguments.
    MainController::StartOptions options(QStringList args = {}) const
    {
        MainController::StartOptions o = TestStartOptions(dir.path());
        o.args = args;
        return o;
    }
    QString basis() const { return dir.filePath("data/Orbalen_2025"); }
    // Delivers the events queued for the controller, so commands posted during start or by
    // PostMainCommand run at this point, in posting order.
    void runPosted() { QCoreApplication::sendPostedEvents(&controller); }
};

} // namespace

TEST_F(MainControllerTest, CreationMarksRunningAfterReadingTheOldMarkerAndDestructionClearsItLast)
{
    std::optional<bool> markerWhenReadingSettings, markerAtLastStep;
    bool readyWhenThreadsStart = false;
    // Snapshots state at three named hook calls, so the test can see the marker and the ready flag
    // as they were at those moments.
    services.onCall = [&](const QString& c) {
        if (c == "ReadFirstSettings")
            markerWhenReadingSettings = store.readBool("IamRunning");
        if (c == "StartCalcer")
            readyWhenThreadsStart = MainWindowReady;
        if (c == "FreeRemainingObjects")
            markerAtLastStep = store.readBool("IamRunning");
    };
    controller.FormCreate(options());
    // No value means the marker was absent when the settings were read, as in a fresh store.
    EXPECT_FALSE(markerWhenReadingSettings.has_value());
    EXPECT_TRUE(readyWhenThreadsStart);
    EXPECT_EQ(store.readBool("IamRunning"), true);
    EXPECT_FALSE(controller.wasRunning());
    EXPECT_TRUE(QDir(basis()).exists());
    EXPECT_TRUE(QDir(dir.filePath("docs/Orbalen_2025/OB_PRESETS")).exists());
    // The order of the creation's main steps.
    const QStringList order = {"CreateLightStore", "ReadFirstSettings", "StartVuThread", "StartCalcer", "CreateDefaultData",
                               "HideStartUpWindow", "ReadOptions", "ChangeMicCount", "CheckCalData", "ShowBasicSettings"};
    // Starting at -1 lets the first step sit at index 0. Each later step must then be found after
    // the one before it, and a step that was never logged fails the comparison.
    qsizetype last = -1;
    for (const QString& step : order) {
        const qsizetype i = services.indexOf(step);
        EXPECT_GT(i, last) << step.toStdString();
        last = i;
    }

    // Only the shutdown calls remain in the log, so the order check below sees nothing from
    // start-up.
    services.calls.clear();
    controller.FormDestroy();
    // The marker is still true at the very last step and false afterwards, so it is cleared only
    // after everything else has finished.
    EXPECT_EQ(markerAtLastStep, true);
    EXPECT_EQ(store.readBool("IamRunning"), false);
    EXPECT_FALSE(MainWindowReady);
    const QStringList destroyOrder = {"HaltArtNetOutput", "StopWebServer", "SavePresetIntern", "StopCalcer", "StopVuThread",
                                      "StopAudioDevice", "SaveDefaultData", "SaveSettings", "WriteOptionsToRegistry",
                                      "StopArtNet", "EndCalLog", "FreeRemainingObjects"};
    last = -1;
    for (const QString& step : destroyOrder) {
        const qsizetype i = services.indexOf(step);
        EXPECT_GT(i, last) << step.toStdString();
        last = i;
    }
    EXPECT_EQ(services.count("StopAudioOut"), 0); // no output available
    EXPECT_EQ(services.count("StopCalcer (ready)"), 0); // threads stop after the ready flag is cleared
    controller.FormDestroy(); // only once
    // A second FormDestroy adds no further shutdown call.
    EXPECT_EQ(services.count("HaltArtNetOutput"), 1);
}

TEST_F(MainControllerTest, MarkerLeftTrueTakesTheCrashPath)
{
    // A marker left true from a run that never reached FormDestroy.
    store.writeBool("IamRunning", true);
    services.inputUsable = true;
    controller.FormCreate(options());
    EXPECT_TRUE(controller.wasRunning());
    // Even with a usable input, the crash path opens the audio dialog and skips applying the
    // microphone count.
    EXPECT_EQ(services.count("RunAudioDialog"), 1);
    EXPECT_EQ(services.count("ChangeMicCount"), 0);
}

TEST_F(MainControllerTest, StoredDeviceUnusableOpensTheAudioDialog)
{
    services.inputUsable = false;
    controller.FormCreate(options());
    EXPECT_EQ(services.count("RunAudioDialog"), 1);
}

TEST_F(MainControllerTest, StartAppliesTheStoredMicCountAsOnAProgramNotSetUp)
{
    // A stored input assignment makes start apply the microphone count exactly once, with the flag
    // pair shown.
    services.inputAssign = 3;
    controller.FormCreate(options());
    ASSERT_EQ(services.micCounts.size(), 1u);
    EXPECT_EQ(services.micCounts[0], std::make_pair(false, true));
}

TEST_F(MainControllerTest, MissingDefaultDataResetsAndTheProtocolOpensAfterStart)
{
    const QString prot = dir.filePath("event.OBM");
    // The protocol file exists, but no default data file exists in the data folder.
    touch(prot);
    controller.FormCreate(options({prot}));
    // Nothing is loaded during FormCreate itself. The reset, the opening of the protocol, the
    // setup mode and the first clock tick all come from posted events.
    EXPECT_EQ(services.count("LoadDefaultData"), 0);
    runPosted();
    EXPECT_EQ(services.count("ResetDataValues"), 1);
    EXPECT_EQ(services.count("ShowProt " + prot), 1);
    EXPECT_EQ(services.count("SetArtNetSetupMode 254"), 1);
    EXPECT_EQ(services.count("ClockTick"), 1);
}

TEST_F(MainControllerTest, ExistingDefaultDataIsLoaded)
{
    touch(basis() + "/Default.obm");
    // The default data file exists, and the argument names a file that does not exist.
    controller.FormCreate(options({dir.filePath("missing.obm")}));
    // The default data is loaded during FormCreate itself, and the missing protocol is never
    // shown.
    EXPECT_EQ(services.count("LoadDefaultData"), 1);
    runPosted();
    EXPECT_EQ(services.count("ResetDataValues"), 0);
    EXPECT_EQ(services.calls.filter("ShowProt").size(), 0);
}

TEST_F(MainControllerTest, PendingBackupIsArchivedAndOffered)
{
    // The mocked protocol data reports crashed sets, so start archives the backups once and offers
    // them once.
    ON_CALL(services.protocolData, HasCrashedSets()).WillByDefault(::testing::Return(true));
    controller.FormCreate(options());
    EXPECT_EQ(services.count("ArchiveBackups"), 1);
    EXPECT_EQ(services.count("OfferCrashedSets"), 1);
}

TEST_F(MainControllerTest, ThrowingDataCodeIsReportedAndTheNextCodeRuns)
{
    controller.FormCreate(options());
    // Drains the start-up commands, so the logs hold only what this test posts.
    runPosted();
    services.calls.clear();
    services.messages.clear();
    // Makes the store hook throw. The dispatcher reports the failure as one message and still runs
    // the command queued after it.
    services.throwOnStore = true;
    ASSERT_TRUE(PostMainCommand(MainCmd::StoreValues, -1));
    ASSERT_TRUE(PostMainCommand(MainCmd::UpdateMaxValuesMemo));
    runPosted();
    EXPECT_EQ(services.calls, (QStringList{"StoreNewValues -1", "UpdateMaxValuesMemo"}));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].header, 918);
    EXPECT_EQ(services.messages[0].text, "no running data");
}

TEST_F(MainControllerTest, NotReadyPostsNothingAndLeavingSkipsOnlyDrawing)
{
    controller.FormCreate(options());
    runPosted();
    services.calls.clear();
    // PostMainCommand refuses while the window is not ready and queues nothing.
    MainWindowReady = false;
    EXPECT_FALSE(PostMainCommand(MainCmd::EvaluateStatus));
    runPosted();
    EXPECT_TRUE(services.calls.isEmpty());
    MainWindowReady = true;
    // Leaving is set both on the state and on the dispatcher. The two drawing commands are then
    // dropped, while EvaluateStatus still runs.
    controller.state().leaving = true;
    controller.dispatcher().setLeaving(true);
    PostMainCommand(MainCmd::RedrawGraph);
    PostMainCommand(MainCmd::UpdateMaxValuesMemo);
    PostMainCommand(MainCmd::EvaluateStatus);
    runPosted();
    EXPECT_EQ(services.calls, QStringList{"EvaluateStatus"});
}

TEST_F(MainControllerTest, InputStartedMessageEvaluatesStatus)
{
    controller.FormCreate(options());
    runPosted();
    services.calls.clear();
    // PostMainMessage queues even while the window is not ready. The input-started message
    // evaluates the status first and then checks the input volume.
    MainWindowReady = false; // posted without the ready test
    EXPECT_TRUE(PostMainMessage(kMsgInputStarted, MainCmd::InputStarted, 1));
    runPosted();
    EXPECT_EQ(services.calls, (QStringList{"EvaluateStatus", "CheckInputVolume"}));
}

// A setting of the system clock synchronises the network time again, measuring or
// not; the event line of a running measurement comes from the engine's watch of the
// clock, with the change's size, never from here a second time.
TEST_F(MainControllerTest, TimeChangeSynchronisesTheNetworkTimeAgain)
{
    // A clock tick handled before the time changes.
    controller.dispatcher().handle(MainCmd::ClockTick, 1);
    MeasurementRunning = true;
    now += 30 / kSecondsPerDay;
    controller.TimeChanged();
    MeasurementRunning = false;
    controller.TimeChanged();
    // Two time changes, one while measuring and one not, give two synchronisations and no event
    // line.
    EXPECT_EQ(services.calls.filter("SpecialEvent").size(), 0);
    EXPECT_EQ(services.count("StartWebTimeSync"), 2);
}

TEST_F(MainControllerTest, CloseQuery)
{
    // Closing while measuring is refused with a message, and the window may then come to the
    // foreground.
    MeasurementRunning = true;
    EXPECT_FALSE(controller.FormCloseQuery());
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "You're still measuring.\r\nYou need to stop the measurement first.");
    EXPECT_EQ(services.messages[0].header, 78);
    EXPECT_EQ(services.messages[0].right, 1054);
    EXPECT_TRUE(controller.state().canSetForeGround);

    MeasurementRunning = false;
    // The recording hooks take these answers in order, one for each question asked.
    services.answers = {2, 4, 1};
    EXPECT_FALSE(controller.FormCloseQuery()); // "Continue App"
    EXPECT_TRUE(controller.FormCloseQuery());  // "Exit"
    EXPECT_FALSE(controller.FormCloseQuery()); // closed
    EXPECT_EQ(services.messages[1].header, 101);
    EXPECT_EQ(services.messages[1].left, 1125);
    EXPECT_EQ(services.messages[1].right, 208);
}

TEST_F(MainControllerTest, SessionEndWhileMeasuring)
{
    MeasurementRunning = true;
    // While measuring, a held session refuses the end of the session and does not mark the session
    // as ending.
    controller.state().blockWinExit = true;
    EXPECT_FALSE(controller.QueryEndSession());
    EXPECT_FALSE(controller.state().windowsEnde);

    controller.state().blockWinExit = false;
    EXPECT_TRUE(controller.QueryEndSession());
    // A cancelled end of the session: closing while measuring is refused again.
    controller.EndSession(false);
    EXPECT_FALSE(controller.state().windowsEnde);
    EXPECT_FALSE(controller.FormCloseQuery());

    EXPECT_TRUE(controller.QueryEndSession());
    // A confirmed end logs the forced-end event, stops the measurement with reason 2 and clears
    // the measuring flag. The next close then passes without any question.
    controller.EndSession(true);
    EXPECT_EQ(services.count("SpecialEvent The end of the session forces the end of the measurement 0 0"), 1);
    EXPECT_EQ(services.count("StopMessung 2"), 1);
    EXPECT_FALSE(MeasurementRunning);
    services.messages.clear();
    EXPECT_TRUE(controller.FormCloseQuery());
    EXPECT_TRUE(services.messages.empty());
}

// The end window of a stopped measurement is finished with the session (the
// measurement stopped before, nothing runs); a measurement that runs beside such a
// window is stopped as well.
TEST_F(MainControllerTest, SessionEndWithTheEndDialogOpenFinishesIt)
{
    MeasurementRunning = false;
    services.endDialogOpen = true;
    // The end-of-measurement window is closed with the same reason used for a forced stop, and
    // nothing is stopped because no measurement runs.
    controller.SessionSignal(SIGHUP);
    EXPECT_EQ(services.count("EndOfMeasurementClosed 2"), 1);
    EXPECT_EQ(services.count("StopMessung 2"), 0);

    MeasurementRunning = true;
    // With a measurement running beside the end window, both the window close and the stop are
    // logged.
    controller.SessionSignal(SIGHUP);
    EXPECT_EQ(services.count("EndOfMeasurementClosed 2"), 2);
    EXPECT_EQ(services.count("StopMessung 2"), 1);
}

TEST_F(MainControllerTest, SigtermDuringAMeasurementStopsItAndClosesTheWindow)
{
    // A real SystemEvents instance, wired to the controller, so the raised signal reaches
    // SessionSignal through its sessionEnding signal.
    SystemEvents events;
    ASSERT_TRUE(events.start());
    QObject::connect(&events, &SystemEvents::sessionEnding, &controller, &MainController::SessionSignal);
    QSignalSpy closed(&controller, &MainController::closeRequested);
    MeasurementRunning = true;
    ::raise(SIGTERM);
    // The signal arrives through the event loop, and QSignalSpy::wait spins that loop for up to
    // five seconds until the close is requested.
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_EQ(services.count("StopMessung 2"), 1);
    EXPECT_FALSE(MeasurementRunning);
    EXPECT_TRUE(controller.state().windowsEnde);
}

TEST_F(MainControllerTest, SigtermRefusedWhileMeasuringWithBlockWinExit)
{
    MeasurementRunning = true;
    controller.state().blockWinExit = true;
    QSignalSpy closed(&controller, &MainController::closeRequested);
    // With a measurement running and the session held, SIGTERM neither asks to close nor stops
    // anything.
    controller.SessionSignal(SIGTERM);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(MeasurementRunning);
}

// The session manager's question before the end of the session: refused only while
// measuring with the session held and only when the manager lets the program refuse;
// otherwise the measurement is stopped and saved and the window closes.
TEST_F(MainControllerTest, SessionManagerCommitSavesUnlessTheProgramMayRefuse)
{
    // Each case gives the measuring and held flags, whether the manager lets the program refuse,
    // and the expected answer.
    struct Case {
        bool measuring;
        bool block;
        bool canRefuse;
        bool agreed;
    };
    const Case cases[] = {
        {true, true, true, false},
        {true, true, false, true},
        {true, false, true, true},
        {false, true, true, true},
    };
    for (const Case& c : cases) {
        services.calls.clear();
        MeasurementRunning = c.measuring;
        controller.state().blockWinExit = c.block;
        // A new spy for each case, so its count starts at zero.
        QSignalSpy closed(&controller, &MainController::closeRequested);
        EXPECT_EQ(controller.SessionCommit(c.canRefuse), c.agreed);
        EXPECT_EQ(closed.count(), c.agreed ? 1 : 0);
        EXPECT_EQ(services.count("StopMessung 2"), c.measuring && c.agreed ? 1 : 0);
        EXPECT_EQ(MeasurementRunning, c.measuring && !c.agreed);
        // Resets the flag, so the next case starts from its own setting only.
        MeasurementRunning = false;
    }
}

// The display is gone: nothing can be refused any more, the measurement is stopped
// and saved even with the session held.
TEST_F(MainControllerTest, TheDisplayGoneStopsTheMeasurementEvenWithTheSessionHeld)
{
    MeasurementRunning = true;
    controller.state().blockWinExit = true;
    // The display loss stops the measurement with reason 2 even though blockWinExit is set.
    controller.DisplayGone();
    EXPECT_EQ(services.count("StopMessung 2"), 1);
    EXPECT_FALSE(MeasurementRunning);
    EXPECT_TRUE(controller.state().windowsEnde);
}

TEST_F(MainControllerTest, BatteryWarning)
{
    // Battery power with a low battery flag: the check fails, marks the battery state and shows
    // one warning.
    SetPowerStatusReader([](SystemPowerStatus& s) {
        s.acLineStatus = 0;
        s.batteryFlag = 4;
        return true;
    });
    EXPECT_FALSE(controller.CheckPowerSupply());
    EXPECT_TRUE(controller.state().isAkku);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "BATTERY POWER LOW !!\r\n\r\nIn order to ensure continuous operation, please apply AC power supply");
    EXPECT_EQ(services.messages[0].header, 1183);

    SetPowerStatusReader([](SystemPowerStatus& s) {
        s.acLineStatus = 1;
        return true;
    });
    // Back on mains, the check passes and clears the battery state. The message count stays at 1,
    // so no new warning is shown.
    EXPECT_TRUE(controller.CheckPowerSupply());
    EXPECT_FALSE(controller.state().isAkku);
    EXPECT_EQ(services.messages.size(), 1u);
}

TEST_F(MainControllerTest, OlderSettingsImportedOnlyOnApply)
{
    bool older = true;
    int imports = 0;
    // A separate controller with its own hooks and store, whose settings mocks answer from the
    // local older and imports variables.
    RecordingHooks s;
    ON_CALL(s.settings, OnlyOlderSettingsExist()).WillByDefault([&] { return older; });
    ON_CALL(s.settings, ImportOlderSettings()).WillByDefault([&] {
        ++imports;
        return true;
    });
    MemoryRegistryStore st;
    MainController c(st, s.session, s.mode, s.hooks());
    s.attach(&c.state(), &st);
    // The first answer declines the import: nothing is imported, and the question uses the text
    // ids checked below.
    s.answers = {2};
    EXPECT_FALSE(c.MigrateRegistry());
    EXPECT_EQ(s.messages.back().header, 101);
    EXPECT_EQ(s.messages.back().left, 403);
    EXPECT_EQ(s.messages.back().right, 427);
    // The second answer accepts, and the import runs once.
    s.answers = {4};
    EXPECT_TRUE(c.MigrateRegistry());
    EXPECT_EQ(imports, 1);
    older = false;
    // With no older settings, no question is asked, so the message count stays at 2.
    EXPECT_FALSE(c.MigrateRegistry());
    EXPECT_EQ(s.messages.size(), 2u);

    // The old default data file follows when the new one is missing.
    older = true;
    s.answers = {4};
    // Only the older data folder holds a default data file. Start copies it into the current data
    // folder.
    touch(dir.filePath("data/Orbalen_2023/Default.obm"));
    auto o = options();
    c.FormCreate(o);
    EXPECT_TRUE(QFile::exists(basis() + "/Default.obm"));
    c.FormDestroy();
}

TEST_F(MainControllerTest, MeasuringHoldWithoutBackendsReportsFalse)
{
    controller.FormCreate(options());
    // Without backends there is nothing to hold, so the hold reports false, and ending it is
    // harmless.
    EXPECT_FALSE(controller.BeginMeasuringHold());
    controller.EndMeasuringHold(); // nothing held: no error
    controller.FormDestroy();
}
