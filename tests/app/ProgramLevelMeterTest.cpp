// The level meter of the program's window with two microphones: its captions name the
// column that shows each microphone, whichever side the reference is on.
#include "app/display/ui/MainDisplays.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainPanels.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TextFit.h"
#include "platform/audio/WaveDeviceNames.h"
#include "platform/registry/IniRegistryStore.h"
#include "InProcessProgram.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kProgramLevelMeterGuardMs = 30000; // failure guard only

// x of the painted captions "M" (measurement) and "R" (reference) of the level meter.
std::pair<int, int> CaptionsAt(TOBProMaster& window)
{
    QList<PaintedText> texts;
    SetPaintedTextSink([&](const PaintedText& t) { texts << t; });
    window.displays().RedrawLevelScale();
    SetPaintedTextSink({});
    PaintBox* vu = window.panels().face()->box(MainFace::VU);
    int m = -1;
    int r = -1;
    for (const PaintedText& t : texts) {
        EXPECT_EQ(t.widget, vu);
        if (t.text == QLatin1String("M"))
            m = t.ink.center().x();
        else if (t.text == QLatin1String("R"))
            r = t.ink.center().x();
    }
    return {m, r};
}

} // namespace

class ProgramLevelMeter : public ::testing::TestWithParam<int> {};

// vuAssign 1 puts the reference on the left, 2 on the right.
TEST_P(ProgramLevelMeter, CaptionsFollowTheSideOfTheReference)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetCurrentLanguage(kLangEnglish);
    ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-20", 1);
    {
        InProcessProgram program(dir.path());
        const int vuAssign = GetParam();
        ASSERT_TRUE(program.Start(
            [vuAssign](IniRegistryStore& s) {
                s.writeInteger("IoMode", 0);
                s.writeString("WaveInName", GetWaveInDeviceName(0));
                s.writeInteger("InputAssign", 3);
                s.writeInteger("vuAssign", vuAssign);
            },
            kProgramLevelMeterGuardMs));
        program.window().resize(1280, 800);
        program.window().show();
        QCoreApplication::processEvents();
        const auto [m, r] = CaptionsAt(program.window());
        ASSERT_GE(m, 0) << "no caption M";
        ASSERT_GE(r, 0) << "no caption R";
        if (vuAssign == 1)
            EXPECT_LT(r, m) << "reference on the left";
        else
            EXPECT_LT(m, r) << "reference on the right";
    }
    ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
}

INSTANTIATE_TEST_SUITE_P(Sides, ProgramLevelMeter, ::testing::Values(1, 2));
