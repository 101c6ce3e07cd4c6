#pragma once

#include "app/settings/Settings.h"
#include "app/settings/ISettingsFacts.h"
#include "app/settings/ISettingsSteps.h"
#include "platform/registry/RegistryStore.h"

// The settings passes that write the registry key. Each ends with a flush of
// the store and answers whether the values reached it.

// After the options and free-measurement dialogs, at measurement start and at shutdown.
// The address selection comes from the address list.
bool WriteOptionsToRegistry(RegistryStore& store, const Settings& s, const ISettingsFacts& facts);

// After the options dialog closes with OK: the first writer's values and every
// other value the dialog changes (the shutdown pass's ones among them, and the
// light store), so that none waits for a clean end of the program.
bool WriteOptionsDialogSettings(RegistryStore& store, const Settings& s, const ISettingsFacts& facts);

// At shutdown, with the placement from the window system; the light data come
// from the light store. After "Reset All" it also stores the audio set-up
// defaults.
bool SaveSettings(RegistryStore& store, Settings& s, const WindowPlacement& placement, const ISettingsFacts& facts,
    ISettingsSteps& steps);

// The audio set-up, after the audio device dialog closed with OK.
bool SaveAudioSettings(RegistryStore& store, Settings& s);

// The last protocol, when a measurement's protocol is finished or a crashed one is
// restored: written through at once, so a crash that follows keeps it and the next
// start's settings name it.
bool SaveLastProtocol(RegistryStore& store, Settings& s, const QString& file);
