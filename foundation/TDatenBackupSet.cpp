#include "foundation/TDatenBackupSet.h"

#include "foundation/TDaten.h"

#include "foundation/BackupFiles.h"
#include "platform/fs/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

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

// Puts records into a backup file from byte offset `at` on and cuts the file right
// behind them. Writing at the computed offset rather than at the end keeps a record
// that was cut short by a failed write from shifting every later one. The backup
// files are the crash record: a step counts only once its bytes are on the disk.
bool writeRecordsAt(QFile& f, qint64 at, const QByteArray& records, QString& why)
{
    const qint64 end = at + records.size();
    if (!f.seek(at) || f.write(records) != records.size() || !f.resize(end)) {
        why = f.errorString();
        return false;
    }
    return FlushToDisk(f, &why);
}

// Writes records into the backup file at path from byte offset `at` on. A file that
// is not there yet is made whole at once with them (at is then 0): a kill while it is
// made leaves no empty file that a start could take for a backup. why receives the
// file and the reason of a failure.
bool putRecords(const QString& path, bool exists, qint64 at, const QByteArray& records, QString& why)
{
    if (!exists) {
        if (ReplaceFile(path, records, &why))
            return true;
        why = path + QStringLiteral(": ") + why;
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || !writeRecordsAt(f, at, records, why)) {
        if (why.isEmpty())
            why = f.errorString();
        why = path + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

qint64 fileSize(const QString& path, bool& exists)
{
    const QFileInfo info(path);
    exists = info.isFile();
    return exists ? info.size() : 0;
}

} // namespace

QByteArray TDatenBackupSet::backupHeaderImageUnlocked() const
{
    QByteArray image;
    image.reserve(kBackupHeaderSize);
    LeWriter out(image);
    d_.DatenLatch.theData.encode(out);
    // The slots where the texts stood in memory; readers take the texts from the text
    // file. The measurement's id leads them.
    out.bytes(measurementId_.left(kMeasurementIdSize));
    out.zeros(kBackupHeaderSize - image.size());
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
    }
    return BeginSet(BackUpPfad);
}

bool TDatenBackupSet::BeginSet(const QString& folder)
{
    BUP.clear();
    blockSaveID = 1;
    werteSaveID = 1;
    datenSaveId = 1;
    lastSavedBlock = -1;
    firstWertToSave[1] = 0;
    firstWertToSave[2] = 0;
    smsSaveID = 1;
    for (int n : {1, 2}) {
        smsInFile[n] = 0;
        smsBytes[n] = 0;
    }
    backupError_.clear();
    failing_.clear();
    startMissing_.clear();
    headerWritten_ = false;
    measurementId_.clear();

    if (folder.isEmpty()) {
        backupError_ = QStringLiteral("no folder for the crash-recovery backup");
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        backupError_ = folder + QStringLiteral(": not a folder");
        return false;
    }
    // Files of a set lying there are another measurement's: this one neither replaces
    // nor removes them.
    for (const QString& name : BackupSetNames()) {
        if (!FindFileNoCase(folder, name).isEmpty()) {
            backupError_ = QDir(folder).filePath(name) + QStringLiteral(": the backups of another measurement lie there");
            return false;
        }
    }
    BUP = folder;
    // A new id for this measurement: its event messages are known by it.
    measurementId_ = QUuid::createUuid().toRfc4122();
    startMissing_ = QStringList{BackupHeaderName(1), BackupHeaderName(2), BackupTextName(), BackupOwnerName()};
    bool written = false;
    return writeStartFiles(written);
}

bool TDatenBackupSet::writeStartFiles(bool& written)
{
    QByteArray image;
    QByteArray texts;
    {
        TDatenShared::ReadLock lock(d_.DataSync);
        image = backupHeaderImageUnlocked();
        LeWriter out(texts);
        TDatenFile::WriteHeaderStrings(out, d_.DatenLatch);
    }
    const QDir dir(BUP);
    bool ok = true;
    for (const QString& name : QStringList(startMissing_)) {
        const QByteArray& data = name == BackupTextName() ? texts : name == BackupOwnerName() ? measurementId_ : image;
        // Made whole at once: a kill meanwhile leaves no file or this one, never an empty one.
        const QString path = dir.filePath(name);
        QString why;
        if (!ReplaceFile(path, data, &why)) {
            backupFailed(path, path + QStringLiteral(": ") + why);
            ok = false;
            continue;
        }
        failing_.remove(path);
        startMissing_.removeAll(name);
        if (name == BackupHeaderName(1) || name == BackupHeaderName(2)) {
            headerWritten_ = true;
            written = true;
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

    const QString path = backupPath(BUP, BackupValueName(id));
    bool exists = false;
    const qint64 size = fileSize(path, exists);
    // A file that lost records behind our back is refilled from where it really ends.
    const qint64 k = exists ? qMin<qint64>(firstWertToSave[id], size / TSaveIT6::kSize) : 0;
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
    if (!putRecords(path, exists, k * TSaveIT6::kSize, records, why))
        return backupFailed(path, why);
    backupWritten(path);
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

    const QString path = backupPath(BUP, BackupBlockName(id));
    bool exists = false;
    const qint64 size = fileSize(path, exists);
    // The file's own length tells which blocks it holds; only whole records count.
    const qint64 from = exists ? qMin<qint64>(size / TBlockDaten7::kSize, m) : 0;
    if (from >= m)
        return true; // holds every block already: nothing to push to the disk
    QByteArray records;
    {
        LeWriter out(records);
        TDatenShared::ReadLock lock(d_.DataSync);
        for (qint64 i = from; i < m && i < d_.aB7.size(); ++i)
            d_.aB7.at(i).encode(out);
    }
    QString why;
    if (!putRecords(path, exists, from * TBlockDaten7::kSize, records, why))
        return backupFailed(path, why);
    backupWritten(path);
    if (!exists)
        lastSavedBlock = m - 1;
    return true;
}

bool TDatenBackupSet::saveMessageBackup(bool& written)
{
    qint32 n;
    {
        TDatenShared::ReadLock lock(d_.DataSync);
        n = static_cast<qint32>(d_.aSms.size());
    }
    if (n <= smsInFile[1] && n <= smsInFile[2])
        return true; // nothing new for either file
    const int id = smsSaveID;
    smsSaveID = otherFile(id);

    const QString path = backupPath(BUP, BackupMessageName(id));
    bool exists = false;
    const qint64 size = fileSize(path, exists);
    // Messages differ in length: a file that is not what this set last made of it
    // (cut short, or longer by a write that failed) is written anew from the first.
    qint32 k = smsInFile[id];
    qint64 at = smsBytes[id];
    if (!exists || size != at) {
        k = 0;
        at = 0;
    }
    if (k >= n)
        return true;
    QByteArray records;
    {
        LeWriter out(records);
        TDatenShared::ReadLock lock(d_.DataSync);
        for (qint32 i = k; i < n && i < d_.aSms.size(); ++i)
            TDatenFile::WriteMessage(out, d_.aSms.at(i));
    }
    QString why;
    if (!putRecords(path, exists, at, records, why))
        return backupFailed(path, why);
    backupWritten(path);
    smsInFile[id] = n;
    smsBytes[id] = at + records.size();
    written = true;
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
        const QString gone = QDir(BUP).filePath(BackupHeaderName(id));
        return backupFailed(gone, gone + QStringLiteral(": the file is gone"));
    }
    QByteArray image;
    {
        TDatenShared::ReadLock lock(d_.DataSync);
        image = backupHeaderImageUnlocked();
    }
    QString why;
    if (!putRecords(path, true, 0, image, why))
        return backupFailed(path, why);
    backupWritten(path);
    d_.saveDaten = false;
    return true;
}

bool TDatenBackupSet::backupFailed(const QString& path, const QString& why)
{
    failing_.insert(path);
    // The first failure of a step is the one the operator is told of.
    if (backupError_.isEmpty())
        backupError_ = why;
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
        // A start that found no room: its files first, as soon as there is room.
        if (!startMissing_.isEmpty())
            failed = !writeStartFiles(written);
        // Records without a header image could not be restored; they stay in the
        // measurement and go to the disk with the first step after it.
        if (!headerWritten_)
            return false;
        if (saveBlock) {
            failed = !saveValueBackup(written) || failed;
            failed = !saveBlockBackup() || failed;
        }
        failed = !saveMessageBackup(written) || failed;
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
