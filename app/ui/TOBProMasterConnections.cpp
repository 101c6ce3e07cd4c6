// The main window listens to what the program tells its frame, value displays and
// information panels: every connection in one place, made once. The calls come on
// the main thread or from the engine control's hooks under its display-values lock;
// they act at once, as the program's calls always did (direct connections), and what
// must wait for the event loop queues itself.

#include "app/ui/TOBProMaster.h"

#include "app/display/DisplaySignals.h"
#include "app/display/DisplayTypes.h"
#include "app/display/MainGraph.h"
#include "app/display/PanelDataFeed.h"
#include "app/display/PanelNotices.h"
#include "app/display/ui/MainDisplays.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainGraphView.h"
#include "app/display/ui/MainPanels.h"
#include "app/display/ui/TSelectDisplay.h"
#include "app/display/ui/TinfoWindow.h"
#include "app/hub/MainCommandTable.h"
#include "app/hub/MainState.h"
#include "app/ui/AttentionHost.h"
#include "app/ui/MainMenu.h"
#include "calibration/CalibrationControl.h"
#include "calibration/CorrectionControl.h"
#include "foundation/CommandSink.h"
#include "foundation/DrawingState.h"
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "foundation/ui/GraphRenderer.h"
#include "foundation/ui/UiStyle.h"

#include <QMenuBar>
#include <QTimer>

// Connects the program's window, calibration and display signals to the window frame, the
// calibration windows, the value displays and the information panels. ConnectFrame sends
// WindowSignals and CalibrationWindowSignals to the frame and calibration-window objects, using
// the window as the context object. ConnectDisplays sends DisplaySignals to the window's own
// members. Every connection is direct, so each handler runs inside the emit. Work that has to wait
// goes out through a zero-delay single-shot timer or PostMainCommand. RefreshPanels refills the
// face's panel data from the services and the controller state. RefreshPanelsSoon folds many
// requests in one event-loop turn into a single queued refresh, guarded by refreshQueued_.
void MainWindowParts::ConnectFrame()
{
    // The frame and the calibration's windows act on the window: the window's going
    // ends the connections.
    const auto on = [this](auto signal, auto handler) {
        // Qt::DirectConnection calls the handler synchronously on the emitting thread, so each
        // frame call has finished before emit returns.
        QObject::connect(&services_.windowSignals(), signal, &window_, handler, Qt::DirectConnection);
    };
    // The handlers capture only the frame pointer and pass their arguments on unchanged.
    WindowFrame* f = &frame_;
    on(&WindowSignals::scaleToDpi, [f]() { f->ScaleToDpi(); });
    on(&WindowSignals::buildTrayIcons, [f]() { f->BuildTrayIcons(); });
    on(&WindowSignals::hideTrayIcon, [f]() { f->HideTrayIcon(); });
    on(&WindowSignals::showTrayNotice, [f](const QString& hint, const QString& balloon) { f->ShowTrayNotice(hint, balloon); });
    on(&WindowSignals::showBreakNotice,
        [f](const QString& hint, const QString& text, bool anew) { f->ShowBreakNotice(hint, text, anew); });
    on(&WindowSignals::setWindowCaption, [f](const QString& caption) { f->SetWindowCaption(caption); });
    on(&WindowSignals::setIdleMenus, [f](bool idle) { f->SetIdleMenus(idle); });
    on(&WindowSignals::hideStartUpWindow, [f]() { f->HideStartUpWindow(); });
    on(&WindowSignals::showWelcomeNotice, [f](const QString& header, const QString& text) { f->ShowWelcomeNotice(header, text); });
    on(&WindowSignals::setBusyCursor, [f](bool busy) { f->SetBusyCursor(busy); });
    on(&WindowSignals::closeMainWindow, [f]() { f->CloseMainWindow(); });
    on(&WindowSignals::bringToFrontByMode, [f]() { f->BringToFrontByMode(); });
    on(&WindowSignals::bringToFrontIfAllowed, [f]() { f->BringToFrontIfAllowed(); });
    on(&WindowSignals::repaintStatusLine, [f]() { f->RepaintStatusLine(); });
    on(&WindowSignals::setStatusInfo, [f](const QString& text, int slot) { f->SetStatusInfo(text, slot); });
    on(&WindowSignals::closeOpenQuestions, [f]() { f->CloseOpenQuestions(); });
    on(&WindowSignals::hideZoomWindow, [f]() { f->HideZoomWindow(); });
    on(&WindowSignals::applyMenuAndFullScreen, [f](bool showMenu, bool fullScreen) { f->ApplyMenuAndFullScreen(showMenu, fullScreen); });
    on(&WindowSignals::applyPlacement, [f](const WindowPlacement& placement) { f->ApplyPlacement(placement); });
    on(&WindowSignals::recaption, [f]() { f->Recaption(); });
    on(&WindowSignals::showTimeSync, [f]() { f->ShowTimeSync(); });
    on(&WindowSignals::showStatus, [f](const StatusResult& result) { f->ShowStatus(result); });

    // The calibration signals come from another sender than the one the helper is bound to, so
    // they are connected one by one, with the same window context and direct type.
    CalibrationWindowSignals& calibration = services_.calibrationServices().windowSignals();
    CalibrationWindows* c = &calibrationWindows_;
    QObject::connect(&calibration, &CalibrationWindowSignals::afterMeasurementCalibrationDone, &window_,
        [c] { c->AfterMeasurementCalibrationDone(); }, Qt::DirectConnection);
    QObject::connect(&calibration, &CalibrationWindowSignals::showCalTable, &window_, [c] { c->ShowCalTable(); }, Qt::DirectConnection);
    QObject::connect(&calibration, &CalibrationWindowSignals::closeCalTable, &window_, [c] { c->CloseCalTable(); }, Qt::DirectConnection);
}

void TOBProMaster::ConnectDisplays()
{
    DisplaySignals& s = services_.displays();
    // Here the window itself is both receiver and context, so each handler reaches the window's
    // members through this.
    const auto on = [this, &s](auto signal, auto handler) { connect(&s, signal, this, handler, Qt::DirectConnection); };

    // ---- the value displays ----
    on(&DisplaySignals::setDisplayColors, [this](int layout, bool forced) { SetDisplayColors(layout, forced); });
    // The menu's peak-hold reset entry is shown before the level scale is redrawn.
    on(&DisplaySignals::prepareLevelMeter, [this] {
        menu().ShowPeakHoldReset();
        displays().RedrawLevelScale();
    });
    on(&DisplaySignals::repaintLevelMeter, [this] { displays().levelMeter().RepaintVu(); });
    on(&DisplaySignals::levelMeterLayout, [this] { displays().RedrawLevelScale(); });
    on(&DisplaySignals::repaintPeakDisplay, [this] { displays().peakView().ShowPeakC(); });
    // Nothing is done while the controller state says the program is leaving. Before the refresh,
    // the panels and fields take the current field type, the spot-search flag and showNoVals, so
    // the refresh draws with them. The argument only asks for fetching when it equals
    // MainCmd::RefreshFetchArg.
    on(&DisplaySignals::refreshValueDisplays, [this](int arg) {
        if (controller_.state().leaving)
            return;
        panels().fieldTypes = services_.settings().fieldType;
        const int status = services_.measurementRun().StatusMessung();
        // Spot search counts as on only for measurement status 1 or 4; any other status turns it
        // off.
        panels().spotSearch = status == 1 || status == 4;
        displays().fields().showNoVals = controller_.state().showNoVals;
        displays().RefreshValueDisplays(arg == MainCmd::RefreshFetchArg);
    });
    on(&DisplaySignals::repaintValueDisplays, [this] { displays().RepaintValueDisplays(); });
    on(&DisplaySignals::ensureLeqFieldsShown, [this] {
        // With no preset store nothing changes; otherwise the current preset decides which Leq
        // fields are shown.
        if (const TOBPresetHandler* store = services_.protocolServices().presets())
            displays().EnsureLeqFieldsShown(store->GetPreset(TOBPresetHandler::kCurrentId));
    });
    on(&DisplaySignals::resetLeqBar, [this] { displays().fields().ResetLeqBar(); });
    // The zero-delay timer with the window as context lets the repaint run after the emitting call
    // has returned, on the window's thread.
    on(&DisplaySignals::resetIntervalMaxDisplay, [this] {
        // The peak display's interval area shows the new block's highest peak.
        QTimer::singleShot(0, this, [this] { displays().peakView().ShowPeakC(); });
    });
    // The font is updated first, so the peak display redraws at the new size.
    on(&DisplaySignals::updateBigValueFont, [this] {
        displays().peakView().UpdateBigValueFont();
        displays().peakView().ShowPeakC();
    });
    // The level graph, made by the program, takes the window's fonts and is drawn
    // into the window's back buffer.
    on(&DisplaySignals::graphCreated, [this] { InitFontSettings(services_.graph()->graph(), panels().face()->dpiFactor()); });
    on(&DisplaySignals::redrawGraph, [this] { graphView().Redraw(); });
    on(&DisplaySignals::repaintGraph, [this] { graphView().Repaint(); });
    // Without default data both labels keep their previous texts. The Leq label depends on the
    // current language; the peak label does not.
    on(&DisplaySignals::buildValueLabels, [this] {
        if (const TDaten* d = services_.protocolServices().defaultData()) {
            SetCurrentLeqLabel(d->measures().GetLEQLabel(CurrentLanguage()));
            SetCurrentPeakLabel(d->measures().GetPeakLabel());
        }
    });
    on(&DisplaySignals::layoutValueFields, [this] {
        // Bold texts and the number of decimals change the size of every value text.
        SetBoldValues(services_.settings().boldLabel);
        // The order matters: the fields are laid out before the middle area, and the big font is
        // updated before the peak and value displays repaint with it.
        displays().valueView().LayoutValueFields();
        displays().valueView().LayoutMiddle();
        displays().peakView().UpdateBigValueFont();
        displays().peakView().ShowPeakC();
        displays().RepaintValueDisplays();
    });

    // ---- the information panels ----
    on(&DisplaySignals::resetInfoPanel, [this] { panels().face()->ResetInfoPanel(); });
    // The data is refilled before RepaintAll, so the paint shows the current values.
    on(&DisplaySignals::repaintInfoPanel, [this] {
        RefreshPanels();
        panels().face()->RepaintAll();
    });
    // Same refill as the info panel, but only the clock area is repainted.
    on(&DisplaySignals::clockTick, [this] {
        RefreshPanels();
        panels().face()->RepaintClock();
    });
    on(&DisplaySignals::infoWindowResult, [this](int answer) { InfoWindowResult(answer); });
    on(&DisplaySignals::freeInfoWindow, [this] { panels().notices().Close(); });
    // The face jumps to the newest entry at once. The data refill and full repaint are queued, so
    // several of these signals in one turn cost a single refresh.
    on(&DisplaySignals::showNewestMessage, [this] {
        panels().face()->ShowNewestMessage();
        RefreshPanelsSoon();
    });
    on(&DisplaySignals::showNewestInterval, [this] {
        panels().face()->ShowNewestInterval();
        RefreshPanelsSoon();
    });
    on(&DisplaySignals::repaintIntervalList, [this] { RefreshPanelsSoon(); });
    on(&DisplaySignals::repaintLimitsPanel, [this] { RefreshPanelsSoon(); });
    on(&DisplaySignals::setMiddleAreaHint, [this](const QString& hint) { panels().face()->SetMiddleAreaHint(hint); });
    // The top texts are marked for repainting now; the value refresh itself is posted as a main
    // command.
    on(&DisplaySignals::invalidateTopTexts, [this] {
        displays().fields().ForceTopRepaint();
        PostMainCommand(MainCmd::RefreshValues, 5);
    });
    on(&DisplaySignals::showBlockPeakBalloon, [this] { attention().ShowBlockPeakBalloon(); });
    on(&DisplaySignals::showMaxPeakBalloon, [this] { attention().ShowMaxPeakBalloon(); });
    // The choice is applied, then the panels re-read the field type from the settings, and only
    // then is the chooser freed.
    on(&DisplaySignals::selectDisplayResult, [this](int arg) {
        displays().SelectDisplayResult(arg);
        panels().fieldTypes = services_.settings().fieldType;
        attention().FreeDisplayChooser();
    });
    // The panels read the option with their data.
    on(&DisplaySignals::showUpperAreaHints, [this](bool) {
        RefreshPanels();
        panels().face()->RepaintAll();
    });
    on(&DisplaySignals::repaintAddressBar, [this] {
        RefreshPanels();
        panels().face()->RepaintClock();
    });
    on(&DisplaySignals::showServerInfo, [this] {
        // The zoom window opens only when the remote services return server info; an empty
        // optional shows nothing.
        if (const std::optional<RemoteServices::ServerInfoText> info = services_.remote().ServerInfo())
            ShowZoomWindow(kServerInfoPopupId, info->text, info->header);
    });
    // Does nothing while there is no face; otherwise the flag chooses between showing and hiding.
    on(&DisplaySignals::showLimitsPanel, [this](bool shown) {
        if (MainFace* face = panels().face())
            shown ? face->ShowLimitsPanel() : face->HideLimitsPanel();
    });
}

// A layout that differs from the scheme's current one forces the change. Only kLayoutLight and
// kLayoutDark are taken as given; any other value falls back to the scheme's layout. For example,
// dark requested while the scheme is light gives forced and current = dark. An unknown value
// differs from the scheme's layout, so it re-applies the current layout. The same layout with
// forced false returns before anything changes.
void TOBProMaster::SetDisplayColors(int layout, bool forced)
{
    TColorScheme& scheme = ColorScheme();
    if (layout != scheme.layout)
        forced = true;
    const int current = layout == kLayoutLight || layout == kLayoutDark ? layout : scheme.layout;
    if (!forced)
        return;
    // The layout is written to the settings before the scheme is switched to it.
    services_.settings().displayLayout = current;
    SetColorScheme(current);

    MainFace* face = panels().face();
    // The window palette takes the scheme's form and text colours, and the menu bar is updated so
    // it repaints in them.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QWinColor(scheme.formColor));
    pal.setColor(QPalette::WindowText, QWinColor(scheme.textColor));
    setPalette(pal);
    menu().bar()->update();
    // The value areas and the graph are cleared in the new colours before they are
    // painted again; the panels, the level meter's header and the open notice follow.
    displays().valueView().ClearBackImages();
    face->box(MainFace::Grafik)->update();
    RefreshPanels();
    panels().ApplyColors();
    if (TSelectDisplay* chooser = attention().DisplayChooser())
        chooser->ApplyColors();
    windowParts().protocolWindows().ApplyColors();
    displays().RedrawLevelScale();
    displays().RepaintValueDisplays();
    displays().peakView().ShowPeakC();
    // The remaining redraws are posted as main commands rather than run here, so they happen later
    // through the command path.
    PostMainCommand(MainCmd::ClockTick, 0);
    PostMainCommand(MainCmd::RedrawGraph, 0);
    PostMainCommand(MainCmd::LevelMeterLayout, 4);
    PostMainCommand(MainCmd::TopTexts, 5);
}

void TOBProMaster::InfoWindowResult(int answer)
{
    // The notice is freed before its answer acts; an answer that is not its own does nothing.
    const std::optional<int> a = panels().TakeInfoAnswer(answer);
    if (!a)
        return;
    // Each known answer starts one dialog or run; any other value does nothing.
    switch (*a) {
    case kAnswerAudioDialog:
        services_.engineServices().audioDevice().RunAudioDialog();
        break;
    case kAnswerDisplayChooser:
        // The chooser opens for the field that was last clicked in the panels.
        attention().ShowDisplayChooser(panels().LastClickedField());
        break;
    case kAnswerKorrWizard:
        services_.calibrationServices().correction().RunKorrWizard();
        break;
    case kAnswerCalibration:
        services_.calibrationServices().calibration().RunCalibration(true, false);
        break;
    default:
        break;
    }
}

// Refills the panel data only; callers repaint whatever area they need afterwards.
void TOBProMaster::RefreshPanels()
{
    FillPanelData(panels().face()->data(), services_, controller_.state());
}

// Calls made before the timer fires return here. For example, showNewestMessage followed by
// repaintIntervalList in the same turn queues one timer. The flag is cleared before the refill, so
// a request made during it queues a new one.
void TOBProMaster::RefreshPanelsSoon()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        RefreshPanels();
        panels().face()->RepaintAll();
    });
}
