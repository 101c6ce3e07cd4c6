/*
 * Replaces files by write, flush, fsync and rename. ReplaceFile does this through QSaveFile, and
 * CommitSibling does it for a file another writer has already filled. Both end by syncing the
 * folder. A failure passes its reason back only when the caller supplied a string for it.
 */
#include "platform/fs/FileReplace.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool Fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

QString ErrnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool SyncDescriptor(int fd, QString* error)
{
    // handle() is -1 for a file that is not open.
    if (fd < 0)
        return Fail(error, QStringLiteral("the file has no descriptor"));
    if (::fsync(fd) != 0)
        return Fail(error, ErrnoText(errno));
    return true;
}

} // namespace

// The rename lives in the folder: without its sync a power loss may bring back the
// old name after the program reported the save.
void SyncFolder(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // O_DIRECTORY makes the open fail for anything but a folder. A folder that cannot be opened is
    // left unsynced, and nothing is reported.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool FlushToDisk(QFileDevice& file, QString* error)
{
    // The flush must come first: fsync reaches only bytes already handed to the system.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return Fail(error, file.errorString());
    return SyncDescriptor(file.handle(), error);
}

bool ReplaceFile(const QString& path, const QByteArray& data, QString* error,
                 std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, file.errorString());
    if (permissions && !file.setPermissions(*permissions)) {
        const QString why = file.errorString();
        // cancelWriting discards the temporary file, so the target stays untouched.
        file.cancelWriting();
        return Fail(error, why);
    }
    QString why;
    if (file.write(data) != data.size()) {
        why = file.errorString();
    } else if (!FlushToDisk(file, &why)) {
        // why says it
    } else if (!file.commit()) {
        return Fail(error, file.errorString());
    } else {
        SyncFolder(path);
        return true;
    }
    file.cancelWriting();
    // Even an empty errorString still yields a reason.
    return Fail(error, why.isEmpty() ? QStringLiteral("the file could not be written") : why);
}

bool CommitSibling(const QString& sibling, const QString& path, QString* error)
{
    QFile file(sibling);
    QString why;
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
    } else if (!SyncDescriptor(file.handle(), &why)) {
        // why says it
    } else if (QFile::exists(path) && !file.setPermissions(QFile::permissions(path))) {
        why = file.errorString();
    } else if (::rename(QFile::encodeName(sibling).constData(), QFile::encodeName(path).constData()) != 0) {
        why = ErrnoText(errno);
    } else {
        file.close();
        SyncFolder(path);
        return true;
    }
    file.close();
    // Removing the sibling on every failure keeps half-committed output from lying beside the
    // target.
    QFile::remove(sibling);
    return Fail(error, why.isEmpty() ? QStringLiteral("the file could not be written") : why);
}
