// The calibration of the measurement microphone in the program's own window, with a
// reference microphone beside it whose input is silent or drops out again and again:
// the calibration looks at its own microphone's input only, and takes the tone as
// it would without the reference.

#include "InProcessProgram.h"
#include "PersonAtWizard.h"

#include "app/ui/MainMenu.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/ToneWav.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kReferenceGuardMs = 240000; // failure guard only: the waits end on their condition
constexpr double kCalibratorPeakDb = -45.5;
// The tone's Leq lies 3.01 dB below its peak: a calibrator of 94 dB gives this value.
constexpr double kCalibrationOfTheTone = 94.0 - kCalibratorPeakDb + 3.0103;

// Seconds of the calibrator's 1 kHz tone, with 0.6 s of digital silence every
// `every` seconds (none when 0).
std::vector<double> Calibrator(int seconds, double every = 0.0)
{
    std::vector<double> v(size_t(seconds) * 48000);
    const double amplitude = std::pow(10.0, kCalibratorPeakDb / 20.0);
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = double(i) / 48000.0;
        v[i] = every > 0.0 && std::fmod(t, every) < 0.6 ? 0.0 : amplitude * std::sin(2.0 * M_PI * 1000.0 * t);
    }
    return v;
}

struct Reference {
    const char* name;
    bool silent; // otherwise the calibrator's tone dropping out every 4 s
};

void PrintTo(const Reference& r, std::ostream* os)
{
    *os << r.name;
}

class ReferenceBreaksCalibration : public ::testing::TestWithParam<Reference> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        const QString wav = QDir(dir.path()).filePath("two.wav");
        const std::vector<double> reference = GetParam().silent ? std::vector<double>(size_t(8) * 48000, 0.0)
                                                                : Calibrator(8, 4.0);
        ASSERT_TRUE(WriteStereoWav16(wav, Calibrator(8), reference));
        program = std::make_unique<InProcessProgram>(dir.path());
        ASSERT_TRUE(program->StartOnVirtualInput("wav:" + wav,
            [](IniRegistryStore& s) {
                s.writeInteger("InputAssign", 3);
                s.writeBool("Kanal", true); // the measurement microphone on the left channel
            },
            kReferenceGuardMs));
        program->window().show();
    }
    void TearDown() override { program.reset(); }

    QTemporaryDir dir;
    std::unique_ptr<InProcessProgram> program;
    ScriptedMessagePrompt messages; // every question closed at once
};

} // namespace

TEST_P(ReferenceBreaksCalibration, TheMeasurementMicrophoneIsCalibratedAsWithoutIt)
{
    PersonAtWizard person;
    person.microphones = 1; // the measurement microphone alone
    bool measuredAgain = false;
    bool refused = false;
    person.cancelWhen = [&](TKalibrierung& w) {
        const CalibrationView& v = w.Model().View();
        measuredAgain = measuredAgain || (v.sampleTimer && v.bigText == GetTextById(1689));
        refused = refused || (v.page == CalPage::Warnung && v.warningHeader == GetTextById(1696));
        return refused;
    };
    QAction* calibrate = program->window().menu().action(QStringLiteral("KalStart"));
    ASSERT_TRUE(WaitUntil(
        [&] {
            program->services().measurementRun().EvaluateStatus();
            return calibrate && calibrate->isVisible() && calibrate->isEnabled();
        },
        kReferenceGuardMs));
    calibrate->trigger();
    ASSERT_EQ(person.runs, 1);
    EXPECT_FALSE(measuredAgain) << "the reference's input broke no sampling of the measurement microphone";
    EXPECT_FALSE(refused);
    EXPECT_NEAR(program->services().protocolServices().defaultData()->calibration().GetCalVal(), kCalibrationOfTheTone,
                0.1);
}

INSTANTIATE_TEST_SUITE_P(TwoMicrophones, ReferenceBreaksCalibration,
    ::testing::Values(Reference{"ReferenceAtZero", true}, Reference{"ReferenceDroppingOut", false}),
    [](const ::testing::TestParamInfo<Reference>& info) { return std::string(info.param.name); });
