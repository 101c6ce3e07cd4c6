#include "protocol/ProtocolFileKeeper.h"

#include "foundation/SettingNames.h"
#include "foundation/BackupFiles.h"
#include "foundation/MessagePrompt.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "platform/registry/RegistryStore.h"
#include "protocol/IFileSystem.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace {

constexpr int kTextFileColon = 33;
constexpr int kTextStillExists = 34;
constexpr int kTextReplaceQuestion = 35;
constexpr int kTextExistingFileHeader = 36;
constexpr int kTextSaveTitle = 38;
constexpr int kTextSaveFilter = 39;
constexpr int kTextCancel = 403;
constexpr int kTextReplace = 1123;
constexpr int kTextCannotSave = 917;
constexpr int kTextCannotSaveHeader = 918;
constexpr int kTextGotIt = 1126;

constexpr int kSaveAttempts = 10;
// A chosen name shorter than this is not tried.
constexpr int kMinCandidateLength = 4;
constexpr int kMinProtocolNameLength = 6;

const QString kCrLf = QStringLiteral("\r\n");


} // namespace

ProtocolFileKeeper::ProtocolFileKeeper(IFileSystem& fs, RegistryStore& store, ISaveNameDialog& saveDialog)
    : fs_(fs), store_(store), saveDialog_(saveDialog), clock_([] { return NowCorrected(); })
{
}

void ProtocolFileKeeper::SetPaths(const QString& basisPfad, const QString& userPfad)
{
    basisPfad_ = basisPfad;
    userPfad_ = userPfad;
    restorePfad_ = userPfad;
}

void ProtocolFileKeeper::SetDataObjects(TDaten* settingsData, TDaten* runningData)
{
    settingsData_ = settingsData;
    runningData_ = runningData;
}

void ProtocolFileKeeper::SetClock(std::function<TDateTime()> clock)
{
    clock_ = clock ? std::move(clock) : std::function<TDateTime()>([] { return NowCorrected(); });
}

QString ProtocolFileKeeper::GetBasisPath()
{
    const QString probe = QDir(basisPfad_).filePath(QStringLiteral("BackUp1.ltb"));
    return CheckFileSpace(probe, kMinFreeMB) == kFileSpaceOk ? basisPfad_ : QString();
}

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
    return wholeMB < minMB ? kFileSpaceLow : kFileSpaceOk;
}

QString ProtocolFileKeeper::MakeAutoFileName()
{
    const QString once = FormatDateTime(clock_(), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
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
    SaveDialogOptions o;
    o.overwritePrompt = settings_.OverWritePrompt;
    o.hideReadOnly = true;
    o.enableSizing = true;
    return o;
}

void ProtocolFileKeeper::SetSaveDialogOptions()
{
    saveDialog_.SetOptions(CurrentSaveDialogOptions());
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
    if (!settingsData_)
        return kSaveNameCancelled;
    settingsData_->SetSaveName(QString());
    if (settings_.DoFileName) {
        const QString fixed = settings_.sRecFileName;
        if (!(settings_.OverWritePrompt && fs_.FileExists(fixed))) {
            settingsData_->SetSaveName(fixed);
            return kSaveNameChosen;
        }
        MessageTextIds ask;
        ask.text = GetTextById(kTextFileColon) + kCrLf + fixed + kCrLf + GetTextById(kTextStillExists) + kCrLf
            + kCrLf + GetTextById(kTextReplaceQuestion);
        ask.header = kTextExistingFileHeader;
        ask.left = kTextCancel;
        ask.right = kTextReplace;
        if (ShowMessageText(ask) == kMsgRight) {
            settingsData_->SetSaveName(fixed);
            return kSaveNameChosen;
        }
    } else if (settings_.DoAutoFileName && fs_.FolderExists(settings_.sRecDir)) {
        settingsData_->SetSaveName(MakeAutoFileName());
        return kSaveNameChosen;
    }
    SetSaveDialogOptions();
    const std::optional<QString> chosen = saveDialog_.Execute(saveDialogRequest(QString()));
    if (!chosen)
        return kSaveNameCancelled;
    settingsData_->SetSaveName(*chosen);
    return kSaveNameChosen;
}

bool ProtocolFileKeeper::trySave(TDaten& data, const QString& fileName)
{
    try {
        return data.SaveToFile(fileName, QString());
    } catch (const std::exception&) {
        return false;
    }
}

void ProtocolFileKeeper::SaveRunningProtocol()
{
    if (!runningData_)
        return;
    if (!trySave(*runningData_, runningData_->GetSaveName()))
        SaveFailed();
}

QString ProtocolFileKeeper::EmergencySave(bool alsoRegular)
{
    if (!runningData_)
        return {};
    const QDir dir(userPfad_);
    QString name;
    for (int n = 0;; ++n) {
        name = dir.filePath(QStringLiteral("Notstop%1.obm").arg(n));
        if (!fs_.FileExists(name))
            break;
    }
    const bool written = trySave(*runningData_, name);
    if (alsoRegular)
        trySave(*runningData_, runningData_->GetSaveName());
    return written ? name : QString();
}

void ProtocolFileKeeper::SaveFailed()
{
    if (!runningData_)
        return;
    // The emergency copy comes first, so the data exist whatever the operator does.
    EmergencySave(false);

    MessageTextIds msg;
    msg.text = FormatText(GetTextById(kTextCannotSave), {runningData_->GetSaveName()});
    msg.header = kTextCannotSaveHeader;
    msg.right = kTextGotIt;
    ShowMessageText(msg);

    SetSaveDialogOptions();
    QString candidate;
    for (int attempt = 1; attempt <= kSaveAttempts; ++attempt) {
        if (const std::optional<QString> chosen = saveDialog_.Execute(saveDialogRequest(candidate)))
            candidate = *chosen;
        if (attempt == kSaveAttempts)
            break;
        // Only a name the protocol was really written to is taken: a file that
        // merely exists under the chosen name may be an older, other protocol.
        if (candidate.size() >= kMinCandidateLength && trySave(*runningData_, candidate)) {
            runningData_->SetSaveName(candidate);
            if (settingsData_)
                settingsData_->SetSaveName(candidate);
            return;
        }
    }
}

void ProtocolFileKeeper::writeMarker(const char* name, qint32 value)
{
    store_.writeInteger(QString::fromLatin1(name), value);
}

void ProtocolFileKeeper::RegMarkMeasuring()
{
    writeMarker(SettingName::Messung, 1);
    store_.flush();
}

void ProtocolFileKeeper::RegMarkStart(TDateTime start)
{
    store_.writeBool(QString::fromLatin1(SettingName::Laeuft), true);
    store_.writeFloat(QString::fromLatin1(SettingName::Start), start);
    store_.flush();
}

void ProtocolFileKeeper::RegMarkEnded()
{
    store_.writeBool(QString::fromLatin1(SettingName::Laeuft), false);
    writeMarker(SettingName::Messung, 2);
    store_.flush();
}

void ProtocolFileKeeper::RegMarkIdle()
{
    writeMarker(SettingName::Messung, 0);
    store_.flush();
}

bool ProtocolFileKeeper::BackupRunningData(bool measurementRunning, double leq120, double leqFull, int saveIntervalSec)
{
    if (!runningData_ || !measurementRunning)
        return false;
    const TDateTime now = clock_();
    const bool saveBlock = SecondsBetween(now, lastBackup_) > saveIntervalSec;
    if (saveBlock)
        lastBackup_ = now;
    runningData_->SetLEQ120(leq120);
    runningData_->SetLeqFull(leqFull);
    return runningData_->SecSave(saveBlock);
}

QString ProtocolFileKeeper::ArchiveBackups()
{
    const QString prefix = QStringLiteral("Backup_") + FormatDateTime(clock_(), QStringLiteral("yyyy_MM_dd_"));
    const QDir user(userPfad_);
    QString folder;
    for (int n = 1; n <= 9999; ++n) {
        const QString candidate = user.filePath(prefix + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')));
        if (!fs_.FolderExists(candidate)) {
            folder = candidate;
            break;
        }
    }
    if (folder.isEmpty() || !fs_.MakePath(folder))
        return {};

    bool allMoved = true;
    const QDir target(folder);
    for (const QString& name : BackupSetNames()) {
        const QString source = fs_.FindFile(basisPfad_, name);
        if (source.isEmpty())
            continue;
        if (!fs_.MoveFile(source, target.filePath(QFileInfo(source).fileName())))
            allMoved = false;
    }
    // A file left behind keeps the marker, so the next start archives the rest.
    if (allMoved)
        RegMarkIdle();
    restorePfad_ = folder;
    return folder;
}
