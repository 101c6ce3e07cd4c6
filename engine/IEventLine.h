#pragma once

#include <QString>

// The running measurement's event line: a time-stamped message in its protocol and
// the list of events, told in the tray when asked; without a measurement shown to
// the operator only when showWhenIdle says so. The engine's events own it.
class IEventLine {
public:
    virtual ~IEventLine() = default;
    virtual void SpecialEvent(const QString& text, bool trayNotice, bool showWhenIdle) = 0;
};
