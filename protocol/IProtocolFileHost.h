#pragma once

#include <QString>

// What the protocol file keeper needs of the window around it: a message to the
// operator and whether anyone can answer a dialog now.
class IProtocolFileHost {
public:
    virtual ~IProtocolFileHost() = default;
    // False at the end of the session: nobody answers a dialog any more.
    virtual bool CanAsk() const = 0;
    // A message with one button; at the end of the session it is only logged.
    virtual void Tell(const QString& text, int headerId) = 0;
    // A notice that does not stop the measurement (it stays until the operator
    // closes it); the text also goes into the measurement's event messages.
    virtual void Warn(const QString& text, int headerId) = 0;
};
