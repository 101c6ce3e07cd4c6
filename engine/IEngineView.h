#pragma once

#include "foundation/TBlockDaten7.h"

#include <QString>

// What the engine control needs of the window and of the parts of the program
// that are not its own (recording, crash markers, fonts). The program's view
// fills every hook; the empty defaults let the engine's tests run without a window.
class IEngineView {
public:
    virtual ~IEngineView() = default;

    // Status line slot 0..2.
    virtual void SetStatusInfo(int slot, const QString& text) { Q_UNUSED(slot); Q_UNUSED(text); }
    // The interval list: scrolled back to the newest interval and repainted.
    virtual void ShowNewestInterval() {}
    virtual void RepaintIntervalList() {}
    virtual void RepaintLimitsPanel() {}
    // The message list of the measurement panel, scrolled to the newest message.
    virtual void ShowNewestMessage() {}
    virtual void RepaintTopAndMiddleAreas() {}
    virtual void SetMiddleAreaHint(const QString& hint) { Q_UNUSED(hint); }
    virtual void ResetIntervalMaxDisplay() {}
    // A message form with one button (text ids for header and button).
    virtual void ShowMessageText(const QString& text, int headerId, int buttonId)
    {
        Q_UNUSED(text);
        Q_UNUSED(headerId);
        Q_UNUSED(buttonId);
    }
    // The tray icon shown anew with this hint and balloon.
    virtual void ShowTrayNotice(const QString& hint, const QString& balloon)
    {
        Q_UNUSED(hint);
        Q_UNUSED(balloon);
    }

    // Recording on limit violations.
    virtual void RetriggerRecording() {}
    virtual void StartTriggeredRecording() {}
    // The peak's limit event: 0 fell below, 1 exceeded.
    virtual void PeakLimitEvent(int type) { Q_UNUSED(type); }

    // Steps of a measurement start owned elsewhere.
    virtual void CloseKorrTextEditor() {}
    virtual void RegMarkMeasuring() {}
    virtual void UpdateBigValueFont() {}
    // The running measurement saved under its file name without password.
    virtual void SaveRunningData() {}
    // The crash-recovery backup set of the starting measurement could not be
    // written in folder; the measurement starts all the same.
    virtual void BackupStartFailed(const QString& folder) { Q_UNUSED(folder); }

    // Loudest-spot search mode around the engine's part of it.
    virtual void BeginFindPeakMode() {}
    virtual void EndFindPeakMode() {}
    virtual void StopFindPeakMode() {}
};
