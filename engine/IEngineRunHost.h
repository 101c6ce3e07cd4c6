#pragma once

#include <QString>

// Steps of a measurement's start and stop that the engine control takes but other
// parts of the program own.
class IEngineRunHost {
public:
    virtual ~IEngineRunHost() = default;

    // The correction's text editor closed before the measurement takes the data.
    virtual void CloseKorrTextEditor() = 0;
    // The running measurement saved under its file name without password.
    virtual void SaveRunningData() = 0;
};
