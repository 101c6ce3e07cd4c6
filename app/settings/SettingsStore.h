#pragma once

#include "platform/registry/IniRegistryStore.h"

#include <QString>

#include <memory>

// The program's settings key, opened at start-up.
struct OpenedSettingsStore {
    std::unique_ptr<IniRegistryStore> store;
    IniRegistryStore::LoadStatus status = IniRegistryStore::LoadStatus::Missing;
    // Empty when the file was read or did not exist yet; otherwise what went
    // wrong and where the old file was kept (for the log).
    QString problem;
    // What the operator is told about it, in the current language (set it first):
    // what was reset and where the damaged file was kept. Empty without a problem.
    QString ProblemText() const;
};

// Opens <folder>/Orbalen2025.ini. A damaged or unreadable file is moved aside
// ("<file>.<time>.bad", never replacing an earlier one), logged and reported in
// `problem`; the store then starts empty, so every setting takes its default.
OpenedSettingsStore OpenSettingsStore(const QString& folder = IniRegistryStore::ConfigFolder());
