/*
 * Carries the program's requests for the information panels to the main window's face, notices,
 * attention host and the audio and calibration windows. Most requests refill the face's panel data
 * from the settings and the controller's state through RefreshPanels, then repaint all of the face
 * or one part of it. Requests that can arrive under the engine's display-values lock go through
 * RefreshPanelsSoon instead, which defers the refill and repaint to the event loop. The
 * refreshQueued_ flag makes any number of such requests cost one deferred pass.
 */
#include "app/ui/WindowInfoPanels.h"

#include "app/display/ui/MainDisplays.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainGraphView.h"
#include "app/display/ui/MainPanels.h"
#include "app/display/ui/TSelectDisplay.h"
#include "app/hub/MainCommandTable.h"
#include "app/hub/MainState.h"
#include "app/ui/AttentionHost.h"
#include "app/ui/MainMenu.h"
#include "app/ui/TOBProMaster.h"
#include "app/display/DisplayTypes.h"
#include "app/display/PanelDataFeed.h"
#include "app/display/PanelNotices.h"
#include "app/display/ui/TinfoWindow.h"
#include "foundation/CommandSink.h"

#include <QTimer>

void WindowInfoPanels::ResetInfoPanel()
{
    window_.panels().face()->ResetInfoPanel();
}

void WindowInfoPanels::RepaintInfoPanel()
{
    RefreshPanels();
    window_.panels().face()->RepaintAll();
}

void WindowInfoPanels::ClockTick()
{
    RefreshPanels();
    window_.panels().face()->RepaintClock();
}

void WindowInfoPanels::InfoWindowResult(int answer)
{
    // The notice is freed before its answer acts; an answer that is not its own does nothing.
    const std::optional<int> a = window_.panels().TakeInfoAnswer(answer);
    if (!a)
        return;
    // Only these four answers open something; any other answer the panels give back is dropped.
    switch (*a) {
    case kAnswerAudioDialog:
        services_.audioDevice().RunAudioDialog();
        break;
    case kAnswerDisplayChooser:
        window_.attention().ShowDisplayChooser(window_.panels().LastClickedField());
        break;
    case kAnswerKorrWizard:
        services_.calibrationWindows().RunKorrWizard();
        break;
    case kAnswerCalibration:
        services_.calibrationWindows().RunCalibration(true, false);
        break;
    default:
        break;
    }
}

void WindowInfoPanels::FreeInfoWindow()
{
    window_.panels().notices().Close();
}

void WindowInfoPanels::ShowNewestMessage()
{
    window_.panels().face()->ShowNewestMessage();
    RefreshPanelsSoon();
}

void WindowInfoPanels::ShowNewestInterval()
{
    window_.panels().face()->ShowNewestInterval();
    RefreshPanelsSoon();
}

void WindowInfoPanels::RepaintIntervalList()
{
    RefreshPanelsSoon();
}

void WindowInfoPanels::RepaintLimitsPanel()
{
    RefreshPanelsSoon();
}

void WindowInfoPanels::SetMiddleAreaHint(const QString& hint)
{
    window_.panels().face()->SetMiddleAreaHint(hint);
}

void WindowInfoPanels::InvalidateTopTexts()
{
    window_.displays().fields().ForceTopRepaint();
    PostMainCommand(45, 5);
}

void WindowInfoPanels::ShowBlockPeakBalloon()
{
    window_.attention().ShowBlockPeakBalloon();
}

void WindowInfoPanels::ShowMaxPeakBalloon()
{
    window_.attention().ShowMaxPeakBalloon();
}

void WindowInfoPanels::SelectDisplayResult(int arg)
{
    window_.displays().SelectDisplayResult(arg);
    // The chooser's result changes the field types in the settings, so the panels take their copy
    // again before the chooser is freed.
    window_.panels().fieldTypes = services_.settings().fieldType;
    window_.attention().FreeDisplayChooser();
}

void WindowInfoPanels::RefreshPanels()
{
    FillPanelData(window_.panels().face()->data(), services_, window_.controller().state());
}

void WindowInfoPanels::RefreshPanelsSoon()
{
    // Requests made before the event loop runs again fold into the pass already queued. With the
    // window as the timer's context, the pass is dropped if the window is destroyed first.
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, &window_, [this] {
        // The flag is cleared before the refill, so a request made during the refill queues one
        // more pass instead of being lost.
        refreshQueued_ = false;
        RefreshPanels();
        window_.panels().face()->RepaintAll();
    });
}
void WindowInfoPanels::ShowUpperAreaHints(bool on)
{
    Q_UNUSED(on); // the panels read the option with their data
    RefreshPanels();
    window_.panels().face()->RepaintAll();
}

void WindowInfoPanels::RepaintAddressBar()
{
    RefreshPanels();
    window_.panels().face()->RepaintClock();
}

void WindowInfoPanels::ShowServerInfo()
{
    // When the remote services have no server info, no zoom window opens.
    if (const std::optional<RemoteServices::ServerInfoText> info = services_.remote().ServerInfo())
        window_.ShowZoomWindow(kServerInfoPopupId, info->text, info->header);
}

void WindowInfoPanels::ShowLimitsPanel(bool shown)
{
    // Without a face, the limits panel is neither shown nor hidden.
    if (MainFace* face = window_.panels().face())
        shown ? face->ShowLimitsPanel() : face->HideLimitsPanel();
}
