#pragma once

#include <QtGlobal>

struct TSaveIT6;

// The engine's calls into the value layer, made from the engine thread.
class IValueLayer {
public:
    virtual ~IValueLayer() = default;
    // A set-up of that generation begins, before it changes what the values read:
    // its records are numbered anew, and those of the set-up before that the main
    // window has not taken yet are kept for it (takes EngineLock itself).
    virtual void resetIt(quint32 generation) = 0;
    // Keeps a copy of a new stored-value record; called inside the engine's
    // publication, with EngineLock held.
    virtual void AddValue(const TSaveIT6& record) = 0;
};
