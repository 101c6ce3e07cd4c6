#pragma once

#include "app/hub/MainHooks.h"

class EngineStatusSignals;
class IApplySettingsSteps;
class IEngineNotices;
class IEngineRunHost;
class IMeasurementDialogs;
class IMeasurementProgram;
class MeasurementSignals;
class ISettingsFacts;
class ISettingsSteps;

// Stands between the hub and the program's parts when the main window is made with
// it: the hub's interfaces and each hook table the settings passes, the measurement
// control and the engine control call through are the ones the tap returns for the
// program's own. What it returns must forward every call to the given part and
// outlive the window.
// The program runs without a tap; the start-up order test records the calls with one.
class HubTap {
public:
    virtual ~HubTap() = default;
    // What the hub calls instead of the program's own parts.
    virtual MainHooks mainHooks(const MainHooks& parts) = 0;
    virtual ISettingsFacts& settingsFacts(ISettingsFacts& parts) = 0;
    virtual ISettingsSteps& settingsSteps(ISettingsSteps& parts) = 0;
    virtual IApplySettingsSteps& applySettingsSteps(IApplySettingsSteps& parts) = 0;
    virtual IMeasurementProgram& measurementProgram(IMeasurementProgram& parts) = 0;
    virtual IMeasurementDialogs& measurementDialogs(IMeasurementDialogs& parts) = 0;
    // Hears what the engine control shows, before the program's own listeners.
    virtual void engineStatus(EngineStatusSignals& status) = 0;
    // Hears what a measurement's start and stop show, before the window acts on it.
    virtual void measurementShown(MeasurementSignals& shown) = 0;
    virtual IEngineNotices& engineNotices(IEngineNotices& parts) = 0;
    virtual IEngineRunHost& engineRunHost(IEngineRunHost& parts) = 0;
};
