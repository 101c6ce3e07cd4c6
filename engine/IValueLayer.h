#pragma once

// The engine's calls into the value layer, made from the engine thread.
class IValueLayer {
public:
    virtual ~IValueLayer() = default;
    // Forgets every stored-value record (takes EngineLock itself).
    virtual void resetIt() = 0;
};
