/*
 * Builds the main window in-process and drives its attention host by posting main commands and
 * emitting signals directly. Program starts the window as the program does. VirtualInput sets the
 * virtual sound card through an environment variable, and Ready marks the window ready; each
 * undoes its change when destroyed. The tests then check the tray icon's images and animation,
 * notices and their answers, the display chooser, raising the window by mode, and the zoom popup's
 * remembered centre.
 */
#include "InProcessProgram.h"
#include "TestStartOptions.h"
#include "calibration/ui/TKalibrierung.h"
#include "calibration/ui/TaKorr.h"
#include "engine/ui/TIOSelect.h"
#include "platform/audio/WaveDeviceNames.h"
#include "support/ModalDialogActor.h"
#include "support/ScriptedMessagePrompt.h"
#include "app/display/DisplayChooser.h"
#include "app/display/InfoWindowModel.h"
#include "app/hub/MainState.h"
#include "app/hub/PowerHelpers.h"
#include "app/ui/AttentionHost.h"
#include "app/display/ui/InfoWindowHost.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainPanels.h"
#include "app/ui/TOBProMaster.h"
#include "app/display/ui/TSelectDisplay.h"
#include "app/display/ui/TZoomWindow.h"
#include "app/display/ui/TinfoWindow.h"
#include "app/ui/TrayIcon.h"
#include "engine/EngineControl.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "support/CommandRecorder.h"

#include <QCoreApplication>
#include <cstdlib>
#include <QKeyEvent>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The main window's tray icon, bringing forward, notice answers, display chooser,
// information popup and peak and event notices, in the program's own window and
// services (offscreen; the timers' slots are called, no real time).
namespace {

// Exact opaque colour only; an antialiased or translucent pixel fails.
bool IsYellow(QColor c)
{
    return c.alpha() == 255 && c.red() == 255 && c.green() == 255 && c.blue() == 0;
}

bool IsRed(QColor c)
{
    return c.alpha() == 255 && c.red() == 255 && c.green() == 0 && c.blue() == 0;
}

// The window started as the program starts it: private folders, network time off
// and pointed at loopback, no system backends.
struct Program {
    // The folder lives as long as the window that writes into it.
    QTemporaryDir dir;
    // A reference: the caller owns the store, so a test can start Program twice on it and read
    // what the first run wrote.
    MemoryRegistryStore& store;
    std::unique_ptr<TOBProMaster> window;

    explicit Program(MemoryRegistryStore& registry) : store(registry)
    {
        // Language and power are fixed before the window exists, so its texts and power check do
        // not depend on the machine.
        SetCurrentLanguage(kLangEnglish);
        SetPowerStatusReader([](SystemPowerStatus& s) {
            s.acLineStatus = 1;
            return true;
        });
        store.writeBool("SyncWebTime", false);
        store.writeString("SntpServer", "127.0.0.1");
        // Basic settings count as done, so FormCreate does not open them.
        store.writeBool("Grundeinstellung", true);
        window = std::make_unique<TOBProMaster>(store, dir.filePath("config"));
        window->FormCreate(TestStartOptions(dir.path()));
        window->show();
    }
    ~Program()
    {
        // The measuring flag is cleared before FormDestroy, and the window is gone before the
        // power reader and the ready flag are reset.
        MeasurementRunning = false;
        window->FormDestroy();
        window.reset();
        SetPowerStatusReader({});
        MainWindowReady = false;
    }
    AppServices& services() { return window->services(); }
    MainWindowParts& windowParts() { return window->windowParts(); }
    AttentionHost& attention() { return window->attention(); }
    // The notice now on screen, or null.
    TinfoWindow* notice() { return window->panels().notices().Current(); }
};

// The virtual sound card's input signal while it lives.
struct VirtualInput {
    // Overwrites any value already set; the destructor removes it so later tests get no virtual
    // input.
    explicit VirtualInput(const char* spec) { ::setenv("ORBALEN_VIRTUAL_AUDIO", spec, 1); }
    ~VirtualInput() { ::unsetenv("ORBALEN_VIRTUAL_AUDIO"); }
};

struct Ready {
    Ready() { MainWindowReady = true; }
    ~Ready() { MainWindowReady = false; }
};

} // namespace

TEST(TrayIcon, WarningImageIsAYellowTriangleOutlinedRedOnTransparent)
{
    // For 16: base = 16/√2 + 2 ≈ 13.31, so the base line is row 13 and the centroid row is int((3
    // + 26.63)/3) = 9, with the apex at row 3.
    for (int s : {16, 24, 32}) {
        const QImage img = TrayIcon::DrawWarningImage(s);
        ASSERT_EQ(img.size(), QSize(s, s));
        const double base = s / std::sqrt(2.0) + 2.0;
        const QPoint centre(s / 2, int((3.0 + 2 * base) / 3.0)); // the centroid
        EXPECT_TRUE(IsYellow(img.pixelColor(centre))) << s;
        EXPECT_TRUE(IsRed(img.pixelColor(s / 2, 3))) << s;          // the apex
        EXPECT_TRUE(IsRed(img.pixelColor(s / 2, int(base)))) << s;  // the base line
        // All four corners are fully transparent.
        for (QPoint corner : {QPoint(0, 0), QPoint(s - 1, 0), QPoint(0, s - 1), QPoint(s - 1, s - 1)})
            EXPECT_EQ(img.pixelColor(corner).alpha(), 0) << s;
    }
}

TEST(TrayIcon, ShownNoticeAlternatesEmblemAndWarning)
{
    SetCurrentLanguage(kLangEnglish);
    TrayIcon tray;
    // Replaced so the test does not depend on the machine having a system tray.
    tray.available = [] { return true; };
    tray.Setup(QImage(16, 16, QImage::Format_ARGB32_Premultiplied), 16);
    EXPECT_FALSE(tray.IsShown());
    ASSERT_TRUE(tray.ShowNotice("Orbalen 2025: Exceed LAeq", "Exceed LAeq\n14.06.2025 20:00:05"));
    EXPECT_TRUE(tray.IsShown());
    EXPECT_EQ(tray.Hint(), "Orbalen 2025: Exceed LAeq");
    // Every 500 ms Animate flips the frame between 0 and 1, and frame 1 is the warning image.
    EXPECT_TRUE(tray.Animation().isActive());
    EXPECT_EQ(tray.Animation().interval(), 500);
    EXPECT_EQ(tray.Frame(), 0);
    tray.Animate();
    EXPECT_EQ(tray.Frame(), 1);
    tray.Animate();
    EXPECT_EQ(tray.Frame(), 0);
    EXPECT_EQ(tray.Image(1), TrayIcon::DrawWarningImage(16));
    tray.Hide();
    EXPECT_FALSE(tray.IsShown());
    EXPECT_FALSE(tray.Animation().isActive());

    // Without a tray ShowNotice returns false and shows nothing; the next test shows a notice
    // taking its place.
    tray.available = [] { return false; };
    EXPECT_FALSE(tray.ShowNotice("hint", "balloon"));
    EXPECT_FALSE(tray.IsShown());
}

TEST(Attention, SpecialEventOfAMeasurementReachesTheTrayAndItsClickBringsTheWindowBack)
{
    MemoryRegistryStore store;
    Program p(store);
    TrayIcon& tray = *p.attention().Tray();
    tray.available = [] { return true; };
    // The emblem image is built at start-up, before any notice.
    ASSERT_FALSE(tray.Image(0).isNull()); // built at the start
    MeasurementRunning = true;
    p.window->showMinimized();

    // The engine's fault report, as the calculation thread posts it.
    p.window->controller().HandleMainCommand(MainCmd::ThreadProblem, 1);
    EXPECT_TRUE(tray.IsShown());
    EXPECT_EQ(tray.Hint(), "Orbalen 2025: The audio recording has lost data.");
    EXPECT_TRUE(tray.LastBalloon().startsWith("The audio recording has lost data.\n")) << tray.LastBalloon().toStdString();
    EXPECT_EQ(p.services().protocolServices().runningData()->lists().GetSmsCount(), 1);

    // A click hides the icon and brings the window back maximized, not just restored.
    emit tray.clicked();
    EXPECT_FALSE(tray.IsShown());
    EXPECT_FALSE(p.window->isMinimized());
    EXPECT_TRUE(p.window->windowState().testFlag(Qt::WindowMaximized));

    // A measurement start hides an icon left from the last one.
    tray.ShowNotice("hint", "balloon");
    // The signal sent when a measurement starts hides any icon still shown.
    emit p.services().windowSignals().hideTrayIcon();
    EXPECT_FALSE(tray.IsShown());
}

TEST(Attention, WithoutATrayTheEventBecomesANoticeAndTheMessagesCanBeListed)
{
    MemoryRegistryStore store;
    Program p(store);
    p.attention().Tray()->available = [] { return false; };
    MeasurementRunning = true;
    // Two faults: the notice shows the later one, while both are kept in the message list.
    p.window->controller().HandleMainCommand(MainCmd::ThreadProblem, 1);
    p.window->controller().HandleMainCommand(MainCmd::ThreadProblem, 2);
    ASSERT_NE(p.notice(), nullptr);
    EXPECT_FALSE(p.attention().Tray()->IsShown());
    EXPECT_EQ(p.notice()->Header(), "Orbalen 2025");
    EXPECT_TRUE(p.notice()->Info().startsWith("The audio recording could not be prepared.\n")) << p.notice()->Info().toStdString();

    // The message list's request lists both messages, oldest first.
    emit p.window->panels().face()->eventsBalloonRequested();
    ASSERT_NE(p.notice(), nullptr);
    EXPECT_EQ(p.notice()->Header(), GetTextById(861));
    // Entries are split on CR LF; each ends with its message after a prefix, oldest first.
    const QStringList lines = p.notice()->Info().split("\r\n");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(": The audio recording has lost data.")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(": The audio recording could not be prepared.")) << lines[1].toStdString();
}

// Each answer in the started program: the person closes whatever dialog or wizard the
// answer opens, and notes which one it was.
TEST(Attention, EachNoticeAnswerFreesTheNoticeAndCallsItsTargetOnce)
{
    QTemporaryDir dir;
    SetCurrentLanguage(kLangEnglish);
    ScriptedMessagePrompt questions; // any question on the way is closed unanswered
    VirtualInput input("sine:1000:-30");
    InProcessProgram program(dir.path());
    // The store is seeded to use the first wave-in device before the program starts.
    ASSERT_TRUE(program.Start(
        [](IniRegistryStore& s) {
            s.writeInteger("IoMode", 0);
            s.writeString("WaveInName", GetWaveInDeviceName(0));
        },
        90000))
        << "the virtual input did not start";
    TOBProMaster& window = program.window();
    AppServices& services = program.services();
    InfoWindowHost& notices = window.panels().notices();

    // Each actor closes its dialog as soon as it opens and counts the openings; the calibration
    // actor also counts openings that are not a verification.
    ModalDialogActor<TIOSelect> audioDialog([](TIOSelect&) {});
    ModalDialogActor<TaKorr> korrWizard([](TaKorr&) {});
    int calibrationsToEdit = 0; // the calibration itself, not a check
    ModalDialogActor<TKalibrierung> calibration([&](TKalibrierung& k) {
        if (!k.Model().IsVerification())
            ++calibrationsToEdit;
    });
    enum Target { kNone, kAudioDialog, kKorrWizard, kCalibration };
    auto opened = [&](Target t) {
        switch (t) {
        case kAudioDialog:
            return audioDialog.opened();
        case kKorrWizard:
            return korrWizard.opened();
        case kCalibration:
            return calibration.opened();
        case kNone:
            break;
        }
        return 0;
    };
    // The sum of all openings lets a case show that exactly one target, or none, was opened.
    auto calls = [&] { return audioDialog.opened() + korrWizard.opened() + calibration.opened(); };
    struct Case {
        int answer;
        bool closes;
        Target target;
    };
    // Each case gives the answer code, whether the notice should close, and which dialog it should
    // open.
    const Case cases[] = {
        {kAnswerClose, true, kNone},
        {kAnswerAudioDialog, true, kAudioDialog},
        {kAnswerDisplayChooser, true, kNone},
        {kAnswerKorrWizard, true, kKorrWizard},
        {kAnswerCalibration, true, kCalibration},
        {kAnswerKeepOpen, false, kNone}, // the time-out of several notices
        {2, false, kNone},
    };
    for (const Case& c : cases) {
        NoticeRequest r;
        r.info = "notice";
        // Show returns the notice's id, which EncodeNoticeAnswer joins with the answer so the
        // result is tied to this notice.
        const quint32 id = notices.Show(r);
        const int before = calls();
        const int targetBefore = opened(c.target);
        emit services.displays().infoWindowResult(EncodeNoticeAnswer(id, c.answer));
        EXPECT_EQ(notices.Current() == nullptr, c.closes) << "answer " << c.answer;
        if (c.target != kNone) {
            EXPECT_EQ(opened(c.target), targetBefore + 1) << "answer " << c.answer;
            EXPECT_EQ(calls(), before + 1);
        } else {
            EXPECT_EQ(calls(), before) << "answer " << c.answer;
        }
        // Only the chooser answer leaves a display chooser open.
        EXPECT_EQ(window.attention().DisplayChooser() != nullptr, c.answer == kAnswerDisplayChooser)
            << "answer " << c.answer;
        // The chooser is freed and the notice closed every round, so each case starts from an
        // empty state.
        window.attention().FreeDisplayChooser();
        notices.Close();
    }
    // Exactly one calibration that is not a check was opened, from the calibration answer.
    EXPECT_EQ(calibrationsToEdit, 1);
}

TEST(Attention, FieldExplanationLeadsToTheChooserWhoseOkChangesTheField)
{
    Ready ready;
    CommandRecorder rec;
    MemoryRegistryStore store;
    Program p(store);
    // Posted commands are recorded instead of delivered, so the test must hand each one on itself.
    SetCommandSink(&rec); // the posted answers are handed on by the test
    AppServices& s = p.services();
    // The lower right field is the fourth, whose type 4 the chooser opens on.
    s.settings().fieldType = {2, 1, 3, 4};

    // The user clicks the lower right field and then "CHANGE DISPLAY" in its notice.
    p.window->panels().ShowFieldInfo(4, QPoint(600, 500));
    ASSERT_NE(p.notice(), nullptr);
    TinfoWindow* info = p.notice();
    // Clicks the left part of the notice's bar.
    uitest::Click(info->BarBox(), info->Bar().left.center());
    // The window laid out while the notice opened also asks for a graph redraw.
    std::vector<CommandRecorder::Message> answers;
    for (const CommandRecorder::Message& m : rec.messages())
        if (m.code == MainCmd::InfoWindowResult)
            answers.push_back(m);
    ASSERT_EQ(answers.size(), 1u);
    // The recorded answer is handed back through the same signal the services emit.
    emit s.displays().infoWindowResult(qint32(answers[0].arg));
    EXPECT_EQ(p.notice(), nullptr);
    TSelectDisplay* chooser = p.attention().DisplayChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->windowTitle(), "Value displayed at the lower right");
    EXPECT_EQ(chooser->GetCurrentId(), 4);

    // "Clock (HH:MM)" and OK.
    rec.clear();
    // Row 29 of the list: 10 pixels down to the first row, 29 row steps, then 2 pixels into the
    // row.
    uitest::Press(chooser->List(), QPoint(30, 10 + 29 * chooser->RowStep() + 2));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(chooser, &enter);
    ASSERT_EQ(rec.messages().size(), 1u);
    EXPECT_EQ(rec.messages()[0].code, MainCmd::SelectDisplayResult);
    // Only the controller applying the result changes the field and frees the chooser.
    p.window->controller().HandleMainCommand(MainCmd::SelectDisplayResult, qint32(rec.messages()[0].arg));
    EXPECT_EQ(s.settings().fieldType[3], 202);
    EXPECT_EQ(p.attention().DisplayChooser(), nullptr);

    // Opened again and cancelled: the field keeps its type.
    p.attention().ShowDisplayChooser(4);
    EXPECT_EQ(p.attention().DisplayChooser()->GetCurrentId(), 202);
    // The cancel code leaves the field's type as it was and still frees the chooser.
    p.window->controller().HandleMainCommand(MainCmd::SelectDisplayResult, kDisplayChoiceCancel);
    EXPECT_EQ(s.settings().fieldType[3], 202);
    EXPECT_EQ(p.attention().DisplayChooser(), nullptr);
    // The sink is reset so later tests post nowhere.
    SetCommandSink(nullptr);
}

TEST(Attention, LimitEventsBringTheWindowForwardByMode)
{
    QTemporaryDir dir;
    MemoryRegistryStore store;
    // A bare window without FormCreate is enough to raise it by mode.
    TOBProMaster window(store, dir.filePath("config"));
    AttentionHost& a = window.attention();
    a.mainIsActive = [] { return false; }; // another program has the focus
    window.show();
    const Qt::WindowFlags flags = window.windowFlags();

    // Mode 4 raises and maximizes, but only while measuring.
    window.services().settings().aeMode = 4;
    a.BringToFrontByMode(); // idle: nothing
    EXPECT_FALSE(window.windowState().testFlag(Qt::WindowMaximized));

    MeasurementRunning = true;
    window.showMinimized();
    a.BringToFrontByMode();
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    // The flags match those from before, so the on-top flag is cleared after the raise.
    EXPECT_EQ(window.windowFlags(), flags); // on top only during the raise

    window.showNormal();
    // Mode 1 restores the window without maximizing it.
    window.services().settings().aeMode = 1;
    window.showMinimized();
    a.BringToFrontByMode();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_FALSE(window.windowState().testFlag(Qt::WindowMaximized));

    // Clipping while a calibration runs leaves the window where it is.
    window.showMinimized();
    // With canSetForeGround cleared the command leaves the window minimized; once it is set again
    // the same command brings it back.
    window.controller().state().canSetForeGround = false;
    window.controller().HandleMainCommand(MainCmd::BringToFrontIfAllowed, 0);
    EXPECT_TRUE(window.isMinimized());
    window.controller().state().canSetForeGround = true;
    window.controller().HandleMainCommand(MainCmd::BringToFrontIfAllowed, 0);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(window.windowFlags(), flags);
    MeasurementRunning = false;
}

TEST(Attention, PopupKeepsItsCentreAcrossARestart)
{
    MemoryRegistryStore store;
    QPoint centre;
    {
        Program p(store);
        const QRect work = p.services().frame().WorkArea();
        // Remembered far below the work area: the popup ends at its bottom.
        p.services().settings().zoomWindowPos = QPoint(work.center().x(), work.bottom() + 400);
        p.window->ShowZoomWindow(2, "192.168.1.10\n10.0.0.2", "Web Server");
        TZoomWindow* zoom = p.window->zoomWindow();
        ASSERT_NE(zoom, nullptr);
        // The remembered centre is moved so the popup's bottom edge sits on the work area's
        // bottom.
        EXPECT_EQ(zoom->geometry().bottom(), work.bottom());
        // A click hides it; shown again it is the same popup in the same place.
        zoom->move(work.x() + 100, work.y() + 120);
        const QRect moved = zoom->geometry();
        zoom->close();
        EXPECT_FALSE(zoom->isVisible());
        p.window->ShowZoomWindow(2, "192.168.1.10", "Web Server");
        // The hidden popup is reused, not rebuilt.
        EXPECT_EQ(p.window->zoomWindow(), zoom);
        EXPECT_EQ(zoom->geometry().topLeft(), moved.topLeft());
        // Half sizes are rounded: a 301-pixel width at x 100 gives 100 + nearbyint(150.5) = 250,
        // since the default rounding takes ties to even.
        centre = QPoint(moved.x() + int(std::nearbyint(zoom->width() / 2.0)),
            moved.y() + int(std::nearbyint(zoom->height() / 2.0)));
    } // the program ends: the popup hides and its centre is stored
    // The centre is stored under zoomWindowX and zoomWindowY when the program ends.
    EXPECT_EQ(store.readInteger("zoomWindowX"), centre.x());
    EXPECT_EQ(store.readInteger("zoomWindowY"), centre.y());

    Program again(store);
    EXPECT_EQ(again.services().settings().zoomWindowPos, centre);
    again.window->ShowZoomWindow(1, "Start: 14.06.2025 20:00:00", "Open Air");
    const QRect g = again.window->zoomWindow()->geometry();
    // A popup of different content is centred on the stored point, so its size may change while
    // its centre stays.
    EXPECT_EQ(QPoint(g.x() + int(std::nearbyint(g.width() / 2.0)), g.y() + int(std::nearbyint(g.height() / 2.0))),
        centre);
}

TEST(Attention, PeakDisplayNoticesWhileMeasuring)
{
    MemoryRegistryStore store;
    Program p(store);
    MainController& c = p.window->controller();
    // While idle the command shows nothing.
    c.HandleMainCommand(MainCmd::PeakBalloon, 1); // idle: nothing
    EXPECT_EQ(p.notice(), nullptr);

    MeasurementRunning = true;
    c.HandleMainCommand(MainCmd::PeakBalloon, 1);
    ASSERT_NE(p.notice(), nullptr);
    EXPECT_EQ(p.notice()->Header(), GetTextById(301));
    EXPECT_EQ(p.notice()->Info(), "---"); // no peak fetched yet
    // A peak notice closes on its own timer after 5000 ms.
    EXPECT_EQ(p.notice()->Timer()->interval(), 5000);
}
