#include "measurement/IMeasurementRunHost.h"
#include "measurement/MeasurementRunner.h"
#include "support/MockMeasurementProgram.h"
#include "MeasurementServicesSide.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// The program's side of the run: records what it is asked, in order, with the
// measuring flag as it was at each call.
struct RunnerHost : IMeasurementRunHost {
    QStringList calls;
    const std::atomic<bool>* running = nullptr;
    bool stored = true; // the default data and the regulation store exist
    bool saves = true;

    void ResetStatusMessung() override { calls << QStringLiteral("status reset"); }
    bool AddStoredReadiness(StatusSnapshot& s) const override
    {
        s.calibrationValid = true;
        return stored;
    }
    void ShowReadiness(const StatusResult& status) override { calls << QStringLiteral("show %1").arg(status.statusId); }
    void ReadinessFailed() override { calls << QStringLiteral("failed"); }
    bool SaveFinishedProtocol(int mode, const QString& password) override
    {
        calls << QStringLiteral("save %1 %2 running %3").arg(mode).arg(password).arg(running->load());
        return saves;
    }
    void MeasurementFinished(bool saved) override
    {
        calls << QStringLiteral("finished %1 running %2").arg(saved).arg(running->load());
    }
    RecordingOptions RecordingSettings() const override { return {}; }
};

// The runner over the real engine, calibration and protocol services with the
// engine's threads off and no sound card, the protocol's folder the test's own.
struct RunnerFixture {
    QTemporaryDir dir;
    std::atomic<bool> running{false};
    ::testing::NiceMock<MockMeasurementProgram> program;
    ::testing::NiceMock<MockMeasurementDialogs> dialogs;
    FixedMeasurementSettings settings;
    RunnerHost host;
    MeasurementServices services{dir.path(), runner, running};
    MeasurementRunner runner{{program, dialogs, settings, host}, services.engine, services.calibration, services.protocol,
                             running};

    RunnerFixture() { host.running = &running; }
};

} // namespace

// However many ways ask for it (the end dialog, a new start, the end of the
// session), a stopped measurement's protocol is finished once; the measuring flag
// falls between the save and what follows it.
TEST(MeasurementRunner, AStoppedMeasurementIsFinishedExactlyOnce)
{
    for (const bool saves : {true, false}) {
        RunnerFixture f;
        f.host.saves = saves;
        f.runner.FinishMeasurement(1, QStringLiteral("pw"));
        EXPECT_TRUE(f.host.calls.isEmpty()) << "nothing was stopped";
        f.running = true;
        f.runner.MeasurementStopped();
        f.runner.FinishMeasurement(2, QStringLiteral("pw"));
        f.runner.FinishMeasurement(1, QString());
        const QStringList want{QStringLiteral("save 2 pw running 1"), QStringLiteral("finished %1 running 0").arg(saves)};
        EXPECT_EQ(f.host.calls, want);
        EXPECT_FALSE(f.running);
    }
}

// A start while a stopped measurement still waits for its end dialog finishes that
// one first; a start while one runs does nothing.
TEST(MeasurementRunner, AStartFinishesTheWaitingProtocolFirst)
{
    RunnerFixture f;
    f.running = true;
    f.runner.MessungStarten(false);
    EXPECT_TRUE(f.host.calls.isEmpty());
    f.runner.MeasurementStopped();
    f.running = false;
    f.runner.MessungStarten(true);
    ASSERT_FALSE(f.host.calls.isEmpty());
    EXPECT_EQ(f.host.calls.front(), QStringLiteral("save 1  running 0"));
}

// Without the stored data the evaluation fails: not ready, the hub told, then shown;
// a readiness the device decides is shown at once and decides whether a start may come.
TEST(MeasurementRunner, ReadinessDecidesTheStart)
{
    RunnerFixture f;
    f.host.stored = false;
    f.runner.EvaluateStatus();
    EXPECT_EQ(f.host.calls, (QStringList{QStringLiteral("failed"), QStringLiteral("show 4")}));
    EXPECT_EQ(f.runner.status().statusId, 4);
    EXPECT_FALSE(f.runner.status().correctionEnabled);
    const struct {
        int statusId;
        bool measuring;
        bool canStart;
    } cases[] = {{1, false, true}, {5, false, true}, {2, false, false}, {4, false, false}, {1, true, false}};
    for (const auto& c : cases) {
        f.host.calls.clear();
        f.running = c.measuring;
        f.runner.SetStatusId(c.statusId);
        EXPECT_EQ(f.host.calls, QStringList{QStringLiteral("show %1").arg(c.statusId)});
        EXPECT_EQ(f.runner.CanStartMessung(), c.canStart) << c.statusId << " " << c.measuring;
    }
}

// The limit states the light output reads are the engine control's.
TEST(MeasurementRunner, LimitStatesAreTheEngines)
{
    RunnerFixture f;
    f.runner.SetStatusLeq(2);
    f.runner.SetStatusLeqK(1);
    f.runner.SetStatusPeak(0);
    EXPECT_EQ(f.runner.LevelState(0), 2);
    EXPECT_EQ(f.runner.LevelState(1), 1);
    EXPECT_EQ(f.runner.LevelState(2), 0);
    EXPECT_EQ(f.runner.LevelState(3), -1);
    // Without the recording control (the engine's objects freed) a violation
    // records nothing and asks nothing.
    f.services.engine.FreeEngineObjects();
    f.runner.StartTriggeredRecording();
    f.runner.PeakLimitEvent(1);
    f.runner.RecordingEnded(0);
    EXPECT_TRUE(f.host.calls.isEmpty());
}
