#include "engine/AudioDeviceControl.h"
#include "engine/AudioServices.h"
#include "foundation/BackupFiles.h"
#include "engine/EngineControl.h"
#include "engine/EngineStatusSignals.h"
#include "engine/EngineTime.h"
#include "engine/EngineServices.h"
#include "engine/TCalcer.h"
#include "engine/WebTimeSync.h"
#include "measurement/MeasurementController.h"
#include "measurement/MeasurementSession.h"
#include "measurement/MeasurementSignals.h"
#include "engine/SampleRings.h"
#include "engine/TVuThread.h"
#include "foundation/CommandSink.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "support/CommandRecorder.h"
#include "support/MockMeasurementFinish.h"
#include "support/ServiceMocks.h"
#include "support/RootTests.h"
#include "support/SmallDisk.h"
#include "support/IdleLoop.h"
#include "support/WaitUntil.h"
#include "MeasurementServicesSide.h"

#include "calibration/ICalibrationDialogs.h"
#include "calibration/ICalibrationWizard.h"
#include "calibration/ICorrectionWizard.h"

#include <QDateTime>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <utility>
#include <numbers>
#include <vector>

namespace {

// A regulation the engine can set up: all three measures monitored.
TOBPreset ControllerRegulation()
{
    TOBPreset p;
    p.vor = QStringLiteral("DIN");
    p.messungen[0] = {1, 1, 60, 95.0, 99.0, 2};
    p.messungen[1] = {1, 1, 10, 95.0, 99.0, 2};
    p.messungen[2] = {2, 2, 2, 130.0, 135.0, 2};
    return p;
}

// The calibration's wizards as an operator meets them who closes each at once.
struct WizardsNobodyAnswers : ICalibrationDialogs {
    explicit WizardsNobodyAnswers(QStringList& calls) : calls_(calls) {}
    std::unique_ptr<ICalibrationWizard> MakeCalibrationWizard() override
    {
        calls_ << QStringLiteral("calibrate");
        if (trail)
            *trail << QStringLiteral("calibration: calibration wizard");
        return nullptr;
    }
    std::unique_ptr<ICorrectionWizard> MakeCorrectionWizard() override
    {
        calls_ << QStringLiteral("korr");
        if (trail)
            *trail << QStringLiteral("calibration: correction wizard");
        return nullptr;
    }
    // Where the wizards' openings are told among the services' calls; none when null.
    QStringList* trail = nullptr;

private:
    QStringList& calls_;
};

// The program's side and the operator: records the steps the controller takes;
// answers are set per test. Steps no test looks at pass silently. The engine's
// own steps show through what the engine tells its view.
struct FakeProgram {
    ::testing::NiceMock<MockMeasurementProgram> program;
    ::testing::NiceMock<MockMeasurementDialogs> dialogs;
    ::testing::NiceMock<MockMeasurementFinish> finish;
    FixedMeasurementSettings settings;
    // The run's state the controller steps through (the fixture's).
    const MeasurementSession* session = nullptr;
    MeasurementSignals shown;
    ::testing::NiceMock<MockProtocolWindows> windows;
    WizardsNobodyAnswers wizards{calls};

    QStringList calls;
    QList<QString> messages;
    QList<QString> notices;
    int messageAnswer = 4;
    int preStart = 0;
    int headroom = 3;
    // The real protocol's side: its crash markers and the warnings of its space watch.
    const MeasurementProtocolSide* protocol = nullptr;
    int space = -1; // the free space the pre-start confirmation was given
    bool held = false;
    bool holdRefused = false; // the system answers the hold with no

    FakeProgram()
    {
        using ::testing::Return;
        // The protocol's crash marker as it is when the stopped protocol is saved.
        ON_CALL(program, SaveRunningProtocol).WillByDefault([this] {
            calls << QStringLiteral("save") + (protocol->MarkedRunning() ? QStringLiteral(" marked") : QString());
        });
        // The measuring mode is set before the program tells anyone of it.
        ON_CALL(program, EnterMeasuringState).WillByDefault([this] {
            calls << QStringLiteral("measuring") + (session->StatusMessung() == 2 ? QString() : QStringLiteral(" not in mode 2"));
        });
        ON_CALL(program, SetIdleAfterStop).WillByDefault([this] {
            if (session->StatusMessung() != 0)
                calls << QStringLiteral("idle not in mode 0");
        });
        ON_CALL(finish, ResetStatusMessung).WillByDefault([this] { calls << QStringLiteral("status after stop"); });
        ON_CALL(program, BeginMeasuringHold).WillByDefault([this] {
            held = true;
            return !holdRefused;
        });
        ON_CALL(program, EndMeasuringHold).WillByDefault([this] { held = false; });

        ON_CALL(dialogs, ShowMessage).WillByDefault([this](const QString& text, int headerId, int, int, int) {
            messages << text;
            calls << QStringLiteral("message %1").arg(headerId);
            return messageAnswer;
        });
        ON_CALL(dialogs, ShowPreStartDialog).WillByDefault([this](int shownSpace) {
            space = shownSpace;
            calls << QStringLiteral("prestart");
            return preStart;
        });
        ON_CALL(dialogs, RunHeadroomCheck).WillByDefault([this](double fullScale) {
            calls << QStringLiteral("headroom %1").arg(fullScale);
            return headroom;
        });
        ON_CALL(dialogs, Notify).WillByDefault([this](const QString& text, int headerId) {
            notices << text;
            calls << QStringLiteral("notice %1").arg(headerId);
        });
        ON_CALL(windows, ShowEndOfMeasurement).WillByDefault([this] { calls << QStringLiteral("end dialog"); });
    }

    // The engine shows the started file, takes the last values and logs the refused hold.
    void Hear(MockEngineView& view)
    {
        ON_CALL(view.run, SaveRunningData).WillByDefault([this] { calls << QStringLiteral("last values"); });
    }

    // What the engine control shows of the started file and its event messages.
    void Hear(EngineStatusSignals& shown)
    {
        QObject::connect(&shown, &EngineStatusSignals::setStatusInfo, [this](int slot, const QString& text) {
            if (slot == 2)
                calls << QStringLiteral("started ") + text;
        });
        QObject::connect(&shown, &EngineStatusSignals::showNewestMessage, [this] {
            calls << QStringLiteral("event message") + (protocol->MarkedRunning() ? QStringLiteral(" marked") : QString());
        });
    }
};

// The real protocol, engine and calibration services with the engine's threads
// off, the protocol's folder the test's own, and the measurement control over them.
struct Fixture {
    QTemporaryDir dir;
    FakeProgram window;
    std::atomic<bool> running{false};
    MeasurementSession session{running};
    ::testing::NiceMock<MockMeasurementRun> run;
    MeasurementServices services{dir.path(), run, running};
    MeasurementProtocolSide& side = services.protocolSide;
    TDaten& defaults = services.defaults();
    TDaten& runningData = services.runningData();
    TDaten& display = services.display();
    EngineControl& engine = services.engine.engine();
    MeasurementController control{services.engine, services.calibration, services.protocol,
                                  {window.program, window.dialogs, window.settings}, session, window.shown,
                                  window.finish};
    qint64 now = 0;
    bool engineAnswers = false;

    Fixture()
    {
        SetCurrentLanguage(kLangEnglish);
        window.protocol = &side;
        window.session = &session;
        // The stopped measurement waits for its finish, which the program gives.
        ON_CALL(window.finish, MeasurementStopped).WillByDefault([this] {
            window.calls << QStringLiteral("stopped");
            session.Stopped();
        });
        ON_CALL(window.finish, FinishMeasurement).WillByDefault([this](int mode, const QString& password) {
            window.calls << QStringLiteral("finish %1%2").arg(mode).arg(password);
            if (session.BeginFinish())
                session.EndFinish();
        });
        window.Hear(engine.status());
        window.Hear(services.view);
        services.protocol.UseWindows(&window.windows);
        services.calibration.UseDialogs(&window.wizards);
        // The protocol's name is a fixed one.
        ProtocolFileSettings& files = side.options.files;
        files.DoFileName = true;
        files.OverWritePrompt = false;
        files.sRecFileName = dir.filePath("Event.obm");
        engine.SetRegulation(ControllerRegulation());
        Regulate([](TOBPreset&) {});
        // Calibrated: the start's calibration check keeps the full scale.
        defaults.calibration().SetCalVal(140.0);
        for (int m = 0; m < 3; ++m)
            engine.live().SetFullScale(m, 140.0);
        engine.StartVuThread();
        engine.StartCalcer();
        // The input runs: the level meter below measures what the test writes.
        SetInputRunning(true);
        defaults.techTexts().SetSaveName(dir.filePath("Event.obm"));
        defaults.correction().SetKorrArt(0);
        window.settings.values.defaultDataFile = dir.filePath("Default.obm");
        control.SetStopWaiter(
            [this](int ms) {
                window.calls << QStringLiteral("engine wait");
                if (engineAnswers)
                    return true;
                now += ms; // a silent engine: the whole time-out passes
                return false;
            },
            [this] { return now; });
        Input(0.1);
    }
    ~Fixture() { ClearIoState(); }

    // The current regulation: the test's, changed as given.
    template <typename Change>
    void Regulate(Change change)
    {
        TOBPreset r = ControllerRegulation();
        change(r);
        services.SetRegulation(r);
    }

    // The level meter measures a 1 kHz tone of the given RMS on input 1.
    void Input(double rms)
    {
        SampleRings& rings = *services.engine.sampleRings();
        TVuThread& vu = *engine.VuThread();
        vu.resetLevelCalc();
        vu.tick();
        std::vector<double> block(1200);
        for (int i = 0; i < 1200; ++i)
            block[i] = rms * std::numbers::sqrt2 * std::sin(2.0 * std::numbers::pi * i / 48.0);
        for (int t = 0; t < 10; ++t) {
            rings.Write(block.data(), nullptr, 1200);
            vu.tick();
        }
    }
};

// The clocks as the synchronisations of these tests read them: the PC's clock runs on
// with the clock since boot from one reading of both (and steps when a test steps
// it), so that no millisecond falls between a query's reading and its use.
struct TestClocks {
    const qint64 boot0 = SinceBootMs();
    const qint64 pc0 = SystemClockMs() - SystemClockStepMs();
    WebTimeSync::Clocks clocks() const
    {
        return [boot0 = boot0, pc0 = pc0] {
            const qint64 boot = SinceBootMs();
            return WebTimeSync::ClockPair{boot, pc0 + (boot - boot0) + SystemClockStepMs()};
        };
    }
    // A time server's answer aheadMs ahead of the true time, against the clock since boot.
    qint64 serverMinusBoot(qint64 aheadMs) const { return pc0 - boot0 + aheadMs; }
};

// A time server's answer that waits until the test gives it. Made before the fixture
// (whose clock thread may ask the server), it gives the answer at the latest when it
// goes: a start that did not wait fails at once, by name, instead of leaving the
// clock's thread waiting for an answer nobody gives.
class HeldAnswer {
public:
    ~HeldAnswer() { give(); }
    void give()
    {
        if (!std::exchange(given_, true))
            promise_.set_value();
    }
    // For the query: blocks until the answer is given.
    std::shared_future<void> given() const { return future_; }
    // The synchronisation's server, on the test's clocks: it answers serverMinusBoot
    // (the server's time minus the clock since boot) once given, counting its queries.
    void Serve(WebTimeSync& sync, const TestClocks& clocks, qint64 serverMinusBoot, std::atomic<int>* queries = nullptr)
    {
        sync.setClocks(clocks.clocks());
        sync.setQuery([queries, answered = future_, serverMinusBoot](SntpClient::Error*) {
            if (queries)
                ++*queries;
            answered.wait();
            SntpClient::Result r;
            r.offsetMs = serverMinusBoot;
            return std::optional<SntpClient::Result>(r);
        });
    }

private:
    std::promise<void> promise_;
    std::shared_future<void> future_ = promise_.get_future().share();
    bool given_ = false;
};

} // namespace

TEST(MeasurementController, InputLevelCheck)
{
    Fixture f;
    f.Input(0.001); // -60 dBFS
    EXPECT_TRUE(f.control.IsLevelHighEnough());
    EXPECT_TRUE(f.window.messages.isEmpty());
    f.Input(std::pow(10.0, -110.0 / 20.0));
    f.window.messageAnswer = 4; // Cancel
    EXPECT_FALSE(f.control.IsLevelHighEnough());
    ASSERT_EQ(f.window.messages.size(), 1);
    // The question names the input it found too low.
    EXPECT_FALSE(f.control.StoredInputName().isEmpty());
    EXPECT_EQ(f.window.messages[0], GetTextById(1168) + "\r\n\r\n" + f.control.StoredInputName());
    f.window.messageAnswer = 2; // Start Measurement
    EXPECT_TRUE(f.control.IsLevelHighEnough());
}

// The measurement microphone is the input the reference does not use.
TEST(MeasurementController, InputLevelIsTheMeasurementMicrophones)
{
    Fixture f;
    f.Input(0.001); // on input 1 only
    // Two microphones, the level meter's reference on the left: the measurement
    // microphone is input 2.
    f.services.side.options.audio.inputAssign = 3;
    f.services.side.options.vuAssign = 1;
    f.window.messageAnswer = 4;
    EXPECT_FALSE(f.control.IsLevelHighEnough());
    EXPECT_EQ(f.window.messages.size(), 1);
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
    EXPECT_FALSE(f.side.MarkedRunning());
}

TEST(MeasurementController, StartRunsTheSequenceAndMarksRunningLast)
{
    Fixture f;
    EXPECT_TRUE(f.control.MessungStarten(false));
    EXPECT_TRUE(f.running);
    EXPECT_TRUE(f.window.held);
    EXPECT_EQ(f.defaults.techTexts().GetVorschrift(), QStringLiteral("DIN"));
    const QStringList want{QStringLiteral("prestart"), QStringLiteral("headroom 140"), QStringLiteral("measuring"),
                           // The file as it is stored, not with its extension rewritten.
                           QStringLiteral("started ") + f.dir.filePath("Event.obm"),
                           // No time server answered: the times are the PC's own clock.
                           QStringLiteral("event message marked")};
    EXPECT_EQ(f.window.calls, want);
    EXPECT_EQ(f.window.space, 0) << "the test's folder has room";
    // The measurement's backup set started in the data folder, whole.
    EXPECT_TRUE(HasBackupHeader(f.dir.path()));
    EXPECT_FALSE(f.runningData.backup().BackupBroken());
    // The crash marker says a measurement runs, and since when.
    EXPECT_TRUE(f.side.MarkedRunning());
    EXPECT_EQ(f.side.store.readFloat(QString::fromLatin1(SettingName::Start)), f.defaults.run().GetStartTime());
    EXPECT_TRUE(f.side.warnings.isEmpty());
    // The measurement and the display copy start at the same time.
    EXPECT_GT(f.defaults.run().GetStartTime(), 0.0);
    EXPECT_EQ(f.display.run().GetStartTime(), f.defaults.run().GetStartTime());
}

TEST(MeasurementController, ARefusedHoldIsToldOnceTheMeasurementRuns)
{
    Fixture f;
    f.window.holdRefused = true;
    EXPECT_TRUE(f.control.MessungStarten(false));
    EXPECT_TRUE(f.running);
    // After the markers, when the measurement's messages take it; once, after the line
    // that says what clock the times are.
    EXPECT_EQ(f.window.calls.count(QStringLiteral("event message marked")), 2);
    EXPECT_FALSE(f.window.calls.contains(QStringLiteral("event message")));
}

TEST(MeasurementController, AutoStartNamesItselfAndAsksNothing)
{
    Fixture f;
    f.engine.live().SetFullScale(2, 120);
    f.window.headroom = 1; // would cancel if it were asked
    EXPECT_TRUE(f.control.MessungStarten(true));
    EXPECT_EQ(f.defaults.techTexts().GetVorschrift(), QStringLiteral("DIN (") + GetTextById(830) + QStringLiteral(")"));
    EXPECT_FALSE(f.window.calls.contains(QStringLiteral("prestart")));
    EXPECT_FALSE(f.window.calls.contains(QStringLiteral("headroom 120")));
}

// The start takes its time only once the clock is settled: the time server's answer
// to the synchronisation the applied settings started is awaited as a state of the
// start, not inside it: the start has returned, and the window's events and the
// program's commands run meanwhile. A second start asked for then is refused before
// anything is asked or switched; an input assignment asked for then restarts nothing
// (the held input is the measurement's) and is what its end returns to. The answer
// is applied once; the start's time and the measurement's clock follow it, and the
// start ends once. The stop lets the clock go.
TEST(MeasurementController, TheStartWaitsForTheClockAsAStateOfItsOwn)
{
    SetTimeOffset(0);
    HeldAnswer answer;
    std::atomic<int> queries{0};
    const auto giveAnswer = [&answer] { answer.give(); };
    Fixture f;
    f.engineAnswers = true;
    WebTimeSync& sync = f.services.engine.timeSync();
    const TestClocks clocks;
    // The computer's clock is 30 s fast.
    answer.Serve(sync, clocks, clocks.serverMinusBoot(-30000), &queries);
    int applied = 0;
    ON_CALL(f.window.program, ApplySettings).WillByDefault([&] {
        ++applied;
        sync.startAsync(true, nullptr);
    });
    int ended = 0;
    QObject::connect(&f.window.shown, &MeasurementSignals::startEnded, [&ended] { ++ended; });
    EXPECT_FALSE(f.control.MessungStarten(true)) << "the start waits for the clock";
    EXPECT_TRUE(f.control.StartWaitsForClock());
    EXPECT_TRUE(f.session.Starting());
    EXPECT_EQ(ended, 0);

    const QStringList asked = f.window.calls;
    EXPECT_FALSE(f.control.MessungStarten(false));
    EXPECT_EQ(f.window.calls, asked) << "nothing is asked or switched for a second start";
    AudioDeviceControl& device = f.services.engine.audioDevice();
    AudioInputFrame& frame = device.audio()->frame();
    device.SetInputMode(3);
    EXPECT_EQ(frame.InputAssignment(), 1) << "the held input stays the measurement's";
    int turns = 0;
    QTimer window;
    QObject::connect(&window, &QTimer::timeout, [&turns] { ++turns; });
    window.start(10);
    EXPECT_TRUE(WaitUntil([&] { return turns >= 3; }, 10000)) << "the window's events run while the start waits";
    EXPECT_FALSE(f.running);
    giveAnswer();
    ASSERT_TRUE(WaitUntil([&] { return f.running.load(); }, 10000));
    window.stop();
    EXPECT_FALSE(f.control.StartWaitsForClock());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(queries.load(), 1);
    EXPECT_EQ(GetTimeOffset(), -30000);
    const qint64 fromNow = TDateTimeToMs(f.defaults.run().GetStartTime()) - TDateTimeToMs(NowLocal());
    EXPECT_NEAR(static_cast<double>(fromNow), -30000.0, 2000.0);
    EXPECT_TRUE(f.engine.ClockHeld());
    EXPECT_EQ(TDateTimeToMs(f.engine.Calcer()->ClockNow().local), TDateTimeToMs(f.defaults.run().GetStartTime()));
    EXPECT_EQ(frame.InputAssignment(), 1);

    EXPECT_TRUE(f.control.StopMessung(2));
    EXPECT_FALSE(f.engine.ClockHeld());
    EXPECT_EQ(device.ReleaseInput(), 3) << "the end returns to the assignment asked for meanwhile";
    SetTimeOffset(0);
}

// While the start waits for the clock, the input is lost (the device's own report),
// stops on its own (no report yet), or the session ends: a lost or stopped input ends
// the start as a start on a dead input does (an automatic start's line and notice; a
// start by hand's message, unless the lost device's own message follows), the end
// of the session ends it without a word. Either way it ends once, nothing of a
// measurement begins, the input is given back, and the late answer starts nothing.
TEST(MeasurementController, WhatEndsAStartThatWaitsForTheClock)
{
    enum How { Lost, Stopped, SessionEnd };
    struct Case {
        const char* what;
        How how;
        bool automatic;
        int notices;      // the dead input's notice
        int deadMessages; // the dead input's message form
        bool line;        // the automatic start's event line
    };
    const Case cases[] = {
        {"an automatic start on a lost device", Lost, true, 1, 0, true},
        {"a start by hand on a lost device", Lost, false, 0, 0, false},
        {"an automatic start on an input that stopped", Stopped, true, 1, 0, true},
        {"a start by hand on an input that stopped", Stopped, false, 0, 1, false},
        {"an automatic start at the end of the session", SessionEnd, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetTimeOffset(0);
        HeldAnswer answer;
        std::shared_future<void> answered = answer.given();
        const auto giveAnswer = [&answer] { answer.give(); };
        Fixture f;
        WebTimeSync& sync = f.services.engine.timeSync();
        sync.setQuery([answered](SntpClient::Error* e) {
            answered.wait();
            *e = SntpClient::Error::Timeout;
            return std::optional<SntpClient::Result>();
        });
        ON_CALL(f.window.program, ApplySettings).WillByDefault([&] { sync.startAsync(true, nullptr); });
        int ended = 0;
        QObject::connect(&f.window.shown, &MeasurementSignals::startEnded, [&ended] { ++ended; });
        f.control.MessungStarten(c.automatic);
        ASSERT_TRUE(f.control.StartWaitsForClock());
        const QString input = f.control.StoredInputName();
        if (c.how == Lost) {
            f.control.InputLost();
        } else if (c.how == SessionEnd) {
            EXPECT_FALSE(f.control.StopMessung(2)) << "nothing measured, nothing to stop";
        } else {
            ClearIoState();
            giveAnswer();
            ASSERT_TRUE(WaitUntil([&] { return !f.session.Starting(); }, 10000));
        }
        giveAnswer();
        ASSERT_TRUE(WaitUntil([&] { return !sync.queryRunning(); }, 10000));
        RunIdleLoop();
        EXPECT_FALSE(f.running);
        EXPECT_EQ(f.session.phase(), MeasurementSession::Phase::Idle);
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(f.services.engine.audioDevice().audio()->frame().InputHeld()) << "the input is given back";
        EXPECT_FALSE(f.window.calls.contains(QStringLiteral("measuring")));
        EXPECT_FALSE(HasBackupHeader(f.dir.path()));
        EXPECT_FALSE(f.side.MarkedRunning());
        EXPECT_EQ(f.window.notices.count(FormatText(GetTextById(1670), {input})), c.notices);
        EXPECT_EQ(f.window.messages.count(FormatText(GetTextById(1670), {input})), c.deadMessages);
        const QStringList lines = f.engine.events().EventLines();
        EXPECT_EQ(!lines.isEmpty() && lines.front().endsWith(FormatText(GetTextById(1698), {input})), c.line);
    }
    SetTimeOffset(0);
}

// Once the start takes its time it goes through: a forced end asked for meanwhile
// (a message of its steps waits with the events running, and the session ends or
// the device is lost) stops the measurement it began at once, saved and finished,
// instead of leaving a start half applied.
TEST(MeasurementController, AnEndAskedForWhileTheStartTakesItsTimeStopsTheMeasurementAtOnce)
{
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "the device lost" : "the end of the session");
        Fixture f;
        f.engineAnswers = true;
        ON_CALL(f.window.program, EnterMeasuringState).WillByDefault([&] {
            f.window.calls << QStringLiteral("measuring");
            if (lost)
                f.control.InputLost();
            else
                EXPECT_FALSE(f.control.StopMessung(2));
        });
        EXPECT_FALSE(f.control.MessungStarten(true));
        EXPECT_FALSE(f.running);
        EXPECT_EQ(f.window.calls.filter(QStringLiteral("started ")).size(), 1) << "the measurement began";
        EXPECT_EQ(f.window.calls.count(QStringLiteral("save")), 1);
        EXPECT_EQ(f.window.calls.count(QStringLiteral("finish 2")), 1) << f.window.calls.join(" | ").toStdString();
        EXPECT_EQ(f.session.phase(), MeasurementSession::Phase::Idle);
    }
}

// A time server that never answers holds the start no longer than its guard: it
// starts on the PC's own clock and says so in its first line; the answer that comes
// after the start moves nothing of the measurement's clock.
TEST(MeasurementController, AServerThatNeverAnswersHoldsTheStartNoLongerThanTheGuard)
{
    SetTimeOffset(0);
    HeldAnswer answer;
    const auto giveAnswer = [&answer] { answer.give(); };
    Fixture f;
    f.engineAnswers = true;
    WebTimeSync& sync = f.services.engine.timeSync();
    const TestClocks clocks;
    answer.Serve(sync, clocks, clocks.serverMinusBoot(60000)); // the computer's clock is a minute slow
    ON_CALL(f.window.program, ApplySettings).WillByDefault([&] { sync.startAsync(true, nullptr); });
    f.control.MessungStarten(true);
    ASSERT_TRUE(f.control.StartWaitsForClock());
    ASSERT_TRUE(WaitUntil([&] { return f.running.load(); }, 10000)) << "the guard ends the wait";
    const TDateTime start = f.defaults.run().GetStartTime();
    EXPECT_NEAR(static_cast<double>(TDateTimeToMs(start) - TDateTimeToMs(NowLocal())), 0.0, 3000.0)
        << "the PC's own clock";
    ASSERT_GE(f.runningData.lists().GetSmsCount(), 1);
    EXPECT_EQ(f.runningData.lists().GetSms(0).meldung, GetTextById(1764));
    giveAnswer();
    ASSERT_TRUE(WaitUntil([&] { return !sync.queryRunning(); }, 10000));
    RunIdleLoop();
    EXPECT_EQ(GetTimeOffset(), 60000) << "the answer applies to the computer's clock";
    EXPECT_EQ(TDateTimeToMs(f.engine.Calcer()->ClockNow().local), TDateTimeToMs(start))
        << "and moves nothing of the measurement's";
    EXPECT_TRUE(f.control.StopMessung(2));
    SetTimeOffset(0);
}

// However a start ends without a measurement, it ends once (startEnded told once)
// and gives the input back; the one that measures keeps it.
TEST(MeasurementController, EveryWayAStartEndsTellsItOnceAndGivesTheInputBack)
{
    struct Case {
        const char* what;
        bool automatic;
        std::function<void(Fixture&)> arrange;
        bool measures;
    };
    const Case cases[] = {
        {"measuring", false, [](Fixture& f) { f.engineAnswers = true; }, true},
        {"a dead input", true, [](Fixture&) { ClearIoState(); }, false},
        {"a regulation the engine cannot set up", false,
         [](Fixture& f) { f.Regulate([](TOBPreset& r) { r.messungen[0].Dauer = 30; }); }, false},
        {"no headroom for the Leq", false,
         [](Fixture& f) {
             f.defaults.limits().SetMaxLEQ(130);
             f.engine.live().SetFullScale(0, 120);
         },
         false},
        {"no correction chosen", false, [](Fixture& f) { f.defaults.correction().SetKorrArt(-1); }, false},
        {"cancelled at the confirmation", false, [](Fixture& f) { f.window.preStart = 1; }, false},
        {"the calibration chosen at the confirmation", false, [](Fixture& f) { f.window.preStart = 3; }, false},
        {"cancelled at the headroom check", false,
         [](Fixture& f) {
             f.engine.live().SetFullScale(2, 120);
             f.window.headroom = 1;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.arrange(f);
        int ended = 0;
        bool heldWhenEnded = true;
        QObject::connect(&f.window.shown, &MeasurementSignals::startEnded, [&] {
            ++ended;
            heldWhenEnded = f.services.engine.audioDevice().audio()->frame().InputHeld();
        });
        EXPECT_EQ(f.control.MessungStarten(c.automatic), c.measures);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(heldWhenEnded, c.measures) << "the input is given back before the end is told";
        EXPECT_EQ(f.session.phase(),
                  c.measures ? MeasurementSession::Phase::Measuring : MeasurementSession::Phase::Idle);
    }
}

// The start's clock is the time server's, measured against the clock since boot: a
// step of the system clock while the start waits for the answer, or after it (the
// system's own time sync does this just after boot), moves neither the correction nor
// the start. An answer no true clock gives (the year 2000, or 2100: a server whose GPS
// week or NTP era wrapped) is refused whole: the start is on the PC's own clock, and
// one line names both times.
TEST(MeasurementController, TheStartsClockIsTheServersWhateverTheSystemClockDoes)
{
    struct Case {
        const char* what;
        qint64 serverMs;    // the time the server gives, ms since 1970 (0: the true time)
        qint64 stepInQuery; // the program's clock stepped while the answer is awaited
        qint64 stepAfter;   // and after the answer came, before the start takes its time
    };
    const auto utcMs = [](int year) { return QDateTime(QDate(year, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch(); };
    const Case cases[] = {
        {"the clock set back 40 s while the answer is awaited", 0, -40000, 0},
        {"the clock set back 40 s after the answer", 0, 0, -40000},
        {"the server answers the year 2000", utcMs(2000), 0, 0},
        {"the server answers the year 2100", utcMs(2100), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetTimeOffset(0);
        Fixture f;
        f.engineAnswers = true;
        WebTimeSync& sync = f.services.engine.timeSync();
        const TestClocks clocks;
        sync.setClocks(clocks.clocks());
        sync.setQuery([&c, minusBoot = clocks.serverMinusBoot(0)](SntpClient::Error*) {
            SntpClient::Result r;
            r.offsetMs = c.serverMs ? c.serverMs - SinceBootMs() : minusBoot;
            StepSystemClock(c.stepInQuery);
            return std::optional<SntpClient::Result>(r);
        });
        ON_CALL(f.window.program, ApplySettings).WillByDefault([&] {
            sync.startAsync(true, [&c](bool, bool) { StepSystemClock(c.stepAfter); });
        });
        f.control.MessungStarten(true);
        ASSERT_TRUE(WaitUntil([&] { return f.running.load(); }, 10000));
        const qint64 stepped = c.stepInQuery + c.stepAfter;
        const qint64 start = TDateTimeToMs(f.defaults.run().GetStartTime());
        const qint64 trueNow = TDateTimeToMs(ToTDateTime(QDateTime::currentDateTime()));
        QStringList lines;
        for (qint32 i = 0; i < f.runningData.lists().GetSmsCount(); ++i)
            lines << f.runningData.lists().GetSms(i).meldung;
        if (c.serverMs == 0) {
            // The server's time, which is the true time here.
            EXPECT_NEAR(static_cast<double>(start - trueNow), 0.0, 2000.0);
            EXPECT_EQ(GetTimeOffset(), c.stepInQuery == 0 ? 0 : -c.stepInQuery);
            EXPECT_TRUE(sync.answered());
            EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_EQ(GetTimeOffset(), 0);
            EXPECT_FALSE(sync.answered());
            EXPECT_EQ(sync.last().outcome, WebTimeSync::Outcome::Refused);
            EXPECT_NEAR(static_cast<double>(start - trueNow), static_cast<double>(stepped), 2000.0);
            // One line with both times: the server's year and the PC's.
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(lines[0].contains(QString::number(QDateTime::fromMSecsSinceEpoch(c.serverMs).date().year())))
                << lines[0].toStdString();
            EXPECT_TRUE(lines[0].contains(QString::number(QDate::currentDate().year()))) << lines[0].toStdString();
            EXPECT_EQ(lines[0], sync.startLine());
        }
        EXPECT_TRUE(f.control.StopMessung(2));
        StepSystemClock(-stepped);
    }
    SetTimeOffset(0);
}

// An automatic start on an input that does not run is refused as the menu's start
// is: nobody answers, so a notice names the input in the menu start's words and stays,
// and the program's event lines keep it; nothing is asked and no protocol begins.
TEST(MeasurementController, AnAutomaticStartOnADeadInputIsRefusedWithANoticeNamingIt)
{
    Fixture f;
    ClearIoState();
    EXPECT_FALSE(f.control.MessungStarten(true));
    EXPECT_FALSE(f.running);
    const QString input = f.control.StoredInputName();
    ASSERT_EQ(f.window.notices.size(), 1);
    EXPECT_EQ(f.window.notices[0], FormatText(GetTextById(1670), {input}));
    EXPECT_TRUE(f.window.calls.contains(QStringLiteral("notice 6")));
    ASSERT_FALSE(f.engine.events().EventLines().isEmpty());
    EXPECT_TRUE(f.engine.events().EventLines().front().endsWith(FormatText(GetTextById(1698), {input})));
    EXPECT_FALSE(f.window.calls.contains(QStringLiteral("prestart")));
    EXPECT_FALSE(HasBackupHeader(f.dir.path()));
}

TEST(MeasurementController, LeqAboveFullScaleWhenMonitoredBlocksTheStart)
{
    Fixture f;
    f.defaults.limits().SetMaxLEQ(130);
    f.engine.live().SetFullScale(0, 120);
    EXPECT_FALSE(f.control.MessungStarten(false));
    ASSERT_EQ(f.window.messages.size(), 1);
    EXPECT_EQ(f.window.messages[0],
              FormatText(GetTextById(237), {f.defaults.measures().GetLEQLabel(CurrentLanguage())}));

    Fixture g;
    g.defaults.limits().SetMaxLEQ(130);
    g.engine.live().SetFullScale(0, 120);
    g.Regulate([](TOBPreset& r) { r.messungen[0].Status = 1; }); // shown only: the start goes on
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
        f.engine.live().SetFullScale(2, 120);
        f.window.headroom = c.answer;
        EXPECT_EQ(f.control.MessungStarten(false), c.starts) << c.answer;
        EXPECT_TRUE(f.window.calls.contains(QStringLiteral("headroom 120")));
        EXPECT_EQ(f.window.calls.contains(QStringLiteral("calibrate")), c.calibrates) << c.answer;
    }
}

TEST(MeasurementController, MissingCorrectionEndsTheStart)
{
    Fixture f;
    f.defaults.correction().SetKorrArt(-1);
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
    // The marker says the measurement stopped before its protocol is saved.
    const QStringList want{QStringLiteral("engine wait"), QStringLiteral("last values"), QStringLiteral("save"),
                           QStringLiteral("stopped"), QStringLiteral("finish 2"), QStringLiteral("status after stop")};
    EXPECT_EQ(f.window.calls, want);
    EXPECT_EQ(f.side.store.readInteger(QString::fromLatin1(SettingName::Messung)), 2);
    MainWindowReady = false;
    ASSERT_FALSE(commands.messages().empty());
    EXPECT_EQ(commands.messages().back().code, 2); // graph redraw
}

// What the window shows of a start and a stop comes in the order of their steps;
// the protocol viewer closes before the measurement takes the data, and the value
// labels follow the default data's measures.
TEST(MeasurementController, StartAndStopShowTheirStepsInOrder)
{
    Fixture f;
    f.engineAnswers = true;
    QStringList shown;
    const auto hear = [&](auto signal, const char* name) {
        QObject::connect(&f.window.shown, signal, [&shown, name] { shown << QString::fromLatin1(name); });
    };
    hear(&MeasurementSignals::startBegins, "info panel");
    hear(&MeasurementSignals::inputTakenForStart, "leq bar");
    hear(&MeasurementSignals::startConfirmed, "start ui");
    hear(&MeasurementSignals::measuringEntered, "displays");
    hear(&MeasurementSignals::calibrationCheckedAtStart, "leq fields");
    hear(&MeasurementSignals::startEnded, "start panels");
    hear(&MeasurementSignals::stopBegins, "stop");
    hear(&MeasurementSignals::stopEnded, "top bar");
    EXPECT_CALL(f.window.windows, CloseProt).WillOnce([&shown] { shown << QStringLiteral("viewer closed"); });
    SetCurrentPeakLabel(QString());
    ASSERT_TRUE(f.control.MessungStarten(false));
    EXPECT_EQ(shown, (QStringList{"info panel", "leq bar", "start ui", "viewer closed", "displays", "leq fields",
                                  "start panels"}));
    EXPECT_EQ(CurrentPeakLabel(), f.defaults.measures().GetPeakLabel());
    shown.clear();
    f.window.messageAnswer = 4; // Exit
    ASSERT_TRUE(f.control.StopMessung(1));
    EXPECT_EQ(shown, (QStringList{"stop", "top bar"}));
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

// The stop question waits with the events running: a forced stop meanwhile (a lost
// device) ends the measurement, and the answer "Exit" that follows stops nothing more.
TEST(MeasurementController, AForcedStopWhileTheStopQuestionWaitsStopsOnce)
{
    Fixture f;
    f.engineAnswers = true;
    ASSERT_TRUE(f.control.MessungStarten(false));
    bool forced = false;
    ON_CALL(f.window.dialogs, ShowMessage).WillByDefault([&](const QString&, int, int, int, int) {
        forced = f.control.StopMessung(2);
        return 4; // Exit
    });
    f.window.calls.clear();
    EXPECT_FALSE(f.control.StopMessung(1));
    EXPECT_TRUE(forced);
    EXPECT_FALSE(f.running);
    EXPECT_EQ(f.window.calls.count(QStringLiteral("stopped")), 1) << f.window.calls.join(" | ").toStdString();
    EXPECT_EQ(f.window.calls.count(QStringLiteral("finish 2")), 1) << f.window.calls.join(" | ").toStdString();
    EXPECT_FALSE(f.window.calls.contains(QStringLiteral("end dialog")));
}

TEST(MeasurementController, EndOfDurationFinishesDirectlyOnlyWhenTheRegulationSaysSo)
{
    for (bool direct : {false, true}) {
        Fixture f;
        f.engineAnswers = true;
        f.Regulate([direct](TOBPreset& r) {
            r.endDirect = direct;
            r.offCheck = false;
        });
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
    f.Regulate([](TOBPreset& r) { r.messungen[0].Dauer = 30; }); // a grid step under one minute
    EXPECT_FALSE(f.control.MessungStarten(true));
    EXPECT_FALSE(f.running);
    ASSERT_EQ(f.window.messages.size(), 1);
    EXPECT_TRUE(f.window.messages[0].contains(QStringLiteral("DIN")));
    EXPECT_EQ(f.window.calls, QStringList({QStringLiteral("message 900")}));
}

// Low space is said at the start: by the confirmation of a start by hand (the watch
// then leaves the protocol's folder out), by the watch alone for an automatic start.
TEST(MeasurementController, LowSpaceAtTheStartIsSaidOnce)
{
    for (const bool automatic : {false, true}) {
        Fixture f;
        SmallDisk disk;
        const QString why = disk.mount(f.dir.filePath(QStringLiteral("small")), 64 * 1024 * 1024);
        if (!why.isEmpty())
            SKIP_NEEDS_ROOT() << SmallDiskSkip(why).toStdString();
        f.side.options.files.sRecFileName = QDir(disk.folder()).filePath(QStringLiteral("Event.obm"));
        EXPECT_TRUE(f.control.MessungStarten(automatic));
        EXPECT_EQ(f.window.calls.contains(QStringLiteral("prestart")), !automatic);
        if (!automatic)
            EXPECT_EQ(f.window.space, 1) << "the confirmation says the low space";
        EXPECT_EQ(f.side.warnings.size(), automatic ? 1 : 0) << automatic;
    }
}

// The start checks the stored calibration itself: the engine measures with the full
// scale of the calibration and the correction of each measure's weighting.
TEST(MeasurementController, TheStartTakesTheFullScaleFromTheCalibration)
{
    Fixture f;
    f.defaults.calibration().SetCalVal(130.0);
    f.defaults.correction().SetKorrVal(TDaten::kWeightA, 2.0);
    f.defaults.correction().SetKorrVal(TDaten::kWeightC, -1.0);
    ASSERT_TRUE(f.control.MessungStarten(false));
    const DisplayValues dv = f.engine.live().Display();
    EXPECT_EQ(dv.fullScale[0], 132.0); // A-weighted Leq
    EXPECT_EQ(dv.fullScale[1], 132.0); // A-weighted short Leq
    EXPECT_EQ(dv.fullScale[2], 129.0); // C-weighted peak
    EXPECT_TRUE(f.services.side.calibrationMessages.isEmpty());
}

namespace {

// A start or a stop path: what the operator answers and does, and the protocol's and
// the calibration's calls on the services' side in their order, with the program's
// save of the stopped protocol and its finish where they fall among them.
struct ServicesPath {
    const char* name;
    std::function<void(Fixture&, QStringList& trail)> act;
    QStringList want;
};

// A measurement started by hand and confirmed; the trail begins after it.
void Started(Fixture& f, QStringList& trail)
{
    f.engineAnswers = true;
    ASSERT_TRUE(f.control.MessungStarten(false));
    trail.clear();
}

const QStringList kStarted{QStringLiteral("protocol: viewer closed"), QStringLiteral("calibration: check"),
                           QStringLiteral("protocol: Messung 1"), QStringLiteral("protocol: Laeuft 1"),
                           QStringLiteral("protocol: Start")};
const QStringList kStopped{QStringLiteral("protocol: Laeuft 0"), QStringLiteral("protocol: Messung 2"),
                           QStringLiteral("save")};

// The calibration chosen instead of the start checks the stored calibration before
// its wizard and again after it.
const QStringList kCalibrationRun{QStringLiteral("calibration: check"), QStringLiteral("calibration: calibration wizard"),
                                  QStringLiteral("calibration: check")};

const ServicesPath kServicesPaths[] = {
    // Starts: the viewer closes before the check of the stored calibration, and the
    // crash marker says "running" only after it.
    {"StartByHand", [](Fixture& f, QStringList&) { EXPECT_TRUE(f.control.MessungStarten(false)); }, kStarted},
    {"AutomaticStart", [](Fixture& f, QStringList&) { EXPECT_TRUE(f.control.MessungStarten(true)); }, kStarted},
    {"AutomaticStartOnADeadInput",
     [](Fixture& f, QStringList&) {
         ClearIoState();
         EXPECT_FALSE(f.control.MessungStarten(true));
     },
     {}},
    {"CancelledAtTheConfirmation",
     [](Fixture& f, QStringList&) {
         f.window.preStart = 1;
         EXPECT_FALSE(f.control.MessungStarten(false));
     },
     {}},
    {"CalibrationChosenAtTheConfirmation",
     [](Fixture& f, QStringList&) {
         f.window.preStart = 3;
         EXPECT_FALSE(f.control.MessungStarten(false));
     },
     kCalibrationRun},
    {"FreeMeasurementChosenAtTheConfirmation",
     [](Fixture& f, QStringList&) {
         f.window.preStart = 4;
         EXPECT_FALSE(f.control.MessungStarten(false));
     },
     {QStringLiteral("protocol: free measurement")}},
    {"ProtocolDataChosenAtTheConfirmation",
     [](Fixture& f, QStringList&) {
         f.window.preStart = 5;
         EXPECT_FALSE(f.control.MessungStarten(false));
     },
     {QStringLiteral("protocol: header dialog")}},
    {"CalibrationChosenAtTheHeadroomCheck",
     [](Fixture& f, QStringList&) {
         f.engine.live().SetFullScale(2, 120);
         f.window.headroom = 2;
         EXPECT_FALSE(f.control.MessungStarten(false));
     },
     kCalibrationRun},
    // The correction wizard opens on the checked stored data.
    {"NoCorrectionChosen",
     [](Fixture& f, QStringList&) {
         f.defaults.correction().SetKorrArt(-1);
         EXPECT_FALSE(f.control.MessungStarten(false));
     },
     {QStringLiteral("calibration: check"), QStringLiteral("calibration: correction wizard")}},
    // Stops: the marker says "stopped" before the protocol is saved, and the finish
    // or its dialog comes after the save.
    {"StopByHand",
     [](Fixture& f, QStringList& trail) {
         Started(f, trail);
         f.window.messageAnswer = 4; // Exit
         EXPECT_TRUE(f.control.StopMessung(1));
     },
     kStopped + QStringList{QStringLiteral("protocol: end dialog")}},
    {"StopByHandDeclined",
     [](Fixture& f, QStringList& trail) {
         Started(f, trail);
         f.window.messageAnswer = 2; // Continue Measurement
         EXPECT_FALSE(f.control.StopMessung(1));
     },
     {}},
    {"ForcedStop",
     [](Fixture& f, QStringList& trail) {
         Started(f, trail);
         EXPECT_TRUE(f.control.StopMessung(2));
     },
     kStopped + QStringList{QStringLiteral("finish 2")}},
    {"EndOfDurationFinishedDirectly",
     [](Fixture& f, QStringList& trail) {
         f.Regulate([](TOBPreset& r) {
             r.endDirect = true;
             r.offCheck = false;
         });
         Started(f, trail);
         EXPECT_TRUE(f.control.StopMessung(3));
     },
     kStopped + QStringList{QStringLiteral("finish 3")}},
    {"EndOfDurationWithTheEndDialog",
     [](Fixture& f, QStringList& trail) {
         Started(f, trail);
         EXPECT_TRUE(f.control.StopMessung(3));
     },
     kStopped + QStringList{QStringLiteral("protocol: end dialog")}},
    {"ForcedStopWhileIdle", [](Fixture& f, QStringList&) { EXPECT_FALSE(f.control.StopMessung(2)); }, {}},
};

void PrintTo(const ServicesPath& path, std::ostream* os)
{
    *os << path.name;
}

class MeasurementServicesOrder : public ::testing::TestWithParam<ServicesPath> {};

} // namespace

// The protocol's and the calibration's calls of each start and stop path, as the
// services' own sides see them, in their order.
TEST_P(MeasurementServicesOrder, ProtocolAndCalibrationCallsComeInOrder)
{
    const ServicesPath& path = GetParam();
    Fixture f;
    QStringList trail;
    f.side.trail = &trail;
    f.side.store.trail = &trail;
    f.services.side.trail = &trail;
    f.window.wizards.trail = &trail;
    ON_CALL(f.window.windows, CloseProt).WillByDefault([&trail] { trail << QStringLiteral("protocol: viewer closed"); });
    ON_CALL(f.window.windows, EnterProtocolData).WillByDefault([&trail] {
        trail << QStringLiteral("protocol: header dialog");
    });
    ON_CALL(f.window.windows, ShowEndOfMeasurement).WillByDefault([&trail] {
        trail << QStringLiteral("protocol: end dialog");
    });
    ON_CALL(f.window.program, SaveRunningProtocol).WillByDefault([&trail] { trail << QStringLiteral("save"); });
    ON_CALL(f.window.finish, FinishMeasurement).WillByDefault([&trail](int mode, const QString&) {
        trail << QStringLiteral("finish %1").arg(mode);
    });
    path.act(f, trail);
    EXPECT_EQ(trail, path.want) << trail.join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Paths, MeasurementServicesOrder, ::testing::ValuesIn(kServicesPaths),
                         [](const ::testing::TestParamInfo<ServicesPath>& info) {
                             return std::string(info.param.name);
                         });
