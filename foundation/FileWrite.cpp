#include "foundation/FileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool WriteWholeFile(const QString& fn, const QByteArray& data, QString* error)
{
    const QFileInfo info(fn);
    const bool existed = info.exists();
    const QFile::Permissions old = existed ? QFile::permissions(fn) : QFile::Permissions();
    bool madeWritable = false;
    if (existed && info.isFile() && !(old & QFile::WriteOwner))
        madeWritable = QFile::setPermissions(fn, old | QFile::WriteOwner);
    QSaveFile file(fn);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!ok) {
        if (error)
            *error = file.errorString();
        if (madeWritable)
            QFile::setPermissions(fn, old);
    }
    return ok;
}

bool RemoveFileIfPresent(const QString& fn, QString* error)
{
    QFile file(fn);
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

QString MoveAsideAsBad(const QString& fn)
{
    const QString bad = fn + QStringLiteral(".bad");
    QFile::remove(bad);
    return QFile::rename(fn, bad) ? bad : QString();
}
