/*
 * Names the files of the crash-recovery backup set and finds them in a folder whatever their
 * letter case, including sets moved aside under a Held or Restored prefix. HeldBackupSets,
 * HasBackupHeader and BackupSetFiles all rely on the case-insensitive lookups. BackupSetId reads
 * the measurement id of the owner file and of both header images. It returns an id only when all
 * of them that name one agree.
 */
#include "foundation/BackupFiles.h"

#include "foundation/TDatenBackupSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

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

QString BackupOwnerName()
{
    return QStringLiteral("SmsOwner.obb");
}

QString BackupOfferName()
{
    return QStringLiteral("NotRestored.obb");
}

QStringList BackupSetNames()
{
    return {BackupHeaderName(1), BackupHeaderName(2), BackupValueName(1),   BackupValueName(2),   BackupBlockName(1),
            BackupBlockName(2),  BackupTextName(),    BackupMessageName(1), BackupMessageName(2), BackupOwnerName()};
}

QStringList FindAllNoCase(const QString& folder, const QString& name)
{
    QStringList found;
    const QDir dir(folder);
    // Hidden and system files are listed too, and every entry is compared, so all spellings are
    // found.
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
    // The exact spelling is checked first, without listing the folder.
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList all = FindAllNoCase(folder, name);
    return all.isEmpty() ? QString() : all.first();
}

QString BackupHeldPrefix(int k)
{
    return QStringLiteral("Held%1_").arg(k);
}

QString BackupRestoredPrefix(int k)
{
    return QStringLiteral("Restored%1_").arg(k);
}

QList<int> HeldBackupSets(const QString& folder)
{
    // Matches a prefix number of one to six digits in any letter case, as in
    // "Held3_DatenBackup1.obb". Only header-image names count, and the set drops a number seen
    // through both copies or several spellings.
    static const QRegularExpression held(QStringLiteral("^Held(\\d{1,6})_(.+)$"), QRegularExpression::CaseInsensitiveOption);
    QSet<int> found;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries) {
        const QRegularExpressionMatch m = held.match(e);
        if (!m.hasMatch())
            continue;
        const QString rest = m.captured(2);
        if (rest.compare(BackupHeaderName(1), Qt::CaseInsensitive) == 0
            || rest.compare(BackupHeaderName(2), Qt::CaseInsensitive) == 0)
            found.insert(m.captured(1).toInt());
    }
    QList<int> sorted(found.begin(), found.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

bool HasBackupHeader(const QString& folder, const QString& prefix)
{
    return !FindFileNoCase(folder, prefix + BackupHeaderName(1)).isEmpty()
        || !FindFileNoCase(folder, prefix + BackupHeaderName(2)).isEmpty();
}

QStringList BackupSetFiles(const QString& folder, const QString& prefix)
{
    QStringList found;
    for (const QString& name : BackupSetNames())
        found << FindAllNoCase(folder, prefix + name);
    return found;
}

namespace {

// Reads one id's worth of bytes at offset. The result is empty for an empty path, an unopenable
// file, a size below minSize, a size other than exactSize (when that is not negative), a failed
// seek, a short read, or bytes that are all zero.
QByteArray IdAt(const QString& path, qint64 offset, qint64 minSize, qint64 exactSize)
{
    if (path.isEmpty())
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = f.size();
    if (size < minSize || (exactSize >= 0 && size != exactSize) || !f.seek(offset))
        return {};
    const QByteArray id = f.read(TDatenBackupSet::kMeasurementIdSize);
    if (id.size() != TDatenBackupSet::kMeasurementIdSize || id.count('\0') == id.size())
        return {};
    return id;
}

} // namespace

QByteArray OwnerFileId(const QString& path)
{
    // The owner file must be exactly one id long.
    return IdAt(path, 0, TDatenBackupSet::kMeasurementIdSize, TDatenBackupSet::kMeasurementIdSize);
}

QByteArray HeaderImageId(const QString& path)
{
    // A header image need only reach past its id slot; any larger size is accepted.
    return IdAt(path, TDatenBackupSet::kMeasurementIdOffset,
        TDatenBackupSet::kMeasurementIdOffset + TDatenBackupSet::kMeasurementIdSize, -1);
}

QByteArray BackupSetId(const QString& folder, const QString& prefix)
{
    QByteArray id;
    // Files without an id are passed over. The first id found becomes the reference, and any
    // different one fails the set. For example, owner A, header 1 empty and header 2 A give A;
    // header 2 B gives an empty id.
    const auto agree = [&id](const QByteArray& named) {
        if (named.isEmpty())
            return true;
        if (id.isEmpty())
            id = named;
        return named == id;
    };
    // A file of another measurement or a damaged one: the set cannot be told by its id.
    for (const QString& file : FindAllNoCase(folder, prefix + BackupOwnerName()))
        if (!agree(OwnerFileId(file)))
            return {};
    for (int n : {1, 2})
        for (const QString& file : FindAllNoCase(folder, prefix + BackupHeaderName(n)))
            if (!agree(HeaderImageId(file)))
                return {};
    return id;
}
