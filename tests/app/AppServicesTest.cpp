/*
 * Wires AppServices to a MainController the way the program does. A registry store under a
 * temporary config folder is loaded, the controller is built from the services' session, mode and
 * hooks, joinHub is called, and then FormCreate runs. Messages go to a ScriptedMessagePrompt that
 * records each question and answers from its script. Seeds turn network time off and point the
 * time server at loopback, so no test reaches the network. The fixture forces mains power, and
 * TearDown clears the power reader and the global ready and measuring flags so no test leaks them
 * into the next.
 */
#include "app/AppServices.h"
#include "app/hub/MainController.h"
#include "TestStartOptions.h"
#include "app/hub/PowerHelpers.h"
#include "calibration/CalibrationControl.h"
#include "calibration/CorrectionControl.h"
#include "engine/EngineTime.h"
#include "engine/EngineControl.h"
#include "engine/TCalcer.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "platform/registry/IniRegistryStore.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/LanguageGuard.h"
#include "support/TestFiles.h"
#include "foundation/MainCommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary directory; the ini file for a key goes under its config
// subfolder by IniRegistryStore's own naming rule.
class AppServicesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString config() const { return dir.filePath("config"); }
    QString iniPath(const char* key) const { return IniRegistryStore::FilePathForKey(key, config()); }

    MainController::StartOptions options() const
    {
        // Start options rooted in the temporary directory, so the data and docs folders the tests
        // inspect are created under it too.
        return TestStartOptions(dir.path());
    }
    void SetUp() override
    {
        // Mains power, whatever the machine running the tests says.
        SetPowerStatusReader([](SystemPowerStatus& s) {
            s.acLineStatus = 1;
            return true;
        });
    }
    void TearDown() override
    {
        // An empty reader undoes the one installed in SetUp.
        SetPowerStatusReader({});
        // These globals are set by the controller and by tests; resetting them here also covers a
        // test that fails midway.
        MainWindowReady = false;
        MeasurementRunning = false;
    }
};

} // namespace

TEST_F(AppServicesTest, SettingsPassesFillTheHubsFlagsAndShutdownWritesThem)
{
    // The config folder must exist before the seed store writes its file into it.
    QDir().mkpath(config());
    {
        IniRegistryStore seed(iniPath("Orbalen2025"));
        seed.writeBool("BlockWinExit", true);
        seed.writeBool("Grundeinstellung", true);
        seed.writeBool("SyncWebTime", false);
        seed.writeString("SntpServer", "127.0.0.1");
        ASSERT_TRUE(seed.flush());
    }
    IniRegistryStore store(iniPath("Orbalen2025"));
    // Loaded, as opposed to Missing, shows the seeded file was really read.
    ASSERT_EQ(store.load(), IniRegistryStore::LoadStatus::Loaded);
    ScriptedMessagePrompt prompt;
    AppServices services(config());
    // Same order as the program: controller from the services' parts, joined to the services, then
    // FormCreate.
    MainController controller(store, services.measurementRun().session(), services.measurementRun().mode(), services.hooks());
    services.joinHub(controller);
    controller.FormCreate(options());
    // The seeded BlockWinExit and Grundeinstellung reach the controller's state; autoStart keeps
    // its default.
    EXPECT_TRUE(controller.state().blockWinExit);
    EXPECT_TRUE(controller.state().grundEin);
    EXPECT_FALSE(controller.state().autoStart);
    ASSERT_NE(services.protocolServices().presets(), nullptr);
    ASSERT_NE(services.engineServices().sampleRings(), nullptr);
    // A normal start asks nothing; a first start only says the microphone is not calibrated yet.
    ASSERT_EQ(prompt.asked().size(), 1u);
    // Header and text are compared through text ids, so the check holds in any language.
    EXPECT_EQ(prompt.asked()[0].header, GetTextById(101));
    EXPECT_TRUE(prompt.asked()[0].text.startsWith(GetTextById(105)));

    ASSERT_NE(services.protocolServices().defaultData(), nullptr);
    ASSERT_NE(services.protocolServices().displayData(), nullptr);
    ASSERT_NE(services.protocolServices().runningData(), nullptr);

    // FormDestroy releases the presets and the default data, as the next two checks show.
    controller.FormDestroy();
    EXPECT_EQ(services.protocolServices().presets(), nullptr);
    EXPECT_EQ(services.protocolServices().defaultData(), nullptr);
    // The default data file written at the end loads at the next start.
    const QString defaultFile = dir.filePath("data/Orbalen_2025/Default.obm");
    ASSERT_TRUE(QFile::exists(defaultFile));
    // A second AppServices on the same config acts as the next start; CreateDefaultData must run
    // before LoadDefaultData can fill it.
    AppServices next(config());
    next.protocolServices().CreateDefaultData();
    EXPECT_TRUE(next.protocolServices().LoadDefaultData(defaultFile));
    IniRegistryStore after(iniPath("Orbalen2025"));
    ASSERT_EQ(after.load(), IniRegistryStore::LoadStatus::Loaded);
    // Shutdown writes IamRunning false, and the seeded BlockWinExit survives the round trip.
    EXPECT_EQ(after.readBool("IamRunning"), false);
    EXPECT_EQ(after.readBool("BlockWinExit"), true);
    // Only asks that shutdown wrote more than the seed: a language or layout key, or more than
    // five names in all.
    EXPECT_TRUE(after.valueExists("Lang") || after.valueExists("DisplayLayout") || after.valueNames().size() > 5);
}

TEST_F(AppServicesTest, OlderReleaseSettingsAreImportedOnApplyWithTheDefaultDataFile)
{
    QDir().mkpath(config());
    {
        // The older key is given its own name as the second argument, and a default data file is
        // saved in the older data folder beside it.
        IniRegistryStore older(iniPath("Orbalen2023"), "Orbalen2023");
        older.writeInteger("Lang", 1);
        older.writeBool("SyncWebTime", false);
        ASSERT_TRUE(older.flush());
    }
    QDir().mkpath(dir.filePath("data/Orbalen_2023"));
    TDaten oldDefault;
    oldDefault.calibration().SetCalVal(117.5);
    ASSERT_TRUE(oldDefault.file().SaveToFile(dir.filePath("data/Orbalen_2023/Default.obm")));
    const QByteArray oldBytes = ReadFileBytes(dir.filePath("data/Orbalen_2023/Default.obm"));
    IniRegistryStore store(iniPath("Orbalen2025"));
    // The current key has no file yet; that is the state in which the import is offered.
    ASSERT_EQ(store.load(), IniRegistryStore::LoadStatus::Missing);
    ScriptedMessagePrompt prompt({kMsgRight}); // "Apply"
    AppServices services(config());
    MainController controller(store, services.measurementRun().session(), services.measurementRun().mode(), services.hooks());
    services.joinHub(controller);
    controller.FormCreate(options());
    ASSERT_GE(prompt.asked().size(), 1u);
    // Lang was copied from the older key into the current store.
    EXPECT_EQ(store.readInteger("Lang"), 1);
    // Compared byte for byte: the older default file is copied as it is, not saved again.
    EXPECT_EQ(ReadFileBytes(dir.filePath("data/Orbalen_2025/Default.obm")), oldBytes);
    controller.FormDestroy();
    EXPECT_TRUE(QFile::exists(iniPath("Orbalen2023"))); // the old key stays
}

TEST_F(AppServicesTest, OlderReleaseSettingsKeptOutOnCancel)
{
    QDir().mkpath(config());
    {
        IniRegistryStore older(iniPath("Orbalen2023"), "Orbalen2023");
        older.writeInteger("Lang", 1);
        ASSERT_TRUE(older.flush());
    }
    IniRegistryStore store(iniPath("Orbalen2025"));
    // The load result is ignored; the file does not exist yet.
    store.load();
    // No network time in tests (the value is in memory only, so the key's file
    // is still missing when the import is offered).
    store.writeBool("SyncWebTime", false);
    ScriptedMessagePrompt prompt({kMsgLeft}); // "Cancel"
    AppServices services(config());
    MainController controller(store, services.measurementRun().session(), services.measurementRun().mode(), services.hooks());
    services.joinHub(controller);
    controller.FormCreate(options());
    ASSERT_EQ(prompt.asked().size(), 2u); // the import, then the missing calibration
    // The first question is the import, its right button labelled with text 427; the scripted left
    // answer cancels it.
    EXPECT_EQ(prompt.asked()[0].right, GetTextById(427));
    // Nothing was copied, so the current store has no Lang at all.
    EXPECT_FALSE(store.readInteger("Lang").has_value());
    controller.FormDestroy();
}

TEST_F(AppServicesTest, StartUpArchivesAnInterruptedMeasurementsBackups)
{
    QDir().mkpath(config());
    const QString basis = dir.filePath("data/Orbalen_2025");
    QDir().mkpath(basis);
    // Three .obb backups in the data folder together with Messung 2 stand for a measurement that
    // stopped without ending; each file holds its own name.
    for (const char* name : {"DatenBackup1.obb", "werteBackup2.obb", "SBU1.obb"}) {
        QFile f(QDir(basis).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    {
        IniRegistryStore seed(iniPath("Orbalen2025"));
        seed.writeInteger("Messung", 2);
        seed.writeBool("SyncWebTime", false);
        seed.writeString("SntpServer", "127.0.0.1");
        ASSERT_TRUE(seed.flush());
    }
    IniRegistryStore store(iniPath("Orbalen2025"));
    ASSERT_EQ(store.load(), IniRegistryStore::LoadStatus::Loaded);
    ScriptedMessagePrompt prompt;
    AppServices services(config());
    MainController controller(store, services.measurementRun().session(), services.measurementRun().mode(), services.hooks());
    services.joinHub(controller);
    controller.FormCreate(options());
    // restorePfad names the archive folder FormCreate made.
    const QString archive = controller.state().restorePfad;
    EXPECT_TRUE(archive.startsWith(QDir(dir.filePath("docs/Orbalen_2025")).filePath("Backup_"))) << archive.toStdString();
    EXPECT_TRUE(archive.endsWith("_0001"));
    // The archive holds the three backups plus NotRestored.obb, added at start-up; entryList sorts
    // by name, ignoring case.
    EXPECT_EQ(QDir(archive).entryList(QDir::Files),
        QStringList({"DatenBackup1.obb", "NotRestored.obb", "SBU1.obb", "werteBackup2.obb"}));
    // No .obb is left in the data folder: the backups were moved, not copied.
    EXPECT_TRUE(QDir(basis).entryList({"*.obb"}, QDir::Files).isEmpty());
    // Messung is reset to 0 once the backups are archived.
    EXPECT_EQ(store.readInteger("Messung"), 0);
    controller.FormDestroy();
}

TEST_F(AppServicesTest, EngineRunsWithTheWindowAndTakesItsEvents)
{
    QDir().mkpath(config());
    IniRegistryStore store(iniPath("Orbalen2025"));
    store.load();
    store.writeBool("SyncWebTime", false);
    store.writeString("SntpServer", "127.0.0.1");
    ScriptedMessagePrompt prompt;
    AppServices services(config());
    MainController controller(store, services.measurementRun().session(), services.measurementRun().mode(), services.hooks());
    services.joinHub(controller);
    controller.FormCreate(options());

    EngineControl& engine = services.engineServices().engine();
    // All three engine parts exist after FormCreate even though no thread runs.
    ASSERT_NE(engine.Calcer(), nullptr);
    ASSERT_NE(engine.ValueLayer(), nullptr);
    ASSERT_NE(engine.VuThread(), nullptr);
    EXPECT_FALSE(engine.Calcer()->IsRunning()); // no threads without system backends
    // The engine reads the current regulation through its set-up snapshot.
    EXPECT_EQ(engine.Host().GetLeqSamples(),
              services.protocolServices().presets()->GetPreset(TOBPresetHandler::kCurrentId).messungen[0].Dauer * 8);

    // A network-time offset reaches the engine's copy: a server 2 s ahead of the PC.
    const WebTimeSync::ClockPair now{SinceBootMs(), SystemClockMs()};
    // Both clocks are frozen to one pair, so the only thing the sync can measure is the offset the
    // query reports.
    services.engineServices().timeSync().setClocks([now] { return now; });
    services.engineServices().timeSync().setQuery([now](SntpClient::Error*) {
        SntpClient::Result r;
        // With boot at 10 000 and PC at 50 000, the query reports 42 000; taking off the 40 000
        // between the two clocks leaves the 2000 the engine is expected to latch.
        r.offsetMs = now.pcMs + 2000 - now.bootMs;
        return std::optional<SntpClient::Result>(r);
    });
    bool syncOn = true;
    services.engineServices().timeSync().start(syncOn);
    EXPECT_EQ(engine.Calcer()->TimeOffsetLatch(), 2000);
    // Resets the global offset so later tests start from zero.
    SetTimeOffset(0);

    // Limit states through the command table; events only while measuring.
    LanguageGuard english(kLangEnglish);
    services.protocolServices().defaultData()->measures().SetProtStatus(2, 2, 2);
    MeasurementRunning = true;
    controller.HandleMainCommand(MainCmd::StatusLeq, 2);
    // The same state reported twice adds only one message.
    controller.HandleMainCommand(MainCmd::StatusLeq, 2);
    EXPECT_EQ(services.protocolServices().runningData()->lists().GetSmsCount(), 1);

    // An engine crash replaces the engine and its value layer.
    controller.HandleMainCommand(MainCmd::ThreadProblem, 0);
    EXPECT_NE(engine.Calcer(), nullptr);
    EXPECT_NE(engine.ValueLayer(), nullptr);
    // The count goes from 1 to 3: the crash adds one message for the failure and one for the
    // restart.
    ASSERT_EQ(services.protocolServices().runningData()->lists().GetSmsCount(), 3);
    EXPECT_EQ(services.protocolServices().runningData()->lists().GetSms(1).meldung, GetTextById(1419)); // the calculation failed
    EXPECT_EQ(services.protocolServices().runningData()->lists().GetSms(2).meldung, GetTextById(1420)); // and runs again
    MeasurementRunning = false;

    controller.FormDestroy();
    // FormDestroy releases the calculation and VU thread objects.
    EXPECT_EQ(engine.Calcer(), nullptr);
    EXPECT_EQ(engine.VuThread(), nullptr);
}

TEST_F(AppServicesTest, WithoutAWindowNobodyAnswersAndEveryDialogCountsAsCancelled)
{
    QDir().mkpath(config());
    IniRegistryStore store(iniPath("Orbalen2025"));
    store.load();
    store.writeBool("SyncWebTime", false);
    store.writeString("SntpServer", "127.0.0.1");
    ScriptedMessagePrompt prompt;
    AppServices services(config());
    MainController controller(store, services.measurementRun().session(), services.measurementRun().mode(), services.hooks());
    services.joinHub(controller);
    // A first start opens the basic settings, which nobody confirms.
    controller.FormCreate(options());
    // The unconfirmed basic settings leave grundEin false, both here and after opening them again
    // directly.
    EXPECT_FALSE(controller.state().grundEin);
    services.programSettings().ShowBasicSettings();
    EXPECT_FALSE(controller.state().grundEin);
    EXPECT_FALSE(services.settings().grundEin);

    // Options confirmed would keep the page they were left on.
    const int lastPage = controller.state().lastOptionID;
    // Asks for a page other than the last one; the unconfirmed dialog must leave lastOptionID
    // unchanged.
    services.programSettings().ShowOptionsDialog(lastPage == 1 ? 2 : 1, -1, -1);
    EXPECT_EQ(controller.state().lastOptionID, lastPage);

    TDaten& data = *services.protocolServices().defaultData();
    const TDateTime calTime = data.calibration().GetCalTime();
    const double calValue = data.calibration().GetCalVal();
    const int logEntries = services.calibrationServices().CalLogEntryCount();
    // An unanswered calibration changes nothing: time, value and log size are the same as before.
    services.calibrationServices().calibration().RunCalibration(true, false);
    EXPECT_EQ(data.calibration().GetCalTime(), calTime);
    EXPECT_EQ(data.calibration().GetCalVal(), calValue);
    EXPECT_EQ(services.calibrationServices().CalLogEntryCount(), logEntries);
    EXPECT_FALSE(services.calibrationServices().calibration().CalibrationWizardOpen());

    const qint32 korrArt = data.correction().GetKorrArt();
    const double korrA = data.correction().GetKorr(TDaten::kWeightA);
    // The correction wizard likewise leaves the type and the A-weighted value unchanged.
    services.calibrationServices().correction().RunKorrWizard();
    EXPECT_EQ(data.correction().GetKorrArt(), korrArt);
    EXPECT_EQ(data.correction().GetKorr(TDaten::kWeightA), korrA);
    EXPECT_FALSE(services.calibrationServices().correction().CorrectionWizardOpen());

    // No protocol or calibration window exists: the commands their windows send do
    // nothing, and the limits panel's click on the regulation opens the chooser,
    // which nobody answers.
    EXPECT_EQ(services.protocolServices().windows(), nullptr);
    EXPECT_EQ(services.calibrationServices().calibrationWindows(), nullptr);
    const size_t asked = prompt.asked().size();
    for (int code : {MainCmd::OpenProtocol, MainCmd::ProtocolViewer, MainCmd::HintsCancelled, MainCmd::HintsTaken,
                     MainCmd::CorrectionTextEditorClosed, MainCmd::EditHints, MainCmd::EndOfMeasurementClosed,
                     MainCmd::CalLogEditClosed})
        controller.dispatcher().handle(code, code == MainCmd::ProtocolViewer ? MainCmd::ProtocolViewerClose : 0);
    const TOBPreset regulation = services.protocolServices().presets()->GetPreset(TOBPresetHandler::kCurrentId);
    services.protocolServices().regulation().LimitsPanelClicked(1);
    services.protocolServices().regulation().LimitsPanelClicked(2);
    EXPECT_EQ(services.protocolServices().presets()->GetPreset(TOBPresetHandler::kCurrentId), regulation);
    // The question count has not grown, so none of these steps raised a message.
    EXPECT_EQ(prompt.asked().size(), asked);
    controller.FormDestroy();
}
