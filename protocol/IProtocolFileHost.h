#pragma once

#include <QString>

// What the protocol file keeper needs of the window around it: a message to the
// operator within the save sequence and whether anyone can answer a dialog now (its
// notices go through IProtocolReports).
class IProtocolFileHost {
public:
    virtual ~IProtocolFileHost() = default;
    // False at the end of the session: nobody answers a dialog any more.
    virtual bool CanAsk() const = 0;
    // A message with one button; at the end of the session it is only logged.
    virtual void Tell(const QString& text, int headerId) = 0;
};
