#include "engine/CalcerSetup.h"
#include "engine/EngineControl.h"
#include "engine/EngineEventArg.h"
#include "engine/EngineGlobals.h"
#include "engine/RecordingControl.h"
#include "engine/RecordingWav.h"
#include "engine/TRecordIt.h"
#include "engine/SampleRings.h"
#include "engine/TCalcer.h"
#include "engine/TWertCreate.h"
#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "support/CommandRecorder.h"
#include "support/MockEngineView.h"
#include "foundation/MainCommands.h"

#include <gtest/gtest.h>

#include <numeric>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

TDateTime Identity(TDateTime t) { return t; }

// Keeps what the engine control tells its view, for the tests to look at.
struct RecordingView : MockEngineView {
    QStringList calls;
    QString status[3];
    QStringList messages;
    QStringList trayBalloons;
    std::function<void()> onSave;

    RecordingView()
    {
        ON_CALL(notices, ShowMessageText).WillByDefault([this](const QString& text, int, int) { messages << text; });
        ON_CALL(notices, ShowTrayNotice).WillByDefault([this](const QString&, const QString& balloon) {
            trayBalloons << balloon;
        });
        ON_CALL(run, SaveRunningData).WillByDefault([this] {
            calls << "SaveRunningData";
            if (onSave)
                onSave();
        });
        ON_CALL(spotRun, BeginFindPeakMode).WillByDefault([this] { calls << "Begin"; });
        ON_CALL(spotRun, EndFindPeakMode).WillByDefault([this] { calls << "End"; });
    }

    // Keeps the status line the control shows.
    void Hear(EngineStatusSignals& shown)
    {
        QObject::connect(&shown, &EngineStatusSignals::setStatusInfo, [this](int slot, const QString& text) {
            if (slot >= 0 && slot < 3)
                status[slot] = text;
        });
    }
};

// The measurement's side of the recordings around limit violations: recording is
// on, the disk has room, and the files are named after the protocol.
struct RecordingsSide : IRecordingHost {
    explicit RecordingsSide(const std::atomic<bool>& m) : measuring(m) {}
    RecordingOptions RecordingSettings() const override
    {
        RecordingOptions o;
        o.recRecordP = true;
        return o;
    }
    int CheckFileSpace(const QString&, int) override { return 0; }
    QString RunningProtocolFile() const override { return QStringLiteral("/tmp/Event.OBM"); }
    bool IsMeasuring() const override { return measuring; }
    const std::atomic<bool>& measuring;
};

TOBPreset Regulation(int leqSeconds)
{
    TOBPreset p;
    p.messungen[0] = {1, 1, leqSeconds, 95.0, 99.0, 2};
    p.messungen[1] = {1, 1, 10, 95.0, 99.0, 2};
    p.messungen[2] = {2, 2, 2, 130.0, 135.0, 2};
    p.naKoS = 0;
    return p;
}

// The engine control with its threads off: the test runs the engine's turns with a
// manual clock and hands the engine's posted commands back like the dispatcher.
class EngineControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainWindowReady = true;
        ClipCounter.store(0);
        SetTimeOffset(0);
        view.Hear(ctl.status());
        ctl.SetRings(&rings);
        // The recording threads are not started: the test sees each start.
        recording.SetStarter([this](TRecordIt& r) { view.calls << "StartRecording " + r.fileName(); });
        ctl.SetRecording(&recording);
        ctl.SetThreadsEnabled(false);
        ctl.SetData(&defaults, &running, &display);
        ctl.SetClock([this] { return now; });
        ctl.SetUtcToLocal(&Identity);
        ctl.records().SetStopWaitMs(0);
        for (int m = 0; m < 3; ++m)
            ctl.live().SetFullScale(m, 120.0);
        SetCurrentLanguage(kLangEnglish);
        UseRegulation(60);
    }

    void TearDown() override { MainWindowReady = false; }

    void UseRegulation(int leqSeconds)
    {
        ctl.SetRegulation(Regulation(leqSeconds));
        ctl.records().ApplyRegulationToData();
        defaults.limits().SetDrawInterval(1);
        defaults.measures().SetProtStatus(2, 2, 2);
    }

    // A measurement start as far as the engine is concerned.
    void StartMeasurement()
    {
        ctl.StartCalcer();
        ctl.Calcer()->turn(now, boot); // set-up
        defaults.run().SetStartTime(now);
        defaults.techTexts().SetSaveName(dir.filePath("Event.OBM"));
        ctl.records().PrepareMeasurementData("Event", 0, dir.filePath("Default.obm"));
        ctl.records().ResetRecordLatches();
        ctl.events().ResetStatusLatches();
        measuring = true;
    }

    // ms of a 1 kHz tone in turns of 25 ms (1200 samples, whole periods); the
    // default amplitude lies far under every limit (about 77 dB).
    void Run(int ms, double amplitude = 0.01)
    {
        std::vector<double> block(1200);
        for (int i = 0; i < 1200; ++i)
            block[i] = amplitude * std::sin(2.0 * std::numbers::pi * i / 48.0);
        for (int t = 0; t < ms; t += 25) {
            rings.Write(block.data(), nullptr, 1200);
            now += 25.0 / kMsPerDay;
            boot += 25;
            ctl.Calcer()->turn(now, boot);
        }
    }

    // ms of a storm of breaks (5 ms of digital silence between single samples of the
    // tone, about 200 a second) in turns of 25 ms, each turn's posts handed over.
    void Storm(int ms)
    {
        std::vector<double> block(1200);
        for (int t = 0; t < ms; t += 25) {
            for (int i = 0; i < 1200; ++i, ++stormSample)
                block[i] = stormSample % 241 == 0 ? 0.01 : 0.0;
            rings.Write(block.data(), nullptr, 1200);
            now += 25.0 / kMsPerDay;
            boot += 25;
            ctl.Calcer()->turn(now, boot);
            Deliver();
        }
    }
    qint64 stormSample = 0;

    // Hands the engine's records, blocks and input breaks to the control, in posting
    // order, and drops records and blocks of an older set-up, as the command table does.
    void Deliver()
    {
        const auto msgs = rec.messages();
        rec.clear();
        for (const auto& m : msgs) {
            if (m.code == MainCmd::InputBreak)
                ctl.events().TakeInputBreaks();
            if ((m.code != 47 && m.code != 49) || !ctl.records().IsCurrentEvent(EngineEventGeneration(m.arg)))
                continue;
            const qint32 value = EngineEventValue(m.arg);
            if (m.code == MainCmd::StoreValues)
                ctl.records().StoreNewValues(value);
            else if (value != 0)
                ctl.records().LeqBlockFinished();
        }
    }

    int Count(int code, qint64 arg = -9999) const
    {
        const auto msgs = rec.messages();
        return static_cast<int>(std::count_if(msgs.begin(), msgs.end(), [&](const auto& m) {
            return m.code == code && (arg == -9999 || m.arg == arg);
        }));
    }

    std::vector<qint32> RunningIds() const
    {
        std::vector<qint32> ids;
        for (qint32 i = 0; i < running.lists().GetWerteAnzahl(); ++i)
            ids.push_back(running.lists().GetWert(i).id);
        return ids;
    }

    QTemporaryDir dir;
    CommandRecorder rec;
    std::atomic<bool> measuring{false};
    RecordingView view;
    SampleRings rings;
    TDaten defaults, running, display;
    TDateTime now = EncodeDateTime(2024, 5, 1, 12, 0, 0);
    qint64 boot = 1000000; // the time since boot, ms: runs with now unless a test sets the clock
    EngineControl ctl{measuring, view.Parts()};
    RecordingsSide recordingsSide{measuring};
    RecordingControl recording{recordingsSide, ctl.events(), nullptr};
};

// ---------------------------------------------------------------- set-up snapshot

TEST(CalcerSetupTest, GettersFollowRegulationAndDefaultData)
{
    TOBPreset reg = Regulation(1800);
    reg.messungen[2].Dauer = 6000;
    TDaten d;
    d.limits().SetDrawInterval(5);
    d.measures().SetLEQDauer(-60); // a duration applies to moving windows only
    d.measures().SetMessDauer(90);
    d.limits().SetMaxLEQ(99);
    d.limits().SetWarnLEQ(95);
    d.limits().SetNKS(1);

    CalcerSetupSource src;
    src.regulation = &reg;
    src.defaults = &d;
    src.fullScale = {120.0, 121.0, 140.0};
    SetupSnapshotHost host;
    host.Publish(BuildCalcerSetup(src));

    EXPECT_EQ(host.GetLeqSamples(), 1800 * 8);
    EXPECT_EQ(host.GetSamplesLeqKurz(), 80);
    EXPECT_EQ(host.GetPeakSamples(), 6000);
    EXPECT_EQ(host.GetFilter(2), 2);
    EXPECT_EQ(host.GetFilter(3), 4);
    EXPECT_DOUBLE_EQ(host.GetKorr(1), 121.0);
    EXPECT_DOUBLE_EQ(host.GetKorr(3), -1.0);
    EXPECT_DOUBLE_EQ(host.GetLimitCorrected(0), 99.05);
    EXPECT_DOUBLE_EQ(host.GetWarnCorrected(0), 95.05);
    EXPECT_DOUBLE_EQ(host.GetLimitCorrected(5), 0.0);
    EXPECT_EQ(host.GetSaveIntervalSec(), 5);
    EXPECT_EQ(host.GetMessDauerMin(), 90);

    reg.messungen[0].Dauer = -2;
    src.defaults = nullptr;
    host.Publish(BuildCalcerSetup(src));
    EXPECT_EQ(host.GetLeqSamples(), -2); // the whole measurement passes unchanged
    EXPECT_EQ(host.GetSaveIntervalSec(), 10);
    EXPECT_DOUBLE_EQ(host.GetLimitCorrected(0), 0.0);
    EXPECT_EQ(host.GetMessDauerMin(), 0);
}

TEST(CalcerSetupTest, SecondInputOnlyForReferenceSearchWithTwoInputs)
{
    struct Case {
        int assign;
        bool search, ref, expected;
    };
    for (const Case c : {Case{3, true, true, true}, Case{1, true, true, false}, Case{3, false, true, false},
                         Case{3, true, false, false}}) {
        CalcerSetupSource src;
        src.inputAssignment = c.assign;
        src.isFindPeak = c.search;
        src.useRefForLLF = c.ref;
        EXPECT_EQ(BuildCalcerSetup(src).useSecondIn, c.expected) << c.assign << c.search << c.ref;
    }
}

TEST(EngineControlStatic, FormatHMS)
{
    EXPECT_EQ(EngineLiveValues::FormatHMS(0), "00:00:00");
    EXPECT_EQ(EngineLiveValues::FormatHMS(59), "00:00:59");
    EXPECT_EQ(EngineLiveValues::FormatHMS(3 * 3600 + 7 * 60 + 9), "03:07:09");
    EXPECT_EQ(EngineLiveValues::FormatHMS(100 * 3600 + 61), "100:01:01");
    EXPECT_EQ(EngineLiveValues::FormatHMS(-5), "00:00:00");
}

TEST_F(EngineControlTest, RunAndRemainingTime)
{
    UseRegulation(-60);
    defaults.measures().SetMessDauer(30);
    EXPECT_EQ(ctl.live().GetRunTimeText(), "00:00:00");
    EXPECT_EQ(ctl.live().GetRemainingTimeText(), "00:30:00");
    running.run().SetStartTime(now);
    measuring = true;
    now += 10.5 / kSecondsPerDay;
    EXPECT_EQ(ctl.live().GetRunTimeText(), "00:00:10");
    EXPECT_EQ(ctl.live().GetRemainingTimeText(), "00:29:50");
    now += 31 * 60.0 / kSecondsPerDay;
    EXPECT_EQ(ctl.live().GetRemainingTimeText(), "00:00:00");
    defaults.measures().SetMessDauer(0);
    EXPECT_EQ(ctl.live().GetRemainingTimeText(), "---");
}

TEST_F(EngineControlTest, RegulationIntoDefaultDataRoundsHalfToEven)
{
    TOBPreset p = Regulation(1800);
    p.messungen[0].Rot = 98.5;
    p.messungen[0].Gelb = 93.5;
    p.messungen[1].Rot = 101.5;
    p.messungen[2].Rot = 134.5;
    p.messungen[2].Dauer = 1680;
    ctl.SetRegulation(p);
    ctl.records().ApplyRegulationToData();
    EXPECT_EQ(defaults.limits().GetMaxLEQ(), 98);
    EXPECT_EQ(defaults.limits().GetWarnLEQ(), 94);
    EXPECT_EQ(defaults.limits().GetMaxLeqK(), 102);
    EXPECT_EQ(defaults.limits().GetMaxPeak(), 134);
    EXPECT_EQ(defaults.measures().GetLEQDauer(), 1800);
    EXPECT_EQ(defaults.measures().GetPeakWerte(), 1680);
    EXPECT_EQ(defaults.measures().GetFilter(2), 2);
}

// ---------------------------------------------------------------- approach latch

TEST_F(EngineControlTest, ApproachLatchBringsWindowForwardOncePerApproach)
{
    ctl.live().SetAeLimit(3);
    measuring = true;
    const double distances[] = {2.0, 1.0, 4.0, 2.0};
    const int expected[] = {1, 1, 1, 2};
    const int bits[] = {1, 1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        ctl.live().LimitApproach(0, distances[i]);
        EXPECT_EQ(Count(4), expected[i]) << i;
        EXPECT_EQ(ctl.live().LimitOverLatch(), bits[i]) << i;
    }
}

TEST_F(EngineControlTest, ApproachWaitsForTheLatchedMeasureAndIgnoresInformationMeasures)
{
    ctl.live().SetAeLimit(3);
    TOBPreset p = Regulation(60);
    p.messungen[1].Status = 1;
    ctl.SetRegulation(p);
    measuring = true;
    ctl.live().LimitApproach(1, -5.0); // information only: never
    EXPECT_EQ(Count(4), 0);
    ctl.live().LimitApproach(0, 1.0);
    ctl.live().LimitApproach(2, 1.0); // another measure is latched
    EXPECT_EQ(Count(4), 1);
    EXPECT_EQ(ctl.live().LimitOverLatch(), 1);
    ctl.live().LimitApproach(0, 5.0);
    ctl.live().LimitApproach(2, 1.0);
    EXPECT_EQ(Count(4), 2);
    EXPECT_EQ(ctl.live().LimitOverLatch(), 4);
    measuring = false;
    ctl.live().LimitApproach(2, 1.0); // not measuring clears
    EXPECT_EQ(ctl.live().LimitOverLatch(), 0);
}

// The window fetches the peak once for every step the engine reports. Reports that
// piled up while the window was busy bring a fetch with no turn since the one before:
// that is no news, not silence. The reading stands, and so does the approach to the
// limit (a false silence would release it, and the next turn bring the window forward
// once more).
TEST_F(EngineControlTest, AFetchWithNoTurnSinceTheLastKeepsThePeakAndItsApproach)
{
    ctl.live().SetAeLimit(100); // any tone is near the limit
    StartMeasurement();
    Run(100, 0.5);
    ctl.live().FetchPeak();
    const double peak = ctl.live().GetCPeak();
    ASSERT_GT(peak, 0.0);
    ASSERT_EQ(Count(4), 1);
    ctl.live().FetchPeak();
    EXPECT_EQ(ctl.live().GetCPeak(), peak);
    EXPECT_EQ(ctl.live().LimitOverLatch(), 4);
    Run(25, 0.5);
    ctl.live().FetchPeak();
    EXPECT_GT(ctl.live().GetCPeak(), 0.0);
    EXPECT_EQ(Count(4), 1);
    // A turn of silence is news: the reading falls.
    Run(300, 0.0);
    ctl.live().FetchPeak();
    EXPECT_LT(ctl.live().GetCPeak(), peak);
}

TEST_F(EngineControlTest, SilentPeakNeverBringsTheWindowForward)
{
    ctl.live().SetAeLimit(3);
    StartMeasurement();
    Run(100, 0.0);
    ctl.live().FetchPeak();
    EXPECT_EQ(ctl.live().GetCPeak(), 0.0);
    EXPECT_EQ(Count(4), 0);
}

// ---------------------------------------------------------------- records

TEST_F(EngineControlTest, ThreeRecordsAtOnceGoToRunningDataButOnlyTheLastToTheDisplay)
{
    StartMeasurement();
    Run(1000);
    ctl.records().StoreNewValues(1 - 1); // id 0 was the last stored
    ASSERT_EQ(ctl.records().LastStoredValue(), 0);
    ClipCounter.store(7);
    Run(2500);
    rec.clear();
    ctl.records().StoreNewValues(3);

    EXPECT_EQ(RunningIds(), (std::vector<qint32>{1, 2, 3}));
    ASSERT_EQ(display.lists().GetWerteAnzahl(), 1);
    EXPECT_EQ(display.lists().GetWert(0).id, 3);
    EXPECT_EQ(running.lists().GetWert(0).clipCount, 7);
    EXPECT_EQ(running.lists().GetWert(1).clipCount, 0);
    EXPECT_EQ(running.lists().GetWert(2).clipCount, 0);
    EXPECT_GT(running.lists().GetWert(0).leq, 0.0); // in dB, not energy
    EXPECT_EQ(Count(258), 1);
    EXPECT_EQ(Count(2), 1);
    EXPECT_EQ(ctl.records().LastStoredValue(), 3);

    ctl.records().StoreNewValues(3); // nothing new
    EXPECT_EQ(running.lists().GetWerteAnzahl(), 3);
}

// A window held for a minute (a storm of events, a slow disk) takes every record
// the engine made meanwhile, not only the newest twenty; once taken, the value layer
// lets them go.
TEST_F(EngineControlTest, AWindowHeldForAMinuteTakesEveryRecordMadeMeanwhile)
{
    StartMeasurement();
    Run(60500);
    Deliver();
    std::vector<qint32> all(60);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(RunningIds(), all);
    TWertCreate* werte = ctl.ValueLayer();
    ASSERT_NE(werte, nullptr);
    EXPECT_EQ(werte->GetSaveData(60 - TWertCreate::kRingSize).id, -1) << "taken, and older than the last twenty";
    EXPECT_EQ(werte->GetSaveData(60 - TWertCreate::kRingSize + 1).id, 60 - TWertCreate::kRingSize + 1);
    EXPECT_EQ(werte->Dropped(), 0);
}

// A set-up of the engine while the window has not yet taken its last records (a
// held window, announcements still queued): they reach the measurement before the
// new set-up's own, none lost and none taken twice, also when an announcement of
// the earlier set-up comes after the set-up.
TEST_F(EngineControlTest, RecordsNotYetTakenSurviveASetUp)
{
    StartMeasurement();
    Run(2500);
    Deliver();
    ASSERT_EQ(RunningIds(), (std::vector<qint32>{1, 2}));
    Run(2000); // records 3 and 4, announced but not yet taken
    const auto late = rec.messages();
    rec.clear();
    ctl.ResetCalculation();
    Run(1000); // the set-up, then record 1 of the new series
    Run(2000); // records 2 and 3
    // The earlier set-up's announcements arrive after the set-up.
    for (const auto& m : late)
        if (m.code == MainCmd::StoreValues)
            ctl.records().StoreNewValues(EngineEventValue(m.arg));
    Deliver();
    EXPECT_EQ(RunningIds(), (std::vector<qint32>{1, 2, 3, 4, 1, 2, 3}));
    for (qint32 i = 0; i < running.lists().GetWerteAnzahl(); ++i)
        EXPECT_GT(running.lists().GetWert(i).leq, 0.0) << i; // in dB, not energy
    EXPECT_EQ(running.lists().GetSmsCount(), 0);
}

// A record the value layer had to give up (the window took none for a day) is a line
// of the measurement, with how many and from when to when.
TEST_F(EngineControlTest, ARecordGivenUpIsAnEventLine)
{
    StartMeasurement();
    TWertCreate* werte = ctl.ValueLayer();
    ASSERT_NE(werte, nullptr);
    const TDateTime first = now;
    {
        std::lock_guard<std::mutex> lock(EngineLock);
        TSaveIT6 r;
        for (qint32 id = 1; id <= TWertCreate::kMaxKept + 2; ++id) {
            r.id = id;
            r.TimeStamp = first + id / 86400.0;
            werte->AddValue(r);
        }
    }
    ctl.records().StoreNewValues(-1);
    EXPECT_EQ(running.lists().GetWerteAnzahl(), TWertCreate::kMaxKept);
    ASSERT_EQ(running.lists().GetSmsCount(), 1);
    EXPECT_EQ(running.lists().GetSms(0).meldung,
        FormatText(GetTextById(1577), {"2", DateTimeText(first + 1 / 86400.0), DateTimeText(first + 2 / 86400.0)}));
    ctl.records().StoreNewValues(-1);
    EXPECT_EQ(running.lists().GetSmsCount(), 1);
}

// The running measurement takes the default data's header with empty lists; its
// backup set is the protocol's to start, not the engine's.
TEST_F(EngineControlTest, PreparedMeasurementTakesTheHeaderWithEmptyLists)
{
    defaults.eventTexts().SetVeranstaltung("Open Air");
    running.run().SetLEQmax(90.0, now);
    TSaveIT6 earlier;
    earlier.id = 7;
    running.lists().AddWert(earlier);
    running.lists().AddSms("an earlier measurement's line");
    running.lists().AddBlock(TBlockDaten7());
    StartMeasurement();
    EXPECT_EQ(running.lists().GetWerteAnzahl(), 0);
    EXPECT_EQ(running.lists().GetSmsCount(), 0);
    EXPECT_EQ(running.lists().GetNumBlocks(), 0);
    EXPECT_EQ(display.lists().GetWerteAnzahl(), 0);
    EXPECT_EQ(running.eventTexts().GetVeranstaltung(), "Open Air");
    EXPECT_EQ(display.eventTexts().GetVeranstaltung(), "Open Air");
    EXPECT_EQ(running.run().GetMaxData().maxLeqVal, 0.0);
    EXPECT_EQ(running.techTexts().GetSaveName(), dir.filePath("Event.OBM"));
    EXPECT_EQ(defaults.techTexts().GetSaveName(), dir.filePath("Default.obm"));
    EXPECT_FALSE(QFile::exists(dir.filePath("DatenBackup1.obb")));
}

TEST_F(EngineControlTest, RecordsAreNotStoredWhileIdle)
{
    StartMeasurement();
    measuring = false;
    Run(3000);
    Deliver();
    EXPECT_EQ(running.lists().GetWerteAnzahl(), 0);
}

TEST_F(EngineControlTest, RestartMidMeasurementLosesNoRecord)
{
    StartMeasurement();
    Run(2500);
    Deliver();
    ASSERT_EQ(RunningIds(), (std::vector<qint32>{1, 2}));
    Run(1000); // record 3 made; its announcement never arrives before the crash
    rec.clear();

    ctl.ThreadProblem(0);
    ctl.Calcer()->turn(now, boot); // the new engine's set-up
    Run(2500);
    Deliver();

    // The new engine's set-up at 3.5 s: its values of 4, 5 and 6 s.
    EXPECT_EQ(RunningIds(), (std::vector<qint32>{1, 2, 3, 1, 2, 3}));
    ASSERT_EQ(running.lists().GetSmsCount(), 2);
    EXPECT_EQ(running.lists().GetSms(0).meldung, GetTextById(1419)); // the calculation failed, is started again
    EXPECT_EQ(running.lists().GetSms(1).meldung, GetTextById(1420)); // and runs again
}

// The measurement's clock: its event lines take their times from it while the system
// clock is set forward, and an engine restarted in the measurement goes on with it.
TEST_F(EngineControlTest, TheMeasurementsClockDatesItsEventLinesAcrossAClockStepAndARestart)
{
    StartMeasurement();
    ctl.SetClock({}); // the engine's own time, not the test's
    const TDateTime start = now;
    ctl.HoldClock({start, start, boot});
    Run(2000);
    now += 30.0 / kSecondsPerDay; // the system clock set forward
    Run(1000);
    ctl.events().SpecialEvent(QStringLiteral("after the step"), false, false);
    ctl.ThreadProblem(0);
    ctl.Calcer()->turn(now, boot); // the new engine's set-up
    EXPECT_TRUE(ctl.Calcer()->ClockHeld());
    Run(1000);
    ctl.events().SpecialEvent(QStringLiteral("after the restart"), false, false);
    // A line is written once the engine has judged the input up to its time.
    Run(100);
    Deliver();

    QList<qint64> after; // ms after the start
    QStringList texts;
    for (qint32 i = 0; i < running.lists().GetSmsCount(); ++i) {
        texts << running.lists().GetSms(i).meldung;
        after << TDateTimeToMs(running.lists().GetSms(i).zeitpunkt) - TDateTimeToMs(start);
    }
    ASSERT_EQ(texts, (QStringList{"after the step", GetTextById(1419), GetTextById(1420), "after the restart"}));
    EXPECT_EQ(after.front(), 3000);
    EXPECT_EQ(after.back(), 4000);
    for (qint64 ms : after)
        EXPECT_TRUE(ms >= 0 && ms <= 4000) << ms;

    ctl.ReleaseClock();
    EXPECT_FALSE(ctl.ClockHeld());
    EXPECT_FALSE(ctl.Calcer()->ClockHeld());
}

TEST_F(EngineControlTest, NewEngineSetUpDuringAMeasurementStartsANewRecordSeries)
{
    StartMeasurement();
    Run(3500);
    Deliver();
    ASSERT_EQ(RunningIds(), (std::vector<qint32>{1, 2, 3}));
    ctl.ResetCalculation(); // e.g. a calibration check while measuring
    ctl.Calcer()->turn(now, boot);
    Run(2500);
    Deliver();
    EXPECT_EQ(RunningIds(), (std::vector<qint32>{1, 2, 3, 1, 2, 3}));
}

// Outside a measurement a break is shown on the level meter while it runs and for a
// moment after; the end of its episode, seconds later, is no break of its own.
TEST_F(EngineControlTest, ABreakOutsideAMeasurementIsShownOnTheMeterForAMoment)
{
    ctl.StartCalcer();
    ctl.Calcer()->turn(now, boot);
    Run(1000);
    Run(600, 0.0);
    ctl.events().TakeInputBreaks();
    EXPECT_TRUE(ctl.events().InputBreakShown()) << "the silence runs";
    Run(1000);
    ctl.events().TakeInputBreaks();
    EXPECT_TRUE(ctl.events().InputBreakShown()) << "a moment after it";
    Run(6000);
    ctl.events().TakeInputBreaks();
    EXPECT_FALSE(ctl.events().InputBreakShown());
    EXPECT_EQ(running.lists().GetSmsCount(), 0);
}

// During a measurement its breaks are its lines, and a line of another kind finds the
// breaks before it written: a silence that ended before the line is one line, one
// that still runs when the line is written is told as begun, then as ended.
TEST_F(EngineControlTest, AMeasurementsBreaksAreItsLinesBeforeItsOtherLines)
{
    StartMeasurement();
    ctl.events().StartInputBreaks(now);
    Run(1000);
    Run(600, 0.0);
    ctl.events().TakeInputBreaks();
    Run(1000);
    ctl.events().SpecialEvent(QStringLiteral("A note of the operator"), false, false);
    Run(1000);
    Deliver();
    Run(600, 0.0);
    ctl.events().SpecialEvent(QStringLiteral("Another note"), false, false);
    Run(300, 0.0);
    Deliver();
    Run(1000);
    Deliver();
    Run(6000);
    Deliver();
    const QString mic = GetTextById(1676);
    QStringList lines;
    for (int i = 0; i < running.lists().GetSmsCount(); ++i)
        lines << running.lists().GetSms(i).meldung;
    EXPECT_EQ(lines, (QStringList{FormatText(GetTextById(1690), {"1", mic, "0.600"}), "A note of the operator",
                                  FormatText(GetTextById(1683), {"2", mic}), "Another note",
                                  FormatText(GetTextById(1685), {"2", mic, "0.900"})}));
    for (int i = 1; i < running.lists().GetSmsCount(); ++i)
        EXPECT_LE(running.lists().GetSms(i - 1).zeitpunkt, running.lists().GetSms(i).zeitpunkt);
    EXPECT_EQ(ctl.events().InputBreaksInMeasurement(), 2);
}

TEST_F(EngineControlTest, CrashWhileIdleShowsTwoMessages)
{
    ctl.StartCalcer();
    TCalcer* before = ctl.Calcer();
    ctl.ThreadProblem(0);
    EXPECT_EQ(view.messages, (QStringList{GetTextById(1419), GetTextById(1420)}));
    EXPECT_NE(ctl.Calcer(), nullptr);
    EXPECT_NE(ctl.ValueLayer(), nullptr);
    EXPECT_EQ(ctl.events().EventLines().size(), 2);
    EXPECT_TRUE(ctl.events().EventLines().first().endsWith(GetTextById(1420)));
    Q_UNUSED(before);
}

// ---------------------------------------------------------------- stop

TEST_F(EngineControlTest, StopStoresThePartialLastRecordAndTheClosingBlock)
{
    StartMeasurement();
    Run(2500);
    Deliver();
    ASSERT_EQ(running.lists().GetWerteAnzahl(), 2);
    ctl.records().SetStopHook([this] { Run(25); }); // the engine's answering turn
    measuring = false;                     // the stop marks the end first

    const qint32 index = ctl.records().StopValueRecording();

    EXPECT_EQ(RunningIds(), (std::vector<qint32>{1, 2, 3}));
    EXPECT_EQ(index, 0);
    ASSERT_EQ(running.lists().GetNumBlocks(), 1);
    TBlockDaten7 b;
    running.lists().GetBlock(0, b);
    EXPECT_DOUBLE_EQ(running.run().GetStopTime(), b.ende);
    EXPECT_EQ(display.lists().GetNumBlocks(), 1);
    EXPECT_TRUE(view.calls.contains("SaveRunningData"));
    EXPECT_GT(running.run().GetMaxData().maxLeqVal, 0.0);
}

TEST_F(EngineControlTest, StopWithoutTheEnginesSignalAppendsNoBlock)
{
    StartMeasurement();
    Run(61000); // one whole block
    Deliver();
    ASSERT_EQ(running.lists().GetNumBlocks(), 1);
    measuring = false;
    now += 1.0 / kSecondsPerDay;
    ctl.records().StopValueRecording(); // the engine never answers

    EXPECT_EQ(running.lists().GetNumBlocks(), 1); // the block already stored is not added again
    EXPECT_DOUBLE_EQ(running.run().GetStopTime(), now);
}

TEST_F(EngineControlTest, MovingWindowStopAppendsNoBlock)
{
    UseRegulation(-60);
    StartMeasurement();
    Run(1500);
    Deliver();
    ctl.records().SetStopHook([this] { Run(25); });
    measuring = false;
    EXPECT_EQ(ctl.records().StopValueRecording(), -1);
    EXPECT_EQ(running.lists().GetNumBlocks(), 0);
    EXPECT_DOUBLE_EQ(running.run().GetStopTime(), now);
    EXPECT_EQ(RunningIds(), (std::vector<qint32>{1, 2}));
}

// ---------------------------------------------------------------- blocks

TEST_F(EngineControlTest, FinishedBlockGoesIntoBothDataObjectsWithItsSummary)
{
    StartMeasurement();
    ClipCounter.store(4);
    Run(61000);
    Deliver();
    ASSERT_EQ(running.lists().GetNumBlocks(), 1);
    EXPECT_EQ(display.lists().GetNumBlocks(), 1);
    TBlockDaten7 b;
    running.lists().GetBlock(0, b);
    EXPECT_EQ(b.clipCount, 4);
    EXPECT_EQ(Count(42, 0), 1);
    EXPECT_TRUE(view.status[0].startsWith(GetTextById(61)));

    ctl.records().AddBlockSummary(0);
    const QStringList& memo = ctl.records().MemoLines();
    ASSERT_FALSE(memo.isEmpty());
    EXPECT_TRUE(memo.first().startsWith(GetTextById(425)));
    EXPECT_TRUE(memo.contains("***"));
    EXPECT_TRUE(memo.last().endsWith(GetTextById(425))); // provisional start of the next block
    // The signal stays far under the limit: no "starting at" line.
    for (const QString& line : memo)
        EXPECT_FALSE(line.contains(GetTextById(575))) << line.toStdString();
    const auto size = memo.size();
    ctl.records().AddBlockSummary(0); // replaces the provisional line, not appended after it
    EXPECT_EQ(ctl.records().MemoLines().size(), size * 2 - 1);
}

TEST_F(EngineControlTest, BlocksAfterANewEngineSetUpAreStoredThoughTheirNumbersRepeat)
{
    StartMeasurement();
    Run(61000);
    Deliver();
    ASSERT_EQ(running.lists().GetNumBlocks(), 1);
    ctl.ResetCalculation();
    ctl.Calcer()->turn(now, boot);
    Run(61000);
    Deliver();
    ASSERT_EQ(running.lists().GetNumBlocks(), 2);
    TBlockDaten7 first, second;
    running.lists().GetBlock(0, first);
    running.lists().GetBlock(1, second);
    EXPECT_EQ(first.id, second.id);
    EXPECT_LT(first.ende, second.ende);
    ctl.records().LeqBlockFinished(); // a repeated announcement adds nothing
    EXPECT_EQ(running.lists().GetNumBlocks(), 2);
}

// Records and a block the engine made before a start may still wait in the queue
// when the start has asked for the new set-up (the engine makes it at its next
// turn): they are dropped, so nothing stamped before the start enters it.
TEST_F(EngineControlTest, RecordsAndBlocksOfTheSetUpBeforeTheStartAreDropped)
{
    ctl.StartCalcer();
    ctl.Calcer()->turn(now, boot);
    Run(61000); // records and a closed block, not taken over yet
    ASSERT_GE(Count(47), 15);
    ASSERT_GE(Count(49), 2);

    const TDateTime start = now;
    defaults.run().SetStartTime(start);
    defaults.techTexts().SetSaveName(dir.filePath("Event.OBM"));
    ctl.records().PrepareMeasurementData("Event", 0, dir.filePath("Default.obm"));
    ctl.records().ResetRecordLatches();
    ctl.ResetCalculation();
    ctl.records().MarkMeasurementStarted("Event", start);
    ASSERT_TRUE(defaults.measures().GetIsInterval());
    // The start and the next interval's end are two statements, kept apart.
    EXPECT_TRUE(view.status[0].startsWith(GetTextById(41) + DateTimeText(start) + ", " + GetTextById(61)))
        << view.status[0].toStdString();
    measuring = true;
    Deliver();
    EXPECT_EQ(running.lists().GetWerteAnzahl(), 0);
    EXPECT_EQ(running.lists().GetNumBlocks(), 0);

    ctl.Calcer()->turn(now, boot); // the start's set-up
    Run(61000);
    Deliver();
    ASSERT_GE(running.lists().GetWerteAnzahl(), 15);
    ASSERT_EQ(running.lists().GetNumBlocks(), 1);
    for (qint32 i = 0; i < running.lists().GetWerteAnzahl(); ++i)
        EXPECT_GE(running.lists().GetWert(i).TimeStamp, start) << i;
    TBlockDaten7 b;
    running.lists().GetBlock(0, b);
    EXPECT_GE(b.start, start);
}

TEST_F(EngineControlTest, BlockOverTheLimitShowsWhenTheLeqFirstRoseAbove)
{
    StartMeasurement();
    Run(61000, 0.5); // about 111 dB against the limit of 99 dB
    Deliver();
    ASSERT_EQ(running.lists().GetNumBlocks(), 1);
    TBlockDaten7 b;
    running.lists().GetBlock(0, b);
    ASSERT_GT(b.LeqHighTime, 0.0);
    ctl.records().AddBlockSummary(0);
    const QString expected = running.measures().GetLEQLabel(CurrentLanguage()) + " > 99 dB " + GetTextById(575) + " "
                           + DateTimeText(b.LeqHighTime);
    EXPECT_TRUE(ctl.records().MemoLines().contains(expected)) << ctl.records().MemoLines().join('\n').toStdString();
}

TEST_F(EngineControlTest, MovingWindowMemoShowsTheMaximaInsteadOfBlockSummaries)
{
    UseRegulation(-60);
    StartMeasurement();
    Run(1000, 0.1);
    ctl.records().AddBlockSummary(0);
    EXPECT_TRUE(ctl.records().MemoLines().isEmpty());
    ctl.records().UpdateMaxValuesMemo();
    const QStringList& memo = ctl.records().MemoLines();
    ASSERT_EQ(memo.size(), 5);
    EXPECT_TRUE(memo[0].startsWith(GetTextById(425) + ": "));
    EXPECT_TRUE(memo[1].isEmpty());
    EXPECT_TRUE(memo[2].startsWith(running.measures().GetLEQLabel(CurrentLanguage()) + GetTextById(117)));
    EXPECT_TRUE(memo[4].startsWith(running.measures().GetPeakLabel() + GetTextById(117)));
    ctl.records().UpdateMaxValuesMemo(); // rebuilt, not appended
    EXPECT_EQ(ctl.records().MemoLines().size(), 5);
}

// ---------------------------------------------------------------- limit states

TEST_F(EngineControlTest, LeqStatesGiveExceedFallBelowExceed)
{
    UseRegulation(-60); // the fall-below event is logged without fixed intervals
    measuring = true;
    const QString label = defaults.measures().GetLEQLabel(CurrentLanguage());
    for (int s : {0, 1, 2, 1, 2}) {
        ctl.events().SetStatusLeq(s);
        now += 5.0 / kSecondsPerDay;
    }
    // The first exceed starts a recording, named in the event line after its
    // message; while it still writes, the fall below and the next exceed retrigger it.
    const QString first = RecordingFileName("/tmp/Event.OBM", 1);
    ASSERT_EQ(running.lists().GetSmsCount(), 4);
    EXPECT_EQ(running.lists().GetSms(0).meldung, GetTextById(896) + " " + label);
    EXPECT_EQ(running.lists().GetSms(1).meldung, first.right(100));
    EXPECT_EQ(running.lists().GetSms(2).meldung, GetTextById(897) + " " + label);
    EXPECT_EQ(running.lists().GetSms(3).meldung, GetTextById(896) + " " + label);
    EXPECT_EQ(view.calls, QStringList({"StartRecording " + first}));
    EXPECT_EQ(recording.recId(), 1);
    EXPECT_EQ(view.trayBalloons.size(), 2); // the fall below has no tray notice
}

TEST_F(EngineControlTest, FirstReportedStateTwoExceedsAtOnceAndRepeatsAreIgnored)
{
    measuring = true;
    ctl.events().ResetStatusLatches();
    ctl.events().SetStatusLeqK(2);
    ctl.events().SetStatusLeqK(2);
    EXPECT_EQ(running.lists().GetSmsCount(), 2); // the exceed and its recording
    ctl.events().SetStatusPeak(0);
    ctl.events().SetStatusPeak(2);
    ctl.events().SetStatusPeak(1);
    // The peak is logged here: its exceed (retriggering the short Leq's recording)
    // and its fall below.
    const QString peak = defaults.measures().GetPeakLabel();
    ASSERT_EQ(running.lists().GetSmsCount(), 4);
    EXPECT_EQ(running.lists().GetSms(2).meldung, GetTextById(896) + " " + peak);
    EXPECT_EQ(running.lists().GetSms(3).meldung, GetTextById(897) + " " + peak);
}

TEST_F(EngineControlTest, SpecialEventWhileIdleIsNotStored)
{
    ctl.events().SpecialEvent("quiet", false, false);
    EXPECT_EQ(running.lists().GetSmsCount(), 0);
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_EQ(ctl.events().EventLines().size(), 1);
    ctl.events().SpecialEvent("loud", true, true);
    EXPECT_EQ(view.messages, QStringList{"loud"});
    EXPECT_TRUE(view.trayBalloons.isEmpty());
}

// ---------------------------------------------------------------- loudest-spot search

TEST_F(EngineControlTest, ReferenceClickSwitchesARunningSearchAndASecondClickEndsIt)
{
    ctl.SetInputAssignment(3);
    ctl.spotSearch().FindPeakClick(false);
    ctl.spotSearch().SetFindPeak(true);
    EXPECT_TRUE(ctl.spotSearch().IsFindPeak());
    EXPECT_FALSE(ctl.Host().UseSecondIn());
    ctl.spotSearch().FindPeakClick(true);
    EXPECT_TRUE(ctl.spotSearch().IsFindPeak());
    EXPECT_TRUE(ctl.spotSearch().UseRefForLLF());
    EXPECT_TRUE(ctl.Host().UseSecondIn());
    ctl.spotSearch().FindPeakClick(true);
    EXPECT_FALSE(ctl.spotSearch().IsFindPeak());
    EXPECT_EQ(view.calls, (QStringList{"Begin", "Begin", "End"}));
    EXPECT_EQ(Count(15), 3);
    EXPECT_EQ(Count(45, 8), 3);
}

} // namespace

// The end of the session in a storm of breaks that began before the measurement: every
// line lies between the start and the stop and no time goes back; the storm's lines
// sum it up at most every ten seconds, and its episode's last line, up to the stop,
// stands before the line of the session's end.
TEST_F(EngineControlTest, ASessionsEndInAStormFindsTheEpisodeWrittenBeforeIt)
{
    ctl.StartCalcer();
    ctl.Calcer()->turn(now, boot);
    Run(1000);
    Storm(2000);
    StartMeasurement();
    const TDateTime start = now;
    ctl.events().StartInputBreaks(start);
    Storm(12000);
    ctl.events().SpecialEvent(GetTextById(865), false, false);
    const TDateTime sessionEnd = now;
    // The stop waits for the engine's last turn.
    Storm(50);
    measuring = false;
    const TDateTime stop = now;
    ctl.events().FinishInputBreaks(stop);

    const QString summed = GetTextById(1681).section('%', 0, 0);
    QStringList lines;
    for (int i = 0; i < running.lists().GetSmsCount(); ++i) {
        const TSMS m = running.lists().GetSms(i);
        lines << m.meldung;
        EXPECT_GE(m.zeitpunkt, start) << m.meldung.toStdString();
        EXPECT_LE(m.zeitpunkt, stop) << m.meldung.toStdString();
        if (i > 0)
            EXPECT_LE(running.lists().GetSms(i - 1).zeitpunkt, m.zeitpunkt) << m.meldung.toStdString();
    }
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(summed + "1 ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(summed)) << lines[1].toStdString();
    EXPECT_EQ(lines[2], GetTextById(865));
    EXPECT_EQ(running.lists().GetSms(2).zeitpunkt, sessionEnd);
    // Every break of the measurement is counted, numbered on without a gap.
    static const QRegularExpression numbers(QStringLiteral("^\\D+(\\d+)\\D+(\\d+)"));
    const QRegularExpressionMatch first = numbers.match(lines[0]), second = numbers.match(lines[1]);
    ASSERT_TRUE(first.hasMatch() && second.hasMatch());
    EXPECT_EQ(second.captured(1).toInt(), first.captured(2).toInt() + 1);
    EXPECT_EQ(second.captured(2).toInt(), ctl.events().InputBreaksInMeasurement());
    EXPECT_NEAR(ctl.events().InputBreaksInMeasurement(), 12050 * 48 / 241, 3);
}
