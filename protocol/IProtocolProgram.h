#pragma once

#include <QString>

#include <optional>

class RegistryStore;

// The program's folders the protocol's files live in.
struct ProtocolFolders {
    QString data;            // the backup set and its probe file
    QString user;            // save dialogs, emergency copies and archives of backup sets
    QString emergency;       // the emergency copy's last resort
    QString defaultDataFile; // "Default.obm"
};

// What the periodic crash-recovery backup takes from the live values: the two Leq
// values it copies into the running measurement and the interval of the backups with
// values and blocks, in whole seconds.
struct ProtocolBackupValues {
    double leq120 = 0.0;
    double leqFull = 0.0;
    int saveIntervalSec = 0;
};

// What the protocol's data objects and files reach of the rest of the program: its
// settings store and folders, whether a measurement runs, the live values of the
// backup, the engine that reads the data objects, the calibration's list of measured
// locations, the settings applied anew, and what ends together with the regulation
// store.
class IProtocolProgram {
public:
    virtual ~IProtocolProgram() = default;
    // The settings store; null before the program has one.
    virtual RegistryStore* settingsStore() const = 0;
    // The program's folders; nothing before the program has its state.
    virtual std::optional<ProtocolFolders> folders() const = 0;
    // The archive of a crashed run's backup set is in folder: the restore offers it.
    virtual void backupsArchivedTo(const QString& folder) = 0;
    virtual ProtocolBackupValues backupValues() const = 0;
    // A data object was made or freed: the engine reads the ones there are now.
    virtual void dataObjectsChanged() = 0;
    // The list of measured locations: opened in folder, emptied.
    virtual void createLocationList(const QString& folder) = 0;
    virtual void clearLocations() = 0;
    // The settings applied to the program anew (the regulation or the default data changed).
    virtual void applySettings() = 0;
    // The end of the session, before the regulation store goes: the location list, the
    // graph, the light output, the light store, the web server and the address list.
    virtual void freeProgramObjects() = 0;
    // Test runs only: the archive of a backup set stops dead after that many files,
    // as a kill at that moment would; 0 never.
    virtual int testArchiveStopAfter() const = 0;
    // The same for the renames of a backup set within the data folder (a set moved
    // aside or kept as restored).
    virtual int testRenameStopAfter() const = 0;
};
