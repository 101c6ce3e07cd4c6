/*
 * Tests MainFace, the main window's panel widget, both on its own with demo data and inside a
 * whole program run in process. Clicks go to single PaintBox panels fetched with box(), and the
 * results are read through QSignalSpy on the face's signals or through its scroll positions.
 * Painted text is caught by a sink installed around renderBuffer and removed right after, so only
 * that paint is recorded. Layout checks compare panel geometry with ComputeMainLayout, rendering
 * checks count sampled colours and save screenshots, and tests that change the global language or
 * colour scheme set them back.
 */
#include "app/display/StatusLine.h"
#include "app/display/ui/MainFace.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TextFit.h"
#include "support/CommandRecorder.h"
#include "support/DemoPanelData.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"
#include "InProcessProgram.h"

#include <QDir>
#include <QFontMetrics>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void FillDemo(MainFace& face, TStatusLine& status)
{
    FillDemoPanelData(face, status);
}

// Samples every second pixel in both directions, a quarter of the image, and counts the distinct
// RGB values. A result above 2 means more than a background and one other colour.
int DistinctColours(const QImage& img)
{
    QSet<QRgb> seen;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            seen.insert(img.pixel(x, y));
    return int(seen.size());
}

// Creates the artifacts folder under the build tree if needed. Files written there stay after the
// test.
QString ArtifactPath(const QString& name)
{
    const QString dir = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

} // namespace

TEST(MainFace, BoxesFollowTheLayoutAtAnyFactor)
{
    TStatusLine status;
    MainFace face(status);
    face.SetMenuShown(false);
    face.show();
    // For each factor, the panels must match the layout computed for the same size and factor with
    // the menu hidden; the resize comes after the scaling, so the layout is recomputed at the new
    // factor.
    for (double f : {1.0, 1.5}) {
        face.ScaleToDpi(f);
        face.resize(1437, 975);
        const MainLayoutGeometry g = ComputeMainLayout(QSize(1437, 975), f, false);
        EXPECT_EQ(face.box(MainFace::Top)->geometry(), g.pbTop);
        EXPECT_EQ(face.box(MainFace::PeakDisplay)->geometry(), g.peakDisplay);
        EXPECT_EQ(face.box(MainFace::MInfo)->geometry(), g.pbMInfo);
        EXPECT_EQ(face.box(MainFace::Status)->geometry(), g.statusLine);
    }
    face.ScaleToDpi(1.0);
    // At factor 1 the top box is 1078 pixels wide in a 1437-pixel window and shrinks to 880 in a
    // 1200-pixel window.
    EXPECT_EQ(face.box(MainFace::Top)->width(), 1078);
    face.resize(1200, 900);
    EXPECT_EQ(face.box(MainFace::Top)->width(), 880);
}

TEST(MainFace, ValueAreaClicksMapToFields)
{
    TStatusLine status;
    MainFace face(status);
    face.resize(1280, 800);
    QSignalSpy spy(&face, &MainFace::valueFieldClicked);
    PaintBox* top = face.box(MainFace::Top);
    // A press in the gap between fields emits nothing. The four presses that follow emit fields 1
    // to 4 in press order.
    uitest::Press(top, QPoint(100, top->height() / 2)); // the gap between fields 1 and 2
    EXPECT_EQ(spy.count(), 0);
    uitest::Press(top, QPoint(100, top->height() / 4));
    uitest::Press(top, QPoint(100, top->height() * 3 / 4));
    PaintBox* mitte = face.box(MainFace::Mitte);
    uitest::Press(mitte, QPoint(40, mitte->height() / 2));
    uitest::Press(mitte, QPoint(mitte->width() - 40, mitte->height() / 2));
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 2);
    EXPECT_EQ(spy.at(2).at(0).toInt(), 3);
    EXPECT_EQ(spy.at(3).at(0).toInt(), 4);
}

TEST(MainFace, MessageListArrowsScrollAndOtherClicksAskForTheBalloon)
{
    SetCurrentLanguage(kLangEnglish);
    TStatusLine status;
    MainFace face(status);
    FillDemo(face, status);
    face.resize(1280, 800);
    PaintBox* msg = face.box(MainFace::InfoMessung);
    msg->renderBuffer();
    QSignalSpy balloon(&face, &MainFace::eventsBalloonRequested);
    const int icon = face.metrics().iconSize;
    // The arrows are icon-sized squares at the right edge. width - icon / 2 and height - icon / 2
    // hit the centre of the bottom square, which scrolls the list by one entry.
    uitest::Press(msg, QPoint(msg->width() - icon / 2, msg->height() - icon / 2)); // down arrow
    EXPECT_EQ(face.InfoTopId(), 1);
    msg->renderBuffer();
    uitest::Press(msg, QPoint(msg->width() - icon / 2, icon / 2)); // up arrow
    EXPECT_EQ(face.InfoTopId(), 0);
    // A press away from both arrows asks for the balloon instead of scrolling.
    uitest::Press(msg, QPoint(10, 10));
    EXPECT_EQ(balloon.count(), 1);
}

// A long event in the panel is shown whole on the lines it wraps to, in the German
// wording the operator met cut.
TEST(MainFace, ALongEventShowsWholeInThePanel)
{
    SetCurrentLanguage(kLangGerman);
    TStatusLine status;
    MainFace face(status);
    FillDemo(face, status);
    const QString longEvent = GetTextById(1407); // the system refused to stay awake
    face.data().events.SetAll({{EncodeDateTime(2026, 6, 5, 20, 0, 0), QStringLiteral("Messung gestartet")},
        {EncodeDateTime(2026, 6, 5, 20, 0, 1), longEvent}});
    face.show();
    face.resize(1280, 800);
    PaintBox* msg = face.box(MainFace::InfoMessung);
    QList<PaintedText> painted;
    // Collects each text painted during this one render, and only during it.
    SetPaintedTextSink([&](const PaintedText& t) { painted << t; });
    msg->renderBuffer();
    SetPaintedTextSink({});
    bool seen = false;
    for (const PaintedText& t : painted)
        if (t.text.endsWith(longEvent)) {
            seen = true;
            EXPECT_EQ(t.shown.toStdString(), t.text.toStdString());
            EXPECT_LE(t.ink.right(), t.box.right());
            EXPECT_LE(t.ink.bottom(), t.box.bottom());
            EXPECT_GT(t.ink.height(), 2 * QFontMetrics(msg->font()).height()) << "wrapped, not cut";
        }
    EXPECT_TRUE(seen);
    SetCurrentLanguage(kLangEnglish);
}

TEST(MainFace, RendersNonBlankPanelsInBothLayouts)
{
    SetCurrentLanguage(kLangEnglish);
    // The scheme is global, so the previous one is saved here and restored at the end.
    const int previous = ColorScheme().layout;
    for (int layout : {kLayoutDark, kLayoutLight}) {
        SetColorScheme(layout);
        TStatusLine status;
        MainFace face(status);
        face.SetMenuShown(false);
        FillDemo(face, status);
        face.data().displayLayout = layout;
        face.resize(1280, 800);
        for (MainFace::Box b : {MainFace::TopBar, MainFace::SoundInfo, MainFace::InfoMessung, MainFace::Logo,
                 MainFace::Runten, MainFace::MInfo, MainFace::IpInfo, MainFace::Status}) {
            // Each listed panel must render more than two sampled colours in both the dark and the
            // light layout.
            const QImage img = face.box(b)->renderBuffer();
            EXPECT_GT(DistinctColours(img), 2) << "panel " << b << " layout " << layout;
        }
        // The whole face is grabbed at its full size and saved for inspection.
        const QImage shot = face.grab().toImage();
        EXPECT_EQ(shot.size(), QSize(1280, 800));
        const QString name = layout == kLayoutDark ? QStringLiteral("mainface-offscreen-dark.png")
                                                   : QStringLiteral("mainface-offscreen-light.png");
        EXPECT_TRUE(shot.save(ArtifactPath(name)));
    }
    SetColorScheme(previous);
}

TEST(MainFace, PanelClicksReachTheWindowOnlyWhereTheyMeanSomething)
{
    SetCurrentLanguage(kLangEnglish);
    TStatusLine status;
    MainFace face(status);
    FillDemo(face, status);
    face.SetMenuShown(false);
    face.show();
    face.resize(1280, 800);
    // Paints these three panels before any press is sent to them.
    for (auto* b : {face.box(MainFace::MInfo), face.box(MainFace::IpInfo), face.box(MainFace::TopBar)})
        b->renderBuffer();

    // Interval list: the strip scrolls, the rest asks for the memo.
    QSignalSpy memo(&face, &MainFace::intervalMemoRequested);
    PaintBox* mi = face.box(MainFace::MInfo);
    const int icon = face.metrics().iconSize;
    // The centre of the bottom-right icon square scrolls the interval list by one, while a press
    // elsewhere asks for the memo.
    uitest::Press(mi, QPoint(mi->width() - icon / 2, mi->height() - icon / 2));
    EXPECT_EQ(face.IntervalOffset(), 1);
    uitest::Press(mi, QPoint(20, 20));
    EXPECT_EQ(memo.count(), 1);

    // Limits panel while measuring: the upper quarter does nothing.
    QSignalSpy limits(&face, &MainFace::limitsPanelClicked);
    PaintBox* runten = face.box(MainFace::Runten);
    // y = 2 lies in the upper quarter and emits nothing. A press near the bottom emits 2.
    uitest::Press(runten, QPoint(20, 2));
    uitest::Press(runten, QPoint(20, runten->height() - 5));
    ASSERT_EQ(limits.count(), 1);
    EXPECT_EQ(limits.at(0).at(0).toInt(), 2);

    // Top bar while measuring: leaving is not offered, stopping is.
    QSignalSpy top(&face, &MainFace::topBarButtonClicked);
    PaintBox* bar = face.box(MainFace::TopBar);
    // Computes the button squares the same way the bar does at factor 1.0, so the presses hit
    // their centres.
    const auto squares = TopBarButtonSquares(bar->width(), bar->height(), face.metrics().marginUnit, 1.0);
    uitest::Press(bar, squares[2].center());
    // Square 2 emits nothing, and square 0 emits 1. Hovering square 0 shows the stop text.
    uitest::Press(bar, squares[0].center());
    ASSERT_EQ(top.count(), 1);
    EXPECT_EQ(top.at(0).at(0).toInt(), 1);
    uitest::Move(bar, squares[0].center());
    EXPECT_EQ(bar->toolTip(), QStringLiteral("End Measurement"));

    // Address bar while measuring: only the clock reacts.
    QSignalSpy address(&face, &MainFace::addressClicked);
    QSignalSpy clock(&face, &MainFace::clockClicked);
    PaintBox* ip = face.box(MainFace::IpInfo);
    // The left part of the address bar does not react, while the right part reaches the clock.
    uitest::Press(ip, QPoint(30, ip->height() / 2));
    uitest::Press(ip, QPoint(ip->width() - 40, ip->height() / 2));
    EXPECT_EQ(address.count(), 0);
    EXPECT_EQ(clock.count(), 1);
}

// A measurement with ten thousand messages and as many intervals, in the program's own
// window and fed by its own feed: the lists are handed only the entries they show, and
// a scroll asks for the next ones before the list paints them.
TEST(MainFace, LongListsAreHandedOnlyWhatTheyShow)
{
    SetCurrentLanguage(kLangEnglish);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    InProcessProgram program(dir.path());
    ASSERT_TRUE(program.Create({}));
    TDaten* run = program.services().protocolServices().runningData();
    ASSERT_TRUE(run);
    const TDateTime start = EncodeDateTime(2026, 12, 13, 20, 0, 0);
    constexpr int kMany = 10000;
    // Messages are one second apart (i / 86400 of a day) and blocks one minute apart (i / 1440),
    // with the Leq cycling through 90 to 99.
    for (int i = 0; i < kMany; ++i) {
        run->lists().AddSmsAt(QStringLiteral("Message %1").arg(i), start + i / 86400.0);
        TBlockDaten7 b;
        b.ende = start + i / 1440.0;
        b.leq = 90.0 + i % 10;
        b.leqK = 92.0;
        b.dBCMax = 120.0;
        run->lists().AddBlock(b);
    }
    MainFace& face = *program.window().panels().face();
    // Heard after the window's own refill, which the lists' rooms ask for.
    int refills = 0;
    QObject::connect(&face, &MainFace::listRoomsChanged, [&] { ++refills; });
    program.window().show();
    program.window().resize(1280, 800);
    // Waits up to 30 seconds for at least one refill and a non-empty room, since the rooms are
    // known only after layout.
    ASSERT_TRUE(WaitUntil([&] { return refills > 0 && face.data().eventsRoom.rows > 0; }, 30000))
        << "the lists ask for their rooms once they are laid out";
    const MainPanelData& d = face.data();
    EXPECT_LT(d.eventsRoom.rows, 100);
    // Each list holds exactly as many items as its room has rows, while its count still reports
    // all 10000 entries.
    EXPECT_EQ(int(d.events.items.size()), d.eventsRoom.rows);
    EXPECT_EQ(int(d.blocks.items.size()), d.blocksRoom.rows);
    EXPECT_EQ(d.events.count, kMany);
    EXPECT_EQ(d.blocks.count, kMany);

    PaintBox* msg = face.box(MainFace::InfoMessung);
    // Returns the texts painted by one render of the message panel.
    const auto paintedMessages = [&] {
        QStringList shown;
        SetPaintedTextSink([&](const PaintedText& t) { shown << t.text; });
        msg->renderBuffer();
        SetPaintedTextSink({});
        return shown;
    };
    QStringList shown = paintedMessages();
    ASSERT_FALSE(shown.isEmpty());
    // The newest entry is painted first, so the first line ends with Message 9999.
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral("Message 9999"))) << shown.first().toStdString();
    // Scrolled past what the list was handed: it asks for those it shows now.
    const int by = d.eventsRoom.rows + 5;
    const int before = refills;
    face.SetInfoTopId(by);
    EXPECT_GT(refills, before);
    EXPECT_EQ(d.eventsRoom.skipped, by);
    EXPECT_EQ(int(d.events.items.size()), d.eventsRoom.rows);
    shown = paintedMessages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral("Message %1").arg(kMany - 1 - by))) << shown.first().toStdString();
    // No painted line may contain the word Invalid.
    for (const QString& line : shown)
        EXPECT_FALSE(line.contains(QStringLiteral("Invalid")));
}
