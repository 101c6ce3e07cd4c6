#include "engine/IMeasurementWindow.h"
#include "engine/MeasurementController.h"
#include "foundation/TextTable.h"
#include "support/CommandRecorder.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Records the steps the controller takes; answers are set per test.
struct FakeWindow : IMeasurementWindow {
    QStringList calls;
    QList<QString> messages;
    int messageAnswer = 4;
    double rms = 0.1;
    int preStart = 0;
    int headroom = 3;
    int korrKind = 0;
    Limits limits;
    EndRules rules;
    QString dataName;
    QString setupProblem;
    int space = 0;
    bool held = false;
    bool holdRefused = false; // the system answers the hold with no

    int ShowMessage(const QString& text, int headerId, int, int, int) override
    {
        messages << text;
        calls << QStringLiteral("message %1").arg(headerId);
        return messageAnswer;
    }
    double MeasurementInputRms() const override { return rms; }
    Limits StartLimits() const override { return limits; }
    QString LeqLabel() const override { return QStringLiteral("LAeq"); }
    QString LeqKLabel() const override { return QStringLiteral("LAeq,short"); }
    QString RegulationName() const override { return QStringLiteral("DIN"); }
    QString RegulationSetupProblem() const override { return setupProblem; }
    int CheckFileSpace(const QString&, int) override { return space; }
    void StartSpaceWatch(bool shown) override { calls << QStringLiteral("space watch %1").arg(shown); }
    void SetRegulationNameInData(const QString& name) override { dataName = name; }
    int CorrectionKind() const override { return korrKind; }
    void RunKorrWizard() override { calls << QStringLiteral("korr"); }
    int AskSaveName() override { return 0; }
    QString SaveName() const override { return QStringLiteral("/d/Event.obm"); }
    int ShowPreStartDialog(int) override
    {
        calls << QStringLiteral("prestart");
        return preStart;
    }
    int RunHeadroomCheck(double fullScale) override
    {
        calls << QStringLiteral("headroom %1").arg(fullScale);
        return headroom;
    }
    void RunCalibration() override { calls << QStringLiteral("calibrate"); }
    void EnterMeasuringState() override { calls << QStringLiteral("measuring"); }
    bool BeginMeasuringHold() override
    {
        held = true;
        return !holdRefused;
    }
    void ShowMeasuringHoldRefused() override { calls << QStringLiteral("hold refused"); }
    void EndMeasuringHold() override { held = false; }
    void PrepareMeasurementData(const QString& base) override { calls << QStringLiteral("data ") + base; }
    void ResetCalculation() override { calls << QStringLiteral("reset calc"); }
    void ShowMeasurementStarted(const QString& file, TDateTime) override { calls << QStringLiteral("started ") + file; }
    void WriteRunningMarkers(TDateTime) override { calls << QStringLiteral("markers on"); }
    void WriteStoppedMarkers() override { calls << QStringLiteral("markers off"); }
    void AskEngineToStop() override { calls << QStringLiteral("engine stop"); }
    void TakeLastValues(bool answered) override { calls << QStringLiteral("last values %1").arg(answered); }
    void SaveRunningProtocol() override { calls << QStringLiteral("save"); }
    EndRules EndOfMeasurementRules() const override { return rules; }
    void ShowEndOfMeasurement() override { calls << QStringLiteral("end dialog"); }
    void FinishMeasurement(int mode) override { calls << QStringLiteral("finish %1").arg(mode); }
};

struct Fixture {
    FakeWindow window;
    std::atomic<bool> running{false};
    MeasurementController control{window, running, nullptr};
    qint64 now = 0;
    bool engineAnswers = false;
    Fixture()
    {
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
    f.window.rms = 0.001; // -60 dBFS
    EXPECT_TRUE(f.control.IsLevelHighEnough());
    EXPECT_TRUE(f.window.messages.isEmpty());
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
    f.window.korrKind = -1;
    EXPECT_FALSE(f.control.MessungStarten(false));
    EXPECT_TRUE(f.window.calls.contains(QStringLiteral("korr")));
    EXPECT_FALSE(f.running);
}

TEST(MeasurementController, StopWithASilentEngineCompletesAfterTheTimeOut)
{
    CommandRecorder commands;
    MainWindowReady = true;
    Fixture f;
    ASSERT_TRUE(f.control.MessungStarten(false));
    f.window.calls.clear();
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
    f.engineAnswers = true;
    ASSERT_TRUE(f.control.MessungStarten(false));
    f.window.messageAnswer = 2; // Continue Measurement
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
    EXPECT_FALSE(f.control.StopMessung(2));
    EXPECT_FALSE(f.window.calls.contains(QStringLiteral("save")));
}

// A regulation the engine cannot set up never starts into a silent "Measuring":
// the start is refused with the reason, before anything is asked or written.
TEST(MeasurementController, ARegulationTheEngineCannotSetUpIsRefused)
{
    Fixture f;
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
        EXPECT_EQ(f.window.calls.last(), QStringLiteral("space watch %1").arg(!automatic));
    }
}
