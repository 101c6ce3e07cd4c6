// The calibration and the correction wizard in the program's own window, measuring
// the virtual input's WAV file: a 1 kHz tone that drops out to digital silence for
// 0.6 s once a loop. A step that a dropout breaks is measured again; one that keeps
// breaking is refused with a message. A broken window never becomes a calibration
// or a correction value.

#include "InProcessProgram.h"
#include "PersonAtCorrectionWizard.h"
#include "PersonAtWizard.h"

#include "app/ui/MainMenu.h"
#include "calibration/ui/TaKorr.h"
#include "engine/TCalcer.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "support/MeasurementSetup.h"
#include "support/ModalDialogActor.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/ToneWav.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

namespace {

constexpr int kBrokenInputGuardMs = 240000; // failure guard only: the waits end on their condition
constexpr double kTonePeakDb = -45.5;
// The tone's Leq lies 3.01 dB below its peak: a calibrator of 94 dB gives this value.
constexpr double kCalibrationOfTheTone = 94.0 - kTonePeakDb + 3.0103;
constexpr double kDropoutStart = 2.0; // seconds into each loop
constexpr double kDropoutLength = 0.6;

struct Dropouts {
    const char* name;
    int loopSeconds; // one dropout per loop
    bool taken;      // measured again once and then taken; otherwise refused
};

// A dropout once every 30 s falls into one run of a step at most: it is measured again
// and taken. One every 4 s breaks every run: the step is refused.
const Dropouts kDropouts[] = {{"OnceEvery30s", 30, true}, {"Every4s", 4, false}};

// Named in the test's name, which stays the same from one build to the next.
void PrintTo(const Dropouts& d, std::ostream* os)
{
    *os << d.name;
}

QString DropoutLoop(const QString& folder, int seconds)
{
    std::vector<double> samples(size_t(seconds) * 48000);
    const double amplitude = std::pow(10.0, kTonePeakDb / 20.0);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / 48000.0;
        const bool dropout = t >= kDropoutStart && t < kDropoutStart + kDropoutLength;
        samples[i] = dropout ? 0.0 : amplitude * std::sin(2.0 * M_PI * 1000.0 * t);
    }
    const QString path = QDir(folder).filePath(QStringLiteral("dropouts-%1s.wav").arg(seconds));
    return WriteMonoWav16(path, samples) ? path : QString();
}

// When the next dropout comes, from the breaks the engine counts: each dropout is one.
class DropoutClock {
public:
    DropoutClock(InProcessProgram& program, int loopSeconds) : program_(program), loopMs_(loopSeconds * 1000) {}
    // The next dropout comes about `seconds` from now (at once for a loop shorter than that).
    bool NextIn(int seconds)
    {
        const TCalcer* calcer = program_.services().engineServices().engine().Calcer();
        const quint32 count = calcer ? calcer->breaks().Count(0) : 0;
        if (count != seen_) {
            seen_ = count;
            since_.start();
        }
        if (loopMs_ <= seconds * 1000)
            return true;
        return since_.isValid() && since_.elapsed() >= loopMs_ - seconds * 1000;
    }

private:
    InProcessProgram& program_;
    qint64 loopMs_;
    quint32 seen_ = 0;
    QElapsedTimer since_;
};

class BrokenInputWizards : public ::testing::TestWithParam<Dropouts> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        const QString wav = DropoutLoop(dir.path(), GetParam().loopSeconds);
        ASSERT_FALSE(wav.isEmpty());
        program = std::make_unique<InProcessProgram>(dir.path());
        ASSERT_TRUE(program->StartOnVirtualInput("wav:" + wav, {}, kBrokenInputGuardMs));
        program->window().show();
        clock = std::make_unique<DropoutClock>(*program, GetParam().loopSeconds);
    }
    void TearDown() override { program.reset(); }
    bool Offered(const char* entry)
    {
        QAction* a = program->window().menu().action(QString::fromLatin1(entry));
        return WaitUntil(
            [&] {
                program->services().measurementRun().EvaluateStatus();
                return a && a->isVisible() && a->isEnabled();
            },
            kBrokenInputGuardMs);
    }
    const TDaten& defaults() { return *program->services().protocolServices().defaultData(); }

    QTemporaryDir dir;
    std::unique_ptr<InProcessProgram> program;
    std::unique_ptr<DropoutClock> clock;
    ScriptedMessagePrompt messages; // every question closed at once
};

} // namespace

TEST_P(BrokenInputWizards, TheCalibrationIsMeasuredAgainOrRefused)
{
    const Dropouts& c = GetParam();
    PersonAtWizard person;
    bool measuredAgain = false;
    bool refused = false;
    QString refusal;
    person.cancelWhen = [&](TKalibrierung& w) {
        const CalibrationView& v = w.Model().View();
        measuredAgain = measuredAgain || (v.sampleTimer && v.bigText == GetTextById(1689));
        if (v.page == CalPage::Warnung && v.warningHeader == GetTextById(1696)) {
            refused = true;
            refusal = v.warningText;
        }
        return refused;
    };
    // The sampling (25 s) starts 10 s before a dropout.
    person.waitWhen = [&](TKalibrierung& w) { return w.LevelTimerActive() && !clock->NextIn(10); };
    ASSERT_TRUE(Offered("KalStart"));
    program->window().menu().action("KalStart")->trigger();
    ASSERT_EQ(person.runs, 1);
    EXPECT_TRUE(measuredAgain) << "the wizard said that it measures again";
    if (c.taken) {
        EXPECT_FALSE(refused);
        EXPECT_NEAR(defaults().calibration().GetCalVal(), kCalibrationOfTheTone, 0.1);
    } else {
        EXPECT_TRUE(refused);
        EXPECT_EQ(refusal, GetTextById(1697));
        EXPECT_EQ(defaults().calibration().GetCalVal(), 120.0) << "the stored calibration stays";
    }
}

TEST_P(BrokenInputWizards, TheCorrectionIsMeasuredAgainOrRefused)
{
    const Dropouts& c = GetParam();
    bool measuredAgain = false;
    int endState = 0;
    QString warning;
    const auto measure = [&](TaKorr& w, int from) {
        return WaitUntil(
            [&] {
                const CorrectionWizardModel& m = w.Model();
                measuredAgain = measuredAgain || m.View().Progress() == GetTextById(1689)
                    || m.View().Progress2() == GetTextById(1689);
                endState = m.View().State();
                return endState != from;
            },
            kBrokenInputGuardMs);
    };
    {
        ModalDialogActor<TaKorr> person([&](TaKorr& w) {
            PersonAtCorrectionWizard walker(false);
            ASSERT_TRUE(walker.GoTo(w, PersonAtCorrectionWizard::kLoudestPlace, kBrokenInputGuardMs));
            // The measurement at the loudest place (15 s after a wait of 1 s) starts
            // so that a dropout comes 8 s into it.
            ASSERT_TRUE(WaitUntil([&] { return clock->NextIn(9); }, kBrokenInputGuardMs));
            ASSERT_TRUE(walker.GoTo(w, 5, kBrokenInputGuardMs));
            ASSERT_TRUE(measure(w, 5));
            if (endState != 16) {
                warning = w.Model().View().WarnHeader() + "|" + w.Model().View().WarnText();
                return;
            }
            // The measurement position, whenever its measurement meets the dropouts.
            ASSERT_TRUE(walker.GoTo(w, 8, kBrokenInputGuardMs));
            ASSERT_TRUE(measure(w, 8));
            ASSERT_EQ(endState, 10) << "the results";
            QWidget* ok = w.RightButton();
            QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(ok->width() / 2, ok->height() / 2));
        });
        ASSERT_TRUE(Offered("Korrekturfaktoren1"));
        ASSERT_TRUE(program->window().menu().Choose(QStringLiteral("Korrekturfaktoren1")));
        ASSERT_TRUE(WaitUntil([&] { return person.opened() == 1 && !QApplication::activeModalWidget(); },
                              kBrokenInputGuardMs));
    }
    EXPECT_TRUE(measuredAgain) << "the wizard said that it measures again";
    if (c.taken) {
        EXPECT_EQ(endState, 10) << warning.toStdString();
        // The same tone at both places: no correction.
        EXPECT_EQ(defaults().correction().GetKorrArt(), 1);
        for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ})
            EXPECT_NEAR(defaults().correction().GetKorr(id), 0.0, 0.05) << id;
    } else {
        EXPECT_EQ(endState, 25);
        EXPECT_EQ(warning, GetTextById(1696) + "|" + GetTextById(1697));
        EXPECT_EQ(defaults().correction().GetKorrArt(), 0) << "the stored corrections stay";
    }
}

INSTANTIATE_TEST_SUITE_P(Dropouts, BrokenInputWizards, ::testing::ValuesIn(kDropouts),
    [](const ::testing::TestParamInfo<Dropouts>& info) { return std::string(info.param.name); });
