/*
 * Tests for the regulation commands of the real TOBProMaster window, run over a temporary folder.
 * The folder holds two preset files and a settings file seeded with settings for the first start,
 * and SetUp then runs FormCreate. The chooser and editor block while they are shown, so a test
 * arms WhenShown before the call that opens them and the timer works the dialog from inside its
 * modal loop. Results are checked in the preset handler, the settings, the default data, the
 * limits panel, and a fresh load of the settings file.
 */
#include "app/hub/MainController.h"
#include "TestStartOptions.h"
#include "app/hub/PowerHelpers.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainPanels.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "platform/registry/IniRegistryStore.h"
#include "protocol/ui/TMessProtokollEingabe.h"
#include "protocol/ui/TOptionenMessung.h"
#include "protocol/ui/TProtokoll.h"
#include "protocol/ui/TSelectMV.h"
#include "support/ModalDialogActor.h"
#include "support/ScriptedMessagePrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// The regulation commands of the main window, in-process with the window offscreen:
// the operator's hand works the real chooser and editor while they are shown
// modally. Network time is off and points at loopback.
namespace {

// Runs act on the modal dialog of type T as soon as it is shown.
template <typename T>
void WhenShown(std::function<void(T&)> act)
{
    // Has no parent and lives until deleteLater. It must be started before the blocking call,
    // because it is the modal dialog's own event loop that fires it.
    auto* poll = new QTimer;
    poll->setInterval(10);
    // The timer is the connection's context, so the connection ends when the timer is deleted. The
    // lambda keeps its own copy of act.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        // qobject_cast gives null when no modal widget is active or when it is of another type, so
        // polling goes on until a T is up.
        if (T* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, so a tick during act's event processing cannot run act a
            // second time. deleteLater defers the deletion until control returns to the event
            // loop.
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        }
    });
    poll->start();
}

// A failed ASSERT here returns from this helper only. The failure is recorded, but the caller
// carries on.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

class RegulationCommands : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<IniRegistryStore> store;
    std::unique_ptr<TOBProMaster> window;

    QString config() const { return dir.filePath("config"); }
    // The seed, the window's store and Stored all use this one path, so the tests read back what
    // the window wrote.
    QString iniPath() const { return IniRegistryStore::FilePathForKey("Orbalen2025", config()); }
    QString presetDir() const { return dir.filePath("docs/Orbalen_2025/OB_PRESETS"); }
    AppServices& services() { return window->services(); }
    MainWindowParts& windowParts() { return window->windowParts(); }
    const TOBPresetHandler& presets() { return *services().protocolServices().presets(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        // Every power query succeeds with acLineStatus 1. TearDown clears this reader again.
        SetPowerStatusReader([](SystemPowerStatus& s) {
            s.acLineStatus = 1;
            return true;
        });
        QDir().mkpath(config());
        QDir().mkpath(presetDir());
        // Each preset's InfoE is what the chooser lists by. Club's Rot of 102 is what the chooser
        // test expects after choosing it.
        Write(QDir(presetDir()).filePath("Arena.oup"),
              "[Info]\r\nVorschrift=Arena rules\r\nInfoE=Arena\r\nInfoD=Halle\r\nLastModDate=45000\r\n"
              "[Messung 1]\r\nRot=96\r\nGelb=93\r\n");
        Write(QDir(presetDir()).filePath("Club.oup"),
              "[Info]\r\nVorschrift=Club rules\r\nInfoE=Club\r\nInfoD=Klub\r\nLastModDate=45000\r\n"
              "[Messung 1]\r\nRot=102\r\n");
        {
            // Scoped so it is flushed and gone before the window's store loads the same file.
            IniRegistryStore seed(iniPath());
            seed.writeBool("SyncWebTime", false);
            seed.writeString("SntpServer", "127.0.0.1");
            seed.writeBool("Grundeinstellung", true);
            ASSERT_TRUE(seed.flush());
        }
        store = std::make_unique<IniRegistryStore>(iniPath());
        // Loaded here shows that the seeded file was found and read.
        ASSERT_EQ(store->load(), IniRegistryStore::LoadStatus::Loaded);
        window = std::make_unique<TOBProMaster>(*store, config());
        ScriptedMessagePrompt quiet; // the first start's calibration notice
        window->FormCreate(TestStartOptions(dir.path()));
        // presets() dereferences this pointer without a check.
        ASSERT_NE(services().protocolServices().presets(), nullptr);
    }
    void TearDown() override
    {
        // MainWindowReady and MeasurementRunning are globals that outlive the fixture. They are
        // cleared so the next test does not start with them set.
        window.reset();
        SetPowerStatusReader({});
        MainWindowReady = false;
        MeasurementRunning = false;
    }
    // The settings file as the next start reads it.
    std::unique_ptr<IniRegistryStore> Stored() const
    {
        // A separate load of the file, so a test sees what was flushed to disk rather than the
        // window's in-memory store. EXPECT rather than ASSERT, so the store is returned even when
        // loading fails.
        auto s = std::make_unique<IniRegistryStore>(iniPath());
        EXPECT_EQ(s->load(), IniRegistryStore::LoadStatus::Loaded);
        return s;
    }
};

// The limits panel in the program's window: the person notes which of the program's
// dialogs a click opened and closes it.
class LimitsPanel : public RegulationCommands {
protected:
    // The names of the modal dialogs shown while act ran, each closed at once.
    QStringList DialogsShownDuring(const std::function<void()>& act)
    {
        QStringList shown;
        ModalDialogActor<QDialog> person([&shown](QDialog& d) {
            // className gives the most derived class, for example "TSelectMV", which the cases
            // table names.
            shown << QString::fromLatin1(d.metaObject()->className());
            d.reject();
        });
        act();
        return shown;
    }
};

} // namespace

TEST_F(LimitsPanel, ClicksReachTheirTargets)
{
    // The last protocol, as a finished measurement leaves it.
    const QString last = dir.filePath("2025-07-01_20-00-00.obm");
    {
        // A default protocol saved at `last`, so the measuring case for area 2 has a file for the
        // viewer to open.
        TDaten d;
        ASSERT_TRUE(d.file().SaveToFile(last));
    }
    services().settings().lastProt = last;
    struct Case {
        bool measuring;
        int area;
        QString dialog; // the modal dialog that opened
        bool viewer; // the protocol viewer opened
    } cases[] = {
        {false, 1, "TMessProtokollEingabe", false}, // the protocol header
        {false, 2, "TSelectMV", false}, // the regulation chooser
        {true, 2, {}, true}, // the running measurement's protocol
        {true, 1, {}, false},
        {false, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.measuring << " " << c.area);
        // A global that the panel's click handling sees. It is cleared after the loop.
        MeasurementRunning = c.measuring;
        const QStringList shown = DialogsShownDuring([&] { emit window->panels().face()->limitsPanelClicked(c.area); });
        EXPECT_EQ(shown, c.dialog.isEmpty() ? QStringList() : QStringList{c.dialog});
        EXPECT_EQ(windowParts().protocolWindows().ProtocolViewer() != nullptr, c.viewer);
        // Closed after every case, so the next case's viewer check starts with no viewer.
        windowParts().protocolWindows().CloseProt();
    }
    MeasurementRunning = false;
}

TEST_F(RegulationCommands, EditorOkLandsDecimalsAndChecksAndMakesTheLastRegulationCurrent)
{
    EXPECT_EQ(services().settings().lastPresetId, -2);
    // Armed before ShowFreeMeasurementDialog, which does not return until the editor closes.
    WhenShown<TOptionenMessung>([](TOptionenMessung& d) {
        d.DecimalsList()->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt emits only for user interaction, so
        // the signal is sent by hand as a user's choice would send it.
        emit d.DecimalsList()->activated(2);
        emit d.BoxArea(DefinitionEditorModel::KalStart)->clicked();
        emit d.BoxArea(DefinitionEditorModel::KalEnde)->clicked();
        d.LimitEdit(DefinitionEditorModel::kLeq)->setValue(101);
        emit d.OkButton()->clicked();
    });
    services().protocolServices().regulation().ShowFreeMeasurementDialog();

    const TOBPreset current = presets().GetPreset(TOBPresetHandler::kCurrentId);
    EXPECT_EQ(current.messungen[0].Rot, 101.0);
    EXPECT_EQ(current.naKoS, 2);
    EXPECT_FALSE(current.kalAb);
    // OK writes the edited regulation into both the user and the current preset.
    EXPECT_EQ(presets().GetPreset(TOBPresetHandler::kUserId), current);
    EXPECT_EQ(services().settings().lastPresetId, -2);
    EXPECT_EQ(services().protocolServices().defaultData()->limits().GetNKS(), 2);
    // The limits panel shows the regulation now in force.
    EXPECT_EQ(window->panels().face()->data().preset.messungen[0].Rot, 101.0);

    // The choices on the editor's boxes and the decimals must reach the settings file as well as
    // the presets.
    const auto stored = Stored();
    EXPECT_EQ(stored->readBool("CheckCal"), false);
    EXPECT_EQ(stored->readBool("CheckMax"), true);
    EXPECT_EQ(stored->readBool("CalStop"), false);
    EXPECT_EQ(stored->readInteger("UserNaKoS"), 2);
    EXPECT_EQ(stored->readFloat("User1Ro"), 101.0);
    EXPECT_EQ(stored->readFloat("Current1Ro"), 101.0);

    TDaten saved;
    // The default data file under the temporary folder must carry the new decimals too.
    ASSERT_EQ(saved.file().LoadFromFile(dir.filePath("data/Orbalen_2025/Default.obm"), TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadOk);
    EXPECT_EQ(saved.limits().GetNKS(), 2);
}

TEST_F(RegulationCommands, EditorCancelPutsTheUserRegulationBack)
{
    // Snapshots taken before the editor opens, compared again after Cancel.
    const TOBPreset before = presets().GetPreset(TOBPresetHandler::kUserId);
    const TOBPreset currentBefore = presets().GetPreset(TOBPresetHandler::kCurrentId);
    WhenShown<TOptionenMessung>([](TOptionenMessung& d) {
        d.LimitEdit(DefinitionEditorModel::kPeak)->setValue(125);
        emit d.BoxArea(DefinitionEditorModel::UePeak)->clicked();
        d.DurationList(DefinitionEditorModel::kLeq)->setCurrentIndex(0);
        emit d.DurationList(DefinitionEditorModel::kLeq)->activated(0);
        emit d.CancelButton()->clicked();
    });
    // Cancel must undo every edit: the presets in memory and the user entries in the settings file
    // keep their old values.
    services().protocolServices().regulation().ShowFreeMeasurementDialog();
    EXPECT_EQ(presets().GetPreset(TOBPresetHandler::kUserId), before);
    EXPECT_EQ(presets().GetPreset(TOBPresetHandler::kCurrentId), currentBefore);
    EXPECT_EQ(Stored()->readFloat("User3Ro"), before.messungen[2].Rot);
    EXPECT_EQ(Stored()->readInteger("User1Dauer"), before.messungen[0].Dauer);
}

TEST_F(RegulationCommands, ChooserOkMakesTheChosenRegulationCurrentFromTheLimitsPanel)
{
    services().settings().lastPresetId = -2;
    // The InfoE of the regulation in force, which the chooser preselects.
    const QString inForce = presets().GetPreset(TOBPresetHandler::kCurrentId).InfoE;
    QString shownSelection;
    WhenShown<TSelectMV>([&shownSelection](TSelectMV& d) {
        // Read before SelectEntry, so it holds the preselection and not the test's choice.
        shownSelection = d.List()->currentText();
        const int club = d.List()->findText("Club");
        ASSERT_GE(club, 0);
        d.SelectEntry(club);
        emit d.OkButton()->clicked();
    });
    // Area 2 with no measurement running opens the chooser, as in the LimitsPanel cases.
    emit window->panels().face()->limitsPanelClicked(2);
    // The regulation in force was preselected by its description.
    EXPECT_EQ(shownSelection, inForce);
    const TOBPreset current = presets().GetPreset(TOBPresetHandler::kCurrentId);
    EXPECT_EQ(current.vor, "Club rules");
    EXPECT_EQ(current.messungen[0].Rot, 102.0);
    EXPECT_EQ(services().settings().lastPresetId, -2);
    // Rot=102 from Club.oup reaches the default data as its maximum Leq.
    EXPECT_EQ(services().protocolServices().defaultData()->limits().GetMaxLEQ(), 102);
    EXPECT_EQ(window->panels().face()->data().preset.vor, "Club rules");

    // Cancel keeps it.
    WhenShown<TSelectMV>([](TSelectMV& d) {
        // Another entry is selected before Cancel, to show that a selection alone changes nothing.
        d.SelectEntry(0);
        emit d.CancelButton()->clicked();
    });
    // Opens the chooser directly rather than through the limits panel.
    services().protocolServices().regulation().SelectRegulation();
    EXPECT_EQ(presets().GetPreset(TOBPresetHandler::kCurrentId).vor, "Club rules");
}
