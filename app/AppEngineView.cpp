/*
 * Routes the engine's notices to the window. Message text goes through the current frame, and tray
 * and break notices go out as WindowSignals signals. The korr text editor is reached through the
 * optional calibration windows, and the running measurement's save goes through the protocol
 * services.
 */
#include "app/AppEngineView.h"

#include "app/IWindowFrame.h"
#include "app/WindowSignals.h"
#include "calibration/ICalibrationWindows.h"
#include "foundation/TDaten.h"
#include "protocol/ProtocolServices.h"

#include <QDebug>

void AppEngineView::ShowMessageText(const QString& text, int headerId, int buttonId)
{
    // The button id goes in the right-hand slot, with 0 for the left and centre ones.
    frame_->ShowMessage(text, headerId, 0, 0, buttonId);
}

void AppEngineView::CloseKorrTextEditor()
{
    // Without a window there is no editor to close.
    if (calibrationWindows_)
        calibrationWindows_->CloseKorrTextEditor(false);
}

void AppEngineView::ShowTrayNotice(const QString& hint, const QString& balloon)
{
    emit window_.showTrayNotice(hint, balloon);
}

void AppEngineView::ShowBreakNotice(const QString& hint, const QString& text, bool anew)
{
    emit window_.showBreakNotice(hint, text, anew);
}

// The stop's own save of the running measurement, before the protocol's save.
void AppEngineView::SaveRunningData()
{
    TDaten* running = owners_.protocol.runningData();
    // A missing running measurement is skipped; a failed save is only logged, so the stop carries
    // on.
    if (running && !running->file().SaveToFile(running->techTexts().GetSaveName()))
        qWarning().noquote() << "the stopped measurement could not be saved to" << running->techTexts().GetSaveName();
}
