#pragma once

#include "app/Settings.h"
#include "app/IApplySettingsSteps.h"
#include "app/ISettingsFacts.h"
#include "app/ISettingsSteps.h"

// Puts the settings into effect: regulation, labels, web server, language,
// calculation reset, value fields, network time, Art-Net, calibration log.
void ApplySettings(const Settings& s, const ISettingsFacts& facts, IApplySettingsSteps& apply);

// The question "Reset All" asks, in the current language.
ResetAllQuestion BuildResetAllQuestion();

// "Reset All": after the user confirms, sets the settings the menu command
// covers back to their defaults. Nothing is written here; the values reach the
// store with the next writers. Answers whether the reset was done.
bool ResetAllSettings(Settings& s, const ISettingsFacts& facts, ISettingsSteps& steps);
