#include "engine/EngineControl.h"
#include "engine/LoudestSpotSearch.h"
#include "measurement/IMeasurementRunHost.h"
#include "measurement/MeasurementRunner.h"
#include "foundation/MainCommands.h"
#include "support/CommandRecorder.h"
#include "support/LanguageGuard.h"
#include "support/MockMeasurementFinish.h"
#include "MeasurementServicesSide.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    const MeasurementSession* session = nullptr;

    // Told after the mode changed: what the browser display then reads.
    void ModeChanged() override { calls << QStringLiteral("mode %1").arg(session->StatusMessung()); }
    void MeasurementFinished(bool saved) override
    {
        calls << QStringLiteral("finished %1 running %2").arg(saved).arg(running->load());
    }
    // What the run shows, in the same list.
    void Hear(MeasurementSignals& shown)
    {
        QObject::connect(&shown, &MeasurementSignals::readinessEvaluated,
                         [this](const StatusResult& status) { calls << QStringLiteral("show %1").arg(status.statusId); });
        QObject::connect(&shown, &MeasurementSignals::spotSearchBegun, [this] { calls << QStringLiteral("spot shown"); });
        QObject::connect(&shown, &MeasurementSignals::spotSearchEnded,
                         [this](const QString& file) { calls << QStringLiteral("file %1").arg(file); });
    }
};

// The runner over the real engine, calibration and protocol services with the
// engine's threads off and no sound card, the protocol's folder the test's own.
struct RunnerFixture {
    // The warnings name the file in the operator's texts, which need a language.
    LanguageGuard language{kLangEnglish};
    QTemporaryDir dir;
    std::atomic<bool> running{false};
    ::testing::NiceMock<MockMeasurementProgram> program;
    ::testing::NiceMock<MockMeasurementDialogs> dialogs;
    FixedMeasurementSettings settings;
    RunnerHost host;
    MeasurementServices services{dir.path(), runner, running};
    MeasurementRunner runner{{program, dialogs, settings, host}, services.engine, services.calibration, services.protocol,
                             running};

    RunnerFixture()
    {
        host.running = &running;
        host.session = &runner.session();
        host.Hear(runner.shown());
    }

    // A measurement runs (as after its start), or none does (as after its finish).
    void SetMeasuring(bool on)
    {
        MeasurementSession& s = runner.session();
        if (on && s.BeginStart()) {
            s.EndStart(true);
        } else if (!on && s.Running()) {
            s.Stop();
            s.Stopped();
            s.BeginFinish();
            s.EndFinish();
        }
    }
};

} // namespace

// However many ways ask for it (the end dialog, a new start, the end of the
// session), a stopped measurement's protocol is finished once: saved where it is
// named, made read-only as the settings say, and the program told whether the
// finished protocol is the one on disk, after the measuring flag fell.
TEST(MeasurementRunner, AStoppedMeasurementIsFinishedExactlyOnce)
{
    const struct {
        int mode;
        bool folderExists;
    } cases[] = {{1, true}, {2, true}, {1, false}, {2, false}};
    for (const auto& c : cases) {
        RunnerFixture f;
        const QString folder = f.dir.filePath(c.folderExists ? QStringLiteral(".") : QStringLiteral("gone"));
        const QString file = QDir(folder).filePath(QStringLiteral("Event.obm"));
        f.services.runningData().techTexts().SetSaveName(file);
        f.settings.values.makeReadOnly = true;
        f.runner.FinishMeasurement(1, QStringLiteral("pw"));
        EXPECT_TRUE(f.host.calls.isEmpty()) << "nothing was stopped";
        EXPECT_FALSE(QFileInfo::exists(file));
        f.SetMeasuring(true);
        f.runner.session().Stop();
        f.runner.MeasurementStopped();
        f.runner.FinishMeasurement(c.mode, QStringLiteral("pw"));
        f.runner.FinishMeasurement(1, QString());
        EXPECT_EQ(f.host.calls, QStringList{QStringLiteral("finished %1 running 0").arg(c.folderExists)}) << c.mode;
        EXPECT_FALSE(f.running);
        EXPECT_EQ(QFileInfo::exists(file), c.folderExists) << c.mode;
        if (c.folderExists)
            EXPECT_FALSE(QFile::permissions(file) & QFile::WriteOwner) << c.mode;
        else
            EXPECT_FALSE(f.services.protocolSide.warnings.filter(QDir::toNativeSeparators(file)).isEmpty()) << c.mode;
    }
}

// The input goes back to the assignment it had before the measurement switched to
// one microphone, after the program's end of the measurement: posted, so that it
// never restarts the input under a finish that the sound card's own steps began.
TEST(MeasurementRunner, TheFinishPutsTheInputAssignmentBack)
{
    CommandRecorder commands;
    MainWindowReady = true;
    RunnerFixture f;
    f.services.side.options.audio.inputAssign = 3; // two microphones stored
    // As the start takes the input.
    f.services.engine.audioDevice().HoldInput(1);
    f.SetMeasuring(true);
    f.runner.session().Stop();
    f.runner.MeasurementStopped();
    f.runner.FinishMeasurement(1, QString());
    MainWindowReady = false;
    ASSERT_EQ(f.host.calls.size(), 1);
    const std::vector<CommandRecorder::Message> posted = commands.messages();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back(), (CommandRecorder::Message{kMsgCommand, MainCmd::InputMode, 3, false}));
}

// A start while a stopped measurement still waits for its end dialog finishes that
// one first; a start while one runs does nothing.
TEST(MeasurementRunner, AStartFinishesTheWaitingProtocolFirst)
{
    RunnerFixture f;
    const QString file = f.dir.filePath(QStringLiteral("Event.obm"));
    f.services.runningData().techTexts().SetSaveName(file);
    f.SetMeasuring(true);
    f.runner.MessungStarten(false);
    EXPECT_TRUE(f.host.calls.isEmpty());
    f.runner.session().Stop();
    f.runner.MeasurementStopped();
    f.runner.MessungStarten(true);
    ASSERT_FALSE(f.host.calls.isEmpty());
    EXPECT_EQ(f.host.calls.front(), QStringLiteral("finished 1 running 0"));
    EXPECT_TRUE(QFileInfo::exists(file));
}

// Without the regulation store the evaluation fails: not ready, the hub told, then
// shown; a readiness the device decides is shown at once and decides whether a
// start may come.
TEST(MeasurementRunner, ReadinessDecidesTheStart)
{
    RunnerFixture f;
    f.services.protocol.FreeRemainingObjects();
    f.runner.EvaluateStatus();
    EXPECT_EQ(f.host.calls, (QStringList{QStringLiteral("show 4")}));
    EXPECT_EQ(f.runner.status().statusId, 4);
    EXPECT_FALSE(f.runner.status().correctionEnabled);
    const struct {
        int statusId;
        bool measuring;
        bool canStart;
    } cases[] = {{1, false, true}, {5, false, true}, {2, false, false}, {4, false, false}, {1, true, false}};
    for (const auto& c : cases) {
        f.host.calls.clear();
        f.SetMeasuring(c.measuring);
        f.runner.SetStatusId(c.statusId);
        EXPECT_EQ(f.host.calls, QStringList{QStringLiteral("show %1").arg(c.statusId)});
        EXPECT_EQ(f.runner.CanStartMessung(), c.canStart) << c.statusId << " " << c.measuring;
    }
}

// The status after a stop shows the logo as the settings say; the loudest-spot
// search ends in the running measurement's status or in the one after a stop. Each
// change is told once, after it was made, before the window shows the search or the
// file's name again; the engine searches exactly while the mode says so.
TEST(MeasurementRunner, TheModeAfterAStopAndAfterTheSpotSearch)
{
    enum Step { Reset, SearchOn, SearchOff };
    const struct {
        Step step;
        bool logo;
        bool measuring;
        int mode;
    } cases[] = {
        {Reset, false, false, 0}, {Reset, true, false, 6},    {SearchOn, true, false, 1},  {SearchOn, false, true, 1},
        {SearchOff, false, true, 2}, {SearchOff, true, true, 2}, {SearchOff, false, false, 0}, {SearchOff, true, false, 6},
    };
    for (const auto& c : cases) {
        RunnerFixture f;
        f.runner.session().SetStatusMessung(3);
        f.settings.values.logoOnStop = c.logo;
        f.SetMeasuring(c.measuring);
        QStringList told{QStringLiteral("mode %1").arg(c.mode)};
        if (c.step == Reset) {
            f.runner.ResetStatusMessung();
        } else if (c.step == SearchOn) {
            f.runner.BeginFindPeakMode();
            told << QStringLiteral("spot shown");
        } else {
            f.services.runningData().techTexts().SetSaveName(QStringLiteral("Event.obm"));
            f.runner.EndFindPeakMode();
            told << QStringLiteral("file Event.obm");
        }
        EXPECT_EQ(f.runner.StatusMessung(), c.mode) << c.step << " " << c.logo << " " << c.measuring;
        EXPECT_EQ(f.services.engine.engine().spotSearch().IsFindPeak(), c.step == SearchOn) << c.step;
        EXPECT_EQ(f.host.calls, told) << c.step;
    }
}

// Without the recording control (the engine's objects freed) the engine's limit
// events record nothing and ask nothing of the run.
TEST(MeasurementRunner, LimitEventsWithoutRecordingsAskNothing)
{
    RunnerFixture f;
    f.services.engine.FreeEngineObjects();
    EngineEvents& events = f.services.engine.engine().events();
    events.SetStatusLeq(2);
    events.SetStatusPeak(2);
    events.SetStatusPeak(0);
    f.services.engine.RecordingEnded(0);
    EXPECT_EQ(events.StatusLeq(), 2);
    EXPECT_EQ(events.StatusPeak(), 0);
    EXPECT_TRUE(f.host.calls.isEmpty());
}
