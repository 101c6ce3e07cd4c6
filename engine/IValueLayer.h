#pragma once

struct TSaveIT6;

// The engine's calls into the value layer, made from the engine thread.
class IValueLayer {
public:
    virtual ~IValueLayer() = default;
    // Forgets every stored-value record (takes EngineLock itself).
    virtual void resetIt() = 0;
    // Keeps a copy of a new stored-value record; called inside the engine's
    // publication, with EngineLock held.
    virtual void AddValue(const TSaveIT6& record) = 0;
};
