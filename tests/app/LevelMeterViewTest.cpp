#include "app/display/ui/LevelMeterView.h"
#include "foundation/CommandSink.h"
#include "foundation/TColorScheme.h"
#include "support/CommandRecorder.h"
#include "support/TreePaths.h"
#include "foundation/MainCommands.h"

#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct MeterFixture {
    QWidget window;
    PaintBox box{&window};
    VuLevels levels;
    LevelMeterView view{box, [this] { return levels; }};

    explicit MeterFixture(bool two)
    {
        box.setGeometry(0, 0, 96, 560);
        window.resize(96, 560);
        window.show();
        levels.active = true;
        levels.twoInputs = two;
        // The scale rectangle as the main window gives it at 96 pixels per inch.
        view.LayoutLevelMeter(QRect(8, 16, 96 - 8 - 40 - 8, 560 - 16 - 8), two, 1.0);
    }
    QImage Image() const { return view.buffer().convertToFormat(QImage::Format_ARGB32); }
    TColor32 Row(int column, int i) const
    {
        const QRect& r = column == 0 ? view.layout().left[size_t(i)] : view.layout().right[size_t(i)];
        return Image().pixel(r.center());
    }
};

TEST(LevelMeterView, SinePeakSegmentAndRmsBar)
{
    SetColorScheme(kLayoutDark);
    const TColorScheme& s = ColorScheme();
    MeterFixture f(false);
    f.view.PaintLevelScale(false, true);
    f.levels.peak1 = 0.1;
    f.levels.rms1 = 0.0707;
    f.view.PaintVuMeter();
    for (int i = 0; i < kLevelSegments; ++i) {
        TColor32 want = s.formColor32;
        if (i == 10 || i >= 11)
            want = s.greenColor32; // peak at -22 dB, the RMS bar from -24 dB down
        EXPECT_EQ(f.Row(0, i), want) << i;
    }
    QDir().mkpath(TreeBinaryDir() + QStringLiteral("/screens"));
    f.Image().save(TreeBinaryDir() + QStringLiteral("/screens/level_meter_one.png"));
}

TEST(LevelMeterView, ClipLightsTheTopAndPostsOncePerEpisode)
{
    SetColorScheme(kLayoutLight);
    CommandRecorder recorder;
    MainWindowReady = true;
    MeterFixture f(false);
    f.view.PaintLevelScale(false, true);
    f.levels.peak1 = 1.0;
    f.levels.rms1 = 1.0;
    f.view.PaintVuMeter();
    f.view.PaintVuMeter();
    EXPECT_EQ(f.Row(0, 0), ColorScheme().redColor32);
    f.levels.peak1 = 0.5;
    f.view.PaintVuMeter();
    f.levels.peak1 = 1.0;
    f.view.PaintVuMeter();
    MainWindowReady = false;
    int clips = 0;
    int scale = 0;
    for (const auto& m : recorder.messages()) {
        clips += m.code == MainCmd::BringToFrontIfAllowed && m.arg == 1;
        scale += m.code == MainCmd::RepaintLevelMeter && m.arg == 0;
    }
    EXPECT_EQ(clips, 2);
    EXPECT_EQ(scale, 1);
}

TEST(LevelMeterView, TwoColumnsInChannelOrderAndFaintMarkWithoutSignal)
{
    SetColorScheme(kLayoutDark);
    const TColorScheme& s = ColorScheme();
    MeterFixture f(true);
    f.view.PaintLevelScale(true, false);
    int peakRepaints = 0;
    QObject::connect(&f.view, &LevelMeterView::peakDisplayRepaintDue, [&] { ++peakRepaints; });
    // Reference on the left: input 2 in the left column, input 1 in the right one.
    f.levels.refRight = false;
    f.levels.peak1 = 0.9;  // -0.9 dB: the yellow peak segment at index 1
    f.levels.peak2 = 0.0;
    for (int k = 0; k < 8; ++k)
        f.view.PaintVuMeter();
    EXPECT_EQ(peakRepaints, 2);
    EXPECT_EQ(f.Row(1, 1), s.yellowColor32);
    // No signal at all in the left column: only the faint mark at the bottom.
    EXPECT_EQ(f.Row(0, 1), s.formColor32);
    const TColor32 faint = f.Row(0, kLevelSegments - 1);
    EXPECT_NE(faint, s.formColor32);
    EXPECT_NE(faint, s.greenColor32);
    f.Image().save(TreeBinaryDir() + QStringLiteral("/screens/level_meter_two.png"));

    // A stopped input draws no segments.
    f.levels.active = false;
    f.levels.peak2 = 1.0;
    f.view.PaintVuMeter();
    EXPECT_EQ(f.Row(0, 0), s.formColor32);
}

} // namespace

// The break notice stands in the columns while it is given and nothing of the
// segments shows through; once it goes, the meter is as it was, frames and all.
TEST(LevelMeterView, TheBreakNoticeTakesTheColumnsAndGivesThemBackWhole)
{
    for (const bool two : {false, true}) {
        SCOPED_TRACE(two);
        SetColorScheme(kLayoutLight);
        MeterFixture f(two);
        f.view.PaintLevelScale(two, true);
        f.levels.peak1 = f.levels.peak2 = 0.1;
        f.levels.rms1 = f.levels.rms2 = 0.0707;
        f.view.PaintVuMeter();
        const QImage before = f.Image();
        f.levels.breakNotice = QStringLiteral("Input break");
        f.view.PaintVuMeter();
        EXPECT_EQ(f.view.notice(), QStringLiteral("Input break"));
        EXPECT_EQ(f.view.columnsPainted(), two ? 2 : 1);
        EXPECT_NE(f.Row(0, 10), ColorScheme().greenColor32) << "no segment shows through";
        f.levels.breakNotice.clear();
        f.view.PaintVuMeter();
        EXPECT_TRUE(f.view.notice().isEmpty());
        EXPECT_EQ(f.Image(), before);
    }
}
