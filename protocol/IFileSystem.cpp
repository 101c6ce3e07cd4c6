/*
 * File system access for protocol files. IFileSystem answers existence questions only through the
 * virtual FindFile and FindFolder, so LocalFileSystem's case-insensitive lookups decide what
 * counts as existing. The local implementation also checks writability without altering an
 * existing file, reports free space and creates folders. It moves files across file systems while
 * keeping the modification time, and switches write permissions.
 */
#include "protocol/IFileSystem.h"

#include "foundation/BackupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <filesystem>

namespace {

// The exact spelling is tried first. Otherwise the folder's subdirectories, hidden ones included
// and sorted by name, are searched, and the first case-insensitive match is returned in its
// on-disk spelling. The result is empty when nothing matches or the name is empty.
QString findFolderNoCase(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return {};
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(name));
    if (exact.isDir())
        return exact.filePath();
    const QStringList entries = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

} // namespace

bool IFileSystem::FileExists(const QString& path) const
{
    const QFileInfo fi(path);
    return !FindFile(fi.path(), fi.fileName()).isEmpty();
}

bool IFileSystem::FolderExists(const QString& path) const
{
    const QFileInfo fi(QDir::cleanPath(path));
    // cleanPath drops a trailing separator, so only a root such as "/" leaves an empty file name.
    if (fi.fileName().isEmpty())
        return fi.isDir(); // a root
    return !FindFolder(fi.path(), fi.fileName()).isEmpty();
}

QString LocalFileSystem::FindFile(const QString& folder, const QString& name) const
{
    return name.isEmpty() ? QString() : FindFileNoCase(folder, name);
}

QString LocalFileSystem::FindFolder(const QString& folder, const QString& name) const
{
    return findFolderNoCase(folder, name);
}

bool LocalFileSystem::ProbeWritable(const QString& path)
{
    const QFileInfo fi(path);
    const QString existing = FindFile(fi.path(), fi.fileName());
    // For an absent file, NewOnly creates it fresh and the probe is removed again, so the result
    // is false if the probe cannot be deleted.
    if (existing.isEmpty()) {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        probe.close();
        return probe.remove();
    }
    // Append mode never truncates: an existing protocol keeps every byte.
    QFile target(existing);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    target.close();
    // Besides the file itself, the folder must accept a new file, which a written and flushed
    // temporary sibling confirms.
    QTemporaryFile sibling(QDir(fi.path()).filePath(QStringLiteral(".probe_XXXXXX")));
    if (!sibling.open())
        return false;
    const bool written = sibling.write("0", 1) == 1 && sibling.flush();
    sibling.close();
    return written; // the temporary file removes itself
}

qint64 LocalFileSystem::FreeBytes(const QString& folder) const
{
    const QStorageInfo info(folder);
    // Returning -1 separates an unreadable volume from one with zero free bytes.
    if (!info.isValid() || !info.isReady())
        return -1;
    return info.bytesAvailable();
}

bool LocalFileSystem::MakePath(const QString& path)
{
    return QDir().mkpath(path);
}

bool LocalFileSystem::MoveFile(const QString& from, const QString& to)
{
    namespace fs = std::filesystem;
    const fs::path src(QFile::encodeName(from).toStdString());
    const fs::path dst(QFile::encodeName(to).toStdString());
    std::error_code ec;
    // Only a regular source is moved, and an existing destination is never overwritten.
    if (!fs::is_regular_file(src, ec) || fs::exists(dst, ec))
        return false;
    // A rename within one file system keeps the time by itself; an error here leads to the copy
    // path.
    fs::rename(src, dst, ec);
    if (!ec)
        return true;
    // Another file system: copy, give the copy the source's time (the archive must
    // show when the backups were written), then remove the source.
    const auto modified = fs::last_write_time(src, ec);
    // On any failure the partial copy is removed, so the destination does not exist afterwards.
    if (ec || !fs::copy_file(src, dst, ec) || ec) {
        fs::remove(dst, ec);
        return false;
    }
    fs::last_write_time(dst, modified, ec);
    // If the source cannot be removed, the copy is removed too, so the file is not left in both
    // places.
    if (!fs::remove(src, ec) || ec) {
        fs::remove(dst, ec);
        return false;
    }
    return true;
}

bool LocalFileSystem::SetReadOnly(const QString& path, bool readOnly)
{
    QFileDevice::Permissions p = QFile::permissions(path);
    const QFileDevice::Permissions write = QFileDevice::WriteOwner | QFileDevice::WriteUser
        | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Making a file read-only clears the write bits of every class. Making it writable again
    // restores only the owner and user bits.
    if (readOnly)
        p &= ~write;
    else
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return QFile::setPermissions(path, p);
}
