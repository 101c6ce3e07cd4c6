#include "protocol/BackupSetOwner.h"

#include "foundation/BackupFiles.h"
#include "foundation/SettingNames.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "platform/fs/FileReplace.h"
#include "platform/registry/RegistryStore.h"
#include "protocol/IFileSystem.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>

namespace {

constexpr int kTextUserFolderFull = 1790;
constexpr int kTextUserFolderUnwritable = 1791;
constexpr int kTextDataFolderUnwritable = 1579;

// Room an archive needs beyond its files: the folder and the file system's own.
constexpr qint64 kArchiveRoom = 1024 * 1024;

const QString kJournalSuffix = QStringLiteral("Journal.obb");

const QRegularExpression& ArchiveName()
{
    static const QRegularExpression name(QStringLiteral("^Backup_\\d{4}_\\d{2}_\\d{2}_\\d{4}$"),
        QRegularExpression::CaseInsensitiveOption);
    return name;
}

// A rename's journal names where the set goes; where it comes from follows: a set is
// held aside from the data folder's own names, and kept as restored from its held ones.
const QRegularExpression& JournalName()
{
    static const QRegularExpression name(QStringLiteral("^(Held|Restored)(\\d{1,6})_Journal\\.obb$"),
        QRegularExpression::CaseInsensitiveOption);
    return name;
}

// The removal of a finished measurement's set: what tells whose set it is goes last,
// so a kill part way leaves the rest still known as that measurement's.
QStringList RemovalOrder()
{
    return {BackupValueName(1), BackupValueName(2), BackupBlockName(1), BackupBlockName(2), BackupMessageName(1),
        BackupMessageName(2), BackupTextName(), BackupHeaderName(1), BackupHeaderName(2), BackupOwnerName()};
}

} // namespace

const char kArchivePartialSuffix[] = ".partial";

BackupSetOwner::BackupSetOwner(IFileSystem& fs, RegistryStore& store)
    : fs_(fs), store_(store), clock_([] { return NowCorrected(); })
{
}

void BackupSetOwner::SetPaths(const QString& basisPfad, const QString& userPfad)
{
    basisPfad_ = basisPfad;
    userPfad_ = userPfad;
}

void BackupSetOwner::SetClock(std::function<TDateTime()> clock)
{
    clock_ = clock ? std::move(clock) : std::function<TDateTime()>([] { return NowCorrected(); });
}

bool BackupSetOwner::isDataFolder(const QString& folder) const
{
    return !basisPfad_.isEmpty() && !folder.isEmpty() && QDir(folder) == QDir(basisPfad_);
}

bool BackupSetOwner::CrashedSetInDataFolder() const
{
    if (basisPfad_.isEmpty() || BackupSetFiles(basisPfad_).isEmpty())
        return false;
    // Any file of a measurement that was not dealt with is its record: a set that
    // cannot tell whose it is (no id, or ids that disagree) is kept as well.
    const QByteArray id = BackupSetId(basisPfad_);
    const std::optional<QByteArray> done = store_.readBinary(QString::fromLatin1(SettingName::BackupDone));
    return id.isEmpty() || !done || *done != id;
}

QList<int> BackupSetOwner::HeldSets() const
{
    return basisPfad_.isEmpty() ? QList<int>() : HeldBackupSets(basisPfad_);
}

bool BackupSetOwner::HasWork() const
{
    const QStringList entries = basisPfad_.isEmpty() ? QStringList() : QDir(basisPfad_).entryList(QDir::Files);
    const bool journal
        = std::any_of(entries.cbegin(), entries.cend(), [](const QString& e) { return JournalName().match(e).hasMatch(); });
    return journal || CrashedSetInDataFolder() || !HeldSets().isEmpty() || !unfinishedArchives().isEmpty()
        || !waitingArchives().isEmpty();
}

QString BackupSetOwner::nextArchiveName() const
{
    const QString prefix = QStringLiteral("Backup_") + FormatDateTime(clock_(), QStringLiteral("yyyy_MM_dd_"));
    const QDir user(userPfad_);
    const QStringList folders = user.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (int n = 1; n <= 9999; ++n) {
        const QString name = prefix + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        // Taken by an archive or by one a killed run left unfinished.
        const QString partial = name + QLatin1String(kArchivePartialSuffix);
        const bool taken = fs_.FolderExists(user.filePath(name))
            || std::any_of(folders.begin(), folders.end(),
                [&](const QString& f) { return f.startsWith(partial, Qt::CaseInsensitive); });
        if (!taken)
            return user.filePath(name);
    }
    return {};
}

QList<BackupSetOwner::UnfinishedArchive> BackupSetOwner::unfinishedArchives() const
{
    if (userPfad_.isEmpty())
        return {};
    // "<archive>.partial" holds part of the set itself, "<archive>.partial-Held<k>_"
    // part of a set held aside.
    static const QRegularExpression name(QStringLiteral("^(Backup_\\d{4}_\\d{2}_\\d{2}_\\d{4})")
            + QRegularExpression::escape(QLatin1String(kArchivePartialSuffix))
            + QStringLiteral("(?:-(Held\\d{1,6}_))?$"),
        QRegularExpression::CaseInsensitiveOption);
    QList<UnfinishedArchive> found;
    const QDir user(userPfad_);
    for (const QString& entry : user.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QRegularExpressionMatch m = name.match(entry);
        if (m.hasMatch())
            found.append({user.filePath(entry), user.filePath(m.captured(1)), m.captured(2)});
    }
    return found;
}

QStringList BackupSetOwner::waitingArchives() const
{
    if (userPfad_.isEmpty())
        return {};
    QStringList waiting;
    const QDir user(userPfad_);
    for (const QString& entry : user.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        const QString folder = user.filePath(entry);
        if (ArchiveName().match(entry).hasMatch() && !fs_.FindFile(folder, BackupOfferName()).isEmpty())
            waiting << folder;
    }
    return waiting;
}

bool BackupSetOwner::moveSetInto(const QString& folder, const QString& setPrefix, QStringList* moved)
{
    bool allMoved = true;
    const QDir target(folder);
    for (const QString& name : BackupSetNames()) {
        const QString source = fs_.FindFile(basisPfad_, setPrefix + name);
        if (source.isEmpty())
            continue;
        // In the archive the set has its own names again.
        const QString to = target.filePath(QFileInfo(source).fileName().mid(setPrefix.size()));
        // A copy to another file system that was cut short by a kill: the file left
        // in the backup folder is the whole one.
        const QString already = fs_.FindFile(folder, name);
        if (!already.isEmpty() && !QFile::remove(already)) {
            allMoved = false;
            continue;
        }
        if (!fs_.MoveFile(source, to)) {
            allMoved = false;
            continue;
        }
        if (moved)
            *moved << to;
        if (archiveMoveHook_)
            archiveMoveHook_(++archiveMoves_);
    }
    // Whole: it waits to be restored, which its archive says until a restore.
    if (allMoved && fs_.FindFile(folder, BackupOfferName()).isEmpty()) {
        QFile mark(target.filePath(BackupOfferName()));
        allMoved = mark.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    return allMoved;
}

QString BackupSetOwner::finishArchive(const UnfinishedArchive& partial)
{
    QString folder = partial.archive;
    if (fs_.FolderExists(folder))
        folder = nextArchiveName();
    if (folder.isEmpty() || !QDir().rename(partial.folder, folder))
        return {};
    SyncFolder(folder);
    return folder;
}

QString BackupSetOwner::archiveSet(const QString& setPrefix, QString* why)
{
    const QString folder = nextArchiveName();
    UnfinishedArchive partial{folder + QLatin1String(kArchivePartialSuffix), folder, setPrefix};
    if (!setPrefix.isEmpty())
        partial.folder += QLatin1Char('-') + setPrefix;
    if (folder.isEmpty() || !fs_.MakePath(partial.folder)) {
        *why = ArchiveFailure(setPrefix);
        return {};
    }
    QStringList moved;
    QString archived;
    if (moveSetInto(partial.folder, setPrefix, &moved))
        archived = finishArchive(partial);
    if (archived.isEmpty()) {
        // Not whole: the set goes back where it lay, untouched.
        for (const QString& file : moved)
            fs_.MoveFile(file, QDir(basisPfad_).filePath(setPrefix + QFileInfo(file).fileName()));
        QFile::remove(QDir(partial.folder).filePath(BackupOfferName()));
        QDir().rmdir(partial.folder);
        *why = ArchiveFailure(setPrefix);
        return {};
    }
    return archived;
}

QString BackupSetOwner::ArchiveFailure(const QString& setPrefix) const
{
    // A set cannot leave a folder that takes no change (a file system remounted
    // read-only, a folder left to another owner), whatever room the user folder has.
    if (!basisPfad_.isEmpty() && (!QFileInfo(basisPfad_).isWritable() || QStorageInfo(basisPfad_).isReadOnly()))
        return FormatText(GetTextById(kTextDataFolderUnwritable), {QDir::toNativeSeparators(basisPfad_)});
    // The nearest entry that exists on the way to the user folder tells why: a file
    // standing there, a file system that takes no writes, or too little room for
    // the set.
    QString at = QDir::cleanPath(userPfad_);
    while (!QFileInfo::exists(at) && QFileInfo(at).dir().path() != at)
        at = QFileInfo(at).dir().path();
    const QFileInfo entry(at);
    qint64 setBytes = 0;
    for (const QString& name : BackupSetNames()) {
        const QString file = fs_.FindFile(basisPfad_, setPrefix + name);
        if (!file.isEmpty())
            setBytes += QFileInfo(file).size();
    }
    const qint64 free = entry.isDir() ? fs_.FreeBytes(at) : -1;
    const bool full = entry.isDir() && !QStorageInfo(at).isReadOnly() && free >= 0 && free < setBytes + kArchiveRoom;
    return FormatText(GetTextById(full ? kTextUserFolderFull : kTextUserFolderUnwritable),
        {QDir::toNativeSeparators(userPfad_)});
}

bool BackupSetOwner::take(const QString& setPrefix, QString& newest)
{
    QString why;
    const QString folder = archiveSet(setPrefix, &why);
    if (folder.isEmpty()) {
        qWarning().noquote() << "the backups of an interrupted measurement stay in" << basisPfad_ << ":" << why;
        kept_.append({basisPfad_, setPrefix, why});
        return false;
    }
    newest = folder;
    return true;
}

QString BackupSetOwner::ArchiveCrashedSets()
{
    kept_.clear();
    archivedOwn_ = false;
    QString newest;
    if (basisPfad_.isEmpty())
        return newest;
    completeRenames();
    // Sets a killed run was archiving: the rest of each joins the files already moved.
    for (const UnfinishedArchive& partial : unfinishedArchives()) {
        if (!moveSetInto(partial.folder, partial.setPrefix, nullptr))
            continue;
        const QString folder = finishArchive(partial);
        if (folder.isEmpty())
            continue;
        archivedOwn_ = archivedOwn_ || partial.setPrefix.isEmpty();
        newest = folder;
    }
    // Oldest first: the archive numbers follow the measurements.
    for (int k : HeldSets())
        take(BackupHeldPrefix(k), newest);
    if (CrashedSetInDataFolder() && take(QString(), newest))
        archivedOwn_ = true;
    return newest;
}

QList<KeptBackupSet> BackupSetOwner::Offers() const
{
    QList<KeptBackupSet> offers;
    const auto kept = [this](const QString& prefix) {
        for (const KeptBackupSet& k : kept_)
            if (k.prefix == prefix)
                return k;
        return KeptBackupSet{basisPfad_, prefix, ArchiveFailure(prefix)};
    };
    if (CrashedSetInDataFolder())
        offers << kept(QString());
    QList<int> held = HeldSets();
    std::reverse(held.begin(), held.end());
    for (int k : held)
        offers << kept(BackupHeldPrefix(k));
    for (const QString& folder : waitingArchives())
        offers << KeptBackupSet{folder, QString(), QString()};
    return offers;
}

int BackupSetOwner::nextSetNumber() const
{
    static const QRegularExpression set(QStringLiteral("^(?:Held|Restored)(\\d{1,6})_"), QRegularExpression::CaseInsensitiveOption);
    int highest = 0;
    for (const QString& entry : QDir(basisPfad_).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = set.match(entry);
        if (m.hasMatch())
            highest = std::max(highest, m.captured(1).toInt());
    }
    return highest + 1;
}

bool BackupSetOwner::renameFiles(const QString& from, const QString& to, QStringList* done)
{
    // Within its own folder: a rename needs no room, also on a full disk.
    const QDir dir(basisPfad_);
    bool all = true;
    for (const QString& name : BackupSetNames()) {
        for (const QString& source : FindAllNoCase(basisPfad_, from + name)) {
            const QString target = dir.filePath(to + QFileInfo(source).fileName().mid(from.size()));
            if (!fs_.MoveFile(source, target)) {
                all = false;
                continue;
            }
            if (done)
                *done << target;
            if (renameHook_)
                renameHook_(++renames_);
        }
    }
    return all;
}

bool BackupSetOwner::renameSet(const QString& from, const QString& to)
{
    const QString journal = QDir(basisPfad_).filePath(to + kJournalSuffix);
    {
        // An empty file: a folder on a full disk still takes it.
        QFile f(journal);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
    }
    SyncFolder(journal);
    QStringList done;
    if (!renameFiles(from, to, &done)) {
        // Back where they were: a set is never left split. Where even that fails,
        // the journal stays and the next look ends the move forward.
        bool back = true;
        for (const QString& target : done)
            back = fs_.MoveFile(target, QDir(basisPfad_).filePath(from + QFileInfo(target).fileName().mid(to.size()))) && back;
        if (back)
            QFile::remove(journal);
        SyncFolder(journal);
        return false;
    }
    SyncFolder(journal);
    QFile::remove(journal);
    SyncFolder(journal);
    return true;
}

void BackupSetOwner::completeRenames()
{
    if (basisPfad_.isEmpty())
        return;
    for (const QString& entry : QDir(basisPfad_).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = JournalName().match(entry);
        if (!m.hasMatch())
            continue;
        const int k = m.captured(2).toInt();
        const bool restored = m.captured(1).compare(QStringLiteral("Restored"), Qt::CaseInsensitive) == 0;
        const QString to = restored ? BackupRestoredPrefix(k) : BackupHeldPrefix(k);
        const QString from = restored ? BackupHeldPrefix(k) : QString();
        qInfo().noquote() << "ending the move of a backup set a killed run left in" << basisPfad_ << "as" << to;
        if (renameFiles(from, to, nullptr)) {
            SyncFolder(QDir(basisPfad_).filePath(entry));
            QFile::remove(QDir(basisPfad_).filePath(entry));
        }
        SyncFolder(QDir(basisPfad_).filePath(entry));
    }
}

bool BackupSetOwner::removeDoneSet(QString* why)
{
    bool all = true;
    for (const QString& name : RemovalOrder()) {
        for (const QString& file : FindAllNoCase(basisPfad_, name)) {
            if (!QFile::remove(file)) {
                all = false;
                if (why && why->isEmpty())
                    *why = file + QStringLiteral(": cannot be removed");
            }
        }
    }
    SyncFolder(QDir(basisPfad_).filePath(BackupOwnerName()));
    return all;
}

QString BackupSetOwner::FolderForNewSet(QString* why)
{
    holdFailed_ = false;
    if (basisPfad_.isEmpty()) {
        if (why)
            *why = QStringLiteral("no data folder");
        return {};
    }
    completeRenames();
    if (BackupSetFiles(basisPfad_).isEmpty())
        return basisPfad_;
    if (!CrashedSetInDataFolder()) {
        // A finished measurement's set, or one restored: it gives way to the next.
        return removeDoneSet(why) ? basisPfad_ : QString();
    }
    // Neither restored nor archived: the new measurement's set must not replace it.
    const QString prefix = BackupHeldPrefix(nextSetNumber());
    if (renameSet(QString(), prefix)) {
        qInfo().noquote() << "the backups of an interrupted measurement were moved aside in" << basisPfad_ << "as" << prefix;
        return basisPfad_;
    }
    holdFailed_ = true;
    if (why)
        *why = basisPfad_ + QStringLiteral(": the backups of an interrupted measurement lie there and could not be moved aside");
    return {};
}

void BackupSetOwner::Finished(const QByteArray& measurementId)
{
    if (measurementId.isEmpty())
        return;
    store_.writeBinary(QString::fromLatin1(SettingName::BackupDone), measurementId);
    if (!store_.flush())
        qWarning() << "the end of the measurement's backup set could not be recorded";
}

void BackupSetOwner::Restored(const QString& folder, const QString& prefix)
{
    if (!isDataFolder(folder)) {
        const QString mark = fs_.FindFile(folder, BackupOfferName());
        if (!mark.isEmpty() && !QFile::remove(mark))
            qWarning().noquote() << mark << "could not be removed: the archive will be offered again";
        return;
    }
    completeRenames();
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [&](const KeptBackupSet& k) { return k.prefix == prefix; }),
        kept_.end());
    if (prefix.isEmpty()) {
        const QByteArray id = BackupSetId(basisPfad_);
        if (!id.isEmpty())
            Finished(id);
        else
            renameSet(QString(), BackupRestoredPrefix(nextSetNumber())); // an older build's set, without an id
        return;
    }
    static const QRegularExpression held(QStringLiteral("^Held(\\d{1,6})_$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = held.match(prefix);
    if (m.hasMatch())
        renameSet(prefix, BackupRestoredPrefix(m.captured(1).toInt()));
}
