// The correction wizard in the program's own window against a private PulseAudio
// daemon: the program captures testmic and plays its test noise into testsink, whose
// monitor testmic carries. Runs only inside tests/app_e2e/correction_pulse_test.sh
// (ORBALEN_CORRECTION_PULSE_E2E), which starts the daemon.

#include "app/AppServices.h"
#include "app/hub/MainState.h"
#include "app/hub/PowerHelpers.h"
#include "app/ui/TOBProMaster.h"
#include "calibration/TKorrLocation.h"
#include "calibration/ui/TaKorr.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "engine/TestNoise.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/MessagePrompt.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "platform/registry/IniRegistryStore.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/TreePaths.h"
#include "support/UnbrokenWindow.h"
#include "support/WaitUntil.h"
#include "app/InProcessProgram.h"
#include "calibration/CorrectionControl.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kGuardMs = 120000; // failure guard only: the waits end on their condition

void Click(QWidget* b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
}

TaKorr* OpenWizard()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* k = qobject_cast<TaKorr*>(w); k && k->isVisible())
            return k;
    return nullptr;
}

void Pactl(const QStringList& args)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("pactl"), args), 0) << args.join(' ').toStdString();
}

// The person at the wizard: mode 1 with the built-in noise at -20 dB, one loudest
// place, then the position; each step once its control is offered and nothing runs.
// stopAt: the state in which the person stops acting (0: none).
class Person : public QObject {
public:
    explicit Person(int stopAt = 0)
        : stopAt_(stopAt)
    {
        timer_.setInterval(150);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
        timer_.start();
    }
    // Called on every look before acting; true: the test has acted, the person waits.
    std::function<bool(TaKorr&)> onState;
    QPointer<TaKorr> wizard;

private:
    void Type(TaKorr& w, const QString& text)
    {
        w.TextMemo()->setFocus();
        w.TextMemo()->selectAll();
        QTest::keyClicks(w.TextMemo(), text);
    }
    void Look()
    {
        TaKorr* w = OpenWizard();
        wizard = w;
        if (!w)
            return;
        const CorrectionWizardModel& m = w->Model();
        if (m.View().State() != lastState_) {
            lastState_ = m.View().State();
            qInfo().noquote() << "correction wizard state" << m.View().State() << "level" << m.Noise().Level() << "noise option"
                              << m.Noise().PinkOptionShown() << m.Noise().PinkSelected() << "output" << HasOutput();
        }
        if (onState && onState(*w))
            return;
        if (m.View().State() == stopAt_ || m.View().Busy() || m.Noise().LevelRampOn() || m.MessInterval() > 0)
            return;
        const bool right = w->RightButton()->isVisible();
        switch (m.View().State()) {
        case 2:
            if (m.Mode().KorrMode() != 1)
                Click(w->ModeBox(1));
            else
                Click(w->RightButton());
            break;
        case 1:
        case 6:
            if (!right)
                Type(*w, m.View().State() == 1 ? QStringLiteral("Front of stage") : QStringLiteral("Mixing desk"));
            else
                Click(w->RightButton());
            break;
        case 4:
            if (!m.Noise().PinkSelected())
                Click(w->UsePinkBox());
            else
                Click(w->RightButton());
            break;
        case 11:
            if (m.Noise().Level() != -20) {
                w->Model().LevelButton(-20);
                w->Sync();
            } else {
                Click(w->RightButton());
            }
            break;
        default:
            if (right)
                Click(w->RightButton());
            break;
        }
    }
    int stopAt_;
    int lastState_ = -1;
    QTimer timer_;
};

// Failure guard only: a wizard still open after the guard time is cancelled, so a
// stuck run fails instead of hanging.
void CancelAfterGuard(QObject* context, AppServices& services)
{
    QTimer::singleShot(kGuardMs, context, [&services] {
        if (services.calibrationServices().correctionWeb().PostToWizard(305, 0))
            ADD_FAILURE() << "the wizard was still open after the guard time";
    });
}

class CorrectionPulse : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<InProcessProgram> program;

    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("ORBALEN_CORRECTION_PULSE_E2E"))
            GTEST_SKIP() << "needs the PulseAudio daemon of its script";
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
        Pactl({"set-source-volume", "testmic", "100%"});
        Pactl({"set-sink-volume", "testsink", "100%"});
        program = std::make_unique<InProcessProgram>(dir.path());
        TDaten d;
        d.calibration().SetCalVal(120.0);
        d.calibration().SetCalTime(NowLocal() - 1.0 / 24);
        ASSERT_TRUE(d.file().SaveToFile(QDir(program->basis()).filePath("Default.obm")));
        ASSERT_TRUE(program->Start(
            [](IniRegistryStore& s) {
                s.writeInteger("IOMode", 2);
                s.writeString("wasIn", "testmic");
                s.writeString("wasOut", "testsink");
                s.writeBool("WasKanal", true);
                s.writeInteger("WaveOutID", -1);
                // Calibrated at the source's full volume, on this input.
                s.writeInteger("KalWasVol", 0);
                s.writeInteger("KalIOMode", 2);
                s.writeString("KalWasIn", "testmic");
                s.writeBool("KalC1", true);
            },
            kGuardMs))
            << "the PulseAudio input did not start";
        ASSERT_EQ(services().settings().IOMode, 2);
        // The start-up's posted commands (the input assignment restarts the input) are
        // handled before the operator opens the wizard, and the input runs again.
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(WaitUntil([] { return IsInputRunning(); }, kGuardMs));
    }
    void TearDown() override
    {
        program.reset();
        if (qEnvironmentVariableIsSet("ORBALEN_CORRECTION_PULSE_E2E")) {
            QProcess::execute(QStringLiteral("pactl"), {"set-source-volume", "testmic", "100%"});
            QProcess::execute(QStringLiteral("pactl"), {"set-sink-volume", "testsink", "100%"});
        }
    }
    AppServices& services() { return program->services(); }
    MainWindowParts& windowParts() { return program->windowParts(); }
};

} // namespace

TEST_F(CorrectionPulse, BuiltInNoiseComesBackEquallyAtBothPlaces)
{
    // A block of the noise that the server dropped would make one place louder than
    // the other: where the program reported a break of its input while a place was
    // measured, the wizard measured that place again, or refused it when it kept
    // breaking (then the script runs the test again).
    const InputBreaks& breaks = services().engineServices().sampleRings()->breaks();
    BreakMark mark = MarkBreaks(breaks);
    bool brokeWhileMeasuring = false;
    bool measuredAgain = false;
    bool refused = false;
    ScriptedMessagePrompt prompt;
    Person person;
    int rampStart = 1000;
    person.onState = [&](TaKorr& w) {
        const CorrectionWizardModel& m = w.Model();
        // The position measurement starts after the ramp from -60 dB.
        if (m.View().State() == 7 && m.Noise().LevelRampOn())
            rampStart = std::min(rampStart, m.Noise().Level());
        const QString again = GetTextById(1689);
        measuredAgain = measuredAgain || m.View().Progress() == again || m.View().Progress2() == again;
        if (m.View().CurrentPage() == CorrectionWizardModel::Page::Error && m.View().WarnHeader() == GetTextById(1696)) {
            if (!refused)
                services().calibrationServices().correctionWeb().PostToWizard(305, 0);
            refused = true;
            return true;
        }
        // A place is measured while its remaining seconds count down.
        const QString remaining = GetTextById(1144).section(QStringLiteral("%d"), 1);
        const bool measuring = (m.View().State() == 5 && m.View().Progress().endsWith(remaining))
            || (m.View().State() == 8 && m.View().Progress2().endsWith(remaining));
        brokeWhileMeasuring = brokeWhileMeasuring || (measuring && BrokeSince(breaks, mark));
        mark = MarkBreaks(breaks);
        return false;
    };
    CancelAfterGuard(&person, services());
    services().calibrationServices().correction().RunKorrWizard();
    for (const auto& m : prompt.asked())
        ADD_FAILURE() << "unexpected question: " << m.text.toStdString();
    if (refused) {
        std::printf("%s the wizard refused a place: the program reported that its input kept breaking\n",
            kProgramReportedBreak);
        FAIL() << "the wizard refused a place: its input kept breaking";
    }
    if (brokeWhileMeasuring)
        EXPECT_TRUE(measuredAgain) << "the program reported a break of its input while a place was measured";

    const TDaten& d = *services().protocolServices().defaultData();
    EXPECT_EQ(d.correction().GetKorrArt(), 1);
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ})
        EXPECT_NEAR(d.correction().GetKorr(id), 0.0, 0.2) << id;
    EXPECT_LE(rampStart, -55) << "the noise ramps up from -60 dB";
    EXPECT_EQ(d.correction().GetKorrText(TDaten::kKorrLoudest), "Mixing desk");
    EXPECT_FALSE(program->mode().korrOn);

    // The measured place is on disk once the program was idle.
    TKorrLocation* list = services().calibrationServices().locations();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !list->NeedsSave(); }, kGuardMs));
    TKorrLocation onDisk(QFileInfo(list->FilePath()).path());
    EXPECT_EQ(onDisk.GetLocCount(), 1);
    EXPECT_TRUE(onDisk.Setup().GetUseTg());
    EXPECT_EQ(onDisk.Setup().GetSeV(), -20);
}

TEST_F(CorrectionPulse, ChangedSinkVolumeDuringThePositionMeasurementStopsIt)
{
    ScriptedMessagePrompt prompt;
    Person person(8);
    bool changed = false;
    bool errorSeen = false;
    person.onState = [&](TaKorr& w) {
        const CorrectionWizardModel& m = w.Model();
        if (m.View().State() == 8 && m.MessInterval() == CorrectionWizardModel::kTickMs && !changed) {
            changed = true;
            QProcess::execute(QStringLiteral("pactl"), {"set-sink-volume", "testsink", "50%"});
            return true;
        }
        if (changed && m.View().CurrentPage() == CorrectionWizardModel::Page::Error && !errorSeen) {
            errorSeen = true;
            EXPECT_EQ(m.View().WarnHeader(), GetTextById(855));
            EXPECT_EQ(m.View().WarnText(), GetTextById(859));
            EXPECT_TRUE(w.LeftButton()->isVisible());
            EXPECT_FALSE(w.RightButton()->isVisible());
            EXPECT_FALSE(w.MiddleButton()->isVisible());
            EXPECT_EQ(m.MessInterval(), 0) << "the measurement stopped";
            QDir().mkpath(TreeBinaryDir() + QStringLiteral("/artifacts"));
            w.grab().save(TreeBinaryDir() + QStringLiteral("/artifacts/correction_volume_changed.png"));
            Click(w.LeftButton()); // back to the list
            return true;
        }
        if (errorSeen && m.View().State() == 30) {
            Click(w.LeftButton()); // cancel on the list
            return true;
        }
        return errorSeen;
    };
    CancelAfterGuard(&person, services());
    services().calibrationServices().correction().RunKorrWizard();
    EXPECT_TRUE(changed);
    EXPECT_TRUE(errorSeen);
    EXPECT_EQ(services().protocolServices().defaultData()->correction().GetKorrArt(), 1) << "cancelled on the location list: the mode is kept";
}

TEST_F(CorrectionPulse, ChangedCaptureVolumeCancelsTheWizard)
{
    ScriptedMessagePrompt prompt({kMsgRight, kMsgRight});
    Person person(24);
    bool changed = false;
    person.onState = [&](TaKorr& w) {
        if (w.Model().View().State() == 24 && !changed) {
            changed = true;
            QProcess::execute(QStringLiteral("pactl"), {"set-source-volume", "testmic", "50%"});
        }
        return false;
    };
    CancelAfterGuard(&person, services());
    services().calibrationServices().correction().RunKorrWizard();
    EXPECT_TRUE(changed);
    EXPECT_EQ(services().protocolServices().defaultData()->correction().GetKorrArt(), -1) << "a cancel outside the list keeps the kind";
    const auto& asked = prompt.asked();
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [](const MessageRequest& m) {
        return m.header == GetTextById(855) && m.text.startsWith(GetTextById(857));
    })) << "the operator is told that the input volume changed";
    EXPECT_FALSE(program->mode().korrOn);
}
