#include "foundation/TDaten.h"

#include "foundation/BackupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <new>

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

bool writeNewFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size() && f.flush();
}

// Puts records into a backup file from record index `from` on and cuts the file
// right behind them. Writing at the computed offset rather than at the end keeps a
// record that was cut short by a failed write from shifting every later one.
bool writeRecordsAt(QFile& f, qsizetype recordSize, qint64 from, const QByteArray& records)
{
    const qint64 end = from * recordSize + records.size();
    return f.seek(from * recordSize) && f.write(records) == records.size() && f.resize(end) && f.flush();
}

} // namespace

QByteArray TDaten::backupHeaderImageUnlocked() const
{
    QByteArray image;
    image.reserve(kBackupHeaderSize);
    LeWriter out(image);
    DatenLatch.theData.encode(out);
    // The slots where the texts stood in memory; readers take the texts from the text file.
    out.zeros(kBackupHeaderSize - TSaveData13::kSize);
    return image;
}

bool TDaten::StartMessung(const QString& BackUpPfad)
{
    ClearWerte();
    ClearBlock();
    ClearSms();
    {
        WriteLock lock(DataSync);
        saveDaten = false;
        BUP = BackUpPfad;
        blockSaveID = 1;
        werteSaveID = 1;
        datenSaveId = 1;
        lastSavedBlock = -1;
        firstWertToSave[1] = 0;
        firstWertToSave[2] = 0;
    }

    bool ok = QFileInfo(BackUpPfad).isDir();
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
        ReadLock lock(DataSync);
        image = backupHeaderImageUnlocked();
        LeWriter out(texts);
        WriteHeaderStrings(out, DatenLatch);
    }
    const QDir dir(BackUpPfad);
    ok = writeNewFile(dir.filePath(BackupHeaderName(1)), image) && ok;
    ok = writeNewFile(dir.filePath(BackupHeaderName(2)), image) && ok;
    ok = writeNewFile(dir.filePath(BackupTextName()), texts) && ok;
    return ok;
}

bool TDaten::saveValueBackup(bool& written)
{
    qint32 n;
    {
        ReadLock lock(DataSync);
        n = static_cast<qint32>(aW6.size());
    }
    if (n <= 0)
        return true;
    const int id = werteSaveID;
    // The next step writes the other file also when this one fails, so that one of
    // the pair keeps up.
    werteSaveID = otherFile(id);

    QFile f(backupPath(BUP, BackupValueName(id)));
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // A file that lost records behind our back is refilled from where it really ends.
    const qint64 k = qMin<qint64>(firstWertToSave[id], f.size() / TSaveIT6::kSize);
    if (k >= n)
        return true;
    QByteArray records;
    records.reserve((n - k) * TSaveIT6::kSize);
    {
        LeWriter out(records);
        ReadLock lock(DataSync);
        const qint32 available = static_cast<qint32>(aW6.size());
        for (qint64 i = k; i < n && i < available; ++i)
            aW6.at(i).encode(out);
    }
    if (!writeRecordsAt(f, TSaveIT6::kSize, k, records))
        return false;
    firstWertToSave[id] = static_cast<qint32>(k + records.size() / TSaveIT6::kSize);
    written = true;
    return true;
}

bool TDaten::saveBlockBackup()
{
    qint32 m;
    {
        ReadLock lock(DataSync);
        m = static_cast<qint32>(aB7.size());
    }
    if (m <= 0 || m - 1 <= lastSavedBlock)
        return true;
    const int id = blockSaveID;
    blockSaveID = otherFile(id);

    const QString existing = FindFileNoCase(BUP, BackupBlockName(id));
    const bool create = existing.isEmpty();
    QFile f(create ? QDir(BUP).filePath(BackupBlockName(id)) : existing);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // The file's own length tells which blocks it holds; only whole records count.
    const qint64 from = create ? 0 : qMin<qint64>(f.size() / TBlockDaten7::kSize, m);
    QByteArray records;
    {
        LeWriter out(records);
        ReadLock lock(DataSync);
        for (qint64 i = from; i < m && i < aB7.size(); ++i)
            aB7.at(i).encode(out);
    }
    if (!writeRecordsAt(f, TBlockDaten7::kSize, from, records))
        return false;
    if (create)
        lastSavedBlock = m - 1;
    return true;
}

bool TDaten::saveHeaderBackup()
{
    const int id = datenSaveId;
    // A header image that cannot be written must not keep the other one from being
    // brought up to date; the header stays dirty until one of them takes it.
    datenSaveId = otherFile(id);
    const QString path = FindFileNoCase(BUP, BackupHeaderName(id));
    if (path.isEmpty())
        return false;
    QByteArray image;
    {
        ReadLock lock(DataSync);
        image = backupHeaderImageUnlocked();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || !writeRecordsAt(f, image.size(), 0, image))
        return false;
    saveDaten = false;
    return true;
}

bool TDaten::SecSave(bool saveBlock)
{
    if (BUP.isEmpty())
        return false;
    bool written = false;
    bool failed = false;
    try {
        if (saveBlock) {
            failed = !saveValueBackup(written);
            failed = !saveBlockBackup() || failed;
        }
        if (saveDaten) {
            if (saveHeaderBackup())
                written = true;
            else
                failed = true;
        }
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    return written && !failed;
}

bool TDaten::EndMessung(const QString& pw, bool lockFile)
{
    const QString fn = GetSaveName();
    if (fn.isEmpty() || !SaveToFile(fn, pw))
        return false;
    if (lockFile) {
        const QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
        QFile::setPermissions(fn, QFile::permissions(fn) & ~writeBits);
    }
    return true;
}
