#pragma once

#include <QString>

// What the engine control's limit and fault events set off for the operator: the
// message form and the tray notice.
class IEngineNotices {
public:
    virtual ~IEngineNotices() = default;

    // A message form with one button (text ids for header and button).
    virtual void ShowMessageText(const QString& text, int headerId, int buttonId) = 0;
    // The tray icon shown anew with this hint and balloon.
    virtual void ShowTrayNotice(const QString& hint, const QString& balloon) = 0;
    // The notice of the input's breaks: anew, or its text changed in place while it is
    // open (one notice for each episode of breaks, whatever their number).
    virtual void ShowBreakNotice(const QString& hint, const QString& text, bool anew) = 0;
};
