#include "InProcessProgram.h"
#include "SteadyPeak.h"
#include "StoredSignal.h"
#include "app/hub/MainState.h"
#include "app/ui/MainMenu.h"
#include "engine/EngineControl.h"
#include "engine/RecordingControl.h"
#include "engine/TRecordIt.h"
#include "engine/TWertCreate.h"
#include "foundation/BackupFiles.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/MessagePrompt.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "platform/audio/WaveDeviceNames.h"
#include "platform/registry/IniRegistryStore.h"
#include "protocol/ReportFormat.h"
#include "protocol/SingleValueTable.h"
#include "protocol/TextProtocol.h"
#include "protocol/ui/TEndOfMeasurement.h"
#include "foundation/ui/PaintBox.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>

// A whole measurement in the program's own window with the real engine threads and
// the virtual input device: start, a level above the peak limit, stop, the person at
// the end-of-measurement window, and what the operator then finds on disk. Network
// time is off and points at loopback.
namespace {

constexpr int kMeasurementRunGuardMs = 20000; // failure guard only: the waits end on their condition
constexpr double kMeasurementRunCalibration = 140.0; // dB at full scale
// Steps of 125 ms a loaded machine may hold the input's samples back from the engine
// after its set-up (its buffers, a thread that waits for its turn).
constexpr int kMeasurementRunLagSteps = 8;

struct MeasurementRunScriptedPreStart : IPreStartDialog {
    int shown = 0;
    int Show(const PreStartContent&) override
    {
        ++shown;
        return kPreStartGo;
    }
};

void MeasurementRunClick(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

class MeasurementRun : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<InProcessProgram> program;
    QString protocols() const { return dir.filePath("protocols"); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        // A -3 dBFS sine: with the calibration it peaks at about 137 dB, above the
        // regulation's 135 dB peak limit, for the whole run.
        ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-3", 1);
        QDir().mkpath(protocols());
        program = std::make_unique<InProcessProgram>(dir.path());

        // A calibrated and verified microphone with its corrections determined, one stored value
        // per second.
        TDaten defaults;
        defaults.calibration().SetCalVal(kMeasurementRunCalibration);
        defaults.calibration().SetCalTime(NowLocal() - 2.0 / 24);
        defaults.calibration().SetOffTimeVor(NowLocal() - 1.0 / 24); // verified since
        defaults.calibration().SetOffValVor(0.25);
        defaults.correction().SetKorrArt(0);
        defaults.limits().SetDrawInterval(1);
        defaults.eventTexts().SetVeranstaltung("Open Air");
        ASSERT_TRUE(defaults.file().SaveToFile(QDir(program->basis()).filePath("Default.obm")));
    }
    void TearDown() override
    {
        program.reset();
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
    }

    AppServices& services() { return program->services(); }
    MainWindowParts& windowParts() { return program->windowParts(); }

    // The program up to a running measurement: the engine threads run as in the
    // program, the stored device starts through the posted input-mode command, and
    // the engine has been running before the start.
    void startMeasuring()
    {
        startProgram();
        if (::testing::Test::HasFatalFailure())
            return;
        AppServices& services = program->services();
        ASSERT_TRUE(services.measurementRun().StartDinMessung());
        EXPECT_EQ(preStartSeen->shown, 1);
        EXPECT_EQ(program->StatusMessung(), 2);
        EXPECT_EQ(program->store().readBool("Laeuft"), true);
        ASSERT_TRUE(services.protocolServices().runningData()->techTexts().GetSaveName().startsWith(protocols()))
            << services.protocolServices().runningData()->techTexts().GetSaveName().toStdString();
    }

    // The program with its engine running and the person at the pre-start
    // confirmation, ready for a start.
    MeasurementRunScriptedPreStart* preStartSeen = nullptr;
    void startProgram()
    {
        ASSERT_TRUE(program->Start(
            [this](IniRegistryStore& seed) {
                seed.writeInteger("IoMode", 0);
                seed.writeString("WaveInName", GetWaveInDeviceName(0));
                seed.writeBool("AutoFileName", true);
                seed.writeBool("FileName", false);
                seed.writeString("Verzeichnis", protocols());
                seed.writeBool("recRecordP", true);
                seed.writeInteger("recVor", 1);
                seed.writeInteger("recNach", 1);
                seed.writeBool("offErinnern", false); // verified: no reminder at the start
            },
            kMeasurementRunGuardMs))
            << "the virtual input did not start";
        AppServices& services = program->services();
        ASSERT_TRUE(services.protocolServices().defaultData()->calibration().IsValidCal());
        auto preStart = std::make_unique<MeasurementRunScriptedPreStart>();
        preStartSeen = preStart.get();
        services.measurementDialogs().SetStartDialogs(std::move(preStart), nullptr);
        ASSERT_TRUE(waitUntil([&] { return services.engineServices().engine().ValueLayer()->GetSaveData(-1).id >= 1; }))
            << "the engine does not run";

        // The 30-minute Leq starts anew at every whole and half hour of the clock, and
        // the checks on what was measured assume one interval: the start keeps clear of
        // an interval's last half minute.
        ASSERT_TRUE(WaitUntil([] { return QDateTime::currentSecsSinceEpoch() % 1800 < 1770; }, 40000));
    }

    // The person at the end-of-measurement window the stop opened: skips the check
    // after the measurement where the regulation asks for it, and presses "Done".
    void finishAtEndDialog()
    {
        ProtocolWindows& windows = windowParts().protocolWindows();
        ASSERT_TRUE(waitUntil([&] { return windows.EndOfMeasurementDialog() && windows.EndOfMeasurementDialog()->isVisible(); }))
            << "no end-of-measurement window";
        TEndOfMeasurement* dialog = windows.EndOfMeasurementDialog();
        if (!dialog->DoneShown() && !dialog->SkipBox()->isHidden())
            MeasurementRunClick(dialog->SkipBox());
        ASSERT_TRUE(dialog->DoneShown());
        MeasurementRunClick(dialog->DoneButton());
        ASSERT_TRUE(waitUntil([&] { return !windows.EndOfMeasurementOpen(); })) << "the end window stays";
    }

    static bool waitUntil(const std::function<bool()>& done) { return WaitUntil(done, kMeasurementRunGuardMs); }

    // What a test knows of its signal, checked in each protocol.
    std::function<void(const TDaten&)> checkSignal = [](const TDaten&) {};
    void startByTheMenuAtEveryPhase(double toleranceDb);
};

} // namespace

TEST_F(MeasurementRun, StartSignalAboveTheLimitStopAndTheFilesOnDisk)
{
    // "Exit" at the stop question, "Skip" when the end window asks about skipping the check.
    ScriptedMessagePrompt prompt({kMsgRight, kMsgLeft});
    startMeasuring();
    if (HasFatalFailure())
        return;
    IniRegistryStore& store = program->store();
    AppServices& services = program->services();
    const QString protocol = services.protocolServices().runningData()->techTexts().GetSaveName();

    // Stored values arrive while measuring, the peak limit starts a recording.
    ASSERT_TRUE(waitUntil([&] { return services.protocolServices().runningData()->lists().GetWerteAnzahl() >= 3; }));
    ASSERT_TRUE(waitUntil([&] { return services.engineServices().recording()->recId() >= 1; })) << "no recording was started";
    ASSERT_TRUE(waitUntil([&] { return services.protocolServices().runningData()->lists().GetSmsCount() >= 1; }));
    // The crash-recovery backup follows the stored values.
    const QString basis = dir.filePath("data/Orbalen_2025");
    ASSERT_TRUE(waitUntil([&] {
        return QFileInfo(QDir(basis).filePath(BackupValueName(1))).size() > 0
            || QFileInfo(QDir(basis).filePath(BackupValueName(2))).size() > 0;
    }));

    services.measurementRun().StopMessung(1);
    EXPECT_FALSE(MeasurementRunning);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].header, GetTextById(63));
    finishAtEndDialog();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(store.readInteger("Messung"), 0); // finished: nothing for a crash restore
    EXPECT_EQ(store.readBool("Laeuft"), false);
    EXPECT_EQ(program->StatusMessung(), 0);

    // The recording is written once its thread has finished.
    const QString wav = QFileInfo(protocol).path() + "/" + QFileInfo(protocol).completeBaseName() + "_REC_1.WAV";
    ASSERT_TRUE(waitUntil([&] { return !services.engineServices().recording()->Recording() && QFileInfo(wav).size() > 44; }))
        << wav.toStdString();
    // At least the second before the violation: 48000 samples of 16 bit.
    EXPECT_GE(QFileInfo(wav).size(), 44 + 2 * 48000);

    // The finished protocol: read-only, and what it holds is what was measured.
    EXPECT_FALSE(QFileInfo(protocol).isWritable() && QFileInfo(protocol).permissions().testFlag(QFile::WriteOwner));
    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(protocol, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(stored.eventTexts().GetVeranstaltung(), QStringLiteral("Open Air"));
    EXPECT_GT(stored.run().GetStopTime(), stored.run().GetStartTime());
    EXPECT_DOUBLE_EQ(stored.calibration().GetOffValVor(), 0.25); // the verification before the measurement
    ASSERT_GE(stored.lists().GetWerteAnzahl(), 3);
    // The file's name tells the start, not when the confirmation opened; no stored
    // value lies after the end.
    EXPECT_EQ(QFileInfo(protocol).completeBaseName(),
        FormatDateTime(stored.run().GetStartTime(), QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
    EXPECT_LE(TDateTimeToMs(stored.lists().GetWert(stored.lists().GetWerteAnzahl() - 1).TimeStamp),
        TDateTimeToMs(stored.run().GetStopTime()));
    // A 1 kHz sine at -3 dBFS peaks 3 dB below the calibration's full-scale level
    // (C weighting leaves 1 kHz alone), in the first second as in every later one.
    // Its energy fills the 30-minute Leq only for the seconds measured: between one
    // and a few seconds' worth.
    const double fullSignalLeq = kMeasurementRunCalibration - 3.0 - 3.01;
    double lastLeq = 0.0;
    for (int i = 0; i < stored.lists().GetWerteAnzahl(); ++i) {
        const TSaveIT6 v = stored.lists().GetWert(i);
        EXPECT_NEAR(v.Peak, kMeasurementRunCalibration - 3.0, 0.1) << i;
        EXPECT_GE(v.leq, lastLeq) << i;
        lastLeq = v.leq;
    }
    EXPECT_GT(lastLeq, fullSignalLeq + 10 * std::log10(1.0 / 1800));
    EXPECT_LT(lastLeq, fullSignalLeq + 10 * std::log10(10.0 / 1800));
    ExpectTheSteadyPeakFromTheFirstValue(stored);
    EXPECT_GE(stored.lists().GetSmsCount(), 1); // the limit events

}

// Measurements started at any phase of a steady sine, each right after the last
// one ended: the first stored value of each carries the steady peak, and so does
// the measurement's maximum. The engine sets itself up anew at every start and
// counts nothing from before it, but its weighting filters have seen the signal.
TEST_F(MeasurementRun, EveryStartsFirstValueCarriesTheSteadyPeak)
{
    ScriptedMessagePrompt prompt; // "Exit" at each stop question, then "Skip"
    startMeasuring();
    if (HasFatalFailure())
        return;
    AppServices& services = program->services();
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(testing::Message() << "measurement " << run);
        // The last one has just ended; its end window is still open.
        if (run > 0)
            ASSERT_TRUE(services.measurementRun().StartDinMessung());
        const QString protocol = services.protocolServices().runningData()->techTexts().GetSaveName();
        ASSERT_TRUE(waitUntil([&] { return services.protocolServices().runningData()->lists().GetWerteAnzahl() >= 3; }));
        prompt.answer(kMsgRight);
        services.measurementRun().StopMessung(1);
        ASSERT_FALSE(MeasurementRunning);
        TDaten stored;
        ASSERT_EQ(stored.file().LoadFromFile(protocol, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
        ExpectTheSteadyPeakFromTheFirstValue(stored);
        EXPECT_NEAR(stored.lists().GetWert(0).Peak, kMeasurementRunCalibration - 3.0, 0.05);
    }
    prompt.answer(kMsgLeft);
    finishAtEndDialog();
}

// Measurements started by the menu (Measure, Start Measurement), one right after
// the other, at phases spread over the second and again late in it: each start sets
// the engine up anew, and a save time can come before its first 125-ms step. No
// stored value of any protocol holds less than the signal gives for the time it
// covers: the first one is stored once a step is complete, and the value list, the
// report and the CSV export show its levels.
void MeasurementRun::startByTheMenuAtEveryPhase(double toleranceDb)
{
    ScriptedMessagePrompt prompt; // "Exit" at each stop question, then "Skip"
    startProgram();
    if (HasFatalFailure())
        return;
    AppServices& services = program->services();
    QAction* start = program->window().menu().action("dinStart");
    ASSERT_TRUE(start);
    const QString csv = dir.filePath("values.csv");
    // Where in its second each start should set the engine up: spread over the
    // second, then late in it until one set-up fell so late that the first save time
    // came before the input could deliver a step (a buffer of the input may bring
    // some samples of before the set-up). Where a start lands is the machine's doing:
    // on a busy one the time from the menu to the set-up varies by more than the late
    // window, so the late starts are tried again, their aims swept over the second's
    // last 100 ms, until one lands in it.
    const int spread[] = {0, 125, 250, 375, 500, 625, 750, 875};
    constexpr int kSpread = static_cast<int>(std::size(spread));
    constexpr int kLateAims = 40;
    int leadMs = 40; // from the menu's start to the engine's set-up, until one is timed
    int late = 0;
    for (int run = 0; run < kSpread + kLateAims && (run < kSpread || late == 0); ++run) {
        const int aim = run < kSpread ? spread[run] : 900 + (run - kSpread) * 47 % 100;
        SCOPED_TRACE(testing::Message() << "measurement " << run << " aimed at " << aim << " ms");
        // The start is timed by how long the one before took to set the engine up, so
        // that the set-up falls at the phase aimed at, also where a start takes long.
        const int from = ((aim - leadMs) % 1000 + 1000) % 1000;
        ASSERT_TRUE(waitUntil([from] { return (QTime::currentTime().msec() - from + 1000) % 1000 < 20; }));
        const TDateTime called = NowLocal();
        start->trigger();
        ASSERT_TRUE(MeasurementRunning);
        const TDaten* running = services.protocolServices().runningData();
        const QString protocol = running->techTexts().GetSaveName();
        ASSERT_TRUE(waitUntil([&] { return running->lists().GetWerteAnzahl() >= 2; }));
        prompt.answer(kMsgRight);
        services.measurementRun().StopMessung(1);
        ASSERT_FALSE(MeasurementRunning);

        TDaten stored;
        ASSERT_EQ(stored.file().LoadFromFile(protocol, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
        const TDateTime setUp = MeasurementSetUp(stored);
        leadMs = static_cast<int>(std::lround((setUp - called) * 86400000.0));
        const double phase = std::fmod(setUp * 86400.0, 1.0);
        SCOPED_TRACE(testing::Message() << "set up at " << phase);
        late += phase >= 0.92 ? 1 : 0;
        ExpectEveryValueHoldsTheSignal(stored, toleranceDb, kMeasurementRunLagSteps);
        checkSignal(stored);

        // What the operator reads of the first value: its levels, as measured.
        const TSaveIT6 first = stored.lists().GetWert(0);
        QFile::remove(csv);
        ASSERT_EQ(stored.file().SaveAsCSV(csv, ';', '.', false, true, true, true), TDatenFile::CsvResult::Written);
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Date, time, peak, short Leq, Leq, clipping.
        const QStringList row = QString::fromLatin1(file.readLine()).trimmed().split(';');
        ASSERT_EQ(row.size(), 6);
        QStringList list;
        DatenStringList(&stored, list, false, true, true, true, ReportLocale{FormatSettings{'.'}});
        ASSERT_GE(list.size(), 3);
        const QString listed = list[2]; // the value list's first row, below its header
        struct Column {
            double level;
            QString field;
            const char* name;
        };
        for (const Column& c : {Column{first.Peak, row[2], "peak"}, Column{first.LeqK, row[3], "short Leq"},
                                Column{first.leq, row[4], "Leq"}}) {
            SCOPED_TRACE(c.name);
            const QString shown = FormatFixed(c.level, 1, '.');
            EXPECT_EQ(c.field, shown);
            EXPECT_EQ(LevelText(c.level, 1, FormatSettings{'.'}), shown + " dB");  // the viewer's value table
            EXPECT_EQ(FormatLevel(c.level, 1, FormatSettings{'.'}), shown + " dB"); // the report's value pages
            const QString inList = FormatFixed(c.level, stored.limits().GetNKS(), '.') + " dB";
            EXPECT_TRUE(listed.contains(inList)) << listed.toStdString();
        }
        EXPECT_FALSE(listed.contains("---")) << listed.toStdString();
    }
    EXPECT_GT(late, 0) << "no start set the engine up late enough in its second";
    prompt.answer(kMsgLeft);
    finishAtEndDialog();
}

TEST_F(MeasurementRun, StartsByTheMenuAtEveryPhaseStoreTheSineInEveryValue)
{
    checkSignal = [](const TDaten& stored) {
        ExpectTheSteadyPeakFromTheFirstValue(stored);
        // A 1 kHz sine at -3 dBFS reads 3.006 dB below its peak level; the A weighting
        // leaves 1 kHz as it is.
        EXPECT_NEAR(stored.run().GetLeqFull(), kMeasurementRunCalibration - 3.0 - 3.006, 0.05);
    };
    startByTheMenuAtEveryPhase(0.05);
}

TEST_F(MeasurementRun, StartsByTheMenuAtEveryPhaseStorePinkNoiseInEveryValue)
{
    ::setenv("ORBALEN_VIRTUAL_AUDIO", "pink:-20", 1);
    checkSignal = [](const TDaten& stored) {
        // The C-weighted peak of the noise stands above its A-weighted level, in every value.
        for (int i = 0; i < stored.lists().GetWerteAnzahl(); ++i)
            EXPECT_GT(stored.lists().GetWert(i).Peak, stored.run().GetLeqFull()) << i;
    };
    // The level of 125 ms of noise varies a little around the measurement's.
    startByTheMenuAtEveryPhase(1.0);
}

// The protocol could be saved, so no emergency copy is written beside it.
TEST_F(MeasurementRun, ForcedStopFinishesAtOnceAndSavesTheProtocolOnce)
{
    ScriptedMessagePrompt prompt;
    startMeasuring();
    if (HasFatalFailure())
        return;
    IniRegistryStore& store = program->store();
    AppServices& services = program->services();
    const QString protocol = services.protocolServices().runningData()->techTexts().GetSaveName();
    ASSERT_TRUE(waitUntil([&] { return services.protocolServices().runningData()->lists().GetWerteAnzahl() >= 1; }));

    services.measurementRun().StopMessung(2); // the session ends: no question, no end dialog
    EXPECT_TRUE(prompt.asked().empty());
    EXPECT_FALSE(MeasurementRunning);
    EXPECT_EQ(store.readInteger("Messung"), 0);
    TDaten saved;
    ASSERT_EQ(saved.file().LoadFromFile(protocol, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_GE(saved.lists().GetWerteAnzahl(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("docs/Orbalen_2025/Notstop0.obm")));

    // A late end dialog or a second forced stop finds nothing to finish: the
    // protocol is not saved again (here: not suddenly with a password).
    services.measurementRun().FinishMeasurement(1, QStringLiteral("secret"));
    services.measurementRun().StopMessung(2);
    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(protocol, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_GE(stored.lists().GetWerteAnzahl(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("docs/Orbalen_2025/Notstop0.obm")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("docs/Orbalen_2025/Notstop1.obm")));
}

TEST_F(MeasurementRun, ANewStartFinishesTheProtocolStillWaitingForItsEndDialog)
{
    ScriptedMessagePrompt prompt({kMsgRight}); // "Exit" at the stop question
    startMeasuring();
    if (HasFatalFailure())
        return;
    IniRegistryStore& store = program->store();
    AppServices& services = program->services();
    const QString first = services.protocolServices().runningData()->techTexts().GetSaveName();
    ASSERT_TRUE(waitUntil([&] { return services.protocolServices().runningData()->lists().GetWerteAnzahl() >= 1; }));

    services.measurementRun().StopMessung(1);
    // The operator leaves the end window open.
    EXPECT_TRUE(program->windowParts().protocolWindows().EndOfMeasurementOpen());
    EXPECT_EQ(store.readInteger("Messung"), 2); // stopped, saved, not finished
    EXPECT_TRUE(QFileInfo(first).permissions().testFlag(QFile::WriteOwner));

    ASSERT_TRUE(services.measurementRun().StartDinMessung());
    const QString second = services.protocolServices().runningData()->techTexts().GetSaveName();
    EXPECT_NE(second, first);
    // The first protocol is finished (locked) before the second measurement began.
    EXPECT_FALSE(QFileInfo(first).permissions().testFlag(QFile::WriteOwner));
    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(first, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_GE(stored.lists().GetWerteAnzahl(), 1);
    // The late end dialog of the first finds nothing to finish: the second runs on.
    services.measurementRun().FinishMeasurement(1, QString());
    EXPECT_TRUE(MeasurementRunning);
    services.measurementRun().StopMessung(2);
}

// Without a login manager that agrees (the test runs without the system's services),
// the computer may sleep during the event: each measurement says so once, in its
// messages (the panel's list and the protocol), not only on the error output.
TEST_F(MeasurementRun, ARefusedStayAwakeIsToldOncePerMeasurement)
{
    ScriptedMessagePrompt prompt({kMsgRight, kMsgRight});
    startMeasuring();
    if (HasFatalFailure())
        return;
    AppServices& services = program->services();
    const QString notice = GetTextById(1407);
    const auto told = [&notice](const TDaten& d) {
        int n = 0;
        for (int i = 0; i < d.lists().GetSmsCount(); ++i)
            n += d.lists().GetSms(i).meldung == notice ? 1 : 0;
        return n;
    };
    // Written once the engine has read the input up to its time.
    EXPECT_TRUE(waitUntil([&] { return told(*services.protocolServices().runningData()) == 1; }));
    EXPECT_EQ(services.engineServices().engine().events().EventLines().filter(notice).size(), 1);
    // Later messages do not repeat it.
    ASSERT_TRUE(waitUntil([&] { return services.protocolServices().runningData()->lists().GetSmsCount() >= 2; })) << "no limit event";
    EXPECT_EQ(told(*services.protocolServices().runningData()), 1);
    const QString first = services.protocolServices().runningData()->techTexts().GetSaveName();
    services.measurementRun().StopMessung(1);
    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(first, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(told(stored), 1);

    // The next measurement tells it again, once.
    ASSERT_TRUE(services.measurementRun().StartDinMessung());
    EXPECT_TRUE(waitUntil([&] { return told(*services.protocolServices().runningData()) == 1; }));
    services.measurementRun().StopMessung(1);
}
