#include "foundation/TDatenBackupSet.h"

#include "foundation/TDaten.h"

#include "foundation/BackupFiles.h"
#include "platform/fs/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <new>
#include <utility>

namespace {

int otherFile(int n)
{
    return n == 1 ? 2 : 1;
}

// The file of that name in the backup folder, in whatever spelling it exists; the
// name as written when there is none yet.
QString backupPath(const QString& folder, const QString& name)
{
    const QString found = FindFileNoCase(folder, name);
    return found.isEmpty() ? QDir(folder).filePath(name) : found;
}

// The backup files are the crash record: a step counts only once its bytes are on
// the disk. why receives the reason of a failure.
bool writeNewFile(const QString& path, const QByteArray& data, QString& why)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size()) {
        why = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    if (!FlushToDisk(f, &why)) {
        why = path + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

// Puts records into a backup file from record index `from` on and cuts the file
// right behind them. Writing at the computed offset rather than at the end keeps a
// record that was cut short by a failed write from shifting every later one.
bool writeRecordsAt(QFile& f, qsizetype recordSize, qint64 from, const QByteArray& records, QString& why)
{
    const qint64 end = from * recordSize + records.size();
    if (!f.seek(from * recordSize) || f.write(records) != records.size() || !f.resize(end)) {
        why = f.errorString();
        return false;
    }
    return FlushToDisk(f, &why);
}

} // namespace

QByteArray TDatenBackupSet::backupHeaderImageUnlocked() const
{
    QByteArray image;
    image.reserve(kBackupHeaderSize);
    LeWriter out(image);
    d_.DatenLatch.theData.encode(out);
    // The slots where the texts stood in memory; readers take the texts from the text file.
    out.zeros(kBackupHeaderSize - TSaveData13::kSize);
    return image;
}

bool TDatenBackupSet::StartMessung(const QString& BackUpPfad)
{
    owner_.lists().ClearWerte();
    owner_.lists().ClearBlock();
    owner_.lists().ClearSms();
    {
        TDatenShared::WriteLock lock(d_.DataSync);
        d_.saveDaten = false;
        BUP = BackUpPfad;
        blockSaveID = 1;
        werteSaveID = 1;
        datenSaveId = 1;
        lastSavedBlock = -1;
        firstWertToSave[1] = 0;
        firstWertToSave[2] = 0;
    }

    backupError_.clear();
    bool ok = QFileInfo(BackUpPfad).isDir();
    if (!ok)
        backupError_ = BackUpPfad + QStringLiteral(": not a folder");
    // Records of an earlier set must not be taken for this measurement's.
    for (const QString& name : {BackupValueName(1), BackupValueName(2), BackupBlockName(1), BackupBlockName(2)}) {
        for (const QString& p : FindAllNoCase(BackUpPfad, name))
            ok = QFile::remove(p) && ok;
    }
    // A reader matches names without regard to case and could pick up another spelling.
    for (const QString& name : {BackupHeaderName(1), BackupHeaderName(2), BackupTextName()}) {
        for (const QString& p : FindAllNoCase(BackUpPfad, name)) {
            if (QFileInfo(p).fileName() != name)
                ok = QFile::remove(p) && ok;
        }
    }

    QByteArray image;
    QByteArray texts;
    {
        TDatenShared::ReadLock lock(d_.DataSync);
        image = backupHeaderImageUnlocked();
        LeWriter out(texts);
        TDatenFile::WriteHeaderStrings(out, d_.DatenLatch);
    }
    const QDir dir(BackUpPfad);
    QString why;
    for (const auto& [name, data] : {std::pair{BackupHeaderName(1), image}, std::pair{BackupHeaderName(2), image},
             std::pair{BackupTextName(), texts}}) {
        if (!writeNewFile(dir.filePath(name), data, why)) {
            ok = false;
            if (backupError_.isEmpty())
                backupError_ = why;
        }
    }
    return ok;
}

bool TDatenBackupSet::saveValueBackup(bool& written)
{
    qint32 n;
    {
        TDatenShared::ReadLock lock(d_.DataSync);
        n = static_cast<qint32>(d_.aW6.size());
    }
    if (n <= 0)
        return true;
    const int id = werteSaveID;
    // The next step writes the other file also when this one fails, so that one of
    // the pair keeps up.
    werteSaveID = otherFile(id);

    QFile f(backupPath(BUP, BackupValueName(id)));
    if (!f.open(QIODevice::ReadWrite))
        return backupFailed(f, f.errorString());
    // A file that lost records behind our back is refilled from where it really ends.
    const qint64 k = qMin<qint64>(firstWertToSave[id], f.size() / TSaveIT6::kSize);
    if (k >= n)
        return true;
    QByteArray records;
    records.reserve((n - k) * TSaveIT6::kSize);
    {
        LeWriter out(records);
        TDatenShared::ReadLock lock(d_.DataSync);
        const qint32 available = static_cast<qint32>(d_.aW6.size());
        for (qint64 i = k; i < n && i < available; ++i)
            d_.aW6.at(i).encode(out);
    }
    QString why;
    if (!writeRecordsAt(f, TSaveIT6::kSize, k, records, why))
        return backupFailed(f, why);
    firstWertToSave[id] = static_cast<qint32>(k + records.size() / TSaveIT6::kSize);
    written = true;
    return true;
}

bool TDatenBackupSet::saveBlockBackup()
{
    qint32 m;
    {
        TDatenShared::ReadLock lock(d_.DataSync);
        m = static_cast<qint32>(d_.aB7.size());
    }
    if (m <= 0 || m - 1 <= lastSavedBlock)
        return true;
    const int id = blockSaveID;
    blockSaveID = otherFile(id);

    const QString existing = FindFileNoCase(BUP, BackupBlockName(id));
    const bool create = existing.isEmpty();
    QFile f(create ? QDir(BUP).filePath(BackupBlockName(id)) : existing);
    if (!f.open(QIODevice::ReadWrite))
        return backupFailed(f, f.errorString());
    // The file's own length tells which blocks it holds; only whole records count.
    const qint64 from = create ? 0 : qMin<qint64>(f.size() / TBlockDaten7::kSize, m);
    QByteArray records;
    {
        LeWriter out(records);
        TDatenShared::ReadLock lock(d_.DataSync);
        for (qint64 i = from; i < m && i < d_.aB7.size(); ++i)
            d_.aB7.at(i).encode(out);
    }
    QString why;
    if (!writeRecordsAt(f, TBlockDaten7::kSize, from, records, why))
        return backupFailed(f, why);
    if (create)
        lastSavedBlock = m - 1;
    return true;
}

bool TDatenBackupSet::saveHeaderBackup()
{
    const int id = datenSaveId;
    // A header image that cannot be written must not keep the other one from being
    // brought up to date; the header stays dirty until one of them takes it.
    datenSaveId = otherFile(id);
    const QString path = FindFileNoCase(BUP, BackupHeaderName(id));
    if (path.isEmpty()) {
        backupError_ = QDir(BUP).filePath(BackupHeaderName(id)) + QStringLiteral(": the file is gone");
        return false;
    }
    QByteArray image;
    {
        TDatenShared::ReadLock lock(d_.DataSync);
        image = backupHeaderImageUnlocked();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return backupFailed(f, f.errorString());
    QString why;
    if (!writeRecordsAt(f, image.size(), 0, image, why))
        return backupFailed(f, why);
    d_.saveDaten = false;
    return true;
}

bool TDatenBackupSet::backupFailed(const QFile& f, const QString& why)
{
    // The first failure of a step is the one the operator is told of.
    if (backupError_.isEmpty())
        backupError_ = f.fileName() + QStringLiteral(": ") + why;
    return false;
}

bool TDatenBackupSet::SecSave(bool saveBlock)
{
    if (BUP.isEmpty())
        return false;
    bool written = false;
    bool failed = false;
    backupError_.clear();
    try {
        if (saveBlock) {
            failed = !saveValueBackup(written);
            failed = !saveBlockBackup() || failed;
        }
        if (d_.saveDaten) {
            if (saveHeaderBackup())
                written = true;
            else
                failed = true;
        }
    } catch (const std::bad_alloc&) {
        failed = true;
        backupError_ = BUP + QStringLiteral(": not enough memory");
    }
    return written && !failed;
}

bool TDatenBackupSet::EndMessung(const QString& pw, bool lockFile, QString* error)
{
    const QString fn = owner_.techTexts().GetSaveName();
    if (fn.isEmpty()) {
        if (error)
            *error = QStringLiteral("the protocol has no file name");
        return false;
    }
    if (!owner_.file().SaveToFile(fn, pw, error))
        return false;
    if (lockFile) {
        const QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
        QFile::setPermissions(fn, QFile::permissions(fn) & ~writeBits);
    }
    return true;
}
