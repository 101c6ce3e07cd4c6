#pragma once

#include <QDateTime>
#include <QString>

// The file operations around the protocol file and the crash-recovery backups.
// The program uses LocalFileSystem; tests derive from it to inject what a real
// disk cannot easily show (a nearly full drive, a move that fails).
//
// Names compare without regard to letter case: "DatenBackup1.obb" and
// "Datenbackup1.obb" are one file, whatever the file system says.
class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    // The path of the entry of that name in folder (file or folder as asked), matched
    // without regard to letter case; an exact match wins. Empty when there is none.
    virtual QString FindFile(const QString& folder, const QString& name) const = 0;
    virtual QString FindFolder(const QString& folder, const QString& name) const = 0;
    bool FileExists(const QString& path) const;
    bool FolderExists(const QString& path) const;

    // Whether the file can be written. A missing file is created empty and removed
    // again, so no empty file of that name outlives a save, recording or start that
    // fails later; an existing one is opened for writing without losing a byte of
    // it, and its folder must take a new file (a whole-file save writes a temporary
    // sibling), tried with a temporary sibling that is removed again.
    virtual bool ProbeWritable(const QString& path) = 0;
    // Bytes free for this user on the drive of the folder; -1 when unknown.
    virtual qint64 FreeBytes(const QString& folder) const = 0;
    // Creates the folder with all missing parents.
    virtual bool MakePath(const QString& path) = 0;
    // Moves a file, also to another file system; the modification time stays.
    // False leaves the source where it was.
    virtual bool MoveFile(const QString& from, const QString& to) = 0;
    // Sets or clears the write permission bits of a file.
    virtual bool SetReadOnly(const QString& path, bool readOnly) = 0;
};

class LocalFileSystem : public IFileSystem {
public:
    QString FindFile(const QString& folder, const QString& name) const override;
    QString FindFolder(const QString& folder, const QString& name) const override;
    bool ProbeWritable(const QString& path) override;
    qint64 FreeBytes(const QString& folder) const override;
    bool MakePath(const QString& path) override;
    bool MoveFile(const QString& from, const QString& to) override;
    bool SetReadOnly(const QString& path, bool readOnly) override;
};
