#include "InProcessProgram.h"
#include "PersonAtWizard.h"
#include "Operator.h"
#include "calibration/TCalLog.h"
#include "foundation/DateTime.h"
#include "app/hub/MainController.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainPanels.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/IProtocolPrompt.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "protocol/EndOfMeasurementModel.h"
#include "protocol/ui/TEndOfMeasurement.h"
#include "protocol/ui/THinweise.h"
#include "protocol/ui/TiKal.h"
#include "support/LanguageGuard.h"
#include "support/MeasurementSetup.h"
#include "support/ModalDialogActor.h"
#include "support/PasswordGiver.h"
#include "support/WaitUntil.h"
#include "foundation/MainCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

// The end-of-measurement window of the program's own main window, after a real
// measurement on the virtual input was started and stopped from the top bar. Only the
// person (the answers to the program's questions and clicks) is not real.
namespace {

constexpr int kEndOfMeasurementGuardMs = 90000; // failure guard only: the waits end on their condition
// The calibration planted below is 145 dB: this sine (Leq -51 dBFS) stands at the
// 94 dB of the calibrator, so the check after the measurement finds no deviation.
constexpr double kCalibration = 145.0;
constexpr char kSignal[] = "sine:1000:-47.99";
constexpr double kEndOfMeasurementSecond = 1.0 / 86400;

void EndOfMeasurementClick(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

class EndOfMeasurement : public ::testing::Test {
protected:
    QTemporaryDir dir;
    LanguageGuard english{kLangEnglish};
    Operator person;
    std::unique_ptr<InProcessProgram> program;
    QString protocols = dir.filePath("protocols");

    void SetUp() override
    {
        ::setenv("ORBALEN_VIRTUAL_AUDIO", kSignal, 1);
        program = std::make_unique<InProcessProgram>(dir.path());
        ASSERT_TRUE(WriteCalibratedDefaults(program->basis(), kCalibration));
        ASSERT_TRUE(QDir().mkpath(protocols));
        ASSERT_TRUE(program->Start(
            [&](IniRegistryStore& s) {
                WriteMeasurementSettings(s, protocols, QString::fromLatin1(kSignal));
                s.writeBool("offErinnern", false); // no verification reminder at the start
            },
            kEndOfMeasurementGuardMs));
        program->window().show();
    }
    void TearDown() override
    {
        program.reset();
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
    }
    AppServices& services() { return program->services(); }
    MainWindowParts& windowParts() { return program->windowParts(); }
    MainController& controller() { return program->window().controller(); }

    // The operator starts a measurement from the top bar and stops it there; the end
    // window opens.
    TEndOfMeasurement* MeasureAndStop()
    {
        EXPECT_TRUE(WaitUntil([&] { return services().measurementRun().CanStartMessung(); }, kEndOfMeasurementGuardMs));
        // The level meter measures the input before the start looks at its level.
        EXPECT_TRUE(WaitUntil([&] { return program->InputMeasured(); }, kEndOfMeasurementGuardMs));
        MainFace& face = *program->window().panels().face();
        {
            ModalDialogActor<TiKal> preStart([](TiKal& k) { EndOfMeasurementClick(k.ActionButton()); });
            emit face.topBarButtonClicked(1);
        }
        EXPECT_TRUE(MeasurementRunning.load()) << person.asked.join(", ").toStdString();
        EXPECT_TRUE(WaitUntil([&] { return services().engineServices().engine().live().Display().leqProgress > 0; }, kEndOfMeasurementGuardMs));
        emit face.topBarButtonClicked(1);
        EXPECT_FALSE(MeasurementRunning.load());
        EXPECT_TRUE(WaitUntil([&] { return windowParts().protocolWindows().EndOfMeasurementDialog() != nullptr; }, kEndOfMeasurementGuardMs));
        return windowParts().protocolWindows().EndOfMeasurementDialog();
    }
    QString Protocol()
    {
        const QStringList made = QDir(protocols).entryList({"*.obm"}, QDir::Files);
        return made.size() == 1 ? QDir(protocols).filePath(made[0]) : QString();
    }
};


// The check after the measurement from the end window's "Verification": the program's
// own calibration wizard measures the virtual sine, the person goes through it.
class EndOfMeasurementCheck : public EndOfMeasurement {
protected:
    PersonAtWizard atWizard;

    const TDaten& Running() { return *services().protocolServices().runningData(); }
    // The last entry of the calibration log: the kind of check the wizard was run for.
    qint32 LastLogKind()
    {
        TCalLog* log = services().calibrationServices().calLog();
        return log && log->NumEntries() > 0 ? log->GetEntryMode(log->NumEntries() - 1) : -1;
    }
};

} // namespace

TEST_F(EndOfMeasurement, FinishCommandFinishesExactlyOnceWithThePassword)
{
    EXPECT_FALSE(windowParts().protocolWindows().EndOfMeasurementOpen());
    QPointer<TEndOfMeasurement> dialog = MeasureAndStop();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(windowParts().protocolWindows().EndOfMeasurementOpen());
    EXPECT_EQ(dialog->parentWidget(), &program->window());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    // The built-in regulation demands the check: skipping it stays a choice.
    EXPECT_TRUE(dialog->Model().SkipBoxShown());
    dialog->PasswordEdit()->setText("Pegel7");
    dialog->RepeatEdit()->setText("Pegel7");

    controller().HandleMainCommand(MainCmd::EndOfMeasurementClosed, 0);
    const QString protocol = Protocol();
    ASSERT_FALSE(protocol.isEmpty());
    // Finished with the password: the protocol opens with it, not without it.
    EXPECT_EQ(services().settings().lastProt, protocol);
    {
        TDaten without;
        PasswordGiver none{QString()};
        EXPECT_NE(without.file().LoadFromFile(protocol, TDatenFile::kLoadFull, &none), TDatenFile::kLoadOk);
        TDaten with;
        PasswordGiver right{"Pegel7"};
        EXPECT_EQ(with.file().LoadFromFile(protocol, TDatenFile::kLoadFull, &right), TDatenFile::kLoadOk);
    }
    EXPECT_FALSE(windowParts().protocolWindows().EndOfMeasurementOpen());
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isVisible());

    // A second close request (the close box pressed twice) finds no dialog: nothing
    // is finished or written again.
    ASSERT_TRUE(QFile::remove(protocol));
    controller().HandleMainCommand(MainCmd::EndOfMeasurementClosed, 0);
    EXPECT_FALSE(QFile::exists(protocol));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
}

// The finish asks whether to keep the hints still being edited; a close request that
// arrives while it asks (the close box pressed again) is ignored.
TEST_F(EndOfMeasurement, CloseRequestDuringTheFinishIsIgnored)
{
    ASSERT_TRUE(MeasureAndStop());
    EndOfMeasurementClick(windowParts().protocolWindows().EndOfMeasurementDialog()->HintsButton());
    ASSERT_TRUE(WaitUntil([&] { return windowParts().protocolWindows().HintsEditor() != nullptr; }, kEndOfMeasurementGuardMs));
    QTest::keyClicks(windowParts().protocolWindows().HintsEditor()->Memo(), "Rain from 22:10");
    person.asked.clear();
    person.whileAsked = [&] { controller().HandleMainCommand(MainCmd::EndOfMeasurementClosed, 0); };
    controller().HandleMainCommand(MainCmd::EndOfMeasurementClosed, 0);
    EXPECT_EQ(person.asked, QStringList{GetTextById(71)});
    const QString protocol = Protocol();
    ASSERT_FALSE(protocol.isEmpty());
    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(protocol, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(stored.eventTexts().GetHinweisText(), "Rain from 22:10");
}

// The end window asks whether the skipped check is meant; while it waits, the next
// measurement is started and stopped (the first protocol is finished at that start,
// and the stop opens a fresh end window). The answer the old window's question gets
// afterwards finishes nothing, whether the old window is only let go or already
// freed: the fresh window still waits for its own "Done".
TEST_F(EndOfMeasurement, AnAnswerToALetGoEndWindowFinishesNothing)
{
    for (const bool freed : {false, true}) {
        SCOPED_TRACE(freed ? "freed" : "let go");
        QPointer<TEndOfMeasurement> old = MeasureAndStop();
        ASSERT_TRUE(old);
        if (!old->DoneShown())
            EndOfMeasurementClick(old->SkipBox());
        ASSERT_TRUE(old->DoneShown());
        QPointer<TEndOfMeasurement> fresh;
        bool once = false;
        person.whileAsked = [&] {
            if (std::exchange(once, true))
                return;
            fresh = MeasureAndStop();
            if (freed)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // Closing the window asks as "Done" does; "Skip Check" is the left button.
        person.answerLeft = true;
        old->close();
        person.answerLeft = false;
        person.whileAsked = nullptr;
        ASSERT_TRUE(fresh);
        EXPECT_NE(fresh.data(), old.data());
        EXPECT_EQ(old.isNull(), freed);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(windowParts().protocolWindows().EndOfMeasurementDialog(), fresh.data());
        EXPECT_TRUE(fresh->isVisible());
        // Finished only by its own window.
        controller().HandleMainCommand(MainCmd::EndOfMeasurementClosed, 0);
        EXPECT_EQ(windowParts().protocolWindows().EndOfMeasurementDialog(), nullptr);
    }
}

// The option that allows protocol passwords reaches the end window: its password and
// repeat fields are hidden without it and shown with it.
TEST_F(EndOfMeasurement, PasswordSettingsReachTheDialog)
{
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        services().settings().allowPW = allowed;
        TEndOfMeasurement* dialog = MeasureAndStop();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->PasswordEdit()->isVisible(), allowed);
        EXPECT_EQ(dialog->RepeatEdit()->isVisible(), allowed);
        controller().HandleMainCommand(MainCmd::EndOfMeasurementClosed, 0);
        ASSERT_EQ(windowParts().protocolWindows().EndOfMeasurementDialog(), nullptr);
    }
}

TEST_F(EndOfMeasurementCheck, ANewStopGetsAFreshDialog)
{
    QPointer<TEndOfMeasurement> old = MeasureAndStop();
    ASSERT_TRUE(old);
    EndOfMeasurementClick(old->KalButton());
    ASSERT_TRUE(WaitUntil([&] { return !old || old->Model().CalDone(); }, kEndOfMeasurementGuardMs));
    ASSERT_TRUE(old && old->Model().CalDone());
    EXPECT_EQ(atWizard.runs, 1);

    // The next measurement, started while the window still waits, and its stop.
    MeasureAndStop();
    ASSERT_TRUE(WaitUntil([&] {
        TEndOfMeasurement* now = windowParts().protocolWindows().EndOfMeasurementDialog();
        return now && now != old.data();
    }, kEndOfMeasurementGuardMs));
    TEndOfMeasurement* fresh = windowParts().protocolWindows().EndOfMeasurementDialog();
    EXPECT_FALSE(fresh->Model().CalDone());
    EXPECT_TRUE(fresh->isVisible());
    if (old) {
        EXPECT_FALSE(old->isVisible());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
    EXPECT_EQ(windowParts().protocolWindows().EndOfMeasurementDialog(), fresh);
}

TEST_F(EndOfMeasurementCheck, CheckAfterMeasurementReachesRunningDataAndDialog)
{
    TEndOfMeasurement* dialog = MeasureAndStop();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->DoneShown());

    const TDateTime checkStarted = NowLocal();
    EndOfMeasurementClick(dialog->KalButton());
    ASSERT_TRUE(WaitUntil([&] { return dialog->Model().CalDone(); }, kEndOfMeasurementGuardMs));
    EXPECT_EQ(atWizard.runs, 1);
    // The check after the measurement, not a calibration: the calibration stays.
    EXPECT_EQ(LastLogKind(), kCalKindVerificationAfter);
    EXPECT_DOUBLE_EQ(services().protocolServices().defaultData()->calibration().GetCalVal(), kCalibration);
    const TDateTime checked = Running().calibration().GetOffTimeNach();
    EXPECT_GE(checked, checkStarted - kEndOfMeasurementSecond);
    EXPECT_LE(checked, NowLocal() + kEndOfMeasurementSecond);
    EXPECT_NEAR(Running().calibration().GetOffValNach(), 0.0, 0.1);
    EXPECT_EQ(Running().calibration().GetOffValNach(), services().protocolServices().defaultData()->calibration().GetOffValNach());
    EXPECT_EQ(dialog->Model().Cnt(), checked);
    EXPECT_TRUE(dialog->DoneShown());

    // The finished protocol carries the check.
    controller().HandleMainCommand(MainCmd::EndOfMeasurementClosed, 0);
    const QString protocol = Protocol();
    ASSERT_FALSE(protocol.isEmpty());
    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(protocol, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(stored.calibration().GetOffTimeNach(), checked);
}

// A check left without a time (the person cancels the wizard) leaves the window waiting.
TEST_F(EndOfMeasurementCheck, CheckWithoutARealTimeLeavesTheDialogWaiting)
{
    QPointer<TEndOfMeasurement> dialog = MeasureAndStop();
    ASSERT_TRUE(dialog);
    atWizard.cancel = true;
    EndOfMeasurementClick(dialog->KalButton());
    ASSERT_TRUE(WaitUntil([&] { return atWizard.runs == 1 && !PersonAtWizard::OpenWizard(); }, kEndOfMeasurementGuardMs));
    ASSERT_TRUE(dialog);
    const TDateTime unset = Running().calibration().GetOffTimeNach();
    EXPECT_LE(unset, 10.0);
    EXPECT_EQ(unset, services().protocolServices().defaultData()->calibration().GetOffTimeNach());
    EXPECT_FALSE(dialog->Model().CalDone());
    EXPECT_FALSE(dialog->DoneShown());

    // Without a dialog the result still reaches the running data: the check asked for
    // just before the window was closed runs after the finish.
    atWizard.cancel = false;
    const TDateTime checkStarted = NowLocal();
    EndOfMeasurementClick(dialog->KalButton());
    controller().HandleMainCommand(MainCmd::EndOfMeasurementClosed, 0);
    EXPECT_EQ(windowParts().protocolWindows().EndOfMeasurementDialog(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return atWizard.runs == 2 && !PersonAtWizard::OpenWizard(); }, kEndOfMeasurementGuardMs));
    EXPECT_EQ(LastLogKind(), kCalKindVerificationAfter);
    EXPECT_GE(Running().calibration().GetOffTimeNach(), checkStarted - kEndOfMeasurementSecond);
    EXPECT_EQ(Running().calibration().GetOffTimeNach(), services().protocolServices().defaultData()->calibration().GetOffTimeNach());
}
