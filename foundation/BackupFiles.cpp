#include "foundation/BackupFiles.h"

#include <QDir>
#include <QFileInfo>

QString BackupHeaderName(int n)
{
    return QStringLiteral("DatenBackup%1.obb").arg(n);
}

QString BackupValueName(int n)
{
    return QStringLiteral("werteBackup%1.obb").arg(n);
}

QString BackupBlockName(int n)
{
    return QStringLiteral("BlockBackup%1.obb").arg(n);
}

QString BackupTextName()
{
    return QStringLiteral("SBU1.obb");
}

QString BackupMessageName(int n)
{
    return QStringLiteral("SmsBackup%1.obb").arg(n);
}

QStringList BackupSetNames()
{
    return {BackupHeaderName(1), BackupHeaderName(2), BackupValueName(1),   BackupValueName(2), BackupBlockName(1),
            BackupBlockName(2),  BackupTextName(),    BackupMessageName(1), BackupMessageName(2)};
}

QStringList FindAllNoCase(const QString& folder, const QString& name)
{
    QStringList found;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            found << dir.filePath(e);
    }
    return found;
}

QString FindFileNoCase(const QString& folder, const QString& name)
{
    const QString exact = QDir(folder).filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList all = FindAllNoCase(folder, name);
    return all.isEmpty() ? QString() : all.first();
}
