#pragma once

#include <QtGlobal>

// What the level-meter thread reads from the main window at each of its resets.
class IVuHost {
public:
    virtual ~IVuHost() = default;
    // Input 2 replaces input 1 (loudest-spot search on the reference microphone).
    virtual bool UseSecondIn() const = 0;
    // Return time of the peak hold in seconds; 0 holds until the peak is reset.
    virtual double GetRLZ() const = 0;
    // 1 one microphone, 3 measurement and reference microphone.
    virtual qint32 InputAssignment() const = 0;
};
