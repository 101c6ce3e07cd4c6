#pragma once

#include "platform/registry/IniRegistryStore.h"

#include <QString>

#include <memory>

// The program's settings key, opened at start-up.
struct OpenedSettingsStore {
    std::unique_ptr<IniRegistryStore> store;
    IniRegistryStore::LoadStatus status = IniRegistryStore::LoadStatus::Missing;
    // Empty when the file was read or did not exist yet; otherwise what went
    // wrong and where the old file was kept, for the start-up to show the user.
    QString problem;
};

// Opens <folder>/Orbalen2025.ini. A damaged or unreadable file is moved aside
// (".bad"), logged and reported in `problem`; the store then starts empty, so
// every setting takes its default.
OpenedSettingsStore OpenSettingsStore(const QString& folder = IniRegistryStore::ConfigFolder());
