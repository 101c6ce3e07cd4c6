#pragma once

#include "foundation/DateTime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class IFileSystem;
class RegistryStore;

// A crashed measurement's backup set where it lies: its folder, the prefix of its
// file names (empty: the set's own names) and, for a set that could not be archived,
// why, in the current language (empty for a set in its archive).
struct KeptBackupSet {
    QString folder;
    QString prefix;
    QString reason;
};

// The folder name an archive gets while its files are moved in ("<name>.partial",
// "<name>.partial-Held<k>_" for a set held aside); only a whole set takes the
// archive's own name.
extern const char kArchivePartialSuffix[];

// The one owner of what becomes of the crash-recovery backup sets, decided from what
// lies on the disk. The set in the data folder (basisPfad) is a crashed
// measurement's unless its id is the one recorded as dealt with (its protocol
// finished, or restored from that set), whatever the crash markers say and whatever
// failed before; a crashed set is never removed, only moved aside in the data folder
// ("Held<k>_" names), archived into a folder of its own in userPfad
// ("Backup_YYYY_MM_DD_NNNN"), or kept under a "Restored<k>_" name once restored. Each
// archive waits to be restored (it holds BackupOfferName()) until a restore from it.
//
// A kill at any step leaves sets whole: a rename of a set within the data folder
// writes a journal first ("<to>Journal.obb"), which the next look at the folder
// reads to end the move; an archive gathers its files in a ".partial" folder that
// takes the archive's name only when the set is whole in it.
class BackupSetOwner {
public:
    BackupSetOwner(IFileSystem& fs, RegistryStore& store);

    void SetPaths(const QString& basisPfad, const QString& userPfad);
    void SetClock(std::function<TDateTime()> clock);
    // Called after each file moved into an archive, and after each file renamed when
    // a set is renamed in the data folder (1, 2, ...): test runs stop there.
    void SetArchiveMoveHook(std::function<void(int moved)> hook) { archiveMoveHook_ = std::move(hook); }
    void SetRenameHook(std::function<void(int renamed)> hook) { renameHook_ = std::move(hook); }

    // The set in the data folder is a crashed measurement's.
    bool CrashedSetInDataFolder() const;
    // The numbers k of the sets held aside in the data folder, ascending.
    QList<int> HeldSets() const;
    // Anything for the start-up: a crashed set, a set held aside, an archive or a
    // rename a killed run left half done, or an archive waiting to be restored.
    bool HasWork() const;

    // The start-up: ends what a killed run left half done, then moves every crashed
    // set (those held aside, then the data folder's own) each into an archive folder
    // of its own. A set that cannot be archived whole stays where it lay, untouched,
    // in Kept() with the reason. Returns the newest archive made, empty when none.
    QString ArchiveCrashedSets();
    const QList<KeptBackupSet>& Kept() const { return kept_; }
    // The last ArchiveCrashedSets archived the data folder's own crashed set.
    bool ArchivedDataFolderSet() const { return archivedOwn_; }
    // Every crashed set never restored, newest first: the ones that lie in the data
    // folder (with why they are not archived), then the archives that wait.
    QList<KeptBackupSet> Offers() const;
    // Why a set cannot be archived in the user folder now, in the current language.
    QString ArchiveFailure(const QString& setPrefix) const;

    // A measurement's start: the data folder made free for its set. A crashed set
    // there is moved aside (a finished measurement's set gives way). Returns the
    // folder, or empty with why when a crashed set stays there: the new set must not
    // go over it.
    QString FolderForNewSet(QString* why = nullptr);
    // Whether the last FolderForNewSet found a crashed set it could not move aside.
    bool HoldFailed() const { return holdFailed_; }
    // The measurement of that set id ended with its protocol saved: its set is no
    // crashed one.
    void Finished(const QByteArray& measurementId);
    // A protocol was restored from the set in folder whose names begin with prefix:
    // a set in the data folder is dealt with (the set itself gives way to the next
    // measurement's, a held one is kept as "Restored<k>_"), an archive waits no more.
    void Restored(const QString& folder, const QString& prefix);

private:
    struct UnfinishedArchive {
        QString folder;    // the ".partial" folder
        QString archive;   // the name it takes once whole
        QString setPrefix; // the prefix of the set's files in basisPfad
    };
    QList<UnfinishedArchive> unfinishedArchives() const;
    QStringList waitingArchives() const;
    QString nextArchiveName() const;
    bool moveSetInto(const QString& folder, const QString& setPrefix, QStringList* moved);
    QString finishArchive(const UnfinishedArchive& partial);
    QString archiveSet(const QString& setPrefix, QString* why);
    bool take(const QString& setPrefix, QString& newest);
    int nextSetNumber() const;
    // Renames the set's files in basisPfad from one prefix to another: all or none,
    // through a journal.
    bool renameSet(const QString& from, const QString& to);
    bool renameFiles(const QString& from, const QString& to, QStringList* done);
    // Ends the renames a killed run left half done.
    void completeRenames();
    bool removeDoneSet(QString* why);
    bool isDataFolder(const QString& folder) const;

    IFileSystem& fs_;
    RegistryStore& store_;
    QString basisPfad_;
    QString userPfad_;
    std::function<TDateTime()> clock_;
    std::function<void(int)> archiveMoveHook_;
    std::function<void(int)> renameHook_;
    int archiveMoves_ = 0;
    int renames_ = 0;
    QList<KeptBackupSet> kept_;
    bool archivedOwn_ = false;
    bool holdFailed_ = false;
};
