/*
 * Saves and deletes whole files; saving lifts a missing owner-write bit so that ReplaceFile can
 * replace the file, and puts it back on failure.
 */
#include "foundation/FileWrite.h"

#include "platform/fs/FileReplace.h"

#include <QFile>
#include <QFileInfo>

bool WriteWholeFile(const QString& fn, const QByteArray& data, QString* error)
{
    const QFileInfo info(fn);
    const bool existed = info.exists();
    const QFile::Permissions old = existed ? QFile::permissions(fn) : QFile::Permissions();
    bool madeWritable = false;
    // madeWritable records that the permission change succeeded, so it is undone only then.
    if (existed && info.isFile() && !(old & QFile::WriteOwner))
        madeWritable = QFile::setPermissions(fn, old | QFile::WriteOwner);
    const bool ok = ReplaceFile(fn, data, error);
    if (!ok && madeWritable)
        QFile::setPermissions(fn, old);
    return ok;
}

bool RemoveFileIfPresent(const QString& fn, QString* error)
{
    QFile file(fn);
    // A missing file counts as removed.
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}
