#pragma once

#include "app/Settings.h"
#include "app/SettingsHost.h"

// Puts the settings into effect: regulation, labels, web server, language,
// calculation reset, value fields, network time, Art-Net, calibration log.
void ApplySettings(const Settings& s, SettingsHost& host);

// The question "Reset All" asks, in the current language.
ResetAllQuestion BuildResetAllQuestion();

// "Reset All": after the user confirms, sets the settings the menu command
// covers back to their defaults. Nothing is written here; the values reach the
// store with the next writers. Answers whether the reset was done.
bool ResetAllSettings(Settings& s, SettingsHost& host);
