#pragma once

#include "app/settings/Settings.h"
#include "app/settings/IApplySettingsSteps.h"
#include "app/settings/ISettingsFacts.h"
#include "app/settings/ISettingsSteps.h"
#include "platform/registry/RegistryStore.h"

// The settings passes that read the registry key. Every value is read only when
// it is present with its own type; otherwise the setting keeps its default.

// The two values read before the main window exists.
struct StartupSettings {
    int displayLayout = 1;
    int language = -1; // -1: the system language decides
};
StartupSettings ReadStartupSettings(const RegistryStore& store);

// Reminder, ASIO-detail and read-only-saving defaults (run before the first pass).
void SetReminderDefaults(Settings& s);

// First pass, during the creation of the main window. Answers the stored
// "IamRunning" (false when absent): true means the last run did not end cleanly.
bool ReadFirstSettings(const RegistryStore& store, Settings& s, ISettingsFacts& facts);

// Defaults of every value of the second pass, and the option state they imply.
void SetOptionDefaults(Settings& s, ISettingsFacts& facts, ISettingsSteps& steps);

// Second pass, at the end of the creation: defaults, values, address selection,
// light data, then ApplySettings.
void ReadOptions(const RegistryStore& store, Settings& s, ISettingsFacts& facts, ISettingsSteps& steps,
    IApplySettingsSteps& apply);

// Third pass, at the start of the post-create start-up. Fills the window
// placement, applies menu and full screen, sends the stored input assignment.
// Answers the stored "Laeuft" (a measurement was running).
bool LoadSettings(
    const RegistryStore& store, Settings& s, WindowPlacement& placement, ISettingsFacts& facts, ISettingsSteps& steps);

// The calibrator's reference level in dB ("RefVal", 94 when absent).
double ReadRefVal(const RegistryStore& store, ISettingsFacts* facts = nullptr);
