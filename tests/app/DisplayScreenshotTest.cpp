#include "app/display/ui/PeakDisplayView.h"
#include "app/display/ui/ValueFieldsView.h"
#include "foundation/DrawingState.h"
#include "DisplayFixture.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/UiStyle.h"
#include "support/CommandRecorder.h"
#include "support/TreePaths.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Pixels of exactly that colour in a square of the given half side around the
// rectangle's centre.
int CountAtCentre(const QImage& image, const QRect& area, TColor32 colour, int half)
{
    const QPoint c = area.center();
    int n = 0;
    for (int y = c.y() - half; y <= c.y() + half; ++y)
        for (int x = c.x() - half; x <= c.x() + half; ++x)
            if (image.pixel(x, y) == colour)
                ++n;
    return n;
}

int CountInArea(const QImage& image, const QRect& area, TColor32 colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                ++n;
    return n;
}

void Save(const QImage& image, const QString& name)
{
    const QString dir = TreeBinaryDir() + QStringLiteral("/screens");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name);
}

// Field 0 over the limit, field 1 warning, field 2 normal, field 3 empty; peaks
// normal, warning and over the limit.
DisplayContext ScreenContext(int layout)
{
    DisplayContext c = MeasuringContext();
    c.displayLayout = layout;
    c.leq = 99.3;
    c.leqK = 96.0;
    c.cPeak = std::pow(10.0, (120.0 - 140.0) / 20);
    c.currentBlockPeak = 131.0;
    c.maxPeak = 136.2;
    return c;
}

class DisplayScreenshot : public ::testing::TestWithParam<int> {};

TEST_P(DisplayScreenshot, StateColoursAtTheFieldCentres)
{
    const int layout = GetParam();
    SetColorScheme(layout);
    const TColorScheme& s = ColorScheme();
    DisplayContext ctx = ScreenContext(layout);

    QWidget window;
    window.resize(1200, 700);
    PaintBox top(&window);
    PaintBox mitte(&window);
    PaintBox peak(&window);
    top.setGeometry(0, 0, 860, 420);
    mitte.setGeometry(0, 420, 860, 144);
    peak.setGeometry(860, 0, 300, 420);
    window.show();

    TValueFields fields;
    fields.fields = {2, 1, 13, 0};
    ValueFieldsView view(top, mitte, fields, [&] { return ctx; });
    view.SetMetrics(1.0, 16, 8);
    view.LayoutMiddle();
    view.LayoutValueFields();
    view.RepaintValueDisplays();

    PeakDisplayView peakView(peak, [&] { return ctx; });
    const int h = int(std::nearbyint((420 - 2.5 * 7 - 16) / 3.0));
    peakView.SetAreas({QRect(16, 16, 268, h), QRect(16, 16 + h + 7, 268, h), QRect(16, 16 + 2 * (h + 7), 268, h),
                          QRect(16, 16 + h + 7, 268, 2 * h + 7)},
        1.0);
    peakView.ShowPeakC();

    const QImage topImage = view.topBuffer().convertToFormat(QImage::Format_ARGB32);
    const QImage midImage = view.middleBuffer().convertToFormat(QImage::Format_ARGB32);
    const QImage peakImage = peakView.buffer().convertToFormat(QImage::Format_ARGB32);
    const QString suffix = layout == kLayoutLight ? QStringLiteral("light") : QStringLiteral("dark");
    Save(topImage, "value_top_" + suffix + ".png");
    Save(midImage, "value_middle_" + suffix + ".png");
    Save(peakImage, "peak_" + suffix + ".png");
    // The copy the paint box shows is the same picture.
    EXPECT_EQ(top.renderBuffer().convertToFormat(QImage::Format_ARGB32), topImage);

    const auto& areas = DisplayAreaState().rect;
    struct Expect { const QImage* image; int area; int state; };
    const Expect fieldsExpected[] = {
        {&topImage, 0, 3}, {&topImage, 1, 2}, {&midImage, 2, 1},
    };
    const TColor32 red = s.redColor32, yellow = s.yellowColor32, green = s.greenColor32;
    for (const Expect& e : fieldsExpected) {
        const QRect area = areas[size_t(e.area)];
        const TColor32 want = GetStateColor32(e.state);
        if (layout == kLayoutLight) {
            // The whole field in its state colour: it fills most of the centre.
            EXPECT_GT(CountAtCentre(*e.image, area, want, 20), 41 * 41 / 4) << "field " << e.area;
        } else {
            // A dark field with the value written in its state colour.
            EXPECT_GT(CountAtCentre(*e.image, area, want, 20), 20) << "field " << e.area;
            EXPECT_GT(CountAtCentre(*e.image, area, s.panelColor32, 20), 41 * 41 / 4) << "field " << e.area;
        }
        for (TColor32 other : {red, yellow, green}) {
            if (other != want) {
                EXPECT_EQ(CountInArea(*e.image, area, other), 0) << "field " << e.area;
            }
        }
    }
    // Field 3 shows nothing: an empty panel-coloured frame.
    EXPECT_EQ(midImage.pixel(areas[3].center()), s.panelColor32);

    const Expect peaksExpected[] = {{&peakImage, 4, 1}, {&peakImage, 5, 2}, {&peakImage, 6, 3}};
    for (const Expect& e : peaksExpected) {
        const QRect area = areas[size_t(e.area)];
        const TColor32 want = GetStateColor32(e.state);
        // The number sits in the left half of the area, the caption in the right half.
        const QRect valueHalf(area.left() + 4, area.top() + 4, area.width() / 2 - 8, area.height() - 8);
        const int minimum = layout == kLayoutLight ? valueHalf.width() * valueHalf.height() / 3 : 20;
        EXPECT_GT(CountInArea(peakImage, valueHalf, want), minimum) << e.area;
        for (TColor32 other : {red, yellow, green}) {
            if (other != want) {
                EXPECT_EQ(CountInArea(peakImage, area, other), 0) << "peak " << e.area;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, DisplayScreenshot, ::testing::Values(kLayoutLight, kLayoutDark));

// The lower-left field with the Leq's share of the limit, in German at its longest
// (the Leq's time all passed), in the sizes of a 1280 x 800 window, of the window as
// it first opens (990 x 720) and maximised on 1366 x 768: the title says what the big
// percentage is, the lines it wraps to and the field's top keep half a margin clear of
// the value, and the value stands on the baseline of its neighbour's.
TEST(DisplayScreenshot, TheShareOfTheLimitKeepsClearOfItsTitle)
{
    struct Size {
        int width;
        int topHeight;
        int middleHeight;
    };
    for (const Size size : {Size{640, 300, 136}, Size{670, 315, 144}, Size{1024, 315, 144}})
    for (int layout : {kLayoutLight, kLayoutDark}) {
        SCOPED_TRACE(QStringLiteral("%1 wide, layout %2").arg(size.width).arg(layout).toStdString());
        SetColorScheme(layout);
        DisplayContext ctx = MeasuringContext();
        SetCurrentLanguage(kLangGerman);
        ctx.displayLayout = layout;
        ctx.refEnergyType3 = std::pow(10.0, 9.9) / 100; // a hundredth of the limit's energy (99 dB)
        QWidget window;
        window.resize(1200, 700);
        PaintBox top(&window);
        PaintBox mitte(&window);
        top.setGeometry(0, 0, size.width, size.topHeight);
        mitte.setGeometry(0, size.topHeight, size.width, size.middleHeight);
        window.show();
        TValueFields fields;
        fields.fields = {2, 1, 3, 4};
        ValueFieldsView view(top, mitte, fields, [&] { return ctx; });
        view.SetMetrics(1.0, 16, 8);
        view.LayoutMiddle();
        view.LayoutValueFields();
        view.RepaintValueDisplays();
        EXPECT_EQ(view.painted(2).value, "13%");
        EXPECT_EQ(view.painted(2).title, "LAeq30min (Fest), % des Grenzwerts, verstrichen: 100%");
        EXPECT_EQ(DisplayAreaState().baseline[2], DisplayAreaState().baseline[3]);
        const QImage mid = view.middleBuffer().convertToFormat(QImage::Format_ARGB32);
        Save(mid, QStringLiteral("value_share_of_limit_%1_%2.png").arg(size.width).arg(layout));
        // Rows with ink between the frame's sides: the value, a gap, the title's lines.
        const QRect area = DisplayAreaState().rect[2];
        const QRgb fill = mid.pixel(area.center().x(), area.top() + 4);
        std::vector<std::pair<int, int>> runs; // first and last row of each run of inked rows
        for (int y = area.top() + 3; y <= area.bottom() - 3; ++y) {
            bool ink = false;
            for (int x = area.left() + 12; x <= area.right() - 30 && !ink; ++x)
                ink = mid.pixel(x, y) != fill;
            if (!ink)
                continue;
            if (!runs.empty() && runs.back().second == y - 1)
                runs.back().second = y;
            else
                runs.push_back({y, y});
        }
        ASSERT_GE(runs.size(), 2u) << "value and title apart";
        EXPECT_GE(runs[1].first - runs[0].second - 1, 7) << "half a margin between the digits and the title";
        EXPECT_GE(runs[0].first - area.top(), 7) << "half a margin above the digits";
        // The value keeps its size: taller than two lines of the title.
        const int titleLine = QFontMetrics(ProgramFont(view.middleTitleFont())).height();
        EXPECT_GT(runs[0].second - runs[0].first + 1, 2 * titleLine);
        EXPECT_LE(runs.back().second - runs[1].first + 1, 2 * titleLine) << "two lines at most";
    }
    SetCurrentLanguage(kLangEnglish);
    SetColorScheme(kLayoutDark);
}

TEST(DisplayScreenshot, FlashingFieldAlternatesWithTheNeutralColour)
{
    SetColorScheme(kLayoutLight);
    DisplayContext ctx = ScreenContext(kLayoutLight);
    ctx.blinkMode = 0x10; // over the limit flashes
    QWidget window;
    PaintBox top(&window);
    PaintBox mitte(&window);
    top.setGeometry(0, 0, 600, 300);
    mitte.setGeometry(0, 300, 600, 144);
    window.resize(600, 444);
    window.show();
    TValueFields fields;
    ValueFieldsView view(top, mitte, fields, [&] { return ctx; });
    view.LayoutMiddle();
    view.LayoutValueFields();
    const QRect area0 = DisplayAreaState().rect[0];
    const QPoint probe(area0.left() + area0.width() / 10, area0.top() + area0.height() / 2);
    std::vector<TColor32> seen;
    for (int k = 0; k < 6; ++k) {
        view.PaintTop();
        seen.push_back(view.topBuffer().pixel(probe));
    }
    const TColor32 red = ColorScheme().redColor32;
    const TColor32 neutral = ColorScheme().neutralStateColor32;
    EXPECT_EQ(seen, (std::vector<TColor32>{red, red, neutral, neutral, neutral, red}));
}

TEST(DisplayScreenshot, NoiseControlsAndClicks)
{
    SetColorScheme(kLayoutDark);
    CommandRecorder recorder;
    MainWindowReady = true;
    DisplayContext ctx = ScreenContext(kLayoutDark);
    QWidget window;
    PaintBox peak(&window);
    peak.setGeometry(0, 0, 300, 420);
    window.resize(300, 420);
    window.show();
    PeakDisplayView view(peak, [&] { return ctx; });
    const QRect a5(16, 140, 268, 120), a6(16, 267, 268, 120);
    view.SetAreas({QRect(16, 16, 268, 117), a5, a6, QRect(16, 140, 268, 247)}, 1.0);
    view.SetNoiseLayout([](const QRect&, const QRect&, QRect& vol, QRect& taste, QRect& arrow) {
        vol = QRect(34, 330, 232, 36);
        taste = QRect(34, 266, 48, 24);
        arrow = QRect(218, 266, 48, 24);
        return true;
    });

    // Clicks on the lower areas ask for their balloons while measuring.
    uitest::Click(&peak, QPoint(100, 200));
    uitest::Click(&peak, QPoint(100, 300));
    ctx.running = false;
    uitest::Click(&peak, QPoint(100, 300));
    std::vector<qint64> args;
    for (const auto& m : recorder.messages())
        if (m.code == MainCmd::PeakBalloon)
            args.push_back(m.arg);
    MainWindowReady = false;
    EXPECT_EQ(args, (std::vector<qint64>{0, 1}));

    ctx.spotSearch = true;
    const TColor32 text = ColorScheme().textColor32;
    for (double level : {-80.0, 0.0}) {
        ctx.outLevelDb = level;
        view.ShowPeakC();
        const QImage img = view.buffer().convertToFormat(QImage::Format_ARGB32);
        Save(img, level < -1 ? "peak_noise_min.png" : "peak_noise_max.png");
        // Inside the wedge near its right-bottom corner: filled only at full level.
        const bool filled = img.pixel(260, 362) == text;
        EXPECT_EQ(filled, level == 0.0);
        // The arrow squares: down (left) only when the level can go down, up only when it can rise.
        EXPECT_EQ(CountInArea(img, QRect(218, 266, 24, 24), text) > 0, level == 0.0);
        EXPECT_EQ(CountInArea(img, QRect(242, 266, 24, 24), text) > 0, level == -80.0);
    }
}

} // namespace

#include "app/display/ui/MainDisplays.h"
#include "foundation/MainCommands.h"

namespace {

TEST(MainDisplays, RefreshFeedsTheMirrorWhileTheWindowIsHidden)
{
    SetColorScheme(kLayoutDark);
    DisplayContext ctx = ScreenContext(kLayoutDark);
    QWidget window; // never shown
    PaintBox top(&window), mitte(&window), peak(&window), vu(&window);
    top.setGeometry(0, 0, 600, 300);
    mitte.setGeometry(0, 300, 600, 144);
    int fetches = 0;
    TWebMirror mirror;
    MainDisplays displays({&top, &mitte, &peak, &vu}, mirror, [&] { return ctx; }, [&] { ++fetches; },
        [] { return VuLevels{}; });
    displays.RefreshValueDisplays(true);
    EXPECT_EQ(fetches, 1);
    WebMirrorSnapshot s = displays.mirror().Snapshot();
    EXPECT_EQ(s.aFeldWert[0], "99.3; dB");
    EXPECT_EQ(s.aStatusColor[0], 3u);
    EXPECT_EQ(s.aFeldWert[1], "96.0; dB");
    EXPECT_EQ(s.aStatusColor[1], 2u);
    ctx.leq = 99.4;
    displays.RefreshValueDisplays(false);
    EXPECT_EQ(mirror.Snapshot().aStatusWert[0], 2u);
    displays.SelectDisplayResult((2 << 16) | 201);
    EXPECT_EQ(displays.fields().fields[1], 201);
    TOBPreset preset;
    EXPECT_TRUE(displays.EnsureLeqFieldsShown(preset)); // the short Leq is back on top
    EXPECT_EQ(displays.fields().fields[1], 1);
}

// The refresh runs eight times a second: an area whose fields show what they
// showed is not painted again, and a field whose text changes is. The same for
// the peak display at the level meter's rate.
TEST(MainDisplays, RefreshPaintsOnlyWhatChanged)
{
    SetColorScheme(kLayoutDark);
    DisplayContext ctx = ScreenContext(kLayoutDark);
    ctx.leq = 60.0; // below every warning level: nothing flashes
    ctx.leqK = 61.0;
    QWidget window;
    window.resize(1200, 700);
    PaintBox top(&window), mitte(&window), peak(&window), vu(&window);
    top.setGeometry(0, 0, 600, 300);
    mitte.setGeometry(0, 300, 600, 144);
    peak.setGeometry(600, 0, 300, 444);
    TWebMirror mirror;
    MainDisplays displays({&top, &mitte, &peak, &vu}, mirror, [&] { return ctx; }, [] {}, [] { return VuLevels{}; });
    window.show();
    displays.peakView().SetAreas({QRect(10, 10, 280, 130), QRect(10, 150, 280, 130), QRect(10, 290, 280, 130),
                                  QRect(10, 150, 280, 270)},
                                 1.0);
    displays.RefreshValueDisplays(true);
    displays.peakView().ShowPeakC();
    const qint64 top0 = displays.valueView().topBuffer().cacheKey();
    const qint64 mid0 = displays.valueView().middleBuffer().cacheKey();
    const qint64 peak0 = displays.peakView().buffer().cacheKey();
    for (int i = 0; i < 4; ++i) {
        displays.RefreshValueDisplays(true);
        displays.peakView().ShowPeakC();
    }
    EXPECT_EQ(displays.valueView().topBuffer().cacheKey(), top0);
    EXPECT_EQ(displays.valueView().middleBuffer().cacheKey(), mid0);
    EXPECT_EQ(displays.peakView().buffer().cacheKey(), peak0);

    ctx.leq = 60.1;
    displays.RefreshValueDisplays(true);
    EXPECT_NE(displays.valueView().topBuffer().cacheKey(), top0);
    EXPECT_EQ(displays.valueView().middleBuffer().cacheKey(), mid0);
    EXPECT_EQ(displays.valueView().painted(0).value, "60.1");

    ctx.maxPeak = 137.0;
    displays.peakView().ShowPeakC();
    EXPECT_NE(displays.peakView().buffer().cacheKey(), peak0);

    // An explicit repaint paints all four fields again.
    displays.RepaintValueDisplays();
    EXPECT_NE(displays.valueView().middleBuffer().cacheKey(), mid0);
}

} // namespace
