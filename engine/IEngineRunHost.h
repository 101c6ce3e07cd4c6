#pragma once

#include <QString>

// Steps of a measurement's start and stop that the engine control takes but other
// parts of the program own.
class IEngineRunHost {
public:
    virtual ~IEngineRunHost() = default;

    // The correction's text editor closed before the measurement takes the data.
    virtual void CloseKorrTextEditor() = 0;
    // The crash marker of a started measurement, written through at once.
    virtual void RegMarkMeasuring() = 0;
    // The crash-recovery backup set could not be written in folder; the measurement starts all the same.
    virtual void BackupStartFailed(const QString& folder) = 0;
    // The running measurement saved under its file name without password.
    virtual void SaveRunningData() = 0;
};
