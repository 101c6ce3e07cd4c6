#pragma once

#include "app/settings/Settings.h"
#include "app/settings/IApplySettingsSteps.h"
#include "app/settings/ISettingsFacts.h"
#include "app/settings/ISettingsSteps.h"

// Puts the settings into effect: regulation, labels, web server, language,
// calculation reset, value fields, network time, Art-Net, calibration log.
void ApplySettings(const Settings& s, const ISettingsFacts& facts, IApplySettingsSteps& apply);

// The question "Reset All" asks, in the current language.
ResetAllQuestion BuildResetAllQuestion();

// "Reset All": after the user confirms, sets the settings the menu command
// covers back to their defaults. Nothing is written here; the values reach the
// store with the next writers. Answers whether the reset was done.
bool ResetAllSettings(Settings& s, const ISettingsFacts& facts, ISettingsSteps& steps);
