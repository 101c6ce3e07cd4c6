// The correction procedure as an operator meets it in the program's own window: a
// fresh profile is calibrated through the calibration wizard, the first start runs
// the correction wizard because no correction was determined, the person answers
// it, and the measurement that follows carries the results into its protocol. The
// real engine threads measure the virtual input; network time is off and points at
// loopback.

#include "app/AppServices.h"
#include "app/hub/MainState.h"
#include "app/hub/PowerHelpers.h"
#include "app/display/ui/MainPanels.h"
#include "app/ui/TOBProMaster.h"
#include "calibration/ui/TaKorr.h"
#include "calibration/ui/TKalibrierung.h"
#include "engine/EngineControl.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/MessagePrompt.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "platform/audio/WaveDeviceNames.h"
#include "platform/registry/IniRegistryStore.h"
#include "protocol/PreStartContent.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/WaitUntil.h"
#include "InProcessProgram.h"
#include "calibration/CalibrationControl.h"
#include "calibration/CorrectionControl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The same ceiling bounds the program start in start() and every CorrectionRunWait, so a hang
// fails after 90 s instead of blocking the suite.
constexpr int kCorrectionRunGuardMs = 90000; // failure guard only: the waits end on their condition
// A 1 kHz sine peaking at -45.5 dBFS against a 94 dB calibrator.
constexpr double kCorrectionRunExpectedCalibration = 94.0 + 45.5 + 3.0103;

// Hands back WaitUntil's result so callers can wrap it in ASSERT_TRUE. A false result means the
// guard ran out before done held.
bool CorrectionRunWait(const std::function<bool()>& done)
{
    return WaitUntil(done, kCorrectionRunGuardMs);
}

// Clicks the centre with the left button and no modifiers, so the press goes through the widget's
// own mouse handling as a person's click would, rather than calling a slot directly.
void CorrectionRunClick(QWidget* b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
}

// Takes the first visible top-level widget of type W. A wizard that still exists but is hidden is
// skipped, so null means none is on screen.
template<typename W>
W* OpenDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* k = qobject_cast<W*>(w); k && k->isVisible())
            return k;
    return nullptr;
}

// Focus and select-all come first so the typed text replaces what the memo held instead of being
// added to it.
void TypeInto(QPlainTextEdit* memo, const QString& text)
{
    memo->setFocus();
    memo->selectAll();
    QTest::keyClicks(memo, text);
}

// On the mode page: the option first, then Next.
void ChooseMode(TaKorr& w, int mode)
{
    // Runs once per operator tick. If the model's mode differs, this tick clicks the option; a
    // later tick sees it selected and clicks Next. For example, mode 2 wanted while the model
    // shows another mode: first ModeBox(2), then RightButton.
    CorrectionRunClick(w.Model().Mode().KorrMode() != mode ? w.ModeBox(mode) : w.RightButton());
}

// The person at the wizards: every 150 ms looks at the open wizard and does what the
// script says for its state (the calibration wizard: the right button whenever it is
// offered and nothing is measured).
class CorrectionRunOperator : public QObject {
public:
    using Step = std::function<void(TaKorr&)>;
    // The timer starts here and fires only while an event loop runs. The operator therefore acts
    // during the blocking calls RunCalibration, StartDinMessung and RunKorrWizard, which must
    // process events for the test to advance.
    explicit CorrectionRunOperator(Step korr)
        : korr_(std::move(korr))
    {
        timer_.setInterval(150);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
        timer_.start();
    }
    // Swaps the script without resetting korrRuns or states, so counts carry over between runs.
    // This is why the second run expects korrRuns 2.
    void SetStep(Step korr) { korr_ = std::move(korr); }
    int korrRuns = 0;
    std::vector<int> states; // the correction wizard's states as seen

private:
    // The calibration wizard comes first and ends the tick. Its right button is clicked only while
    // it is visible and neither its sample timer nor its show-next timer is active, so no click
    // lands during a measurement or a pending page change.
    void Look()
    {
        if (TKalibrierung* k = OpenDialog<TKalibrierung>()) {
            if (k->RightButton()->isVisible() && !k->SampleTimerActive() && !k->ShowNextTimerActive())
                CorrectionRunClick(k->RightButton());
            return;
        }
        TaKorr* w = OpenDialog<TaKorr>();
        // Clearing seen_ once no wizard is visible makes the next one count as a new run, even if
        // the same object is shown again.
        if (!w) {
            seen_ = nullptr;
            return;
        }
        if (w != seen_) {
            seen_ = w;
            ++korrRuns;
        }
        // Consecutive repeats are dropped, so states is the sequence of pages passed: front() is
        // the first page and back() the last one seen.
        if (states.empty() || states.back() != w->Model().View().State())
            states.push_back(w->Model().View().State());
        // The script runs on every 150 ms tick while the wizard stays on a page, so each case
        // checks what is already done before it acts.
        korr_(*w);
    }
    Step korr_;
    QTimer timer_;
    QPointer<TaKorr> seen_; // null once that wizard is freed, even if the next one takes its address
};

// Stands in for the pre-start dialog. It counts each showing and always answers kPreStartGo, so
// the measurement proceeds without a person.
struct ScriptedPreStart : IPreStartDialog {
    int shown = 0;
    int Show(const PreStartContent&) override
    {
        ++shown;
        return kPreStartGo;
    }
};

class CorrectionRun : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<InProcessProgram> program;

    QString protocols() const { return dir.filePath("protocols"); }

    // The language, the '.' decimal separator and the virtual sine input are all set before
    // InProcessProgram is built, so texts such as "+1.24 dB" and the levels match what the tests
    // expect.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
        ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-45.5", 1);
        QDir().mkpath(protocols());
        // The program is built but not started. start() starts it, so each test chooses its own
        // AllowKorrCalc value.
        program = std::make_unique<InProcessProgram>(dir.path());
    }
    // A fresh profile: nothing planted but the settings a first start would have.
    void start(bool allowDirectEntry = false)
    {
        // These values are written into the settings store handed over by Start. Failing to start
        // within the guard fails here with the message below.
        ASSERT_TRUE(program->Start(
            [&](IniRegistryStore& s) {
                s.writeInteger("IoMode", 0);
                s.writeString("WaveInName", GetWaveInDeviceName(0));
                s.writeBool("AutoFileName", true);
                s.writeBool("FileName", false);
                s.writeString("Verzeichnis", protocols());
                // This is the only setting the two tests set differently: the second passes true,
                // and its script types factors into the wizard's edits.
                s.writeBool("AllowKorrCalc", allowDirectEntry);
            },
            kCorrectionRunGuardMs))
            << "the virtual input did not start";
        // Waits until the engine reports a peak above zero, so calibration and correction start on
        // live levels from the virtual sine.
        ASSERT_TRUE(CorrectionRunWait([&] { return services().engineServices().engine().live().GetCPeak() > 0; })) << "the engine publishes no levels";
    }
    void TearDown() override
    {
        // The program is destroyed before the variable is removed, which undoes SetUp in reverse
        // order.
        program.reset();
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
    }
    AppServices& services() { return program->services(); }
    MainWindowParts& windowParts() { return program->windowParts(); }
    TOBProMaster& window() { return program->window(); }
    QString basis() const { return program->basis(); }
};

} // namespace

TEST_F(CorrectionRun, FirstStartRunsTheCorrectionWizardAndTheProtocolCarriesItsResults)
{
    start();
    // An ASSERT inside start() returns only from start(), so the test checks for a fatal failure
    // and stops itself.
    if (HasFatalFailure())
        return;
    // -1 is the correction kind of a profile that has none. The first start must see it to run the
    // correction wizard.
    ASSERT_EQ(services().protocolServices().defaultData()->correction().GetKorrArt(), -1) << "a fresh profile has no correction";

    // No correction: the person describes the position and takes no correction values.
    CorrectionRunOperator person([](TaKorr& w) {
        const CorrectionWizardModel& m = w.Model();
        switch (m.View().State()) {
        // Mode 2 is the no-correction choice this test makes. The checks afterwards expect
        // GetKorrArt 2 and zero factors.
        case 2:
            ChooseMode(w, 2);
            break;
        case 1:
            // Typing fills the memo on one tick, so the empty check stops it being typed again.
            // Next is clicked on a later tick, once it is visible.
            if (m.View().MemoText().isEmpty())
                TypeInto(w.TextMemo(), QStringLiteral("Mixing desk, 25 m from the stage"));
            else if (w.RightButton()->isVisible())
                CorrectionRunClick(w.RightButton());
            break;
        // The last page. Its right button closes the wizard, which states.back() == 10 confirms.
        case 10:
            CorrectionRunClick(w.RightButton());
            break;
        default:
            break;
        }
    });
    QElapsedTimer calTook;
    calTook.start();
    // Blocks while the operator steps through the calibration wizard.
    services().calibrationServices().calibration().RunCalibration(true, false);
    qInfo() << "calibration took" << calTook.elapsed() << "ms";
    const double calibration = services().protocolServices().defaultData()->calibration().GetCalVal();
    // Expected 94 + 45.5 + 3.0103 = 142.5103 dB, within 0.1 dB.
    ASSERT_NEAR(calibration, kCorrectionRunExpectedCalibration, 0.1);
    // Calibrating alone must not open the correction wizard.
    EXPECT_EQ(person.korrRuns, 0);

    auto preStart = std::make_unique<ScriptedPreStart>();
    // The raw pointer is kept before ownership moves into the dialogs, so shown can still be read
    // afterwards.
    ScriptedPreStart* preStartSeen = preStart.get();
    services().measurementDialogs().SetStartDialogs(std::move(preStart), nullptr);
    const MeasuringMode& st = program->mode();
    ScriptedMessagePrompt prompt({kMsgRight}); // "Exit" at the stop question
    // A copy of the regulation taken before the wizard, to show that measure 3's duration is the
    // same after the correction's own settings are gone.
    const TOBPreset regulationBefore = services().engineServices().engine().Regulation();
    services().protocolServices().defaultData()->limits().SetDrawInterval(1); // one stored value a second
    QElapsedTimer took;
    took.start();
    // Returns only after the correction wizard and the pre-start dialog have run, so the counts
    // below are final.
    ASSERT_TRUE(services().measurementRun().StartDinMessung());
    qInfo() << "start with the correction wizard took" << took.elapsed() << "ms";
    EXPECT_EQ(person.korrRuns, 1);
    EXPECT_EQ(person.states.front(), 2);
    EXPECT_EQ(person.states.back(), 10);
    EXPECT_EQ(preStartSeen->shown, 1);
    EXPECT_EQ(program->StatusMessung(), 2);
    EXPECT_FALSE(st.korrOn) << "the correction mode ends with the wizard";
    EXPECT_EQ(services().engineServices().engine().Regulation().messungen[2].Dauer, regulationBefore.messungen[2].Dauer);
    // PostToWizard fails once no wizard window is there to take the message.
    EXPECT_FALSE(services().calibrationServices().correctionWeb().PostToWizard(303, 0)) << "the wizard's window is gone";

    const TDaten& d = *services().protocolServices().defaultData();
    EXPECT_EQ(d.correction().GetKorrArt(), 2);
    EXPECT_EQ(d.correction().GetKorrText(TDaten::kWeightA), "Mixing desk, 25 m from the stage");
    TDaten stored;
    // Loading Default.obm into a separate TDaten checks the file on disk, not the in-memory
    // default data.
    ASSERT_EQ(stored.file().LoadFromFile(QDir(basis()).filePath("Default.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(stored.correction().GetKorrArt(), 2) << "OK saves the default data file";

    // The save name is read from the running data while the measurement still runs, then loaded
    // from that path after the stop.
    const QString protocol = services().protocolServices().runningData()->techTexts().GetSaveName();
    // With one stored value a second, at least two values take about two seconds.
    ASSERT_TRUE(CorrectionRunWait([&] { return services().protocolServices().runningData()->lists().GetWerteAnzahl() >= 2; }));
    services().measurementRun().StopMessung(1);
    EXPECT_FALSE(MeasurementRunning);

    TDaten onDisk;
    ASSERT_EQ(onDisk.file().LoadFromFile(protocol, TDatenFile::kLoadFull), TDatenFile::kLoadOk) << protocol.toStdString();
    EXPECT_NEAR(onDisk.calibration().GetCalVal(), calibration, 1e-9);
    EXPECT_EQ(onDisk.correction().GetKorrArt(), 2);
    // No correction values were taken, so each weighting must be exactly 0.0.
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ})
        EXPECT_EQ(onDisk.correction().GetKorr(id), 0.0) << id;
    EXPECT_GE(onDisk.lists().GetWerteAnzahl(), 2);
}

TEST_F(CorrectionRun, TypedFactorsGoToTheStatusLineAndEverythingIsPutBack)
{
    // Direct entry allowed; this script types factors on page 3.
    start(true);
    if (HasFatalFailure())
        return;
    // No scripted answers. Per the comment, the check after OK reports the missing calibration.
    ScriptedMessagePrompt prompt; // no calibration: the check after OK tells it
    CorrectionRunOperator person([](TaKorr& w) {
        const CorrectionWizardModel& m = w.Model();
        switch (m.View().State()) {
        case 2:
            ChooseMode(w, 5);
            break;
        // Pages 12 and 36 share a step that differs only in the text typed. The text is typed
        // while Next is hidden and Next is clicked once it shows.
        case 12:
        case 36:
            if (!w.RightButton()->isVisible())
                TypeInto(w.TextMemo(), m.View().State() == 12 ? QStringLiteral("Front of stage")
                                                       : QStringLiteral("Mixing desk"));
            else
                CorrectionRunClick(w.RightButton());
            break;
        case 3: {
            // Each edit is selected first so the typed text replaces its contents. The first two
            // become the A and C factors checked below.
            const char* typed[3] = {"1.24", "-3.0", "0"};
            for (int i = 0; i < 3; ++i) {
                w.FactorEdit(i)->selectAll();
                QTest::keyClicks(w.FactorEdit(i), typed[i]);
            }
            CorrectionRunClick(w.RightButton());
            break;
        }
        case 10:
            CorrectionRunClick(w.RightButton());
            break;
        default:
            break;
        }
    });
    const MeasuringMode& st = program->mode();
    const TOBPreset before = services().engineServices().engine().Regulation();
    bool seenDuring = false;
    QTimer watch;
    // Sampled every 50 ms while the wizard is open in correction mode. The last sample wins, so
    // seenDuring reflects the regulation near the wizard's end.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (OpenDialog<TaKorr>() && st.korrOn) {
            const TOBPreset now = services().engineServices().engine().Regulation();
            seenDuring = now.messungen[2].Dauer == 6000 && now.messungen[2].Filter == 2
                && now.messungen[1].Dauer == 10 && now.messungen[1].Filter == 1;
        }
    });
    watch.start(50);
    // Blocks until the wizard closes; the watch stops right after so it samples only this run.
    services().calibrationServices().correction().RunKorrWizard();
    watch.stop();
    EXPECT_EQ(person.korrRuns, 1);
    EXPECT_TRUE(seenDuring) << "the correction measures with the peak over 6000 samples C and 10 s Leq A";
    EXPECT_FALSE(st.korrOn);
    EXPECT_EQ(program->StatusMessung(), 0);
    // The whole regulation must equal the copy taken before: the correction's temporary measure
    // settings are put back.
    EXPECT_TRUE(services().engineServices().engine().Regulation() == before);

    const TDaten& d = *services().protocolServices().defaultData();
    EXPECT_EQ(d.correction().GetKorrArt(), 5);
    EXPECT_DOUBLE_EQ(d.correction().GetKorr(TDaten::kWeightA), 1.24);
    EXPECT_DOUBLE_EQ(d.correction().GetKorr(TDaten::kWeightC), -3.0);
    // The status line shows both factors with sign and two decimals: 1.24 becomes "+1.24 dB" and
    // -3.0 becomes "-3.00 dB", behind the texts 116 and 115.
    EXPECT_EQ(window().panels().status().Text(1),
        GetTextById(116) + "+1.24 dB, " + GetTextById(115) + "-3.00 dB");

    // Run again: the stored factors come back in the edits with two decimals, and a
    // cancel leaves everything as it was.
    QString shownA;
    // The new script acts only on page 2: it reads the A edit, then clicks the left button, which
    // the comment above calls a cancel.
    person.SetStep([&](TaKorr& w) {
        if (w.Model().View().State() == 2) {
            shownA = w.FactorEdit(0)->text();
            CorrectionRunClick(w.LeftButton());
        }
    });
    services().calibrationServices().correction().RunKorrWizard();
    EXPECT_EQ(person.korrRuns, 2);
    EXPECT_EQ(shownA, "1.24");
    EXPECT_EQ(d.correction().GetKorrArt(), 5);
    EXPECT_DOUBLE_EQ(d.correction().GetKorr(TDaten::kWeightC), -3.0);
}
