/*
 * Opens the INI-backed settings store in the given folder and loads it, keeping the load status. A
 * damaged or unreadable file fills in `problem` from the store's last error and is logged.
 * ProblemText later turns that into the text for the operator, using the store's own problem and
 * kept-file path.
 */
#include "app/settings/SettingsStore.h"

#include "foundation/TextTable.h"

#include <QDebug>
#include <QDir>

namespace {

constexpr int kTextSettingsReset = 1219;
constexpr int kSettingsStoreTextNotMovedAside = 1222;

} // namespace

QString OpenedSettingsStore::ProblemText() const
{
    // No text without a problem or without a store.
    if (problem.isEmpty() || !store)
        return {};
    // An empty kept path gives the not-moved-aside text; otherwise the path is shown with the
    // platform's separators.
    const QString kept = store->keptFilePath();
    return FormatText(GetTextById(kTextSettingsReset),
        {store->loadProblem(), kept.isEmpty() ? GetTextById(kSettingsStoreTextNotMovedAside) : QDir::toNativeSeparators(kept)});
}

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
