#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// The one way the program replaces a whole file (protocols, settings, logs, lists,
// regulations, exports, recordings): the new bytes go into a temporary file beside
// the target, are flushed with the device's error checked and synced to disk, and
// only then take the target's name. A full disk, a failing device or a folder that
// takes no new file leaves the old file byte for byte.
//
// The buffered write of a save file can fail while write() still reports every byte
// and the commit reports success; the explicit flush with its error check is what
// catches a full disk there.

// Replaces path with data. permissions, when given, are those of the new file.
// False with the reason in error (when given) on any failure.
bool ReplaceFile(const QString& path, const QByteArray& data, QString* error = nullptr,
                 std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// For a file another library writes itself (the PDF of a print job): the caller had
// it written into sibling, a file beside path, and checked it is whole. The sibling is
// synced to disk and takes path's name (with path's permissions when path exists);
// the folder is synced. On any failure the sibling is removed and path stays as it
// was. False with the reason in error (when given).
bool CommitSibling(const QString& sibling, const QString& path, QString* error = nullptr);

// Syncs the folder that holds path: a name made, renamed or removed in it reaches
// the disk.
void SyncFolder(const QString& path);

// Pushes what was written to an open file down to the disk: the file's buffer is
// flushed with its error checked, then the file is synced. For files written in
// place record by record (the crash-recovery backups), which are the crash record
// only once they are on the disk. False with the reason in error (when given).
bool FlushToDisk(QFileDevice& file, QString* error = nullptr);
