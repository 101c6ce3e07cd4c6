#pragma once

#include "foundation/DateTime.h"
#include "protocol/ISaveNameDialog.h"

#include <QString>

#include <functional>

class IFileSystem;
class RegistryStore;
class TDaten;

// The protocol-file settings of the main window.
struct ProtocolFileSettings {
    bool DoFileName = false;     // use the fixed name sRecFileName ("FileName")
    QString sRecFileName;        // "Dateiname"
    bool DoAutoFileName = true;  // name from the start's date and time ("AutoFileName")
    QString sRecDir;             // folder of automatic names ("Verzeichnis")
    bool OverWritePrompt = true; // ask before an existing file is replaced ("overWritePrompt")
};

// CheckFileSpace results.
constexpr int kFileSpaceOk = 0;
constexpr int kFileSpaceLow = 1;
constexpr int kFileNotWritable = 2;
constexpr int kFileNameTooShort = 3;

// The minimum free space a measurement start and a recording ask for, in MB.
constexpr int kMinFreeMB = 300;

// AskSaveName results.
constexpr int kSaveNameChosen = 0;
constexpr int kSaveNameCancelled = 1;

// The life of one measurement's protocol file, run on the main thread: its name
// before the start, the write and free-space check, the crash markers in the
// registry, the saves after the stop and the emergency copies, and the archive of
// an interrupted measurement's backup set at the next start.
class ProtocolFileKeeper {
public:
    ProtocolFileKeeper(IFileSystem& fs, RegistryStore& store, ISaveNameDialog& saveDialog);

    // basisPfad: the backup folder; userPfad: save dialogs, emergency copies and
    // archive folders. RestorePfad starts as userPfad.
    void SetPaths(const QString& basisPfad, const QString& userPfad);
    void SetSettings(const ProtocolFileSettings& settings) { settings_ = settings; }
    const ProtocolFileSettings& Settings() const { return settings_; }
    // The default data object (takes the chosen name) and the running measurement.
    void SetDataObjects(TDaten* settingsData, TDaten* runningData);
    // The corrected clock (NowCorrected unless a test gives its own).
    void SetClock(std::function<TDateTime()> clock);

    QString GetUserPath() const { return userPfad_; }
    // basisPfad when its probe file "BackUp1.ltb" passes CheckFileSpace, else empty.
    QString GetBasisPath();
    QString RestorePfad() const { return restorePfad_; }
    void SetRestorePfad(const QString& folder) { restorePfad_ = folder; }

    // 3 name shorter than 6 characters (nothing touched), 2 cannot be written,
    // 1 less than minMB whole megabytes free, 0 fine.
    int CheckFileSpace(const QString& fileName, int minMB);
    QString MakeAutoFileName();
    // Puts the protocol name into the settings data object: kSaveNameChosen, or
    // kSaveNameCancelled with an empty save name.
    int AskSaveName();
    void SetSaveDialogOptions();
    SaveDialogOptions CurrentSaveDialogOptions() const;

    // Saves the running measurement under its save name without password; a failed
    // save runs SaveFailed.
    void SaveRunningProtocol();
    // Emergency copy, then up to ten save-dialog attempts.
    void SaveFailed();
    // Writes the next free "Notstop<n>.obm" in userPfad (and with alsoRegular the
    // save name as well). Returns the emergency file's name, empty when it failed.
    QString EmergencySave(bool alsoRegular);

    // Crash markers, each written through to disk at once.
    void RegMarkMeasuring();
    void RegMarkStart(TDateTime start);
    void RegMarkEnded();
    void RegMarkIdle();

    // Moves the backup set from basisPfad into a new "Backup_YYYY_MM_DD_NNNN" folder
    // of userPfad, which becomes RestorePfad. Returns that folder, empty when it
    // could not be created (then nothing moved).
    QString ArchiveBackups();

    // The periodic crash-recovery backup after new stored records: copies the two
    // Leq values into the running measurement and writes the backup set, with values
    // and blocks once more than saveIntervalSec whole seconds have passed since the
    // last such backup. True when something was written.
    bool BackupRunningData(bool measurementRunning, double leq120, double leqFull, int saveIntervalSec);

    TDateTime LastBackup() const { return lastBackup_; }
    void SetLastBackup(TDateTime t) { lastBackup_ = t; }

private:
    bool trySave(TDaten& data, const QString& fileName);
    SaveDialogRequest saveDialogRequest(const QString& fileName) const;
    void writeMarker(const char* name, qint32 value);

    IFileSystem& fs_;
    RegistryStore& store_;
    ISaveNameDialog& saveDialog_;
    ProtocolFileSettings settings_;
    QString basisPfad_;
    QString userPfad_;
    QString restorePfad_;
    TDaten* settingsData_ = nullptr;
    TDaten* runningData_ = nullptr;
    std::function<TDateTime()> clock_;
    TDateTime lastBackup_ = 0.0;
};
