#pragma once

#include "engine/AudioSetupModel.h"
#include "foundation/TOBPreset.h"

#include <QtGlobal>

#include <optional>

class RegistryStore;
class TDaten;

// The stored settings the engine and the audio device read, as they are at the
// moment of the call.
struct EngineOptions {
    int aeLimit = 0;
    double peakHoldTime = 1.0; // seconds; 0 holds until reset
    int vuAssign = 2;
    qint32 calibrationVolume = 65551; // capture volume of the newest calibration, tenths of a dB
    AudioSetupValues audio;          // devices, channels and the input assignment
};

// The data objects the engine reads and writes; any may be null (before their
// creation and after the shutdown).
struct EngineData {
    TDaten* defaults = nullptr; // "Default.obm": regulation, calibration, corrections, header
    TDaten* running = nullptr;  // the measurement that runs or ran last
    TDaten* display = nullptr;  // what the main graph draws
};

// What the engine's life reads of the rest of the program, and what the program
// does at its steps. Main thread only.
class IEngineProgram {
public:
    virtual ~IEngineProgram() = default;
    virtual EngineOptions engineOptions() const = 0;
    virtual EngineData engineData() const = 0;
    // The current regulation; nothing without the regulation store.
    virtual std::optional<TOBPreset> currentRegulation() const = 0;
    // The settings store the audio device keeps its state in; null before the program has one.
    virtual RegistryStore* settingsStore() const = 0;
    // The engine's objects are about to be freed: the running measurement goes first.
    virtual void freeRunningMeasurement() = 0;
};
