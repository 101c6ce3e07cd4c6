#pragma once

#include <QString>

// What the protocol tells the operator outside the protocol's save sequence: the
// default data or a regulation that was read with replaced values, and the files
// that could not be saved.
class IProtocolReports {
public:
    virtual ~IProtocolReports() = default;
    // While measuring a notice that stays open and an event message of the
    // measurement, otherwise a message once the current handler has ended.
    virtual void tellOperator(const QString& text, int headerId) = 0;
    // The same, but a message that is shown before the call returns: for what comes
    // before anything that follows from it (a damaged file read at the start-up).
    virtual void tellOperatorAtOnce(const QString& text, int headerId) = 0;
    // "Could not save <file>" with the reason; the failed saves of one step reach the
    // operator as one message.
    virtual void reportFileNotSaved(const QString& file, const QString& why) = 0;
};
