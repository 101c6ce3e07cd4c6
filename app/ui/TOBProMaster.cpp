/*
 * Implements the main window. Its window parts replace the program's no-window frame, dialogs and
 * windows, and the window lays out the panels and displays and wires their mouse and button
 * signals to the engine, audio, measurement and regulation services. Construction order matters:
 * services_ first, then windowParts_, which registers its parts with the services, then the hub
 * that the services create. DisplayContextNow and CurrentVuLevels gather current values into plain
 * structs that the displays pull through lambdas. The remaining methods handle placement, full
 * screen, the zoom popup, bringing the window forward, and closing, which the controller's close
 * query decides.
 */
#include "app/ui/TOBProMaster.h"

#include "engine/EngineControl.h"
#include "app/hub/HubTap.h"

#include "engine/AudioServices.h"
#include "app/TestModePrompt.h"
#include "app/display/ZoomWindowPlacement.h"
#include "app/ui/AttentionHost.h"
#include "app/display/ui/TSelectDisplay.h"
#include "app/display/InfoPanels.h"
#include "app/display/MainLayout.h"
#include "app/hub/MainState.h"
#include "app/settings/OptionsModel.h"
#include "app/display/PanelDataFeed.h"
#include "app/display/DisplayContext.h"
#include "app/display/DisplayTypes.h"
#include "app/display/ui/MainDisplays.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainGraphView.h"
#include "app/ui/MainMenu.h"
#include "app/display/ui/MainPanels.h"
#include "app/ui/TStartUp.h"
#include "app/ui/TestInputReader.h"
#include "app/display/ui/TinfoWindow.h"
#include "app/display/ui/TZoomWindow.h"
#include "engine/EngineControl.h"
#include "app/hub/HubTap.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "foundation/ui/GraphRenderer.h"
#include "foundation/ui/UiStyle.h"
#include "protocol/ui/SaveNameDialog.h"
#include "protocol/ui/TiKal.h"
#include "protocol/ui/TiLevel.h"
#include "protocol/ui/TOptionenMessung.h"
#include "protocol/ui/TSelectMV.h"

#include "engine/AudioInputFrame.h"
#include "engine/EngineEvents.h"
#include "engine/InputChannels.h"
#include "engine/TVuThread.h"
#include "engine/TWertCreate.h"
#include "foundation/DrawingState.h"
#include "foundation/SharedTools.h"

#include <QApplication>
#include <QEventLoop>
#include <QCloseEvent>
#include <QDebug>
#include <QStandardPaths>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {
// The text-table id of the notice the level meter shows while the engine reports an input break.
constexpr int kTextInputBreak = 1695;
} // namespace

// Undoes the constructor's registration in reverse: the services go back to their no-window parts,
// the settings lose the frame, and the three signal sources are cut from the window.
MainWindowParts::~MainWindowParts()
{
    // What the program's own parts still call or tell while they are freed is theirs
    // again, and the window no longer listens.
    services_.UseNoWindowParts();
    services_.programSettings().UseWindowState(nullptr);
    QObject::disconnect(&services_.displays(), nullptr, &window_, nullptr);
    QObject::disconnect(&services_.windowSignals(), nullptr, &window_, nullptr);
    QObject::disconnect(&services_.calibrationServices().windowSignals(), nullptr, &window_, nullptr);
}

// The calibration host gets this object. The dialog makers get callbacks that decide whether a
// test run stands in for the user, and their limits-panel toggles go out through the displays'
// signal.
MainWindowParts::MainWindowParts(TOBProMaster& window, AppServices& services)
    : window_(window)
    , services_(services)
    , frame_(window, services, services.noWindowFrame())
    , settingsDialogs_(window, [this] { return NobodyAnswers(); }, [this](bool shown) { emit services_.displays().showLimitsPanel(shown); })
    , audioDialogs_(window, [this] { return NobodyChoosesAudio(); }, [this](bool shown) { emit services_.displays().showLimitsPanel(shown); })
    , protocolHost_(services)
    , protocolWindows_(window, services.protocolServices(), protocolHost_)
    , calibrationHost_(services, *this)
    , calibrationWindows_(window, calibrationHost_, services.calibrationServices().calibration())
    , calibrationDialogs_(window, services.calibrationServices(), [this] { return NobodyAnswers(); }, [this] {
        // The file page's tree starts in the documents folder or on the desktop.
        return services_.settings().useMyDocuments ? window_.controller().state().paths.userRoot
                                                   : QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    })
{
    // Registration runs in the body, after every member is built, so the services are never handed
    // a part that is still under construction.
    services_.UseWindowParts(frame_, &protocolWindows_);
    services_.programSettings().UseWindowState(&frame_);
    ConnectFrame();
    services_.UseCalibrationWindows(&calibrationWindows_);
    services_.UseDialogs(&settingsDialogs_, &audioDialogs_, &calibrationDialogs_);
    // These dialogs are parented to the window and passed to the services as unique_ptr.
    services_.protocolServices().SetSaveNameDialog(std::make_unique<SaveNameDialog>(&window));
    services_.measurementDialogs().SetStartDialogs(std::make_unique<PreStartDialog>(&window), std::make_unique<HeadroomDialog>(&window));
    services_.protocolServices().regulation().SetRegulationDialogs(std::make_unique<RegulationChooserDialog>(&window), std::make_unique<DefinitionEditorDialog>(&window));
}

bool MainWindowParts::NobodyAnswers() const
{
    // The harness presses the buttons like a person through the test input.
    return window_.controller().state().testMode && !window_.findChild<TestInputReader*>();
}

bool MainWindowParts::NobodyChoosesAudio() const
{
    // True in test mode unless IsTestWithRealDialogs holds.
    return window_.controller().state().testMode && !IsTestWithRealDialogs();
}

// controller_ is a reference to the hub that the services create once both services and parts
// exist. The services also free it, through FreeHub in the destructor.
TOBProMaster::TOBProMaster(RegistryStore& store, const QString& settingsFolder, TStartUp* startUp, HubTap* tap)
    : services_(settingsFolder, tap)
    , windowParts_(*this, services_)
    , controller_(services_.CreateHub(store))
    , startUp_(startUp)
{
    // The window's address serves as its id for the controller.
    controller_.setWindowId(reinterpret_cast<quintptr>(this));
    setAutoFillBackground(true);
    panels_ = new MainPanels(this);
    setCentralWidget(panels_->face());
    MainFace* face = panels_->face();
    // The four face boxes (top, middle, peak, VU) go to the displays. The displays pull their data
    // through the lambdas: the display context, a fetch of the engine's display values, and the VU
    // levels.
    displays_ = new MainDisplays({face->box(MainFace::Top), face->box(MainFace::Mitte), face->box(MainFace::PeakDisplay),
                                     face->box(MainFace::VU)},
        services_.remote().webMirror(), [this] { return DisplayContextNow(); }, [this] { services_.engineServices().engine().live().FetchDisplayValues(); },
        [this] { return CurrentVuLevels(); }, &services_.settings().fieldType, this);
    connect(&displays_->levelMeter(), &LevelMeterView::resetPeakLatchRequested, this,
        [this] { services_.engineServices().ResetVuPeakLatch(); });
    // A right click on the value area resets the spot search's peak hold.
    connect(face, &MainFace::valueAreaRightClicked, this, [this] { services_.engineServices().engine().spotSearch().ResetFindPeakHold(); });
    // During the loudest-spot search: the highest slow RMS of the Leq (1) or peak weighting (2) starts anew.
    panels_->resetRmsPeak = [this](int which) {
        if (TWertCreate* layer = services_.engineServices().engine().ValueLayer())
            which == 2 ? layer->ResetRMSPeakP() : layer->ResetRMSPeak();
    };
    panels_->showInfoPopup = [this](const InfoPopupRequest& r) { ShowZoomWindow(r.id, r.text, r.header); };
    // Meter mode: two meters when the input assignment is 3, the second flag only when there is no
    // measurement running as well, and the third flag whether the reference channel is the right
    // one.
    displays_->FollowLayout(*face, [this] {
        const bool two = services_.settings().inputAssign == 3;
        return MainDisplays::MeterMode{two, two && !MeasurementRunning.load(), IsRefRechts(services_.engineServices().audioDevice().inputChannels())};
    });
    panels_->fieldHelpText = [this](int type) { return GetDisplayTypeHelp(type, DisplayContextNow()); };
    attention_ = new AttentionHost(*this, services_);
    connect(face, &MainFace::eventsBalloonRequested, attention_, &AttentionHost::ShowEventsBalloon);
    // A list that scrolled or grew is handed the entries it shows now, before it paints.
    connect(face, &MainFace::listRoomsChanged, this, [this] { RefreshPanels(); });
    PeakDisplayView& peak = displays_->peakView();
    peak.SetNoiseLayout([this](const QRect& lowest, const QRect& span, QRect& vol, QRect& taste, QRect& arrow) {
        TestNoiseControl t;
        // When LayoutTestNoiseControl returns false, the three out rectangles are left as they
        // were and false is passed on.
        if (!LayoutTestNoiseControl(lowest, span, panels_->face()->dpiFactor(), services_.engineServices().audioDevice().AudioOutputAvailable(),
                panels_->status(), t))
            return false;
        vol = t.volRect;
        taste = t.tasteRect;
        arrow = t.arrowRect;
        return true;
    });
    // The rectangles the peak view last laid out become edges for the noise control's hit test.
    // Bottom and right are computed as top+height and left+width, one past QRect's own
    // bottom()/right(): a button at top 10 with height 20 gives rowBottom 30, where bottom() would
    // give 29.
    connect(&peak, &PeakDisplayView::pinkNoiseMouse, this, [this, &peak](int x, int y, bool pressed) {
        AudioServices* audio = services_.engineServices().audio();
        // Without audio services the mouse input is ignored.
        if (!audio)
            return;
        const QRect& taste = peak.tasteRect();
        const QRect& arrow = peak.arrowRect();
        const QRect& vol = peak.volRect();
        NoiseControlsLayout l;
        l.rowTop = taste.top();
        l.rowBottom = taste.top() + taste.height();
        l.arrowsLeft = arrow.left();
        l.arrowsRight = arrow.left() + arrow.width();
        l.wedgeLeft = vol.left();
        l.wedgeWidth = vol.width();
        l.wedgeTop = vol.top();
        l.wedgeBottom = vol.top() + vol.height();
        audio->noise().PinkNoiseMouse(x, y, pressed, l, peak.noiseSwitch());
    });
    connect(&peak, &PeakDisplayView::levelRampStop, this, [this] {
        if (AudioServices* audio = services_.engineServices().audio())
            audio->noise().StopLevelRamp();
    });
    connect(face, &MainFace::topBarButtonClicked, this, [this](int button) {
        // Button 1 toggles the measurement: it stops a running one, or starts a DIN measurement if
        // one may start, and the info panel repaints either way. Button 3 closes the window
        // through the usual close query.
        if (button == 1) {
            if (MeasurementRunning.load())
                services_.measurementRun().StopMessung(1);
            else if (services_.measurementRun().CanStartMessung())
                services_.measurementRun().StartDinMessung();
            emit services_.displays().repaintInfoPanel();
        } else if (button == 3) {
            close();
        }
    });
    connect(face, &MainFace::limitsPanelClicked, this, [this](int area) { services_.protocolServices().regulation().LimitsPanelClicked(area); });
    connect(face, &MainFace::batteryClicked, this, [this] { controller_.CheckPowerSupply(); });
    // The address area opens the options on the communication page, at the bar.
    connect(face, &MainFace::addressClicked, this, [this](QPoint globalOrigin) {
        // Ignored during a measurement.
        if (!MeasurementRunning.load())
            services_.programSettings().ShowOptionsDialog(OptionsModel::PageCommunication, globalOrigin.x(), globalOrigin.y());
    });
    connect(face, &MainFace::clockClicked, this, [this](Qt::MouseButton button, QPoint) {
        // While measuring the left button switches between run time and time of day.
        if (button == Qt::LeftButton && MeasurementRunning.load()) {
            // Acts only on the left button while measuring; other clicks change nothing.
            services_.settings().clockMode = ToggledClockMode(services_.settings().clockMode);
            emit services_.displays().clockTick();
        }
    });
    graphView_ = new MainGraphView(*face, services_, this);
    menu_ = new MainMenu(*this);
    ConnectDisplays();
    // Installed on the whole application, so eventFilter sees events for every object. The
    // destructor removes it first.
    qApp->installEventFilter(this);
    resize(990, 720);
    // A close the controller asks for goes through close() and so through closeEvent's query.
    connect(&controller_, &MainController::closeRequested, this, &QWidget::close);
}

DisplayContext TOBProMaster::DisplayContextNow()
{
    // The live values and the value layer come with the engine control; until then
    // the fields show their titles with "---".
    DisplayContext c;
    const Settings& s = services_.settings();
    c.running = MeasurementRunning.load();
    c.now = NowLocal();
    // Measurement status 1 or 4 counts as the loudest-spot search.
    const int status = services_.measurementRun().StatusMessung();
    c.spotSearch = status == 1 || status == 4;
    // Noise, preset and default-data fields stay at their defaults when the matching service is
    // absent.
    if (AudioServices* audio = services_.engineServices().audio()) {
        c.noisePlaying = audio->noise().NoiseOn();
        c.outLevelDb = audio->noise().OutLevelDB();
    }
    c.blinkMode = s.blinkMode;
    c.showProgress = s.showProgress;
    c.displayLayout = ColorScheme().layout;
    if (const TOBPresetHandler* presets = services_.protocolServices().presets())
        c.preset = presets->GetPreset(TOBPresetHandler::kCurrentId);
    if (const TDaten* data = services_.protocolServices().defaultData())
        FillFromDefaultData(c, *data);
    // The live values: the display copies of the engine control and its value layer.
    EngineControl& engine = services_.engineServices().engine();
    // One Display() call gives a local value, so every field below comes from the same reading.
    const DisplayValues dv = engine.live().Display();
    c.leq = dv.leq;
    c.leqProgress = dv.leqProgress;
    c.leqK = dv.leqK;
    c.leqKSeconds = dv.leqKSeconds;
    c.leq120 = dv.leq120;
    c.leqFull = dv.leqFull;
    c.maxLeq = dv.maxLeq;
    c.maxLeqTime = dv.maxLeqTime;
    c.maxLeqK = dv.maxLeqK;
    c.maxLeqKTime = dv.maxLeqKTime;
    c.fullScale = dv.fullScale;
    c.cPeak = dv.peak1;
    c.rmsCalLevel = services_.calibrationServices().RmsCalLevel();
    c.refEnergyType3 = dv.refEnergyType3;
    c.maxPeak = engine.live().MaxPeak();
    // The value layer may be null here; FillFromValueLayer receives it as returned.
    FillFromValueLayer(c, engine.ValueLayer());
    return c;
}

VuLevels TOBProMaster::CurrentVuLevels()
{
    VuLevels v;
    const TVuThread* vu = services_.engineServices().engine().VuThread();
    // With no VU thread or no running input, the returned levels are inactive and carry nothing
    // else.
    v.active = vu && IsInputRunning();
    if (!v.active)
        return v;
    vu->getLevels(v.peak1, v.peak2, v.rms1, v.rms2);
    AudioServices* audio = services_.engineServices().audio();
    // The audio frame's current assignment is preferred over the stored setting; 3 means two
    // inputs.
    v.twoInputs = (audio ? audio->frame().InputAssignment() : services_.settings().inputAssign) == 3;
    v.refRight = IsRefRechts(services_.engineServices().audioDevice().inputChannels());
    if (services_.engineServices().engine().events().InputBreakShown())
        v.breakNotice = GetTextById(kTextInputBreak);
    // While the correction wizard measures, the meter shades what lies below its
    // minimum level.
    if (services_.measurementRun().mode().korrOn) {
        if (const TDaten* d = services_.protocolServices().defaultData())
            v.shade = std::pow(10.0, d->correction().GetMinKorrSpl() / 20.0);
    }
    return v;
}

TOBProMaster::~TOBProMaster()
{
    // The filter goes first so no more events are routed here. The controller's form is then
    // destroyed before the services free the hub.
    qApp->removeEventFilter(this);
    FormDestroy();
    services_.FreeHub();
}

void TOBProMaster::FormCreate(const MainController::StartOptions& options)
{
    controller_.FormCreate(options);
}

void TOBProMaster::FormDestroy()
{
    // Skipped when FormCreate never ran on the controller.
    if (controller_.created())
        controller_.FormDestroy();
}

void TOBProMaster::ReleaseStartUp()
{
    // startUp_ is a QPointer, so a start-up window already deleted elsewhere reads as null.
    // deleteLater lets it finish the event it may be handling.
    if (startUp_) {
        startUp_->hide();
        startUp_->deleteLater();
        startUp_ = nullptr;
    }
}

namespace {
// The show states as they are stored in a placement.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
} // namespace

void TOBProMaster::ApplyPlacement(const WindowPlacement& placement)
{
    const WindowRect& r = placement.normal;
    // The placement stores left, top, right and bottom: 100, 50, 1090, 770 gives a 990×720
    // rectangle at (100, 50). An empty or inverted rectangle leaves the geometry unchanged.
    const QRect normal(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (normal.width() > 0 && normal.height() > 0)
        setGeometry(normal);
    // Full screen, applied with the settings, keeps its own state.
    if (placement.showCmd == kShowMaximized && !windowFlags().testFlag(Qt::FramelessWindowHint))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TOBProMaster::ReadPlacement(WindowPlacement& placement) const
{
    // normalGeometry holds the restored size of a maximized window; when it is invalid, the
    // current geometry is used.
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    placement.normal = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    // Maximized wins over minimized when both hold.
    placement.showCmd = isMaximized() ? kShowMaximized : isMinimized() ? kShowMinimized : kShowNormal;
}

void TOBProMaster::BringToFront()
{
    // shownOnce_ turns true in showEvent, at the first show.
    if (!shownOnce_) {
        // The start-up still runs: the question or notice it waits for comes
        // forward, never the window that is not complete yet.
        QWidget* open = QApplication::activeModalWidget();
        if (!open)
            open = panels_->notices().Current();
        if (open) {
            open->show();
            open->raise();
            open->activateWindow();
        }
        return;
    }
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TOBProMaster::ShowZoomWindow(int id, const QString& text, const QString& header)
{
    // A click on the popup only hides it: shown again, it stays where the user left it.
    const bool created = !zoom_;
    if (created)
        zoom_ = new TZoomWindow(this);
    controller_.state().lastZoomId = id;
    zoom_->SetInfoText(text, header);
    if (created) {
        QPoint& remembered = services_.settings().zoomWindowPos;
        // Only a new popup is placed: from the remembered position inside the work area. The
        // placement's centre is stored back as the remembered position.
        const ZoomPlacement place = PlaceNewZoomWindow(zoom_->size(), remembered, services_.frame().WorkArea());
        zoom_->setGeometry(QRect(place.topLeft, zoom_->size()));
        remembered = place.centre;
    }
    zoom_->show();
    zoom_->raise();
    zoom_->activateWindow();
}

void TOBProMaster::HideZoomWindow()
{
    // lastZoomId is reset even when no popup exists.
    controller_.state().lastZoomId = 0;
    if (zoom_) {
        zoom_->hide();
        // The centre is saved before the popup is deleted, so the next ShowZoomWindow places a new
        // popup there.
        services_.settings().zoomWindowPos = ZoomWindowCentre(zoom_->geometry());
        delete zoom_.data();
    }
}

void TOBProMaster::SetFullScreen(bool on)
{
    // Changing the frame hides a shown window; it is shown again at once. A window
    // not yet shown only takes the state.
    const bool visible = isVisible();
    if (on) {
        // Any earlier state, such as minimized or maximized, is cleared before the window becomes
        // frameless.
        if (windowState() != Qt::WindowNoState)
            setWindowState(Qt::WindowNoState);
        setWindowFlag(Qt::FramelessWindowHint, true);
        setWindowState(Qt::WindowMaximized);
    } else {
        setWindowFlag(Qt::FramelessWindowHint, false);
        setWindowState(Qt::WindowNoState);
    }
    if (visible)
        show();
}

void TOBProMaster::ToggleFullScreen()
{
    // The frameless flag doubles as the full-screen marker, so the toggle reads it.
    SetFullScreen(!windowFlags().testFlag(Qt::FramelessWindowHint));
}

void TOBProMaster::closeEvent(QCloseEvent* event)
{
    // The controller decides; a refusal ignores the event and the window stays open.
    if (controller_.FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TOBProMaster::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    shownOnce_ = true;
    // Runs on every show, not only the first, and asks through PostMainCommand for the level-meter
    // layout command with argument 4.
    PostMainCommand(MainCmd::LevelMeterLayout, 4);
}
