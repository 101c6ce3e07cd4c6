/*
 * Keeps a measurement's protocol on disk and keeps the crash-recovery trail around it. The save
 * name comes from the settings as a fixed name, as a timestamp name in the recording folder, or
 * from the save dialog. A failed save is followed by an emergency copy named Notstop<n>.obm in the
 * first usable folder of a list; when the host allows asking, further dialog attempts follow. The
 * RegMark methods write the measurement marker (1 measuring, 2 stopped, 0 idle), the running flag
 * and the start time to the registry store, flush it, and drive the backup sets through sets_ and
 * the data's own backup.
 */
#include "protocol/ProtocolFileKeeper.h"

#include "foundation/SettingNames.h"
#include "foundation/BackupFiles.h"
#include "foundation/MessagePrompt.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "platform/registry/RegistryStore.h"
#include "protocol/IFileSystem.h"
#include "protocol/IProtocolFileHost.h"
#include "protocol/IProtocolReports.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

#include <exception>

namespace {

constexpr int kTextFileColon = 33;
constexpr int kTextStillExists = 34;
constexpr int kTextReplaceQuestion = 35;
constexpr int kTextExistingFileHeader = 36;
constexpr int kTextSaveTitle = 38;
constexpr int kTextSaveFilter = 39;
constexpr int kProtocolFileKeeperTextCancel = 403;
constexpr int kTextReplace = 1123;
constexpr int kTextCannotSaveHeader = 918;
constexpr int kTextGotIt = 1126;
constexpr int kTextLowSpaceHeader = 916;
constexpr int kTextProtocolNotSaved = 1202;
constexpr int kTextEmergencyCopyAt = 1203;
constexpr int kTextNoEmergencyCopy = 1204;
constexpr int kTextChooseAnotherPlace = 1205;
constexpr int kTextFileNotSaved = 1206;
constexpr int kTextBackupFailing = 1207;
constexpr int kTextBackupNotWritten = 1199;
constexpr int kTextBackupWorksAgain = 1649;
constexpr int kTextBackupHeader = 861;
constexpr int kTextLowSpace = 1208;
constexpr int kTextEmergencyCopyLies = 1602;
constexpr int kTextEmergencyCopyHeader = 1603;
constexpr int kTextHeldSets = 1792;
constexpr int kTextKeptInPlace = 1793;
constexpr int kTextArchivesWait = 1576;

// SaveFailed shows the save dialog at most this many times.
constexpr int kSaveAttempts = 10;
// A chosen name shorter than this is not tried.
constexpr int kMinCandidateLength = 4;
// CheckFileSpace rejects shorter names before any probe: "a.obm", five characters, gives
// kFileNameTooShort.
constexpr int kMinProtocolNameLength = 6;

const QString kCrLf = QStringLiteral("\r\n");
const QString kParagraph = QStringLiteral("\r\n\r\n");

// Truncates to whole megabytes: 1,572,864 bytes give 1.
qint64 WholeMB(qint64 bytes)
{
    return bytes / 1024 / 1024;
}

} // namespace

// The clock defaults to the corrected time; the backup-set handler works on the same file system
// and store.
ProtocolFileKeeper::ProtocolFileKeeper(IFileSystem& fs, RegistryStore& store, ISaveNameDialog* saveDialog)
    : fs_(fs), store_(store), saveDialog_(saveDialog), clock_([] { return NowCorrected(); }), sets_(fs, store)
{
}

// restorePfad_ starts at the user folder; ArchiveBackups moves it to the first offered set's
// folder.
void ProtocolFileKeeper::SetPaths(const QString& basisPfad, const QString& userPfad)
{
    basisPfad_ = basisPfad;
    userPfad_ = userPfad;
    restorePfad_ = userPfad;
    sets_.SetPaths(basisPfad, userPfad);
}

void ProtocolFileKeeper::SetDataObjects(TDaten* settingsData, TDaten* runningData)
{
    settingsData_ = settingsData;
    runningData_ = runningData;
}

void ProtocolFileKeeper::SetClock(std::function<TDateTime()> clock)
{
    // An empty function brings back the corrected time; the backup-set handler gets the same
    // clock, so both take their times from one source.
    clock_ = clock ? std::move(clock) : std::function<TDateTime()>([] { return NowCorrected(); });
    sets_.SetClock(clock_);
}

// Probes with a backup file name in the basis folder. The folder is returned only when that name
// is writable and at least kMinFreeMB whole megabytes are free; otherwise the result is empty.
QString ProtocolFileKeeper::GetBasisPath()
{
    const QString probe = QDir(basisPfad_).filePath(QStringLiteral("BackUp1.ltb"));
    return CheckFileSpace(probe, kMinFreeMB) == kFileSpaceOk ? basisPfad_ : QString();
}

// Checks run cheapest first: name length, then a write probe, then free space in the file's
// folder; the first check that fails decides the result.
int ProtocolFileKeeper::CheckFileSpace(const QString& fileName, int minMB)
{
    if (fileName.size() < kMinProtocolNameLength)
        return kFileNameTooShort;
    if (!fs_.ProbeWritable(fileName))
        return kFileNotWritable;
    // Unknown free space counts as none: a measurement that cannot be saved loses
    // its evidence.
    const qint64 bytes = std::max<qint64>(0, fs_.FreeBytes(QFileInfo(fileName).path()));
    const qint64 wholeMB = bytes / 1024 / 1024;
    // With minMB 50, 52,428,799 free bytes give 49 whole MB and therefore kFileSpaceLow.
    return wholeMB < minMB ? kFileSpaceLow : kFileSpaceOk;
}

QString ProtocolFileKeeper::MakeAutoFileName()
{
    return MakeAutoFileName(clock_());
}

// The stem is the time stamp. While <stem>.obm exists in the recording folder, the stamp is
// appended again, so a taken name is followed by one with the stamp twice, then three times.
QString ProtocolFileKeeper::MakeAutoFileName(TDateTime at)
{
    const QString once = FormatDateTime(at, QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QDir dir(settings_.sRecDir);
    QString stem = once;
    QString name = dir.filePath(stem + QStringLiteral(".obm"));
    while (fs_.FileExists(name)) {
        stem += once;
        name = dir.filePath(stem + QStringLiteral(".obm"));
    }
    return name;
}

SaveDialogOptions ProtocolFileKeeper::CurrentSaveDialogOptions() const
{
    // Overwrite prompting follows the settings; read-only files are hidden and sizing is enabled
    // in every case.
    SaveDialogOptions o;
    o.overwritePrompt = settings_.OverWritePrompt;
    o.hideReadOnly = true;
    o.enableSizing = true;
    return o;
}

void ProtocolFileKeeper::SetSaveDialogOptions()
{
    if (saveDialog_)
        saveDialog_->SetOptions(CurrentSaveDialogOptions());
}

std::optional<QString> ProtocolFileKeeper::askFileName(const QString& fileName)
{
    // Having no dialog counts as a cancel.
    if (!saveDialog_)
        return std::nullopt;
    return saveDialog_->Execute(saveDialogRequest(fileName));
}

SaveDialogRequest ProtocolFileKeeper::saveDialogRequest(const QString& fileName) const
{
    SaveDialogRequest r;
    r.title = GetTextById(kTextSaveTitle);
    r.filter = GetTextById(kTextSaveFilter);
    r.defaultSuffix = QStringLiteral("obm");
    r.folder = userPfad_;
    r.fileName = fileName;
    return r;
}

int ProtocolFileKeeper::AskSaveName()
{
    // The save name is cleared first, so a cancel leaves the settings data with none. autoName_ is
    // set only by the automatic way, so NameProtocolAt can recognise it.
    autoName_.clear();
    if (!settingsData_)
        return kSaveNameCancelled;
    settingsData_->techTexts().SetSaveName(QString());
    if (settings_.DoFileName) {
        const QString fixed = settings_.sRecFileName;
        // A fixed name is taken at once unless overwrite prompting is on and the file exists.
        // Refusing the replace question then falls through to the dialog, as does the automatic
        // way when the recording folder is missing.
        if (!(settings_.OverWritePrompt && fs_.FileExists(fixed))) {
            settingsData_->techTexts().SetSaveName(fixed);
            return kSaveNameChosen;
        }
        MessageTextIds ask;
        ask.text = GetTextById(kTextFileColon) + kCrLf + fixed + kCrLf + GetTextById(kTextStillExists) + kCrLf
            + kCrLf + GetTextById(kTextReplaceQuestion);
        ask.header = kTextExistingFileHeader;
        ask.left = kProtocolFileKeeperTextCancel;
        ask.right = kTextReplace;
        if (ShowMessageText(ask) == kMsgRight) {
            settingsData_->techTexts().SetSaveName(fixed);
            return kSaveNameChosen;
        }
    } else if (settings_.DoAutoFileName && fs_.FolderExists(settings_.sRecDir)) {
        autoName_ = MakeAutoFileName();
        settingsData_->techTexts().SetSaveName(autoName_);
        return kSaveNameChosen;
    }
    SetSaveDialogOptions();
    const std::optional<QString> chosen = askFileName(QString());
    if (!chosen)
        return kSaveNameCancelled;
    settingsData_->techTexts().SetSaveName(*chosen);
    return kSaveNameChosen;
}

// Replaces the automatic name made when asking with one for the measurement's start time, but only
// while the save name is still that automatic name; a name changed since is left alone. It works
// once, because autoName_ is cleared.
void ProtocolFileKeeper::NameProtocolAt(TDateTime start)
{
    if (!settingsData_ || autoName_.isEmpty() || settingsData_->techTexts().GetSaveName() != autoName_)
        return;
    settingsData_->techTexts().SetSaveName(MakeAutoFileName(start));
    autoName_.clear();
}

// An empty name fails without writing. An exception from saving becomes false with its message, so
// callers only ever see a result.
bool ProtocolFileKeeper::trySave(TDaten& data, const QString& fileName, QString* error)
{
    if (fileName.isEmpty()) {
        if (error)
            *error = QStringLiteral("the protocol has no file name");
        return false;
    }
    try {
        return data.file().SaveToFile(fileName, QString(), error);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
        return false;
    }
}

bool ProtocolFileKeeper::canAsk() const
{
    // Without a host, asking is allowed and messages go to message boxes.
    return !host_ || host_->CanAsk();
}

void ProtocolFileKeeper::tell(const QString& text, int headerId)
{
    if (host_) {
        host_->Tell(text, headerId);
        return;
    }
    MessageTextIds msg;
    msg.text = text;
    msg.header = headerId;
    msg.right = kTextGotIt;
    ShowMessageText(msg);
}

bool ProtocolFileKeeper::SaveRunningProtocol()
{
    if (!runningData_)
        return false;
    QString why;
    if (trySave(*runningData_, runningData_->techTexts().GetSaveName(), &why))
        return true;
    // The reason reaches SaveFailed through lastSaveError_, which SaveFailed reads and clears.
    lastSaveError_ = why;
    return SaveFailed();
}

// Folders are tried in this order: user folder, basis folder, the save name's folder, then
// lastResort_. Empty and relative entries are dropped, and cleaned duplicates are kept once.
QStringList ProtocolFileKeeper::emergencyFolders() const
{
    QStringList folders;
    const auto add = [&folders](const QString& folder) {
        // A relative folder would put the copy wherever the program was started.
        if (folder.isEmpty() || QDir::isRelativePath(folder))
            return;
        const QString clean = QDir::cleanPath(folder);
        if (!folders.contains(clean))
            folders << clean;
    };
    add(userPfad_);
    add(basisPfad_);
    if (runningData_ && !runningData_->techTexts().GetSaveName().isEmpty())
        add(QFileInfo(runningData_->techTexts().GetSaveName()).absolutePath());
    add(lastResort_);
    return folders;
}

// Returns the path written, or empty; on failure the error holds the first reason met, prefixed by
// the file name when a folder attempt failed, or a fixed text when no folder was usable.
QString ProtocolFileKeeper::EmergencySave(QString* error)
{
    if (!runningData_)
        return {};
    QString written;
    QString firstWhy;
    // This measurement's copy is brought up to date rather than joined by another.
    if (!emergencyFile_.isEmpty() && trySave(*runningData_, emergencyFile_, &firstWhy))
        written = emergencyFile_;
    for (const QString& folder : emergencyFolders()) {
        if (!written.isEmpty())
            break;
        // A folder must already exist; only lastResort_ is created when missing.
        if (!fs_.FolderExists(folder) && !(folder == QDir::cleanPath(lastResort_) && fs_.MakePath(folder)))
            continue;
        const QDir dir(folder);
        QString name;
        // Takes the first free number from 0: with Notstop0 and Notstop1 present, Notstop2.obm is
        // written.
        for (int n = 0;; ++n) {
            name = dir.filePath(QStringLiteral("Notstop%1.obm").arg(n));
            if (!fs_.FileExists(name))
                break;
        }
        QString why;
        if (trySave(*runningData_, name, &why))
            written = name;
        else if (firstWhy.isEmpty())
            firstWhy = name + QStringLiteral(": ") + why;
    }
    // The written copy becomes the measurement's emergency file, so later failures overwrite it
    // instead of adding more Notstop files.
    if (!written.isEmpty())
        emergencyFile_ = written;
    else if (error)
        *error = firstWhy.isEmpty() ? QStringLiteral("no folder for it") : firstWhy;
    return written;
}

void ProtocolFileKeeper::ReportSaveFailure(const QString& file, const QString& why)
{
    // Told once per file name for each measurement; RegMarkMeasuring clears the list.
    if (toldFailures_.contains(file))
        return;
    toldFailures_ << file;
    tell(FormatText(GetTextById(kTextFileNotSaved), {QDir::toNativeSeparators(file), why}), kTextCannotSaveHeader);
}

// Writes the emergency copy before any message, then tells the failure once per save name, saying
// where the copy lies or why there is none. When the host does not allow asking, it returns false;
// otherwise the save dialog is offered in a loop that starts with an empty name.
bool ProtocolFileKeeper::SaveFailed()
{
    if (!runningData_)
        return false;
    const QString name = runningData_->techTexts().GetSaveName();
    // When the save gave no reason, the header text stands in for one.
    const QString why = lastSaveError_.isEmpty() ? GetTextById(kTextCannotSaveHeader) : lastSaveError_;
    lastSaveError_.clear();
    // The emergency copy comes first, so the data exist whatever the operator does.
    QString copyWhy;
    const QString copy = EmergencySave(&copyWhy);
    const bool ask = canAsk();

    if (!toldFailures_.contains(name)) {
        toldFailures_ << name;
        QString text = FormatText(GetTextById(kTextProtocolNotSaved), {QDir::toNativeSeparators(name), why});
        text += kParagraph + (copy.isEmpty() ? FormatText(GetTextById(kTextNoEmergencyCopy), {copyWhy})
                                             : FormatText(GetTextById(kTextEmergencyCopyAt), {QDir::toNativeSeparators(copy)}));
        if (ask)
            text += kParagraph + GetTextById(kTextChooseAnotherPlace);
        tell(text, kTextCannotSaveHeader);
    }
    if (!ask)
        return false;

    SetSaveDialogOptions();
    QString candidate;
    for (int attempt = 1; attempt <= kSaveAttempts; ++attempt) {
        // A cancelled dialog leaves the previous candidate, which is then tried again.
        if (const std::optional<QString> chosen = askFileName(candidate))
            candidate = *chosen;
        if (attempt == kSaveAttempts)
            break;
        // Only a name the protocol was really written to is taken: a file that
        // merely exists under the chosen name may be an older, other protocol.
        if (candidate.size() >= kMinCandidateLength && trySave(*runningData_, candidate)) {
            // The name that worked becomes the save name of both the running and the settings
            // data, so later saves go there.
            runningData_->techTexts().SetSaveName(candidate);
            if (settingsData_)
                settingsData_->techTexts().SetSaveName(candidate);
            return true;
        }
    }
    return false;
}

void ProtocolFileKeeper::writeMarker(const char* name, qint32 value)
{
    store_.writeInteger(QString::fromLatin1(name), value);
}

void ProtocolFileKeeper::RegMarkMeasuring()
{
    // A new measurement: its failures are told anew and it gets its own emergency copy.
    toldFailures_.clear();
    emergencyFile_.clear();
    backupFailureTold_ = false;
    backupStartFailure_.clear();
    // Marker 1 says a measurement is under way; a failed flush is only logged.
    writeMarker(SettingName::Messung, 1);
    if (!store_.flush())
        qWarning() << "the measurement crash marker could not be saved";
    if (!runningData_)
        return;
    QString why;
    // The new backup set starts in the folder the set handler gives. If it does not start whole,
    // the reason is kept for tellBackupStart, the handler's reason taking precedence over the
    // backup's own.
    const QString folder = sets_.FolderForNewSet(&why);
    TDatenBackupSet& backup = runningData_->backup();
    if (!backup.StartMessung(folder)) {
        backupStartFailure_ = why.isEmpty() ? backup.BackupError() : why;
        qWarning().noquote() << "the backup set did not start whole:" << backupStartFailure_;
    }
}

void ProtocolFileKeeper::RegMarkStart(TDateTime start)
{
    // The start time stored here lets tellEmergencyCopies tell this measurement's copies from
    // older ones.
    store_.writeBool(QString::fromLatin1(SettingName::Laeuft), true);
    store_.writeFloat(QString::fromLatin1(SettingName::Start), start);
    store_.flush();
}

void ProtocolFileKeeper::RegMarkEnded()
{
    // The backups take the measurement up to its stop, the values and the block the
    // stop itself took over included, before the marker says it stopped: a kill while
    // the end window is open leaves a set that holds what the saved report holds.
    // Both value copies take it.
    if (runningData_) {
        for (int copy = 0; copy < 2; ++copy) {
            TDatenBackupSet& backup = runningData_->backup();
            // Only a failure that comes with an error text is logged.
            if (!backup.SecSave(true) && !backup.BackupError().isEmpty())
                qWarning().noquote() << "the crash-recovery backup of the stop could not be written:" << backup.BackupError();
        }
    }
    // Only after the backups are written does the running flag go off and marker 2 get written.
    store_.writeBool(QString::fromLatin1(SettingName::Laeuft), false);
    writeMarker(SettingName::Messung, 2);
    store_.flush();
}

void ProtocolFileKeeper::RegMarkIdle()
{
    // Marker 0 is written, then the set handler is told that this measurement's set is finished.
    writeMarker(SettingName::Messung, 0);
    store_.flush();
    if (runningData_)
        sets_.Finished(runningData_->backup().MeasurementId());
}

// Clears the running flag and tells the set handler which set was restored; the measurement marker
// is left as it is.
void ProtocolFileKeeper::RegMarkRestored(const QString& folder, const QString& setPrefix)
{
    store_.writeBool(QString::fromLatin1(SettingName::Laeuft), false);
    store_.flush();
    sets_.Restored(folder, setPrefix);
}

bool ProtocolFileKeeper::BackupRunningData(bool measurementRunning, double leq120, double leqFull, int saveIntervalSec)
{
    // Returns false without data or while no measurement runs; otherwise returns whether the
    // backup was written.
    if (!runningData_ || !measurementRunning)
        return false;
    // Every stored value and block goes into the backup at once: waiting for more
    // than the storage interval lost every second value of a measurement that stores
    // them once a minute, and the block closed just before a crash. The interval only
    // paces the free-space watch.
    const TDateTime now = clock_();
    // The interval is over only when more than saveIntervalSec seconds have passed: with 60, a
    // backup 60 s after the mark does not count, while 61 s does and moves the mark.
    const bool intervalOver = SecondsBetween(now, lastBackup_) > saveIntervalSec;
    if (intervalOver)
        lastBackup_ = now;
    // The current levels go into the running data first, so the backup holds them.
    runningData_->run().SetLEQ120(leq120);
    runningData_->run().SetLeqFull(leqFull);
    TDatenBackupSet& backup = runningData_->backup();
    // A crashed set kept the data folder at the start: once it can be moved aside,
    // this measurement's set starts there with everything stored so far.
    if (!backup.HasSet() && intervalOver && !basisPfad_.isEmpty()) {
        const QString folder = sets_.FolderForNewSet();
        if (!folder.isEmpty())
            backup.BeginSet(folder);
    }
    const bool written = backup.SecSave(true);
    const QString why = backup.BackupError();
    // One failure lasts until every file that failed has been written again: the
    // pair's other file working in between does not end it. It is told once, and
    // so is its end.
    const bool failing = !backup.HasSet() || backup.BackupBroken() || !why.isEmpty();
    // Set here and by tellBackupStart, the flag keeps a lasting failure from being told twice and
    // lets the first working backup afterwards announce the recovery.
    if (failing && !backupFailureTold_) {
        backupFailureTold_ = true;
        qWarning().noquote() << "the crash-recovery backup could not be written:" << why;
        tellOrLog(FormatText(GetTextById(kTextBackupFailing), {why}), kTextCannotSaveHeader);
    } else if (!failing && backupFailureTold_) {
        backupFailureTold_ = false;
        qInfo().noquote() << "the crash-recovery backup is written again";
        tellOrLog(GetTextById(kTextBackupWorksAgain), kTextBackupHeader);
    }
    // Free space is only checked once the interval is over, so the watch runs at the storage pace.
    if (intervalOver)
        WatchFreeSpace();
    return written;
}

void ProtocolFileKeeper::tellOrLog(const QString& text, int headerId)
{
    // Goes through the reports object when one is set, otherwise through tell.
    if (reports_)
        reports_->tellOperator(text, headerId);
    else
        tell(text, headerId);
}

void ProtocolFileKeeper::StartSpaceWatch(bool alreadyShown, bool automaticStart)
{
    lowFolders_.clear();
    // With alreadyShown, the save name's folder counts as already told low, so a warning shown
    // before the start is not repeated.
    if (alreadyShown && runningData_ && !runningData_->techTexts().GetSaveName().isEmpty())
        lowFolders_ << QFileInfo(runningData_->techTexts().GetSaveName()).absolutePath();
    WatchFreeSpace();
    // After the free space: the notice that stays in view is about this measurement's
    // own crash record and the crashed ones'.
    tellKeptSets();
    tellBackupStart();
    if (automaticStart)
        tellWaitingArchives();
}

// Checks the save name's folder and the basis folder; the basis folder is added unless it already
// matches the save folder.
void ProtocolFileKeeper::WatchFreeSpace()
{
    QStringList folders;
    if (runningData_ && !runningData_->techTexts().GetSaveName().isEmpty())
        folders << QFileInfo(runningData_->techTexts().GetSaveName()).absolutePath();
    if (!basisPfad_.isEmpty() && !folders.contains(QDir::cleanPath(basisPfad_)))
        folders << QDir::cleanPath(basisPfad_);
    for (const QString& folder : folders) {
        const qint64 bytes = fs_.FreeBytes(folder);
        if (bytes < 0)
            continue; // unknown: nothing to say
        const qint64 mb = WholeMB(bytes);
        // A folder back above kMinFreeMB leaves lowFolders_, so a later drop is told anew; one
        // still low is told only the first time.
        if (mb >= kMinFreeMB) {
            lowFolders_.removeAll(folder);
            continue;
        }
        if (lowFolders_.contains(folder))
            continue;
        lowFolders_ << folder;
        const QString text = FormatText(GetTextById(kTextLowSpace),
            {QString::number(mb), QDir::toNativeSeparators(folder), QString::number(kMinFreeMB)});
        tellOrLog(text, kTextLowSpaceHeader);
    }
}

QString ProtocolFileKeeper::ArchiveBackups()
{
    // Asked before archiving, since ArchiveCrashedSets works on the same sets.
    const bool interrupted = sets_.CrashedSetInDataFolder();
    const QString newest = sets_.ArchiveCrashedSets();
    if (sets_.ArchivedDataFolderSet()) {
        // Its backups are in their archive now.
        writeMarker(SettingName::Messung, 0);
        store_.flush();
    }
    // The emergency copies are listed when a crashed set lay in the data folder or was archived
    // from it.
    if (interrupted || sets_.ArchivedDataFolderSet())
        tellEmergencyCopies();
    const QList<KeptBackupSet> offers = sets_.Offers();
    // The first offered set's folder becomes the restore path; without offers the path stays as it
    // was.
    if (!offers.isEmpty())
        restorePfad_ = offers.first().folder;
    return newest;
}

KeptBackupSet ProtocolFileKeeper::KeptSet() const
{
    // Returns the first offered set that carries a reason, or an empty set when none does.
    for (const KeptBackupSet& offer : sets_.Offers())
        if (!offer.reason.isEmpty())
            return offer;
    return {};
}

void ProtocolFileKeeper::tellKeptSets()
{
    // Says nothing without a basis folder.
    if (basisPfad_.isEmpty())
        return;
    if (sets_.HoldFailed())
        tellOrLog(FormatText(GetTextById(kTextKeptInPlace), {QDir::toNativeSeparators(basisPfad_)}), kTextBackupHeader);
    const QList<int> numbers = sets_.HeldSets();
    QStringList held;
    // Each held set is named by its prefix and a wildcard.
    for (int k : numbers)
        held << BackupHeldPrefix(k) + QLatin1Char('*');
    if (held.isEmpty())
        return;
    // Why they could not be archived at this start, or why they could not now.
    QString why;
    for (const KeptBackupSet& kept : sets_.Kept())
        if (why.isEmpty() && !kept.reason.isEmpty())
            why = kept.reason;
    // Without a kept set's reason, the archive failure of the last held prefix is given.
    if (why.isEmpty())
        why = sets_.ArchiveFailure(BackupHeldPrefix(numbers.constLast()));
    tellOrLog(FormatText(GetTextById(kTextHeldSets),
                  {why, held.join(QStringLiteral(", ")), QDir::toNativeSeparators(basisPfad_)}),
        kTextBackupHeader);
}

void ProtocolFileKeeper::tellBackupStart()
{
    // The operator must know that a crash now would lose what the backup lacks; the
    // set held back by a crashed one was told above. Its end is told once it is whole.
    const QString why = std::exchange(backupStartFailure_, QString());
    // The reason was taken and cleared by the exchange, so it is told only once.
    if (why.isEmpty())
        return;
    backupFailureTold_ = true;
    // When the set handler's hold failed, tellKeptSets has already told it, so only the flag is
    // set.
    if (!sets_.HoldFailed())
        tellOrLog(FormatText(GetTextById(kTextBackupNotWritten), {QDir::toNativeSeparators(basisPfad_)}), kTextCannotSaveHeader);
}

void ProtocolFileKeeper::tellWaitingArchives()
{
    QStringList waiting;
    // Offers without a reason are listed, one folder per line.
    for (const KeptBackupSet& set : sets_.Offers())
        if (set.reason.isEmpty())
            waiting << QDir::toNativeSeparators(set.folder);
    if (!waiting.isEmpty())
        tellOrLog(FormatText(GetTextById(kTextArchivesWait), {waiting.join(kCrLf)}), kTextBackupHeader);
}

void ProtocolFileKeeper::tellEmergencyCopies()
{
    // The copies written since the interrupted measurement began are its own: an
    // earlier measurement's copy is older than its start.
    const std::optional<double> start = store_.readFloat(QString::fromLatin1(SettingName::Start));
    // Without a stored start time, nothing is said.
    if (!start)
        return;
    const QDateTime since = FromTDateTime(*start);
    QStringList folders = emergencyFolders();
    // Besides the emergency folders, the recording folder is searched when its path is absolute.
    if (!settings_.sRecDir.isEmpty() && !QDir::isRelativePath(settings_.sRecDir))
        folders << QDir::cleanPath(settings_.sRecDir);
    QStringList copies;
    static const QRegularExpression name(QStringLiteral("^Notstop\\d+\\.obm$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // Files come newest first by modification time; a file is taken only when its name is
        // Notstop<n>.obm in any case and it was modified at or after the start, and each path is
        // listed once.
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Time)) {
            const QString copy = QDir::toNativeSeparators(file.absoluteFilePath());
            if (name.match(file.fileName()).hasMatch() && file.lastModified() >= since && !copies.contains(copy))
                copies << copy;
        }
    }
    if (!copies.isEmpty())
        tell(FormatText(GetTextById(kTextEmergencyCopyLies), {copies.join(kCrLf)}), kTextEmergencyCopyHeader);
}
