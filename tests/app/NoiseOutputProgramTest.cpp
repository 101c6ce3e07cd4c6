// The program's own window started on stored settings that name the test noise's
// output: "---" (the operator chose "No internal pink noise") and a device that is
// gone leave the program without any output, so the audio dialog shows that choice
// and the correction wizard offers no built-in noise; a device that is there is
// chosen and offered.

#include "InProcessProgram.h"
#include "PersonAtCorrectionWizard.h"

#include "app/ui/MainMenu.h"
#include "app/settings/Settings.h"
#include "calibration/ui/TaKorr.h"
#include "engine/ui/TIOSelect.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "platform/audio/WaveDeviceNames.h"
#include "support/MeasurementSetup.h"
#include "support/ModalDialogActor.h"
#include "support/ScriptedMessagePrompt.h"

#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kNoiseOutputProgramGuardMs = 60000; // failure guard only: the waits end on their condition
constexpr char kNoiseOutputProgramSignal[] = "sine:1000:-30";
constexpr char kNullOutput[] = "null"; // ALSA's null device, which every system has

struct StoredOutput {
    const char* name;   // "WaveOutName" as stored
    bool noiseOffered;  // the output exists: chosen and offered
};

class NoiseOutputProgram : public ::testing::TestWithParam<StoredOutput> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Without any output device there would be nothing to fall back to, and the
        // test would prove nothing.
        ASSERT_GE(FindWaveOutDevice(QString::fromLatin1(kNullOutput)), 0) << "ALSA lists no null output";
        ::setenv("ORBALEN_VIRTUAL_AUDIO", kNoiseOutputProgramSignal, 1);
        ASSERT_TRUE(WriteCalibratedDefaults(program.basis(), 150.0));
        const QString protocols = QDir(dir.path()).filePath("protocols");
        QDir().mkpath(protocols);
        ASSERT_TRUE(program.Start(
            [&](IniRegistryStore& s) {
                WriteMeasurementSettings(s, protocols, QString::fromLatin1(kNoiseOutputProgramSignal));
                s.writeBool("ShowMenu", true);
                s.writeString("WaveOutName", QString::fromLatin1(GetParam().name));
            },
            kNoiseOutputProgramGuardMs));
        program.window().show();
    }
    void TearDown() override { ::unsetenv("ORBALEN_VIRTUAL_AUDIO"); }

    MainMenu& menu() { return program.window().menu(); }
    bool Offered(const char* entry)
    {
        QAction* a = menu().action(QString::fromLatin1(entry));
        return WaitUntil(
            [&] {
                program.services().measurementRun().EvaluateStatus();
                return a && a->isVisible() && a->isEnabled();
            },
            kNoiseOutputProgramGuardMs);
    }

    QTemporaryDir dir;
    InProcessProgram program{dir.path()};
    ScriptedMessagePrompt messages; // every message closed at once
};

} // namespace

TEST_P(NoiseOutputProgram, TheStoredChoiceIsWhatTheDialogShowsAndTheWizardOffers)
{
    const StoredOutput& c = GetParam();
    const int nullId = FindWaveOutDevice(QString::fromLatin1(kNullOutput));
    EXPECT_EQ(program.services().settings().waveOutID, c.noiseOffered ? nullId : -1);

    // The correction wizard, on the loudest-place page where the noise is offered.
    ASSERT_TRUE(Offered("Korrekturfaktoren1"));
    bool reached = false;
    bool pinkShown = true;
    bool pinkBoxVisible = true;
    {
        ModalDialogActor<TaKorr> person([&](TaKorr& w) {
            PersonAtCorrectionWizard walker(false);
            reached = walker.GoTo(w, PersonAtCorrectionWizard::kLoudestPlace, kNoiseOutputProgramGuardMs);
            pinkShown = w.Model().Noise().PinkOptionShown();
            pinkBoxVisible = w.UsePinkBox()->isVisible();
        });
        ASSERT_TRUE(menu().Choose(QStringLiteral("Korrekturfaktoren1")));
        ASSERT_TRUE(WaitUntil([&] { return person.opened() == 1 && !QApplication::activeModalWidget(); }, kNoiseOutputProgramGuardMs));
    }
    ASSERT_TRUE(reached);
    EXPECT_EQ(pinkShown, c.noiseOffered);
    EXPECT_EQ(pinkBoxVisible, c.noiseOffered);

    // The audio dialog shows the stored choice.
    ASSERT_TRUE(Offered("Soundkarte1"));
    QString shown;
    int shownId = -2;
    QString inputTip;
    {
        ModalDialogActor<TIOSelect> person([&](TIOSelect& d) {
            auto* out = d.findChild<QComboBox*>(QStringLiteral("waveOut"));
            auto* in = d.findChild<QComboBox*>(QStringLiteral("waveIn"));
            ASSERT_TRUE(out && in);
            shown = out->currentText();
            shownId = out->currentData().toInt();
            inputTip = in->toolTip();
        });
        ASSERT_TRUE(menu().Choose(QStringLiteral("Soundkarte1")));
        ASSERT_TRUE(WaitUntil([&] { return person.opened() == 1 && !QApplication::activeModalWidget(); }, kNoiseOutputProgramGuardMs));
    }
    // The virtual input says what it plays.
    EXPECT_EQ(inputTip, QStringLiteral("Virtual input\nsine 1000 Hz, -30 dBFS"));
    if (c.noiseOffered) {
        EXPECT_EQ(shownId, nullId);
        EXPECT_NE(shown, GetTextById(1139));
    } else {
        EXPECT_EQ(shownId, -1);
        EXPECT_EQ(shown, GetTextById(1139)); // "No internal pink noise"
    }
}

INSTANTIATE_TEST_SUITE_P(StoredOutputs, NoiseOutputProgram,
    ::testing::Values(StoredOutput{"---", false}, StoredOutput{"usb-card-unplugged", false},
        StoredOutput{kNullOutput, true}),
    [](const ::testing::TestParamInfo<StoredOutput>& info) {
        switch (info.index) {
        case 0:
            return std::string("NoneChosen");
        case 1:
            return std::string("DeviceGone");
        default:
            return std::string("NullDevice");
        }
    });
