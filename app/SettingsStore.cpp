/*
 * Opens the settings INI file in the given folder and loads it. A Damaged or Unreadable status
 * keeps the store's last error as the problem and logs it, and any other status leaves the problem
 * empty.
 */
#include "app/SettingsStore.h"

#include <QDebug>

OpenedSettingsStore OpenSettingsStore(const QString& folder)
{
    OpenedSettingsStore opened;
    opened.store = std::make_unique<IniRegistryStore>(
        IniRegistryStore::FilePathForKey(QString::fromLatin1(IniRegistryStore::kKeyName), folder));
    opened.status = opened.store->load();
    if (opened.status == IniRegistryStore::LoadStatus::Damaged
        || opened.status == IniRegistryStore::LoadStatus::Unreadable) {
        opened.problem = opened.store->lastError();
        qWarning().noquote() << "Settings could not be read, starting on defaults:" << opened.problem;
    }
    return opened;
}
