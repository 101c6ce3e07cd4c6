#pragma once

#include "foundation/DateTime.h"
#include "protocol/BackupSetOwner.h"
#include "protocol/ISaveNameDialog.h"

#include <QString>

#include <functional>
#include <vector>

class IFileSystem;
class IProtocolFileHost;
class IProtocolReports;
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
// registry, the start of its backup set, the saves after the stop and the emergency
// copies, the free space while it runs, and at the next start the archive of the
// backup sets crashed measurements left (what becomes of a set is its BackupSets()'
// to decide). Every failed save reaches the operator once per file and measurement,
// with the file and the reason.
class ProtocolFileKeeper {
public:
    // saveDialog: the window's save dialog; null without a window, where every
    // question for a file name counts as cancelled.
    ProtocolFileKeeper(IFileSystem& fs, RegistryStore& store, ISaveNameDialog* saveDialog);

    // basisPfad: the backup folder; userPfad: save dialogs, emergency copies and
    // archive folders. RestorePfad starts as userPfad.
    void SetPaths(const QString& basisPfad, const QString& userPfad);
    void SetSettings(const ProtocolFileSettings& settings) { settings_ = settings; }
    const ProtocolFileSettings& Settings() const { return settings_; }
    // The default data object (takes the chosen name) and the running measurement.
    void SetDataObjects(TDaten* settingsData, TDaten* runningData);
    // The corrected clock (NowCorrected unless a test gives its own).
    void SetClock(std::function<TDateTime()> clock);
    // Messages to the operator, and the notices that do not stop the measurement
    // (reports: they stay until the operator closes them and go into the
    // measurement's event messages); without them they go to the message form and
    // someone can always answer.
    void SetHost(IProtocolFileHost* host, IProtocolReports* reports)
    {
        host_ = host;
        reports_ = reports;
    }
    // The emergency copy's last resort when no folder of the program takes it: a
    // folder that survives a reboot (never the system's temporary folder, often a
    // RAM disk). Made when it is needed.
    void SetLastResortFolder(const QString& folder) { lastResort_ = folder; }
    // The owner of the backup sets' fates (the archive, the sets held aside, what is
    // offered for restore).
    BackupSetOwner& BackupSets() { return sets_; }
    const BackupSetOwner& BackupSets() const { return sets_; }

    QString GetUserPath() const { return userPfad_; }
    QString BackupFolder() const { return basisPfad_; }
    // basisPfad when its probe file "BackUp1.ltb" passes CheckFileSpace, else empty.
    QString GetBasisPath();
    QString RestorePfad() const { return restorePfad_; }
    void SetRestorePfad(const QString& folder) { restorePfad_ = folder; }

    // 3 name shorter than 6 characters (nothing touched), 2 cannot be written,
    // 1 less than minMB whole megabytes free, 0 fine.
    int CheckFileSpace(const QString& fileName, int minMB);
    // The automatic protocol name of a time (now by the corrected clock): its date
    // and time to the second, taken once, in sRecDir; repeated until no file has it.
    QString MakeAutoFileName();
    QString MakeAutoFileName(TDateTime at);
    // Puts the protocol name into the settings data object: kSaveNameChosen, or
    // kSaveNameCancelled with an empty save name.
    int AskSaveName();
    // When AskSaveName made the settings data object's name automatically: made
    // again from the measurement's start, which the name then tells.
    void NameProtocolAt(TDateTime start);
    void SetSaveDialogOptions();
    SaveDialogOptions CurrentSaveDialogOptions() const;

    // Saves the running measurement under its save name without password; a failed
    // save runs SaveFailed. True when the protocol is on disk under its save name
    // (or under the name the operator chose after a failure).
    bool SaveRunningProtocol();
    // Emergency copy, the message with the file, the reason and where the copy went,
    // then (while someone can answer) up to ten save-dialog attempts. True when one
    // of them saved the protocol.
    bool SaveFailed();
    // Writes the running measurement as its emergency copy: the copy this measurement
    // already has is written again, else the next free "Notstop<n>.obm" in userPfad,
    // then in basisPfad, the protocol's own folder and the last-resort folder, the
    // first that takes it. Returns the emergency file's name, empty (why in error)
    // when none was written.
    QString EmergencySave(QString* error = nullptr);
    // Tells the operator that file could not be saved, once per file and measurement.
    void ReportSaveFailure(const QString& file, const QString& why);

    // Free space of the protocol's folder and of the backup folder against the
    // minimum a measurement needs. A folder that falls below it is told once, and
    // again only after it was above it once more. StartSpaceWatch begins anew for a
    // measurement (alreadyShown: the protocol's low space was shown before the start);
    // it also tells what the start found of the backups: a set it could not start
    // whole, interrupted measurements' sets held aside in the backup folder, and at an
    // automatic start, which offers no restore, the archives that wait for one.
    void StartSpaceWatch(bool alreadyShown, bool automaticStart);
    void WatchFreeSpace();

    // Crash markers, each written through to disk at once. RegMarkMeasuring then
    // starts the running measurement's backup set in basisPfad once BackupSets() made
    // it free: a crashed set lying there is moved aside, never replaced; where it
    // cannot be, the new set starts there as soon as it can (BackupRunningData).
    void RegMarkMeasuring();
    void RegMarkStart(TDateTime start);
    // RegMarkEnded first brings the backup set up to the stop.
    void RegMarkEnded();
    // The running measurement is finished with its protocol saved: its backup set is
    // no crashed one any more.
    void RegMarkIdle();
    // A protocol was restored from the backup set in folder whose files begin with
    // setPrefix: "Laeuft" false, so later starts no longer take that measurement for
    // a running one, and the set is restored (BackupSetOwner::Restored).
    void RegMarkRestored(const QString& folder, const QString& setPrefix);

    // The start-up: moves every crashed measurement's backup set into an archive
    // folder of its own (BackupSetOwner::ArchiveCrashedSets), and tells where the
    // interrupted measurement's emergency copies lie when it has any. RestorePfad
    // becomes the folder of the newest set that waits to be restored. Returns the
    // newest archive made, empty when none.
    QString ArchiveBackups();
    // The newest crashed set that could not be archived, where it lies (no folder: none).
    KeptBackupSet KeptSet() const;
    // Anything for the start-up's archive and restore offers.
    bool HasCrashedSets() const { return sets_.HasWork(); }

    // The crash-recovery backup after new stored records, blocks or event messages:
    // copies the two Leq values into the running measurement and brings the backup
    // set up to date with everything stored so far. The free space is looked at once
    // more than saveIntervalSec whole seconds have passed since it was last, and a set
    // a crashed one kept from the backup folder is started there once it can be. A
    // backup that is not whole is told once, and so is its being whole again. True
    // when something was written.
    bool BackupRunningData(bool measurementRunning, double leq120, double leqFull, int saveIntervalSec);

    TDateTime LastBackup() const { return lastBackup_; }
    void SetLastBackup(TDateTime t) { lastBackup_ = t; }

private:
    bool trySave(TDaten& data, const QString& fileName, QString* error = nullptr);
    SaveDialogRequest saveDialogRequest(const QString& fileName) const;
    // The operator's choice of a file name, proposing fileName; nothing when cancelled.
    std::optional<QString> askFileName(const QString& fileName);
    void writeMarker(const char* name, qint32 value);
    bool canAsk() const;
    void tell(const QString& text, int headerId);
    // Through the operator messages when the program gave them (a notice and an event
    // line while measuring), else told at once.
    void tellOrLog(const QString& text, int headerId);
    QStringList emergencyFolders() const;
    void tellEmergencyCopies();
    void tellKeptSets();
    void tellBackupStart();
    void tellWaitingArchives();

    IFileSystem& fs_;
    RegistryStore& store_;
    ISaveNameDialog* saveDialog_;
    ProtocolFileSettings settings_;
    QString basisPfad_;
    QString userPfad_;
    QString restorePfad_;
    QString autoName_; // the name AskSaveName made from the time, until the start
    QString lastResort_;
    TDaten* settingsData_ = nullptr;
    TDaten* runningData_ = nullptr;
    std::function<TDateTime()> clock_;
    TDateTime lastBackup_ = 0.0;
    IProtocolFileHost* host_ = nullptr;
    IProtocolReports* reports_ = nullptr;
    BackupSetOwner sets_;
    // Per measurement: the files whose failed save was told, its emergency copy, the
    // folders below the minimum free space, and whether a failed backup was told.
    QStringList toldFailures_;
    QString emergencyFile_;
    QString lastSaveError_;
    QStringList lowFolders_;
    bool backupFailureTold_ = false;
    // Why the running measurement's backup set did not start whole, until told.
    QString backupStartFailure_;
};
