#pragma once

#include <memory>

class CalibrationServices;
class DisplaySignals;
class EngineServices;
class ISaveFailures;
class ISettingsDialogs;
class IWindowFrame;
class LevelGraph;
class MeasurementRunner;
class ProtocolServices;
class RegistryStore;
class RemoteServices;
class WindowSignals;
struct MainState;
struct Settings;

// What reading, writing and applying the settings reach of the rest of the program:
// the services they command, the signals they tell the window, and the hub's state
// and settings store (null until the hub is joined) and the window's frame and
// dialog maker as they are at each call.
struct SettingsProgram {
    MainState* const& state;
    RegistryStore* const& store;
    Settings& settings;
    EngineServices& engine;
    ProtocolServices& protocol;
    CalibrationServices& calibration;
    MeasurementRunner& measurement;
    // Made after the settings' objects, freed before them.
    const std::unique_ptr<RemoteServices>& remote;
    LevelGraph& graph;
    DisplaySignals& displays;
    WindowSignals& window;
    IWindowFrame* const& frame;
    ISettingsDialogs* const& dialogs;
    ISaveFailures& saveFailures;
};
