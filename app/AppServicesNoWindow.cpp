#include "app/AppServices.h"

#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "foundation/MessagePrompt.h"

#include <QDebug>

// What the window's parts of the hub do when the program runs without a window (the
// services' own tests, the web command and audio tests): the window's services
// override each of them.

void AppServices::joinHub(MainController& hub)
{
    attach(&hub.state(), &hub.store(), &hub);
}

MainHooks AppServices::hooks()
{
    return MainHooks{*this, *this, *this, *this, *this, *this, *this,
                     *this, *this, *this, *this, *this, *this, *this};
}

int AppServices::ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    if (state_ && state_->windowsEnde) {
        // The session ends: nobody answers, but the text must not be lost.
        qWarning().noquote() << "Orbalen: at the end of the session:" << text;
        return kMsgClosed;
    }
    return ShowMessageText({text, headerId, leftId, centreId, rightId});
}

// The test-noise switch is a member of the peak display, made with it.
void AppServices::CreateNoiseSwitch() {}
// The engine control starts with no limit state reported, as after each start.
void AppServices::ClearLevelStatus() {}
// The engine control is made with its defaults (48000 Hz, no spot search).
void AppServices::InitEngineDefaults() {}
// Nothing sends it: the watch restarts with every start of the audio input.
void AppServices::RestartAudioWatch() {}
// The audio paths of this program keep no timing statistics of the input: nothing to reset.
void AppServices::ResetInputTimingStatistics() {}
// The audio callbacks only write the rings, which outlive them: StopAudioDevice ends them
// before anything they use is freed.
void AppServices::SetAudioStopFlags() {}

// Without a window there is nothing to draw, place, caption or show.
void AppServices::ResetInfoPanel() {}
void AppServices::ScaleToDpi() {}
void AppServices::BuildTrayIcons() {}
void AppServices::SetDisplayColors(int, bool) {}
void AppServices::SetWindowCaption(const QString&) {}
void AppServices::SetIdleMenus(bool) {}
void AppServices::HideStartUpWindow() {}
void AppServices::ShowWelcomeNotice(const QString&, const QString&) {}
void AppServices::SetBusyCursor(bool) {}
void AppServices::CloseMainWindow() {}
void AppServices::PrepareLevelMeter() {}
void AppServices::RedrawGraph() {}
void AppServices::RepaintGraph() {}
void AppServices::BringToFrontByMode() {}
void AppServices::BringToFrontIfAllowed() {}
void AppServices::ClockTick() {}
void AppServices::RepaintLevelMeter() {}
void AppServices::RepaintPeakDisplay() {}
void AppServices::InfoWindowResult(int) {}
void AppServices::HideTrayIcon() {}
void AppServices::LevelMeterLayout() {}
void AppServices::ShowBlockPeakBalloon() {}
void AppServices::ShowMaxPeakBalloon() {}
void AppServices::RefreshValueDisplays(int) {}
void AppServices::RepaintInfoPanel() {}
void AppServices::InvalidateTopTexts() {}
void AppServices::SelectDisplayResult(int) {}
void AppServices::RepaintStatusLine() {}
void AppServices::SetStatusInfo(const QString&, int) {}
void AppServices::EnsureLeqFieldsShown() {}
void AppServices::ResetLeqBar() {}
void AppServices::ShowNewestMessage() {}
void AppServices::ShowNewestInterval() {}
void AppServices::RepaintIntervalList() {}
void AppServices::RepaintLimitsPanel() {}
void AppServices::SetMiddleAreaHint(const QString&) {}
void AppServices::RepaintValueDisplays() {}
void AppServices::ResetIntervalMaxDisplay() {}
void AppServices::UpdateBigValueFont() {}
void AppServices::ShowTrayNotice(const QString&, const QString&) {}
void AppServices::ResetRmsPeak(int) {}
void AppServices::FreeInfoWindow() {}
void AppServices::CloseOpenQuestions() {}
void AppServices::HideZoomWindow() {}

// Without a window there are no protocol or calibration windows to open, close or print from.
void AppServices::ShowRestoreDialog(const QString&) {}
void AppServices::ShowProt(const QString&) {}
void AppServices::CloseProt() {}
void AppServices::ForgetProt() {}
void AppServices::EnterProtocolData() {}
void AppServices::ShowHinweise(int) {}
void AppServices::EndHinweise(bool) {}
void AppServices::PrintIt(const QString&) {}
void AppServices::SelectAndPrintProt() {}
void AppServices::EndOfMeasurementClosed(int) {}
bool AppServices::EndOfMeasurementOpen()
{
    return false;
}
void AppServices::ShowEndOfMeasurement()
{
    FinishMeasurement(1, QString());
}
void AppServices::AfterMeasurementCalibrationDone() {}
void AppServices::ShowCalTable() {}
void AppServices::CloseCalTable() {}
void AppServices::ShowKorrTextEditor(int) {}
bool AppServices::KorrTextEditorToFront()
{
    return false;
}
void AppServices::CloseKorrTextEditor(bool) {}
