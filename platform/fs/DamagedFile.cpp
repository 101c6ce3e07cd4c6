/*
 * Chooses a fresh kept name beside a file, then either moves the file there or writes given bytes
 * there through ReplaceFile.
 */
#include "platform/fs/DamagedFile.h"

#include "platform/fs/FileReplace.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

QString NextDamagedFileName(const QString& path)
{
    const QString stem = path + QLatin1Char('.') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + QStringLiteral(".bad");
    // A dangling symbolic link counts as taken too, because exists() follows links. The second
    // kept copy made in the same second gets "-2".
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = stem + QStringLiteral("-%1.bad").arg(n);
    return name;
}

QString KeepDamagedFile(const QString& path)
{
    const QString kept = NextDamagedFileName(path);
    return QFile::rename(path, kept) ? kept : QString();
}

QString KeepDamagedBytes(const QString& path, const QByteArray& bytes)
{
    const QString kept = NextDamagedFileName(path);
    return ReplaceFile(kept, bytes) ? kept : QString();
}
