/*
 * Drives MeasurementController through starting and stopping a measurement, with gmock fakes
 * standing in for its five parts. FakeWindow gives every mock a default action. Each action
 * records a short tag in calls, keeps the text of each message shown, and answers from plain
 * fields that a test sets before it acts. Fixture wires the controller to the fake, to a running
 * flag the controller sets, and to a stop waiter that runs on its own clock. Each test then
 * compares the recorded order of steps, the running flag and the hold state.
 */
#include "engine/IMeasurementData.h"
#include "engine/IMeasurementStartChecks.h"
#include "engine/IMeasurementStartSteps.h"
#include "engine/IMeasurementStop.h"
#include "engine/IMeasuringState.h"
#include "engine/MeasurementController.h"
#include "foundation/TextTable.h"
#include "support/CommandRecorder.h"

#include <QStringList>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Each mock mirrors one interface the controller is built from. FakeWindow wraps them in NiceMock
// so that calls with no expectation pass without warnings.
struct MockStartChecks : IMeasurementStartChecks {
    MOCK_METHOD(int, ShowMessage, (const QString& text, int headerId, int leftId, int centreId, int rightId),
                (override));
    MOCK_METHOD(bool, HasLevelMeter, (), (const, override));
    MOCK_METHOD(double, MeasurementInputRms, (), (const, override));
    MOCK_METHOD(void, CheckPowerSupply, (), (override));
    MOCK_METHOD(QString, RegulationSetupProblem, (), (const, override));
    MOCK_METHOD(Limits, StartLimits, (), (const, override));
    MOCK_METHOD(QString, LeqLabel, (), (const, override));
    MOCK_METHOD(QString, LeqKLabel, (), (const, override));
    MOCK_METHOD(int, CorrectionKind, (), (const, override));
    MOCK_METHOD(void, RunKorrWizard, (), (override));
    MOCK_METHOD(int, ShowPreStartDialog, (int space), (override));
    MOCK_METHOD(int, RunHeadroomCheck, (double peakFullScale), (override));
    MOCK_METHOD(void, RunCalibration, (), (override));
    MOCK_METHOD(void, ShowFreeMeasurementDialog, (), (override));
    MOCK_METHOD(void, EnterProtocolData, (), (override));
    MOCK_METHOD(bool, HasValueLayer, (), (const, override));
};

struct MockData : IMeasurementData {
    MOCK_METHOD(QByteArray, EventName8Bit, (), (const, override));
    MOCK_METHOD(QString, RegulationName, (), (const, override));
    MOCK_METHOD(void, SetRegulationNameInData, (const QString& name), (override));
    MOCK_METHOD(void, PrepareDataHeader, (), (override));
    MOCK_METHOD(int, AskSaveName, (), (override));
    MOCK_METHOD(QString, SaveName, (), (const, override));
    MOCK_METHOD(int, CheckFileSpace, (const QString& file, int megabytes), (override));
    MOCK_METHOD(void, SetLastProt, (const QString& file), (override));
    MOCK_METHOD(TDateTime, Now, (), (const, override));
    MOCK_METHOD(void, SetStartTime, (TDateTime start), (override));
    MOCK_METHOD(void, PrepareMeasurementData, (const QString& base), (override));
    MOCK_METHOD(void, WriteRunningMarkers, (TDateTime start), (override));
    MOCK_METHOD(void, StartSpaceWatch, (bool protocolSpaceShown), (override));
    MOCK_METHOD(void, WriteStoppedMarkers, (), (override));
    MOCK_METHOD(void, SaveRunningProtocol, (), (override));
};

struct MockStartSteps : IMeasurementStartSteps {
    MOCK_METHOD(void, ResetInfoPanel, (), (override));
    MOCK_METHOD(void, StartWebTimeSync, (), (override));
    MOCK_METHOD(void, StopFindPeak, (), (override));
    MOCK_METHOD(void, SwitchToOneMicrophone, (), (override));
    MOCK_METHOD(void, ApplySettings, (), (override));
    MOCK_METHOD(void, PrepareStartUi, (), (override));
    MOCK_METHOD(void, PrepareDisplays, (), (override));
    MOCK_METHOD(void, CheckCalData, (), (override));
    MOCK_METHOD(void, ResetStatusLatches, (), (override));
    MOCK_METHOD(void, ResetCalculation, (), (override));
    MOCK_METHOD(void, ShowMeasurementStarted, (const QString& file, TDateTime start), (override));
    MOCK_METHOD(void, RepaintStartPanels, (), (override));
};

struct MockMeasuringState : IMeasuringState {
    MOCK_METHOD(void, EnterMeasuringState, (), (override));
    MOCK_METHOD(bool, BeginMeasuringHold, (), (override));
    MOCK_METHOD(void, ShowMeasuringHoldRefused, (), (override));
    MOCK_METHOD(void, EndMeasuringHold, (), (override));
    MOCK_METHOD(void, SetIdleAfterStop, (), (override));
    MOCK_METHOD(void, ResetStatusMessung, (), (override));
};

struct MockStop : IMeasurementStop {
    MOCK_METHOD(void, PrepareStop, (), (override));
    MOCK_METHOD(bool, HasRunningData, (), (const, override));
    MOCK_METHOD(void, AskEngineToStop, (), (override));
    MOCK_METHOD(void, TakeLastValues, (bool engineAnswered), (override));
    MOCK_METHOD(void, AddEndMemoLine, (), (override));
    MOCK_METHOD(EndRules, EndOfMeasurementRules, (), (const, override));
    MOCK_METHOD(void, ShowEndOfMeasurement, (), (override));
    MOCK_METHOD(void, FinishMeasurement, (int mode), (override));
    MOCK_METHOD(void, RepaintTopBar, (), (override));
};

// Records the steps the controller takes; answers are set per test. Steps no test
// looks at pass silently.
struct FakeWindow {
    ::testing::NiceMock<MockStartChecks> checks;
    ::testing::NiceMock<MockData> data;
    ::testing::NiceMock<MockStartSteps> startSteps;
    ::testing::NiceMock<MockMeasuringState> state;
    ::testing::NiceMock<MockStop> stop;

    // calls holds the steps in the order they were taken, as short tags. messages holds the text
    // of each ShowMessage call.
    QStringList calls;
    QList<QString> messages;
    // Every ShowMessage call returns this value. Tests use 4 for Cancel or Exit and 2 for Start or
    // Continue.
    int messageAnswer = 4;
    // 0.1 is -20 dBFS, which is well above the level limit that InputLevelCheck finds.
    double rms = 0.1;
    // With 0 the pre-start dialog lets the start go on, and with 1 it cancels.
    int preStart = 0;
    // With 3 the headroom check lets the start continue. With 1 it cancels, and with 2 it runs
    // calibration and the start does not go on.
    int headroom = 3;
    // -1 stands for a missing correction. The start then runs the correction wizard and ends.
    int korrKind = 0;
    IMeasurementStartChecks::Limits limits;
    IMeasurementStop::EndRules rules;
    QString dataName;
    QString setupProblem;
    // Returned by CheckFileSpace. 0 means there is enough space; LowSpaceAtTheStartIsSaidOnce sets
    // 1.
    int space = 0;
    // Set by BeginMeasuringHold and cleared by EndMeasuringHold, so a test can see whether a hold
    // is still taken.
    bool held = false;
    bool holdRefused = false; // the system answers the hold with no

    FakeWindow()
    {
        using ::testing::Return;
        // The header id becomes part of the tag, for example "message 900" for a regulation the
        // engine cannot set up.
        ON_CALL(checks, ShowMessage).WillByDefault([this](const QString& text, int headerId, int, int, int) {
            messages << text;
            calls << QStringLiteral("message %1").arg(headerId);
            return messageAnswer;
        });
        ON_CALL(checks, HasLevelMeter).WillByDefault(Return(true));
        ON_CALL(checks, MeasurementInputRms).WillByDefault([this] { return rms; });
        ON_CALL(checks, StartLimits).WillByDefault([this] { return limits; });
        ON_CALL(checks, LeqLabel).WillByDefault(Return(QStringLiteral("LAeq")));
        ON_CALL(checks, LeqKLabel).WillByDefault(Return(QStringLiteral("LAeq,short")));
        ON_CALL(checks, RegulationSetupProblem).WillByDefault([this] { return setupProblem; });
        ON_CALL(checks, CorrectionKind).WillByDefault([this] { return korrKind; });
        ON_CALL(checks, RunKorrWizard).WillByDefault([this] { calls << QStringLiteral("korr"); });
        ON_CALL(checks, ShowPreStartDialog).WillByDefault([this](int) {
            calls << QStringLiteral("prestart");
            return preStart;
        });
        ON_CALL(checks, RunHeadroomCheck).WillByDefault([this](double fullScale) {
            // The full scale is written with arg(double), so a default limit gives "headroom 0"
            // and 120 gives "headroom 120".
            calls << QStringLiteral("headroom %1").arg(fullScale);
            return headroom;
        });
        ON_CALL(checks, RunCalibration).WillByDefault([this] { calls << QStringLiteral("calibrate"); });
        ON_CALL(checks, HasValueLayer).WillByDefault(Return(true));

        ON_CALL(data, RegulationName).WillByDefault(Return(QStringLiteral("DIN")));
        ON_CALL(data, CheckFileSpace).WillByDefault([this](const QString&, int) { return space; });
        ON_CALL(data, StartSpaceWatch).WillByDefault([this](bool shown) {
            calls << QStringLiteral("space watch %1").arg(shown);
        });
        ON_CALL(data, SetRegulationNameInData).WillByDefault([this](const QString& name) { dataName = name; });
        ON_CALL(data, AskSaveName).WillByDefault(Return(0));
        // The stored name keeps its extension. The start passes "/d/Event" to
        // PrepareMeasurementData but "/d/Event.obm" to ShowMeasurementStarted.
        ON_CALL(data, SaveName).WillByDefault(Return(QStringLiteral("/d/Event.obm")));
        ON_CALL(data, PrepareMeasurementData).WillByDefault([this](const QString& base) {
            calls << QStringLiteral("data ") + base;
        });
        ON_CALL(data, WriteRunningMarkers).WillByDefault([this](TDateTime) { calls << QStringLiteral("markers on"); });
        ON_CALL(data, WriteStoppedMarkers).WillByDefault([this] { calls << QStringLiteral("markers off"); });
        ON_CALL(data, SaveRunningProtocol).WillByDefault([this] { calls << QStringLiteral("save"); });

        ON_CALL(startSteps, ResetCalculation).WillByDefault([this] { calls << QStringLiteral("reset calc"); });
        ON_CALL(startSteps, ShowMeasurementStarted).WillByDefault([this](const QString& file, TDateTime) {
            calls << QStringLiteral("started ") + file;
        });

        ON_CALL(state, EnterMeasuringState).WillByDefault([this] { calls << QStringLiteral("measuring"); });
        // held is set even when the hold is refused. The return value tells the controller whether
        // the hold was granted.
        ON_CALL(state, BeginMeasuringHold).WillByDefault([this] {
            held = true;
            return !holdRefused;
        });
        ON_CALL(state, ShowMeasuringHoldRefused).WillByDefault([this] { calls << QStringLiteral("hold refused"); });
        ON_CALL(state, EndMeasuringHold).WillByDefault([this] { held = false; });

        // By default there is running data, so a stop takes the save path.
        ON_CALL(stop, HasRunningData).WillByDefault(Return(true));
        ON_CALL(stop, AskEngineToStop).WillByDefault([this] { calls << QStringLiteral("engine stop"); });
        ON_CALL(stop, TakeLastValues).WillByDefault([this](bool answered) {
            calls << QStringLiteral("last values %1").arg(answered);
        });
        ON_CALL(stop, EndOfMeasurementRules).WillByDefault([this] { return rules; });
        ON_CALL(stop, ShowEndOfMeasurement).WillByDefault([this] { calls << QStringLiteral("end dialog"); });
        ON_CALL(stop, FinishMeasurement).WillByDefault([this](int mode) {
            calls << QStringLiteral("finish %1").arg(mode);
        });
    }

    // Parts binds references to the five mocks, so the FakeWindow must outlive any controller
    // built from them.
    MeasurementController::Parts Parts() { return {checks, data, startSteps, state, stop}; }
};

struct Fixture {
    FakeWindow window;
    std::atomic<bool> running{false};
    // window and running are declared above control, so both exist when control is built and are
    // destroyed after it.
    MeasurementController control{window.Parts(), running, nullptr};
    qint64 now = 0;
    bool engineAnswers = false;
    Fixture()
    {
        // The first callback waits up to ms and reports whether the engine answered. The second
        // gives the current time. A silent engine advances now by the whole wait, so a forced stop
        // ends with now equal to kStopWaitMs. An answering engine leaves now at 0.
        control.SetStopWaiter(
            [this](int ms) {
                if (engineAnswers)
                    return true;
                now += ms; // a silent engine: the whole time-out passes
                return false;
            },
            [this] { return now; });
    }
};

} // namespace

TEST(MeasurementController, InputLevelCheck)
{
    Fixture f;
    // At -60 dBFS the check passes without asking anything.
    f.window.rms = 0.001; // -60 dBFS
    EXPECT_TRUE(f.control.IsLevelHighEnough());
    EXPECT_TRUE(f.window.messages.isEmpty());
    // At -101 dBFS exactly one message is shown, with text 1168, and the button pressed decides
    // the result.
    f.window.rms = std::pow(10.0, -101.0 / 20.0);
    f.window.messageAnswer = 4; // Cancel
    EXPECT_FALSE(f.control.IsLevelHighEnough());
    ASSERT_EQ(f.window.messages.size(), 1);
    EXPECT_EQ(f.window.messages[0], GetTextById(1168));
    f.window.messageAnswer = 2; // Start Measurement
    EXPECT_TRUE(f.control.IsLevelHighEnough());
}

TEST(MeasurementController, CancelledStartStaysIdle)
{
    CommandRecorder commands;
    Fixture f;
    // A cancel at the pre-start dialog returns false before the measuring state or the markers. It
    // leaves running false and no hold taken.
    f.window.preStart = 1;
    EXPECT_FALSE(f.control.MessungStarten(false));
    EXPECT_FALSE(f.running);
    EXPECT_FALSE(f.window.held);
    EXPECT_FALSE(f.window.calls.contains(QStringLiteral("measuring")));
    EXPECT_FALSE(f.window.calls.contains(QStringLiteral("markers on")));
}

TEST(MeasurementController, StartRunsTheSequenceAndMarksRunningLast)
{
    Fixture f;
    EXPECT_TRUE(f.control.MessungStarten(false));
    EXPECT_TRUE(f.running);
    EXPECT_TRUE(f.window.held);
    EXPECT_EQ(f.window.dataName, QStringLiteral("DIN"));
    // The order itself is checked. The pre-start and headroom dialogs come first, then the
    // measuring state. Data preparation, the calculation reset and the started notice follow, and
    // the markers and space watch come last. "headroom 0" comes from the default limits, and
    // "space watch 0" from space 0.
    const QStringList want{QStringLiteral("prestart"), QStringLiteral("headroom 0"), QStringLiteral("measuring"),
                           QStringLiteral("data /d/Event"), QStringLiteral("reset calc"),
                           // The file as it is stored, not with its extension rewritten.
                           QStringLiteral("started /d/Event.obm"), QStringLiteral("markers on"),
                           QStringLiteral("space watch 0")};
    EXPECT_EQ(f.window.calls, want);
}

TEST(MeasurementController, ARefusedHoldIsToldOnceTheMeasurementRuns)
{
    Fixture f;
    // A refused hold does not stop the start. The refusal is shown once, and only after "markers
    // on".
    f.window.holdRefused = true;
    EXPECT_TRUE(f.control.MessungStarten(false));
    EXPECT_TRUE(f.running);
    // After the markers, when the measurement's messages take it; once.
    EXPECT_EQ(f.window.calls.count(QStringLiteral("hold refused")), 1);
    EXPECT_GT(f.window.calls.indexOf(QStringLiteral("hold refused")), f.window.calls.indexOf(QStringLiteral("markers on")));
}

TEST(MeasurementController, AutoStartNamesItselfAndAsksNothing)
{
    Fixture f;
    // An automatic start skips the pre-start and headroom dialogs. A headroom answer of 1 would
    // have cancelled, so success shows it was not asked. The regulation name gets text 830 in
    // brackets.
    f.window.limits.peakFullScale = 120;
    f.window.headroom = 1; // would cancel if it were asked
    EXPECT_TRUE(f.control.MessungStarten(true));
    EXPECT_EQ(f.window.dataName, QStringLiteral("DIN (") + GetTextById(830) + QStringLiteral(")"));
    EXPECT_FALSE(f.window.calls.contains(QStringLiteral("prestart")));
    EXPECT_FALSE(f.window.calls.contains(QStringLiteral("headroom 120")));
}

TEST(MeasurementController, LeqAboveFullScaleWhenMonitoredBlocksTheStart)
{
    Fixture f;
    // The Leq limit of 130 is above the full scale of 120. With leqRole 2 the start is refused
    // with text 237, filled with the Leq label. Fixture g reuses the limits with role 1 and
    // starts.
    f.window.limits.realLeqLimit = 130;
    f.window.limits.leqFullScale = 120;
    f.window.limits.leqRole = 2;
    EXPECT_FALSE(f.control.MessungStarten(false));
    ASSERT_EQ(f.window.messages.size(), 1);
    EXPECT_EQ(f.window.messages[0], FormatText(GetTextById(237), {QStringLiteral("LAeq")}));

    Fixture g;
    g.window.limits = f.window.limits;
    g.window.limits.leqRole = 1; // shown only: the start goes on
    EXPECT_TRUE(g.control.MessungStarten(false));
}

TEST(MeasurementController, PeakHeadroomAnswers)
{
    struct Case {
        int answer;
        bool starts;
        bool calibrates;
    } cases[] = {{3, true, false}, {1, false, false}, {2, false, true}};
    // A fresh fixture per answer keeps calls from earlier cases out. The check at 120 is asked
    // each time.
    for (const Case& c : cases) {
        Fixture f;
        f.window.limits.peakFullScale = 120;
        f.window.headroom = c.answer;
        EXPECT_EQ(f.control.MessungStarten(false), c.starts) << c.answer;
        EXPECT_TRUE(f.window.calls.contains(QStringLiteral("headroom 120")));
        EXPECT_EQ(f.window.calls.contains(QStringLiteral("calibrate")), c.calibrates) << c.answer;
    }
}

TEST(MeasurementController, MissingCorrectionEndsTheStart)
{
    Fixture f;
    // The wizard runs, but the start still fails and running stays false.
    f.window.korrKind = -1;
    EXPECT_FALSE(f.control.MessungStarten(false));
    EXPECT_TRUE(f.window.calls.contains(QStringLiteral("korr")));
    EXPECT_FALSE(f.running);
}

TEST(MeasurementController, StopWithASilentEngineCompletesAfterTheTimeOut)
{
    CommandRecorder commands;
    // The global MainWindowReady is set for this test and cleared before the last asserts. With it
    // set, the stop's final command has code 2.
    MainWindowReady = true;
    Fixture f;
    ASSERT_TRUE(f.control.MessungStarten(false));
    f.window.calls.clear();
    // Mode 2 stops without asking. The waiter times out, so the last values are taken with
    // answered 0, then the markers are closed, the protocol saved and the measurement finished
    // with mode 2.
    EXPECT_TRUE(f.control.StopMessung(2));
    EXPECT_EQ(f.now, MeasurementController::kStopWaitMs);
    EXPECT_FALSE(f.running);
    EXPECT_FALSE(f.window.held);
    const QStringList want{QStringLiteral("engine stop"), QStringLiteral("last values 0"), QStringLiteral("markers off"),
                           QStringLiteral("save"), QStringLiteral("finish 2")};
    EXPECT_EQ(f.window.calls, want);
    MainWindowReady = false;
    ASSERT_FALSE(commands.messages().empty());
    EXPECT_EQ(commands.messages().back().code, 2); // graph redraw
}

TEST(MeasurementController, UserStopAsksAndContinueKeepsMeasuring)
{
    Fixture f;
    // The waiter returns at once, so now stays 0 through the stop.
    f.engineAnswers = true;
    ASSERT_TRUE(f.control.MessungStarten(false));
    f.window.messageAnswer = 2; // Continue Measurement
    // Mode 1 asks first. Continue returns false and leaves running and the hold unchanged.
    EXPECT_FALSE(f.control.StopMessung(1));
    EXPECT_TRUE(f.running);
    EXPECT_TRUE(f.window.held);
    f.window.messageAnswer = 4; // Exit
    EXPECT_TRUE(f.control.StopMessung(7)); // any other mode is a user stop
    EXPECT_EQ(f.now, 0);
    EXPECT_TRUE(f.window.calls.contains(QStringLiteral("end dialog")));
}

TEST(MeasurementController, EndOfDurationFinishesDirectlyOnlyWhenTheRegulationSaysSo)
{
    for (bool direct : {false, true}) {
        Fixture f;
        f.engineAnswers = true;
        // Mode 3 asks nothing here with offCheck false. endDirect alone decides between "finish 3"
        // and the end dialog.
        f.window.rules.endDirect = direct;
        f.window.rules.offCheck = false;
        ASSERT_TRUE(f.control.MessungStarten(false));
        EXPECT_TRUE(f.control.StopMessung(3));
        EXPECT_TRUE(f.window.messages.isEmpty());
        EXPECT_EQ(f.window.calls.contains(QStringLiteral("finish 3")), direct);
        EXPECT_EQ(f.window.calls.contains(QStringLiteral("end dialog")), !direct);
    }
}

TEST(MeasurementController, AForcedStopWhileIdleDoesNothing)
{
    Fixture f;
    // With no measurement running, a forced stop returns false and saves nothing.
    EXPECT_FALSE(f.control.StopMessung(2));
    EXPECT_FALSE(f.window.calls.contains(QStringLiteral("save")));
}

// A regulation the engine cannot set up never starts into a silent "Measuring":
// the start is refused with the reason, before anything is asked or written.
TEST(MeasurementController, ARegulationTheEngineCannotSetUpIsRefused)
{
    Fixture f;
    // Any non-empty problem text refuses even an automatic start. The text is the only message,
    // and the only step recorded is that message with header 900.
    f.window.setupProblem = QStringLiteral("cannot set up the Leq of 10 s");
    EXPECT_FALSE(f.control.MessungStarten(true));
    EXPECT_FALSE(f.running);
    EXPECT_EQ(f.window.messages, QList<QString>({QStringLiteral("cannot set up the Leq of 10 s")}));
    EXPECT_EQ(f.window.calls, QStringList({QStringLiteral("message 900")}));
}

// Low space is said at the start: by the confirmation of a start by hand (the watch
// then leaves the protocol's folder out), by the watch alone for an automatic start.
TEST(MeasurementController, LowSpaceAtTheStartIsSaidOnce)
{
    for (const bool automatic : {false, true}) {
        Fixture f;
        f.window.space = 1;
        EXPECT_TRUE(f.control.MessungStarten(automatic));
        // With low space, a start by hand passes true to the watch because its confirmation has
        // already said so, while an automatic start passes false. In both cases the watch is the
        // last step.
        EXPECT_EQ(f.window.calls.last(), QStringLiteral("space watch %1").arg(!automatic));
    }
}
