/*
 * Owns the program's data objects (the default calibration data, the running measurement and the
 * display copy), the regulation preset handler, and a ProtocolFileKeeper made on first use, and
 * passes the program's calls on to them. Every creation or release of a data object is followed by
 * program_.dataObjectsChanged(). protocolFiles() builds the keeper once, and on every call it
 * applies the current folders, settings, data objects and dialog options again. SetSaveNameDialog
 * drops the keeper so that the next call rebuilds it. Failed loads and saves of the default data
 * are reported to the operator through reports_.
 */
#include "protocol/ProtocolServices.h"

#include "foundation/PresetLibrary.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "platform/fs/DamagedFile.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "protocol/IProtocolFileHost.h"
#include "protocol/IProtocolOptions.h"
#include "protocol/IProtocolProgram.h"
#include "protocol/IProtocolReports.h"
#include "protocol/ProtocolFileKeeper.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace {
constexpr int kProtocolTextDefaultDataReset = 1220;
constexpr int kProtocolTextNotMovedAside = 1222;
constexpr int kProtocolTextNoValidData = 816;
constexpr int kProtocolTextWarning = 900;
} // namespace

ProtocolServices::ProtocolServices(IProtocolProgram& program, IProtocolOptions& options, IProtocolReports& reports,
                                   IProtocolFileHost& fileHost, IRegulationProgram& regulationProgram,
                                   const std::atomic<bool>& measuring)
    : program_(program)
    , options_(options)
    , reports_(reports)
    , fileHost_(fileHost)
    , measuring_(measuring)
    , regulation_(*this, program, options, reports, regulationProgram, regulationSignals_)
{
}

ProtocolServices::~ProtocolServices() = default;

TOBPreset ProtocolServices::CurrentRegulation() const
{
    // Before CreateRegulationStore, or after FreeRemainingObjects, a default-constructed preset is
    // returned.
    return presets_ ? presets_->GetPreset(TOBPresetHandler::kCurrentId) : TOBPreset();
}

void ProtocolServices::CreateRegulationStore(const QString& libraryDir, const QString& userPresetDir)
{
    RegistryStore* store = program_.settingsStore();
    const QString passphrase = store ? ReadLibraryPassphrase(*store) : DefaultLibraryPassphrase();
    presets_ = std::make_unique<TOBPresetHandler>(libraryDir, userPresetDir, passphrase);
    // kDinId is made current before the store is read, so without a settings store it stays the
    // current preset.
    presets_->SetCurrent(TOBPresetHandler::kDinId);
    if (store)
        presets_->GetPresetIntern(*store);
    // Damaged regulation files are told first, then the corrections, and both only after the
    // presets are loaded.
    regulation_.TellDamagedRegulationFiles();
    // The stored regulations were brought to values the engine measures with.
    regulation_.TellRegulationCorrections(TOBPresetHandler::kCurrentId);
    regulation_.TellRegulationCorrections(TOBPresetHandler::kUserId);
}

void ProtocolServices::CreateLocationList(const QString& folder)
{
    program_.createLocationList(folder);
}

void ProtocolServices::CreateDefaultData()
{
    default_ = std::make_unique<TDaten>();
    program_.dataObjectsChanged();
}

bool ProtocolServices::LoadDefaultData(const QString& file)
{
    // Without a default data object nothing is loaded and nothing is reported.
    if (!default_)
        return false;
    const bool loaded = default_->file().LoadFromFile(file, TDatenFile::kLoadHeaderQuiet) == TDatenFile::kLoadOk;
    const ProtocolProblem problem = default_->file().LastLoadProblem();
    // Only a complete load with no recorded problem counts as success.
    if (loaded && problem == ProtocolProblem::None)
        return true;
    // A file that is not whole holds calibration values nobody can vouch for: reset
    // like one that cannot be read at all.
    if (loaded)
        default_->InitValues();
    // The calibration cannot be read: the file is kept for recovery by hand, so the
    // save at the end cannot destroy it, and the operator learns what was reset.
    if (QFileInfo::exists(file)) {
        const QString kept = KeepDamagedFile(file);
        // A load that failed without a recorded problem is given text kProtocolTextNoValidData as
        // its reason. An empty kept path means the file was not moved aside.
        const QString why = problem == ProtocolProblem::None ? GetTextById(kProtocolTextNoValidData)
                                                             : ProtocolProblemText(problem);
        qWarning().noquote() << "the default data could not be read from" << file << "(" << why << "); kept as" << kept;
        // Named before anything that follows from it (a calibration no longer valid).
        reports_.tellOperatorAtOnce(FormatText(GetTextById(kProtocolTextDefaultDataReset),
                                         {why, kept.isEmpty() ? GetTextById(kProtocolTextNotMovedAside)
                                                              : QDir::toNativeSeparators(kept)}),
                              kProtocolTextWarning);
    }
    // A file that does not exist also gives false, but without any report.
    return false;
}

void ProtocolServices::CreateRunningData()
{
    running_ = std::make_unique<TDaten>();
    program_.dataObjectsChanged();
}

void ProtocolServices::CreateDisplayCopy()
{
    anzeige_ = std::make_unique<TDaten>();
    program_.dataObjectsChanged();
}

void ProtocolServices::PrepareDisplayData()
{
    // The copy is made only when both objects exist; otherwise the display copy is left as it is.
    if (default_ && anzeige_)
        default_->CopyTo(*anzeige_);
}

void ProtocolServices::ResetDataValues()
{
    // The locations are cleared and the settings applied only after the values are reset.
    if (default_)
        default_->InitValues();
    program_.clearLocations();
    program_.applySettings();
}

void ProtocolServices::BackupRunningData()
{
    // The values are fetched from the program on each call; whether anything is written is left to
    // the keeper.
    const ProtocolBackupValues v = program_.backupValues();
    protocolFiles().BackupRunningData(MeasurementRunning(), v.leq120, v.leqFull, v.saveIntervalSec);
}

void ProtocolServices::ArchiveBackups()
{
    ProtocolFileKeeper& files = protocolFiles();
    // protocolFiles() sets the paths only when it creates the keeper, so they are set again here.
    // SetPaths also resets RestorePfad to userPfad, which makes the comparison after the archive
    // meaningful.
    if (const std::optional<ProtocolFolders> folders = program_.folders())
        files.SetPaths(folders->data, folders->user);
    files.ArchiveBackups();
    // The newest set waiting for its restore: in its archive, or where it was kept.
    if (files.RestorePfad() != files.GetUserPath())
        program_.backupsArchivedTo(files.RestorePfad());
}

bool ProtocolServices::HasCrashedSets()
{
    ProtocolFileKeeper& files = protocolFiles();
    // The paths are refreshed for the same reason as in ArchiveBackups, so the question is asked
    // about the current folders.
    if (const std::optional<ProtocolFolders> folders = program_.folders())
        files.SetPaths(folders->data, folders->user);
    return files.HasCrashedSets();
}

void ProtocolServices::SavePresetIntern()
{
    RegistryStore* store = program_.settingsStore();
    // Nothing is saved without both the presets and a settings store.
    if (presets_ && store)
        presets_->SavePresetIntern(*store);
}

void ProtocolServices::SaveDefaultData(const QString& file)
{
    QString why;
    // The file is saved without a password. default_ is released even when the save failed, so
    // afterwards there is no default data object.
    if (default_ && !default_->file().SaveToFile(file, QString(), &why))
        reports_.reportFileNotSaved(file, why);
    default_.reset();
    program_.dataObjectsChanged();
}

void ProtocolServices::SaveDefaultDataNow()
{
    const std::optional<ProtocolFolders> folders = program_.folders();
    // Unlike SaveDefaultData, this keeps default_ alive and does nothing without folders.
    if (!default_ || !folders)
        return;
    const QString& file = folders->defaultDataFile;
    QString why;
    // The calibration is the basis of every level: the operator must know it is not on disk.
    if (!default_->file().SaveToFile(file, QString(), &why))
        reports_.reportFileNotSaved(file, why);
}

void ProtocolServices::FreeDisplayObjects()
{
    anzeige_.reset();
    program_.dataObjectsChanged();
}

void ProtocolServices::FreeRunningData()
{
    running_.reset();
    program_.dataObjectsChanged();
}

void ProtocolServices::FreeRemainingObjects()
{
    program_.freeProgramObjects();
    // The presets are released only after the program's own objects.
    presets_.reset();
}

ProtocolFileKeeper& ProtocolServices::protocolFiles()
{
    const std::optional<ProtocolFolders> folders = program_.folders();
    if (!protocolFiles_) {
        // A function-local static, so every keeper made without a settings store shares it for the
        // rest of the run.
        static MemoryRegistryStore noStore;
        RegistryStore* store = program_.settingsStore();
        // The keeper keeps references to fileSystem_ and the store and a raw pointer to the
        // dialog, so all three must outlive it.
        protocolFiles_ = std::make_unique<ProtocolFileKeeper>(fileSystem_, store ? *store : noStore, saveDialog_.get());
        if (folders)
            protocolFiles_->SetPaths(folders->data, folders->user);
        protocolFiles_->SetHost(&fileHost_, &reports_);
        // Test runs end dead there, as a kill would.
        const auto stopAfter = [](int n) {
            return [n](int done) {
                if (done >= n)
                    std::_Exit(9);
            };
        };
        // Hooks are installed only for positive counts, and only when the keeper is created.
        if (const int n = program_.testArchiveStopAfter(); n > 0)
            protocolFiles_->BackupSets().SetArchiveMoveHook(stopAfter(n));
        if (const int n = program_.testRenameStopAfter(); n > 0)
            protocolFiles_->BackupSets().SetRenameHook(stopAfter(n));
    }
    // These run on every call, so a changed setting or a released data object reaches the keeper
    // the next time it is fetched. After FreeRunningData it receives null.
    if (folders)
        protocolFiles_->SetLastResortFolder(folders->emergency);
    protocolFiles_->SetSettings(options_.protocolOptions().files);
    protocolFiles_->SetDataObjects(default_.get(), running_.get());
    protocolFiles_->SetSaveDialogOptions();
    return *protocolFiles_;
}

void ProtocolServices::SetSaveNameDialog(std::unique_ptr<ISaveNameDialog> dialog)
{
    saveDialog_ = std::move(dialog);
    // The next protocolFiles() builds a new keeper with the new dialog's pointer.
    protocolFiles_.reset(); // it refers to the dialog it was made with
}
