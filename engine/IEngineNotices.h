#pragma once

#include <QString>

// What the engine control's limit and fault events set off for the operator: the
// message form, the tray notice and the recordings on limit violations.
class IEngineNotices {
public:
    virtual ~IEngineNotices() = default;

    // A message form with one button (text ids for header and button).
    virtual void ShowMessageText(const QString& text, int headerId, int buttonId) = 0;
    // The tray icon shown anew with this hint and balloon.
    virtual void ShowTrayNotice(const QString& hint, const QString& balloon) = 0;
    // A limit was exceeded while measuring: the recording on limit violations starts when it is on.
    virtual void StartTriggeredRecording() = 0;
    // A limit state fell back: a running recording on limit violations runs on from now.
    virtual void RetriggerRecording() = 0;
    // The peak's limit event: 0 fell below, 1 exceeded.
    virtual void PeakLimitEvent(int type) = 0;
};
