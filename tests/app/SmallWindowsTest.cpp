/*
 * Tests the pure placement and sizing helpers for the zoom popup and the start-up window, the
 * start-up logo's rendering, and the main window's behaviour. The window tests cover full screen,
 * the close prompt, showing and hiding the zoom window, and saving and restoring placement. Each
 * window test builds the window over an in-memory registry and a temporary configuration folder,
 * so no real settings are touched.
 */
#include "app/display/ZoomWindowPlacement.h"
#include "app/display/ui/TZoomWindow.h"
#include "app/ui/TOBProMaster.h"
#include "app/ui/TStartUp.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TextTable.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "support/ScriptedMessagePrompt.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ZoomWindowPlacement, KeepsTheWindowInsideTheWorkArea)
{
    const QRect work(0, 0, 1280, 760);
    struct Case {
        QRect frame, expected;
    };
    const Case cases[] = {
        {{100, 100, 300, 200}, {100, 100, 300, 200}}, // fits
        {{100, 700, 300, 200}, {100, 560, 300, 200}}, // moved up to end at the bottom
        {{100, 50, 300, 900}, {100, 0, 300, 760}},    // taller than the work area
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitZoomWindow(c.frame, work), c.expected);
    // Here the work area runs from 40 to 740. A frame ending at 800 moves to 740 - 100 = 640.
    EXPECT_EQ(FitZoomWindow({10, 700, 50, 100}, {0, 40, 800, 700}), QRect(10, 640, 50, 100));
    // The width is raised to at least 200 and the height is kept. The 350 by 80 case shows that
    // larger sizes pass through unchanged.
    EXPECT_EQ(ZoomTextSize({50, 16}), QSize(200, 16));
    EXPECT_EQ(ZoomTextSize({350, 80}), QSize(350, 80));
}

TEST(ZoomWindowPlacement, NewPopupGoesToTheRememberedCentreInsideTheWorkArea)
{
    const QRect work(0, 30, 1280, 740); // bottom at 770
    const QSize size(210, 100);
    struct Case {
        QPoint remembered, topLeft, centre;
    };
    // The top-left is the centre less half the size: 400 - 105 = 295 and 300 - 50 = 250.
    const Case cases[] = {
        {{400, 300}, {295, 250}, {400, 300}},
        {{-1, -1}, {535, 350}, {640, 400}},  // nothing remembered: the work area's centre
        {{400, 0}, {535, 350}, {640, 400}},  // both coordinates must be above 0
        {{400, 760}, {295, 670}, {400, 760}}, // would end below: moved up to end at the bottom
        {{400, 40}, {295, 30}, {400, 40}},   // would start above: moved down to the top
        {{50, 300}, {0, 250}, {50, 300}},    // left of the work area
    };
    for (const Case& c : cases) {
        const ZoomPlacement p = PlaceNewZoomWindow(size, c.remembered, work);
        EXPECT_EQ(p.topLeft, c.topLeft) << c.remembered.x() << "," << c.remembered.y();
        EXPECT_EQ(p.centre, c.centre);
    }
    // The centre is (295 + 105, 670 + 50) = (400, 720).
    EXPECT_EQ(ZoomWindowCentre(QRect(295, 670, 210, 100)), QPoint(400, 720));
    // 105.5 rounds to 106 and 50.5 rounds to 50, both even.
    EXPECT_EQ(ZoomWindowCentre(QRect(0, 0, 211, 101)), QPoint(106, 50)); // halves to even
}

// The width is four fifths of the work width, and the height keeps the logo's 1071 by 201
// proportion of the unrounded width. For 1920: 1536 and 1536 * 201 / 1071 = 288.27, which gives
// 288.
TEST(StartUp, ClientSizeFollowsTheWorkAreaInLogoProportions)
{
    EXPECT_EQ(StartUpClientSize(1280), QSize(1024, 192)); // 1024 / 1071 * 201 = 192.18
    EXPECT_EQ(StartUpClientSize(1920), QSize(1536, 288));
    EXPECT_EQ(StartUpClientSize(1071), QSize(857, 161));  // 856.8 and 160.8
}

TEST(StartUp, LogoFillsTheWidthAndLeavesTheRestTransparent)
{
    const QImage logo = TStartUp::RenderLogo(QSize(1071, 201));
    ASSERT_EQ(logo.size(), QSize(1071, 201));
    // The logo is wider than the window's proportions: it spans the width and is
    // centred vertically, so the top row is transparent and the middle is not.
    EXPECT_EQ(qAlpha(logo.pixel(535, 0)), 0);
    // Counts non-transparent pixels along the middle row, where the logo is expected to be drawn.
    int opaque = 0;
    for (int x = 0; x < logo.width(); ++x)
        opaque += qAlpha(logo.pixel(x, 100)) > 0;
    EXPECT_GT(opaque, 100);
    EXPECT_GT(qAlpha(logo.pixel(5, 100)), 0); // the circle at the left edge
}

// A two-letter text is widened to the 200 minimum. The window comes out 10 wider than the text.
TEST(ZoomWindow, ShortTextStillGivesAWideWindow)
{
    TZoomWindow w;
    w.SetInfoText("Hi", "Header");
    EXPECT_EQ(w.windowTitle(), "Header");
    EXPECT_EQ(w.textSize().width(), 200);
    EXPECT_EQ(w.size().width(), 210);
    w.SetInfoText("line one\nline two\nline three", "H");
    // Three lines must be taller than two line heights in Verdana, with 4 pixels of slack.
    EXPECT_GT(w.textSize().height(), 2 * QFontMetrics(QFont("Verdana")).height() - 4);
}

namespace {

// Members are built in declaration order, so the folder and the store exist before the window
// receives them, and the window is destroyed first.
struct Window {
    QTemporaryDir dir;
    MemoryRegistryStore store;
    TOBProMaster window{store, dir.filePath("config")};
};

} // namespace

// The first toggle gives a frameless, maximized window. The second must remove both and keep the
// window visible.
TEST(TOBProMaster, ToggleFullScreenTwiceGivesANormalSizeableWindow)
{
    Window w;
    w.window.show();
    w.window.ToggleFullScreen();
    EXPECT_TRUE(w.window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(w.window.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_TRUE(w.window.isVisible());
    w.window.ToggleFullScreen();
    EXPECT_FALSE(w.window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(w.window.windowState(), Qt::WindowNoState);
    EXPECT_TRUE(w.window.isVisible());
}

// The maximized state is recorded without showing the window.
TEST(TOBProMaster, FullScreenBeforeShowingOnlySetsTheState)
{
    Window w;
    w.window.SetFullScreen(true);
    EXPECT_FALSE(w.window.isVisible());
    EXPECT_TRUE(w.window.windowState().testFlag(Qt::WindowMaximized));
}

// Three scripted answers are used across three close attempts, so the refused attempt while
// measuring also shows a prompt.
TEST(TOBProMaster, CloseIsRefusedWhileMeasuringAndAskedOtherwise)
{
    Window w;
    ScriptedMessagePrompt prompt({kMsgRight, kMsgLeft, kMsgRight});
    w.window.show();
    MeasurementRunning = true;
    EXPECT_FALSE(w.window.close());
    EXPECT_TRUE(w.window.isVisible());
    // Clears the global flag again, so later tests do not start in the measuring state.
    MeasurementRunning = false;
    EXPECT_FALSE(w.window.close()); // "Continue App"
    EXPECT_TRUE(w.window.close());  // "Exit"
    ASSERT_EQ(prompt.asked().size(), 3u);
    EXPECT_EQ(prompt.asked()[0].header, GetTextById(78));
}

// Showing records the id in the controller's state. Hiding leaves no zoom window behind.
TEST(TOBProMaster, ZoomWindowShowsAndHides)
{
    Window w;
    w.window.ShowZoomWindow(2, "192.168.1.10", "Server");
    ASSERT_NE(w.window.zoomWindow(), nullptr);
    EXPECT_EQ(w.window.controller().state().lastZoomId, 2);
    EXPECT_EQ(w.window.zoomWindow()->info(), "192.168.1.10");
    w.window.HideZoomWindow();
    EXPECT_EQ(w.window.zoomWindow(), nullptr);
}

// The stored normal rectangle is 800 by 600, computed as right minus left and bottom minus top.
TEST(TOBProMaster, PlacementRoundTrip)
{
    Window w;
    WindowPlacement stored;
    stored.normal = {100, 80, 900, 680};
    stored.showCmd = 1;
    w.window.ApplyPlacement(stored);
    w.window.show();
    WindowPlacement read;
    w.window.ReadPlacement(read);
    EXPECT_EQ(read.normal.right - read.normal.left, 800);
    EXPECT_EQ(read.normal.bottom - read.normal.top, 600);
    EXPECT_EQ(read.showCmd, 1);

    // Changing only showCmd must not disturb the normal rectangle that was read back before.
    stored.showCmd = 3;
    w.window.ApplyPlacement(stored);
    w.window.ReadPlacement(read);
    EXPECT_EQ(read.showCmd, 3);
    EXPECT_EQ(read.normal.right - read.normal.left, 800); // the normal rectangle is kept
}
