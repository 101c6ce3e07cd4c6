// The order of the steps the hub takes through the program's parts: the start-up, a
// measurement's start and stop from the top bar, and the end of the session. Every
// call through a hook table is recorded on its way to the program's own part, which
// does what it always does; the recorded steps must match the lists below.

#include "HubRecorder.h"
#include "HubSteps.h"
#include "InProcessProgram.h"

#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainPanels.h"
#include "app/hub/HubTap.h"
#include "engine/TCalcer.h"
#include "engine/TWertCreate.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TextTable.h"
#include "protocol/ui/TEndOfMeasurement.h"
#include "protocol/ui/TiKal.h"
#include "support/LanguageGuard.h"
#include "support/MeasurementSetup.h"
#include "support/ModalDialogActor.h"
#include "support/WaitUntil.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// What the hub does, in order, through its hook tables (a step is the hook's name).
// Left out: what the creation posts for later, and what the clock, the input and the
// engine's blocks send while the event loop runs.

// The creation and the start-up after it, with the stored input usable and a valid
// calibration.
const QStringList kStartUp = {
    "WatchSettingsSaves", "CreateLightStore", "InitAudioOut", "ResetInfoPanel", "ScaleToDpi", "BuildTrayIcons",
    "OnlyOlderSettingsExist", "ClearWebMirrorCounters",
    "AllocateSampleRings", "CreateDisplayCopy", "InitDeviceState", "SetReminderDefaults",
    "CreateRegulationStore", "CreateLocationList", "ReadFirstSettings", "ResetStatusMessung", "CreateDeviceLayer",
    "SetEngineThreadsEnabled", "StartVuThread", "StartCalcer", "SetModeCaption", "CreateDefaultData", "CreateIpList",
    "LoadDefaultData", "SetDisplayColors", "CreateGraph", "CreateRunningData", "PreparePinkNoise", "SetWindowCaption",
    "ResetVuPeakLatch", "SetIdleMenus", "HideStartUpWindow", "ReadOptions", "UserDataFolder", "ResetOptionState",
    "AddressList", "AddressList", "LightStore", "ApplyCurrentRegulation", "ApplyRegulationToDefaultData",
    "RepaintTopAndMiddleAreas", "ResetLevelMeterAndDisplayValues", "BuildValueLabels", "SetSaveDialogOverwritePrompt",
    "AddressList", "StopWebServer", "SwitchLanguage", "SetUpperAreaHints", "ResetCalculation", "LayoutValueFields",
    "StartWebTimeSync", "LightStore", "StopArtNet", "ReopenCalibrationLog", "RepaintAddressBar",
    "HasCrashedSets", "LoadSettings", "WorkArea", "SetCurrentInputAssignment", "GraphExists",
    "GraphSettingsRead", "AsioDrivers", "ApplyMenuAndFullScreen", "SendInputAssignment", "CheckCorrectionsAtStart",
    "ShowKorrText", "StoredInputUsable", "InputAssignment", "ChangeMicCount", "PrepareLevelMeter", "CheckCalData",
    "PrepareDisplayData", "EnableGraphTimer", "RepaintStatusLine", "SetLevel", "ShowReminders",
};

// The top bar's start button: the level check, the settings applied, the protocol
// prepared, the pre-start question (answered inside it) and the measurement begun.
const QStringList kStart = {
    "CheckPowerSupply", "RepaintStatusLine", "StartBegins", "InputTakenForStart",
    "ApplySettings", "ApplyCurrentRegulation", "ApplyRegulationToDefaultData",
    "RepaintTopAndMiddleAreas", "ResetLevelMeterAndDisplayValues", "BuildValueLabels", "SetSaveDialogOverwritePrompt",
    "AddressList", "StopWebServer", "SwitchLanguage", "SetUpperAreaHints", "ResetCalculation", "LayoutValueFields",
    "StartWebTimeSync", "LightStore", "StopArtNet", "ReopenCalibrationLog", "RepaintAddressBar",
    "ShowPreStartDialog", "RunHeadroomCheck", "StartConfirmed", "EnterMeasuringState",
    "AddressList", "BeginMeasuringHold", "MeasuringEntered", "CalibrationCheckedAtStart",
    "CloseKorrTextEditor", "UpdateBigValueFont", "SetStatusInfo", "SetStatusInfo", "StartEnded",
    // The lines of the measurement's clock (network time is off here) and of the hold
    // are shown once the running calculation has judged the input up to their time,
    // after the start.
};

// The top bar's stop button: the stop question, the last values, the protocol saved;
// then the end dialog's Done button.
const QStringList kStop = {
    "StopBegins", "ShowMessage", "SetStatusInfo", "SaveRunningData", "ShowNewestInterval", "RepaintIntervalList",
    "SaveRunningProtocol", "SetIdleAfterStop",
    "StopEnded", "EndMeasuringHold",
};

// The window closed (the exit question answered yes) and destroyed: nothing may stop
// after what it reads is freed.
const QStringList kShutdown = {
    "FreeInfoWindow", "CloseProt", "CloseCalTable", "ShowMessage", "HaltArtNetOutput", "StopWebServer",
    "AudioOutputAvailable", "SavePresetIntern", "EnableGraphTimer", "StopCalcer", "StopVuThread",
    "StopAudioDevice", "HideZoomWindow", "SaveDefaultData", "SaveSettings", "GraphExists", "CollectGraphSettings",
    "GraphExists", "LightStore", "WriteOptionsToRegistry", "AddressList", "FreeInfoWindow", "CloseProt",
    "FreeDisplayObjects", "CloseKorrTextEditor", "CloseCalTable", "FreeEngineObjects", "StopArtNet", "EndCalLog",
    "CalLogEditClosed", "FreeRemainingObjects",
};

constexpr int kHubOrderGuardMs = 90000; // failure guard only: the waits end on their condition
constexpr char kHubOrderSignal[] = "sine:1000:-30";

// Every hook table of the window, recorded into one list.
class HubRecording : public HubTap {
public:
    HubSteps steps;

    MainHooks mainHooks(const MainHooks& parts) override
    {
        main_ = std::make_unique<MainHooksRecorder>(parts, steps);
        return main_->hooks();
    }
    ISettingsFacts& settingsFacts(ISettingsFacts& parts) override
    {
        settingsFacts_ = std::make_unique<ISettingsFactsRecorder>(parts, steps);
        return *settingsFacts_;
    }
    ISettingsSteps& settingsSteps(ISettingsSteps& parts) override
    {
        settingsSteps_ = std::make_unique<ISettingsStepsRecorder>(parts, steps);
        return *settingsSteps_;
    }
    IApplySettingsSteps& applySettingsSteps(IApplySettingsSteps& parts) override
    {
        applySettingsSteps_ = std::make_unique<IApplySettingsStepsRecorder>(parts, steps);
        return *applySettingsSteps_;
    }
    IMeasurementProgram& measurementProgram(IMeasurementProgram& parts) override { return record(program_, parts); }
    IMeasurementDialogs& measurementDialogs(IMeasurementDialogs& parts) override { return record(dialogs_, parts); }
    void engineStatus(EngineStatusSignals& parts) override { status_ = std::make_unique<EngineStatusSignalsRecorder>(parts, steps); }
    void measurementShown(MeasurementSignals& parts) override
    {
        shown_ = std::make_unique<MeasurementSignalsRecorder>(parts, steps);
    }
    IEngineNotices& engineNotices(IEngineNotices& parts) override { return record(notices_, parts); }
    IEngineRunHost& engineRunHost(IEngineRunHost& parts) override { return record(run_, parts); }

private:
    std::unique_ptr<MainHooksRecorder> main_;
    std::unique_ptr<ISettingsFactsRecorder> settingsFacts_;
    std::unique_ptr<ISettingsStepsRecorder> settingsSteps_;
    std::unique_ptr<IApplySettingsStepsRecorder> applySettingsSteps_;
    // A new recorder for the part, kept here; the part's own calls go through it.
    template <typename Recorder, typename Part>
    Part& record(std::unique_ptr<Recorder>& keep, Part& parts)
    {
        keep = std::make_unique<Recorder>(parts, steps);
        return *keep;
    }

    std::unique_ptr<IMeasurementProgramRecorder> program_;
    std::unique_ptr<IMeasurementDialogsRecorder> dialogs_;
    std::unique_ptr<EngineStatusSignalsRecorder> status_;
    std::unique_ptr<MeasurementSignalsRecorder> shown_;
    std::unique_ptr<IEngineNoticesRecorder> notices_;
    std::unique_ptr<IEngineRunHostRecorder> run_;
};

// The operator: ends the measurement at the stop question and agrees to the exit;
// every other message is closed. Keeps the headers asked, for a failure's report.
class HubOrderOperator : public IMessagePrompt {
public:
    HubOrderOperator() : previous_(MessagePrompt()) { SetMessagePrompt(this); }
    ~HubOrderOperator() override { SetMessagePrompt(previous_); }
    int ask(const MessageRequest& r) override
    {
        asked << r.header + QStringLiteral(": ") + r.text;
        return r.right == GetTextById(227) || r.right == GetTextById(208) ? kMsgRight : kMsgClosed;
    }
    QStringList asked;

private:
    IMessagePrompt* previous_;
};

// Empty when the steps are the expected ones; else every step, expected ones that
// are missing marked "-", unexpected ones "+".
std::string StepDiff(const QStringList& expected, const QStringList& actual)
{
    if (expected == actual)
        return {};
    const qsizetype n = expected.size(), m = actual.size();
    // Longest common subsequence, from the ends.
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            common[i][j] = expected[i] == actual[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    QString out = QStringLiteral("\n");
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == actual[j]) {
            out += QStringLiteral("    ") + expected[i++] + QLatin1Char('\n');
            ++j;
        } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
            out += QStringLiteral("  + ") + actual[j++] + QLatin1Char('\n');
        } else {
            out += QStringLiteral("  - ") + expected[i++] + QLatin1Char('\n');
        }
    }
    return out.toStdString();
}

void HubOrderClick(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

} // namespace

TEST(HubOrder, StartUpMeasurementAndShutdownTakeTheirStepsInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::setenv("ORBALEN_VIRTUAL_AUDIO", kHubOrderSignal, 1);
    // As the program's start reads the stored language before the window.
    LanguageGuard english(kLangEnglish);
    HubRecording hub;
    HubOrderOperator person;
    auto program = std::make_unique<InProcessProgram>(dir.path(), &hub);
    program->aroundCreate = [&](const std::function<void()>& create) { hub.steps.record(create); };
    // Full scale above the regulation's peak limit: the start warns of no headroom.
    ASSERT_TRUE(WriteCalibratedDefaults(program->basis(), 145.0));
    const QString protocols = dir.filePath("protocols");
    ASSERT_TRUE(QDir().mkpath(protocols));
    ASSERT_TRUE(program->Start(
        [&](IniRegistryStore& s) { WriteMeasurementSettings(s, protocols, QString::fromLatin1(kHubOrderSignal)); }, kHubOrderGuardMs));
    const QStringList startUp = hub.steps.take();
    program->window().show();
    // The input's start is reported to the window, which then evaluates whether a
    // measurement may start, and the level meter measures the input.
    ASSERT_TRUE(WaitUntil([&] { return program->services().measurementRun().CanStartMessung(); }, kHubOrderGuardMs))
        << "status " << program->services().measurementRun().status().statusId;
    ASSERT_TRUE(WaitUntil([&] { return program->InputMeasured(); }, kHubOrderGuardMs));
    // The engine has judged the input for breaks: a start's lines then wait for the
    // input after their time and are shown after the start. An engine that has judged
    // nothing yet shows them at once, inside the start (a machine that held its
    // thread back).
    EngineControl& engine = program->services().engineServices().engine();
    ASSERT_TRUE(WaitUntil([&] { return engine.Calcer() && engine.Calcer()->breaks().KnownUpTo() > 0.0; }, kHubOrderGuardMs));

    MainFace& face = *program->window().panels().face();
    ModalDialogActor<TiKal> preStart([](TiKal& k) { HubOrderClick(k.ActionButton()); });
    hub.steps.record([&] { emit face.topBarButtonClicked(1); });
    ASSERT_TRUE(MeasurementRunning.load()) << person.asked.join(", ").toStdString();
    const QStringList start = hub.steps.take();
    // The engine measures: the stop closes the interval it has begun.
    ASSERT_TRUE(WaitUntil([&] { return program->services().engineServices().engine().live().Display().leqProgress > 0; }, kHubOrderGuardMs));
    // The start's lines are shown once the calculation has judged the input up to
    // their time, and the first value is stored: the stop then saves a measurement
    // with both.
    ASSERT_TRUE(WaitUntil([&] { return engine.events().EventLines().size() >= 2 && engine.ValueLayer()->GetSaveData(-1).id >= 1; },
        kHubOrderGuardMs));

    hub.steps.record([&] { emit face.topBarButtonClicked(1); });
    ASSERT_FALSE(MeasurementRunning.load()) << person.asked.join(", ").toStdString();
    ASSERT_TRUE(WaitUntil([&] { return program->windowParts().protocolWindows().EndOfMeasurementDialog() != nullptr; }, kHubOrderGuardMs));
    hub.steps.record([&] { HubOrderClick(program->windowParts().protocolWindows().EndOfMeasurementDialog()->DoneButton()); });
    const QStringList stop = hub.steps.take();

    // As the program ends: the window closes, then the event loop returns and the
    // window is destroyed.
    hub.steps.record([&] {
        program->window().close();
        program->window().FormDestroy();
    });
    const QStringList shutdown = hub.steps.take();
    program.reset();
    ::unsetenv("ORBALEN_VIRTUAL_AUDIO");

    EXPECT_EQ(StepDiff(kStartUp, startUp), "") << "the start-up";
    EXPECT_EQ(StepDiff(kStart, start), "") << "a measurement's start";
    EXPECT_EQ(StepDiff(kStop, stop), "") << "a measurement's stop and its end dialog";
    EXPECT_EQ(StepDiff(kShutdown, shutdown), "") << "the end of the session";
}
