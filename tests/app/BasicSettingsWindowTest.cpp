// The basic-settings dialog in the program's own window and services: opened by the
// start-up of a program not set up, or called on a running one; the person's clicks
// go to the real dialog, the microphone question is answered from a script and the
// main window's commands are recorded.

#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "app/hub/PowerHelpers.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainPanels.h"
#include "app/settings/ui/TGrundeinstellung.h"
#include "app/ui/TOBProMaster.h"
#include "app/ui/TestInputReader.h"
#include "TestStartOptions.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "platform/audio/WaveDeviceNames.h"
#include "platform/registry/IniRegistryStore.h"
#include "support/CommandRecorder.h"
#include "support/ModalDialogActor.h"
#include "support/ScriptedMessagePrompt.h"
#include "foundation/MainCommands.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using BasicSettingsWindowM = BasicSettingsModel;
// Text id of the microphone question's header; MicQuestions compares each asked header with its
// text to pick those questions out of all the prompts.
constexpr int kTextMicHeader = 187;

using DialogActor = ModalDialogActor<TGrundeinstellung>;

// The main window's commands that follow the microphone count, in order.
std::vector<std::pair<int, qint64>> MicCommands(const CommandRecorder& r)
{
    // Keeps the recorder's order, so a test can compare the last commands posted; only command
    // messages with one of the three codes count, each with its argument.
    std::vector<std::pair<int, qint64>> out;
    for (const CommandRecorder::Message& m : r.messages())
        if (m.kind == kMsgCommand && (m.code == MainCmd::InputMode || m.code == MainCmd::LevelMeterLayout
             || m.code == MainCmd::EvaluateStatus))
            out.push_back({m.code, m.arg});
    return out;
}

// Expected commands after a change of the microphone count: code 8 carrying the new assignment,
// then 25 and 15 with argument 0. For example, Switched(3) gives {8,3},{25,0},{15,0}.
std::vector<std::pair<int, qint64>> Switched(int assign)
{
    return {{8, assign}, {25, 0}, {15, 0}};
}
// The same sequence without the code 8 command, for an answer that leaves the assignment as it
// was.
const std::vector<std::pair<int, qint64>> kKept = {{25, 0}, {15, 0}};

// The microphone questions the program asked.
std::vector<MessageRequest> MicQuestions(const ScriptedMessagePrompt& prompt)
{
    std::vector<MessageRequest> out;
    // Every prompt the scripted form was asked, in order; only headers equal to the microphone
    // header are kept.
    for (const MessageRequest& r : prompt.asked())
        if (r.header == GetTextById(kTextMicHeader))
            out.push_back(r);
    return out;
}

// One program with its own settings and data folders, the virtual input and network
// time switched off.
class BasicSettingsWindowProgram {
public:
    // Root of this program's config and data folders; the settings file and Default.obm live below
    // it.
    QTemporaryDir dir;
    // The window is built on *store, so Stop resets the window before the store.
    std::unique_ptr<IniRegistryStore> store;
    std::unique_ptr<TOBProMaster> window;

    QString config() const { return dir.filePath("config"); }
    QString iniPath() const { return IniRegistryStore::FilePathForKey("Orbalen2025", config()); }
    QString defaultFile() const { return dir.filePath("data/Orbalen_2025/Default.obm"); }

    // setUp: the "Grundeinstellung" value (none: never confirmed). After a run that
    // did not end cleanly the start-up opens the audio dialog instead of applying the
    // stored assignment.
    BasicSettingsWindowProgram(std::optional<bool> setUp, int inputAssign, bool lastRunCrashed = false)
    {
        QDir().mkpath(config());
        IniRegistryStore seed(iniPath());
        // Network time sync is off and its server points at loopback, so the start-up makes no
        // outside request.
        seed.writeBool("SyncWebTime", false);
        seed.writeString("SntpServer", "127.0.0.1");
        // With nullopt no key is written at all, which stands for a program never confirmed.
        if (setUp)
            seed.writeBool("Grundeinstellung", *setUp);
        seed.writeInteger("InputAssign", inputAssign);
        seed.writeInteger("IoMode", 0);
        // The stored input device is named after device 0, so the start-up finds it.
        seed.writeString("WaveInName", GetWaveInDeviceName(0));
        // Marks the last run as not ended cleanly; the start-up then opens the audio dialog
        // instead of applying InputAssign.
        if (lastRunCrashed)
            seed.writeBool("IamRunning", true);
        // Seeded as 2, so the first-run test can see the confirmation change it to 3.
        seed.writeInteger("vuAssign", 2);
        // Written to disk now, because Start loads a fresh store from the file.
        seed.flush();

        // Calibrated and verified an hour ago, both microphones, corrections determined.
        QDir().mkpath(QFileInfo(defaultFile()).absolutePath());
        // TDateTime counts in days, so 1.0 / 24 of a day is one hour.
        const TDateTime hourAgo = NowLocal() - 1.0 / 24;
        TDaten d;
        d.calibration().SetCalVal(125.0);
        d.calibration().SetCalTime(hourAgo);
        d.calibration().SetCalArt(1);
        d.calibration().SetOffTimeVor(hourAgo);
        d.calibration().SetOffTimeNach(hourAgo);
        d.calibration().SetVMicCalTime(hourAgo);
        d.calibration().SetVMicCal(124.0);
        d.correction().SetKorrArt(0);
        // Each of the three weightings gets a value, a time and a text, so a test can check each
        // of them cleared: a zero time, a zero value and another text.
        for (int key : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
            d.correction().SetKorrVal(key, 2.5);
            d.correction().SetKorrTime(key, hourAgo);
            d.correction().SetKorrText(key, "Front of house");
        }
        // Saved before Start, so the program loads this calibration as its defaults.
        d.file().SaveToFile(defaultFile());
    }
    // Stops the program before the temporary folder it writes to is removed.
    ~BasicSettingsWindowProgram() { Stop(); }

    // withTestInput: a test run's dialogs open where the test input is read, as
    // for the harness; without it nobody can answer them.
    void Start(bool withTestInput = true)
    {
        // A new store each time, loaded from disk, so a second Start sees what the first run
        // saved.
        store = std::make_unique<IniRegistryStore>(iniPath());
        store->load();
        window = std::make_unique<TOBProMaster>(*store, config());
        // Without the reader a test run cannot answer its dialogs; the last test expects the
        // first-run dialog then counts as cancelled without opening.
        if (withTestInput)
            new TestInputReader(*window);
        // Runs the start-up, which can open the first-run dialog modally; a DialogActor must
        // therefore exist before Start.
        window->FormCreate(TestStartOptions(dir.path()));
    }
    void Stop()
    {
        // Stop may run twice, once by hand and once from the destructor; the second call finds no
        // window and resets nothing.
        if (window)
            window->FormDestroy();
        window.reset();
        store.reset();
    }
    AppServices& services() { return window->services(); }
    MainWindowParts& windowParts() { return window->windowParts(); }
    // Tests expect this panel hidden while the dialog is open and shown again after it closes,
    // whatever the answer.
    bool LimitsPanelHidden() { return window->panels().face()->box(MainFace::Runten)->isHidden(); }
    std::unique_ptr<IniRegistryStore> Stored() const
    {
        // Reads a separate store from the file, so it sees only what the program flushed, not the
        // program's own values in memory.
        auto s = std::make_unique<IniRegistryStore>(iniPath());
        s->load();
        return s;
    }
    std::unique_ptr<TDaten> StoredDefaults() const
    {
        auto d = std::make_unique<TDaten>();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_EQ(d->file().LoadFromFile(defaultFile(), TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadOk);
        return d;
    }
};

class BasicSettingsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // English texts, so button captions compare with "Apply" and "Cancel".
        SetCurrentLanguage(kLangEnglish);
        ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-20", 1);
        // Power status always reads successfully with acLineStatus 1, so the start-up does not
        // depend on the machine's power state.
        SetPowerStatusReader([](SystemPowerStatus& s) {
            s.acLineStatus = 1;
            return true;
        });
    }
    void TearDown() override
    {
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
        SetPowerStatusReader({});
        // A global flag; cleared so the next test starts without a ready main window.
        MainWindowReady = false;
    }
};

} // namespace

TEST_F(BasicSettingsWindow, FirstRunOpensAtTheStartAndOkSwitchesToTwoMicrophones)
{
    ScriptedMessagePrompt prompt;
    BasicSettingsWindowProgram p(std::nullopt, 1);
    std::unique_ptr<CommandRecorder> recorder;
    bool panelHiddenWhileOpen = false;
    DialogActor actor([&](TGrundeinstellung& d) {
        panelHiddenWhileOpen = p.LimitsPanelHidden();
        uitest::Click(d.BoxView(BasicSettingsWindowM::CheckTwo));
        uitest::Click(d.BoxView(BasicSettingsWindowM::CheckVu2));
        // Created only now, so it records what the OK answer posts and none of the start-up's
        // commands.
        recorder = std::make_unique<CommandRecorder>(); // what the answer posts
        uitest::Click(d.OkButton());
    });
    p.Start();
    ASSERT_EQ(actor.opened(), 1);
    EXPECT_TRUE(panelHiddenWhileOpen);
    EXPECT_FALSE(p.LimitsPanelHidden());
    EXPECT_TRUE(MicQuestions(prompt).empty()) << "a first confirmation asks nothing";
    const auto commands = MicCommands(*recorder);
    ASSERT_GE(commands.size(), 3u);
    // The first three commands posted after OK are the switch to assignment 3 (two microphones).
    EXPECT_EQ(std::vector(commands.begin(), commands.begin() + 3), Switched(3));
    EXPECT_TRUE(p.window->controller().state().grundEin);
    EXPECT_EQ(p.services().settings().vuAssign, 3);
    // A first confirmation asks no question and so clears neither calibration nor corrections.
    EXPECT_TRUE(p.services().protocolServices().defaultData()->calibration().IsValidCal()) << "nothing was reset";
    recorder.reset();
    p.Stop();

    const auto stored = p.Stored();
    EXPECT_EQ(stored->readBool("Grundeinstellung"), true);
    EXPECT_EQ(stored->readInteger("InputAssign"), 3);
    EXPECT_EQ(stored->readInteger("vuAssign"), 3);

    // The next start finds the program set up.
    DialogActor again([](TGrundeinstellung&) {});
    // Start again on the saved file; the program is set up, so the actor must not open.
    p.Start();
    EXPECT_EQ(again.opened(), 0);
}

TEST_F(BasicSettingsWindow, MicrophoneChangeOnASetUpProgramAsksFirst)
{
    struct Row {
        const char* what;
        int stored;
        // BoxCount is used as "no click": the row keeps the microphone count it was started with.
        BasicSettingsWindowM::Box click; // BoxCount: no click
        int answer;
        // Text id of the expected question; 0 means no question is expected.
        int question;  // 0: none
        std::vector<std::pair<int, qint64>> tail; // the last commands posted
        int assignAfter;
        bool calibrationCleared;
        bool correctionsCleared;
        // Only the last row sets it, so that row's start-up opens the audio dialog and applies no
        // assignment.
        bool lastRunCrashed = false;
    };
    const Row rows[] = {
        {"one to two, Cancel", 1, BasicSettingsWindowM::CheckTwo, kMsgRight, 186, kKept, 1, false, false},
        {"one to two, Apply", 1, BasicSettingsWindowM::CheckTwo, kMsgLeft, 186, Switched(3), 3, true, true},
        {"two to one, Apply", 3, BasicSettingsWindowM::CheckOne, kMsgLeft, 188, Switched(1), 1, false, true},
        {"two to one, closed", 3, BasicSettingsWindowM::CheckOne, kMsgClosed, 188, kKept, 3, false, false},
        {"two kept", 3, BasicSettingsWindowM::BoxCount, kMsgLeft, 0, kKept, 3, false, false},
        // Neither one nor two microphones stored (and the start-up's audio dialog
        // cancelled, so nothing switched the input yet): a first run.
        {"stored 2, one confirmed", 2, BasicSettingsWindowM::BoxCount, kMsgLeft, 0, Switched(1), 1, false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ScriptedMessagePrompt prompt;
        BasicSettingsWindowProgram p(true, r.stored, r.lastRunCrashed);
        p.Start();
        ASSERT_EQ(p.services().settings().inputAssign, r.stored);
        // The answer the scripted prompt gives to the microphone question. For example, "one to
        // two, Apply" answers kMsgLeft, the "Apply" button, and expects assignment 3 with
        // calibration and corrections cleared, while "two to one, Apply" clears only the
        // corrections.
        prompt.answer(r.answer);
        CommandRecorder recorder;
        int shownMics = 0;
        DialogActor person([&](TGrundeinstellung& d) {
            shownMics = d.Model().GetMikroanzahl();
            if (r.click != BasicSettingsWindowM::BoxCount)
                uitest::Click(d.BoxView(r.click));
            uitest::Click(d.BoxView(BasicSettingsWindowM::CheckPW)); // a value taken over whatever the answer
            uitest::Click(d.OkButton());
        });
        p.services().programSettings().ShowBasicSettings();
        EXPECT_EQ(person.opened(), 1);
        // Only a stored 3 shows two microphones; 1 and 2 both show one.
        EXPECT_EQ(shownMics, r.stored == 3 ? 2 : 1);

        const auto questions = MicQuestions(prompt);
        ASSERT_EQ(questions.size(), r.question ? 1u : 0u);
        if (r.question) {
            EXPECT_EQ(questions[0].text, GetTextById(r.question));
            EXPECT_EQ(questions[0].left, "Apply");
            EXPECT_EQ(questions[0].right, "Cancel");
        }
        const auto commands = MicCommands(recorder);
        ASSERT_GE(commands.size(), r.tail.size());
        // Compares only the last r.tail.size() commands, since earlier ones may come from the
        // start-up.
        EXPECT_EQ(std::vector(commands.end() - qsizetype(r.tail.size()), commands.end()), r.tail);
        for (const auto& c : commands)
            EXPECT_TRUE(c.first != 8 || r.tail.front().first == 8) << "no input switch without a change";
        EXPECT_EQ(p.services().settings().inputAssign, r.assignAfter);
        EXPECT_FALSE(p.services().settings().allowPW);
        p.Stop();

        const auto defaults = p.StoredDefaults();
        const TDaten& d = *defaults;
        // Each cleared field reads zero, or for the texts differs from the seeded text; each kept
        // field still has its seeded value.
        EXPECT_EQ(d.calibration().GetCalTime() == 0.0, r.calibrationCleared);
        EXPECT_EQ(d.calibration().GetOffTimeNach() == 0.0, r.calibrationCleared);
        EXPECT_EQ(d.calibration().GetVMicCalDate() == 0.0, r.calibrationCleared);
        EXPECT_EQ(d.calibration().GetCalArt() == 0, r.calibrationCleared);
        for (int key : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
            EXPECT_EQ(d.correction().GetKorrTime(key) == 0.0, r.correctionsCleared) << key;
            EXPECT_EQ(d.correction().GetKorr(key) == 0.0, r.correctionsCleared) << key;
            EXPECT_EQ(d.correction().GetKorrText(key) != "Front of house", r.correctionsCleared) << key;
        }
        const auto stored = p.Stored();
        EXPECT_EQ(stored->readInteger("InputAssign"), r.assignAfter);
        EXPECT_EQ(stored->readBool("allowPW"), false);
    }
}

TEST_F(BasicSettingsWindow, CancelTakesNothingOverButShowsTheLimitsPanelAgain)
{
    ScriptedMessagePrompt prompt;
    BasicSettingsWindowProgram p(true, 1);
    p.Start();
    // A copy, so the comparison after Cancel is not against the same changing object.
    const Settings before = p.services().settings();
    CommandRecorder recorder;
    bool panelHiddenWhileOpen = false;
    DialogActor person([&](TGrundeinstellung& d) {
        panelHiddenWhileOpen = p.LimitsPanelHidden();
        uitest::Click(d.BoxView(BasicSettingsWindowM::CheckTwo));
        uitest::Click(d.BoxView(BasicSettingsWindowM::CheckPW));
        uitest::Click(d.BoxView(BasicSettingsWindowM::CheckClass1));
        // Changes the interval spin box as well, so each of the four edits is checked as not taken
        // over.
        d.KalIntervall()->setValue(90);
        uitest::Click(d.CancelButton());
    });
    p.services().programSettings().ShowBasicSettings();
    EXPECT_EQ(person.opened(), 1);
    EXPECT_TRUE(panelHiddenWhileOpen);
    EXPECT_FALSE(p.LimitsPanelHidden());
    // Cancel posts no microphone commands and asks no question.
    EXPECT_TRUE(MicCommands(recorder).empty());
    EXPECT_TRUE(MicQuestions(prompt).empty());
    const Settings& after = p.services().settings();
    EXPECT_EQ(after.inputAssign, before.inputAssign);
    EXPECT_EQ(after.allowPW, before.allowPW);
    EXPECT_EQ(after.precision, before.precision);
    EXPECT_EQ(after.kalIntervall, before.kalIntervall);
    EXPECT_TRUE(p.services().protocolServices().defaultData()->calibration().IsValidCal());
}

TEST_F(BasicSettingsWindow, ATestRunWithoutTestInputCountsItAsCancelled)
{
    BasicSettingsWindowProgram p(std::nullopt, 3);
    DialogActor person([](TGrundeinstellung&) {});
    // Started without the test input reader, so the first-run dialog cannot be answered.
    p.Start(false);
    EXPECT_EQ(person.opened(), 0);
    EXPECT_FALSE(p.window->controller().state().grundEin);
    EXPECT_FALSE(p.LimitsPanelHidden());
    p.Stop();
    // The first run counted as cancelled, so the program stays not set up in the saved file.
    EXPECT_EQ(p.Stored()->readBool("Grundeinstellung"), false);
}
