/*
 * Gathers the ways the main window draws the operator's attention: the tray icon and its notices,
 * bringing the window to the front, the display chooser and the peak and event balloons. Notices
 * go to the tray when it can show them and otherwise become panel notices of the window. The
 * foreground helpers turn a ForegroundSteps decision into window state changes, with
 * RestoreApplication as the shared step that unminimizes and shows. The chooser is created on
 * first use, kept between calls and freed by FreeDisplayChooser.
 */
#include "app/ui/AttentionHost.h"

#include "app/display/DisplayContext.h"
#include "app/display/PanelDataFeed.h"
#include "app/display/PanelNotices.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainPanels.h"
#include "app/display/ui/TSelectDisplay.h"
#include "app/hub/MainState.h"
#include "app/ui/TOBProMaster.h"
#include "app/ui/TStartUp.h"
#include "app/ui/TrayIcon.h"
#include "engine/EngineControl.h"
#include "foundation/DateTime.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/ui/PaintBox.h"

#include <QApplication>
#include <QCursor>
#include <QStyle>

AttentionHost::AttentionHost(TOBProMaster& window, AppServices& services)
    : QObject(&window)
    , mainIsActive([&window] { return window.isActiveWindow(); })
    , window_(window)
    , services_(services)
    , tray_(new TrayIcon(this))
{
    connect(tray_, &TrayIcon::clicked, this, &AttentionHost::TrayClicked);
}

AttentionHost::~AttentionHost() = default;

void AttentionHost::SetupTrayIcon()
{
    const int s = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    tray_->Setup(TStartUp::RenderEmblem(s), s);
}

void AttentionHost::HideTrayIcon()
{
    tray_->Hide();
}

void AttentionHost::ShowTrayNotice(const QString& hint, const QString& balloon)
{
    // ShowNotice reports false when the tray can't show it; the balloon text then appears as a
    // panel notice instead.
    if (tray_->ShowNotice(hint, balloon))
        return;
    window_.panels().notices().Show(TrayEventNotice(balloon));
}

void AttentionHost::ShowBreakNotice(const QString& hint, const QString& text, bool anew)
{
    // available is only called when set; an unset check counts as no tray.
    if (tray_->available && tray_->available()) {
        if (anew)
            tray_->ShowNotice(hint, text + QLatin1Char('\n') + DateTimeText(NowCorrected()));
        else
            tray_->SetHint(hint);
        return;
    }
    // Outside the tray, a repeated call rewrites the text of the notice breakNoticeId_ names
    // rather than stacking new ones.
    if (!anew && window_.panels().notices().Update(breakNoticeId_, text))
        return;
    // Closed by the operator, it stays closed until the next episode.
    if (anew)
        breakNoticeId_ = window_.panels().notices().Show(TrayEventNotice(text));
}

void AttentionHost::TrayClicked()
{
    tray_->Hide();
    RestoreApplication();
    // Clears minimized and adds maximized in one state change, so a click from the tray brings the
    // window back full size.
    window_.setWindowState((window_.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    window_.show();
    window_.raise();
    window_.activateWindow();
}

void AttentionHost::RestoreApplication()
{
    if (window_.isMinimized())
        window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    window_.show();
}

void AttentionHost::BringToFrontByMode()
{
    ApplySteps(BringToFrontByModeSteps(MeasurementRunning.load(), services_.settings().aeMode, mainIsActive()));
}

void AttentionHost::BringToFrontIfAllowed()
{
    ApplySteps(BringToFrontIfAllowedSteps(window_.controller().state().canSetForeGround, MeasurementRunning.load(),
        mainIsActive()));
}

void AttentionHost::ApplySteps(const ForegroundSteps& steps)
{
    if (steps.maximise)
        window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
    if (steps.force)
        ForceForeground(steps.stayOnTop);
    else if (steps.restore)
        RestoreApplication();
}

void AttentionHost::ForceForeground(bool stayOnTop)
{
    const Qt::WindowFlags flags = window_.windowFlags();
    const Qt::WindowStates states = window_.windowState();
    // Only a window not already on top is lifted; with the hint present the flags stay untouched
    // and only the plain restore, raise and activate run.
    const bool lift = stayOnTop && !flags.testFlag(Qt::WindowStaysOnTopHint);
    // Changing the flags hides the window and forgets its state: both come back.
    if (lift) {
        window_.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        window_.setWindowState(states);
    }
    RestoreApplication();
    window_.raise();
    window_.activateWindow();
    if (lift) {
        // Puts the saved flags back so the window does not stay on top, and brings it back
        // unminimized.
        window_.setWindowFlags(flags);
        window_.setWindowState(states & ~Qt::WindowMinimized);
        window_.show();
        window_.raise();
        window_.activateWindow();
    }
}

void AttentionHost::ShowDisplayChooser(int field)
{
    const bool created = !chooser_;
    if (created) {
        chooser_ = new TSelectDisplay(&window_);
        chooser_->context = [this] { return window_.DisplayContextNow(); };
    }
    const auto& types = services_.settings().fieldType;
    // Fields 1 to 4 index fieldType 0 to 3, so field 2 reads fieldType[1]; any other field passes
    // type 0.
    const int type = field >= 1 && field <= 4 ? types[size_t(field - 1)] : 0;
    chooser_->SetCurrentId(type, field);
    // Centring on the main window happens only for a fresh chooser, so a reused one stays where
    // the operator left it.
    if (created) {
        const QRect owner = window_.frameGeometry();
        chooser_->move(owner.center() - QPoint(chooser_->width() / 2, chooser_->height() / 2));
    }
    chooser_->show();
    chooser_->raise();
    chooser_->activateWindow();
}

void AttentionHost::FreeDisplayChooser()
{
    if (chooser_) {
        chooser_->hide();
        // Deletion is deferred; the pointer is cleared at once so the next ShowDisplayChooser
        // creates a fresh chooser.
        chooser_->deleteLater();
        chooser_ = nullptr;
    }
}

void AttentionHost::ShowBlockPeakBalloon()
{
    if (auto r = BlockPeakNotice(window_.DisplayContextNow(), QCursor::pos()))
        window_.panels().notices().Show(*r);
}

void AttentionHost::ShowMaxPeakBalloon()
{
    const TDaten* settingsData = services_.protocolServices().defaultData();
    // Without default data the peak shows with one decimal.
    const int decimals = settingsData ? settingsData->limits().GetNKS() : 1;
    EngineControl& engine = services_.engineServices().engine();
    if (auto r = MaxPeakNotice(MeasurementRunning.load(), engine.live().MaxPeak(), engine.live().MaxPeakTime(), decimals,
            QCursor::pos()))
        window_.panels().notices().Show(*r);
}

void AttentionHost::ShowEventsBalloon()
{
    const TDaten* running = services_.protocolServices().runningData();
    // No balloon without a running protocol's data.
    if (!running)
        return;
    // Anchored at the top-left corner of the InfoMessung box in screen coordinates, not at the
    // cursor like the peak balloons.
    const QPoint topLeft = window_.panels().face()->box(MainFace::InfoMessung)->mapToGlobal(QPoint(0, 0));
    if (auto r = EventsNotice(EventLinesOf(*running), topLeft))
        window_.panels().notices().Show(*r);
}
