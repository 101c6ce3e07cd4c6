#pragma once

#include <QString>

// The program's data objects as the hub makes, saves and frees them: the default,
// running and display data, the regulation store, the measured locations, the
// backups and their archive. The main window's services implement it.
class IProtocolData {
public:
    virtual ~IProtocolData() = default;
    // Opens the regulation library and the user's regulations; makes the stored one current.
    virtual void CreateRegulationStore(const QString& libraryDir, const QString& userPresetDir) = 0;
    // Opens the list of measured locations in that folder.
    virtual void CreateLocationList(const QString& folder) = 0;
    // Makes the default data object.
    virtual void CreateDefaultData() = 0;
    // Loads the default data file header-only; false when it could not be read.
    virtual bool LoadDefaultData(const QString& file) = 0;
    // Makes the running measurement's data object.
    virtual void CreateRunningData() = 0;
    // Makes the data object the main graph draws.
    virtual void CreateDisplayCopy() = 0;
    // The display data takes the default data's regulation and values.
    virtual void PrepareDisplayData() = 0;
    // The default data and the locations start anew (no default data file).
    virtual void ResetDataValues() = 0;
    // Writes the running measurement's backup.
    virtual void BackupRunningData() = 0;
    // Moves the backup set of every crashed measurement into an archive folder.
    virtual void ArchiveBackups() = 0;
    // A crashed measurement's backup set to archive or offer for restore: the data
    // folder's own, one held aside there, one in an archive never restored from, or
    // a move or archive a killed run left half done.
    virtual bool HasCrashedSets() = 0;
    // Stores the current regulation for the next start.
    virtual void SavePresetIntern() = 0;
    // Writes the default data file.
    virtual void SaveDefaultData(const QString& file) = 0;
    // Frees the display data.
    virtual void FreeDisplayObjects() = 0;
    // Frees what is left: the locations, the graph, the light output, the web server, the address list, the regulations.
    virtual void FreeRemainingObjects() = 0;
};
