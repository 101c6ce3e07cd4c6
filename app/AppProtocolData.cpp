/*
 * Creates, loads, saves and frees the program's data objects for the hub. These are the regulation
 * preset handler and the default, running and display TDaten objects, all held in AppServices.
 * Each time a TDaten object is made or released, syncEngine runs so the engine sees the current
 * pointers. LoadDefaultData only works after CreateDefaultData, and SaveDefaultData releases the
 * default object, so the hub has to call them in that order. protocolFiles() builds the
 * ProtocolFileKeeper on first use and refreshes its folders, settings and data pointers on every
 * call. As the keeper's IProtocolFileHost, the class answers CanAsk, Tell and Warn.
 */
#include "app/AppProtocolData.h"

#include "app/AppServices.h"
#include "app/hub/MainState.h"
#include "calibration/CalibrationFiles.h"
#include "engine/EngineControl.h"
#include "foundation/PresetLibrary.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "app/display/MainGraph.h"
#include "platform/fs/DamagedFile.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "app/TestModePrompt.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"
#include "remote/RemoteServices.h"
#include "protocol/ProtocolFileKeeper.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace {
constexpr int kTextDefaultDataReset = 1220;
constexpr int kTextNotMovedAside = 1222;
constexpr int kTextNoValidData = 816;
constexpr int kTextWarning = 900;
constexpr int kTextGotIt = 1126;
} // namespace

void AppProtocolData::CreateRegulationStore(const QString& libraryDir, const QString& userPresetDir)
{
    // The preset library's passphrase is read from the settings store when one exists; otherwise
    // the default passphrase is used.
    const QString passphrase = s_.store() ? ReadLibraryPassphrase(*s_.store()) : DefaultLibraryPassphrase();
    s_.presets_ = std::make_unique<TOBPresetHandler>(libraryDir, userPresetDir, passphrase);
    // The handler starts on kDinId; only when a store exists are the stored internal presets then
    // read from it.
    s_.presets_->SetCurrent(TOBPresetHandler::kDinId);
    if (s_.store())
        s_.presets_->GetPresetIntern(*s_.store());
    // The stored regulations were brought to values the engine measures with.
    s_.regulation().TellRegulationCorrections(TOBPresetHandler::kCurrentId);
    // Corrections for the current and the user preset are reported separately, so the operator can
    // get up to two warnings here.
    s_.regulation().TellRegulationCorrections(TOBPresetHandler::kUserId);
}

void AppProtocolData::CreateLocationList(const QString& folder)
{
    s_.calibrationServices().files().CreateLocationList(folder);
}

void AppProtocolData::CreateDefaultData()
{
    s_.default_ = std::make_unique<TDaten>();
    s_.syncEngine();
}

bool AppProtocolData::LoadDefaultData(const QString& file)
{
    if (!s_.default_)
        return false;
    // Any result other than kLoadOk, including a missing file, falls through and returns false.
    if (s_.default_->file().LoadFromFile(file, TDatenFile::kLoadHeaderQuiet) == TDatenFile::kLoadOk)
        return true;
    // The calibration cannot be read: the file is kept for recovery by hand, so the
    // save at the end cannot destroy it, and the operator learns what was reset.
    if (QFileInfo::exists(file)) {
        // KeepDamagedFile returns an empty string when the file could not be moved aside; the
        // message then uses text 1222 in place of a path.
        const QString kept = KeepDamagedFile(file);
        qWarning().noquote() << "the default data could not be read from" << file << "; kept as" << kept;
        // Text 1220 is filled with two values: the no-valid-data text and either the kept path in
        // native separators or the not-moved text.
        s_.TellOperator(FormatText(GetTextById(kTextDefaultDataReset),
                         {GetTextById(kTextNoValidData),
                             kept.isEmpty() ? GetTextById(kTextNotMovedAside) : QDir::toNativeSeparators(kept)}),
            kTextWarning);
    }
    // A file that does not exist gives false without any message.
    return false;
}

void AppProtocolData::CreateRunningData()
{
    s_.running_ = std::make_unique<TDaten>();
    s_.syncEngine();
}

void AppProtocolData::CreateDisplayCopy()
{
    s_.anzeige_ = std::make_unique<TDaten>();
    s_.syncEngine();
}

void AppProtocolData::PrepareDisplayData()
{
    if (s_.default_ && s_.anzeige_)
        s_.default_->CopyTo(*s_.anzeige_);
}

void AppProtocolData::ResetDataValues()
{
    if (s_.default_)
        s_.default_->InitValues();
    // The locations are cleared and the settings applied even when no default object exists.
    s_.settingsSteps().clearLocations();
    s_.programSettings().ApplySettingsNow();
}

void AppProtocolData::BackupRunningData()
{
    const DisplayValues dv = s_.engine().live().Display();
    // The keeper gets the running flag, the two Leq values from one display snapshot, and the save
    // interval in seconds.
    s_.protocolData().protocolFiles().BackupRunningData(MeasurementRunning, dv.leq120, dv.leqFull, s_.engine().Host().GetSaveIntervalSec());
}

void AppProtocolData::ArchiveBackups()
{
    ProtocolFileKeeper& files = s_.protocolData().protocolFiles();
    // The folders are passed again before archiving because the main state's paths can change
    // between calls.
    if (s_.state())
        files.SetPaths(s_.state()->paths.basisPfad, s_.state()->paths.userPfad);
    const QString folder = files.ArchiveBackups();
    // restorePfad changes only when the archive reports a non-empty folder, so a failed archive
    // keeps the earlier one.
    if (s_.state() && !folder.isEmpty())
        s_.state()->restorePfad = folder;
}

bool AppProtocolData::HasUnfinishedArchive()
{
    ProtocolFileKeeper& files = s_.protocolData().protocolFiles();
    if (s_.state())
        files.SetPaths(s_.state()->paths.basisPfad, s_.state()->paths.userPfad);
    return files.HasUnfinishedArchive();
}

void AppProtocolData::SavePresetIntern()
{
    if (s_.presets_ && s_.store())
        s_.presets_->SavePresetIntern(*s_.store());
}

void AppProtocolData::SaveDefaultData(const QString& file)
{
    QString why;
    // The failure is reported only when a default object exists and SaveToFile fails, with the
    // reason SaveToFile wrote into why.
    if (s_.default_ && !s_.default_->file().SaveToFile(file, QString(), &why))
        s_.ReportFileNotSaved(file, why);
    // The default object is released whether or not the save succeeded.
    s_.default_.reset();
    s_.syncEngine();
}

void AppProtocolData::FreeDisplayObjects()
{
    s_.anzeige_.reset();
    s_.syncEngine();
}

void AppProtocolData::FreeRemainingObjects()
{
    s_.calibrationServices().files().EndLocationList();
    s_.graph_.reset();
    s_.remote_->FreeArtNet();
    s_.remote_->FreeLightStore();
    s_.remote_->FreeWebServer();
    s_.remote_->FreeIpList();
    s_.presets_.reset();
}

ProtocolFileKeeper& AppProtocolData::protocolFiles()
{
    // The keeper is built once and kept until SetSaveNameDialog discards it.
    if (!s_.protocolFiles_) {
        // A function-local static store gives the keeper a reference that outlives it when the
        // program has no settings store.
        static MemoryRegistryStore noStore;
        s_.protocolFiles_ = std::make_unique<ProtocolFileKeeper>(s_.fileSystem_, s_.store() ? *s_.store() : noStore, *s_.saveDialog_);
        if (s_.state())
            s_.protocolFiles_->SetPaths(s_.state()->paths.basisPfad, s_.state()->paths.userPfad);
        s_.protocolFiles_->SetHost(this);
        // Test runs only: the archive of a backup set stops dead after that many
        // files, as a kill at that moment would.
        const int stopAfter = IsTestMode() ? qEnvironmentVariableIntValue("ORBALEN_TEST_ARCHIVE_KILL_AFTER") : 0;
        if (stopAfter > 0)
            s_.protocolFiles_->SetArchiveMoveHook([stopAfter](int moved) {
                if (moved >= stopAfter)
                    std::_Exit(9);
            });
    }
    // The steps below run on every call, so the keeper always gets the current folder, settings
    // and data pointers, including null ones after SaveDefaultData.
    if (s_.state())
        s_.protocolFiles_->SetLastResortFolder(s_.state()->paths.emergencyPfad);
    ProtocolFileSettings s;
    s.DoFileName = s_.settings_.useFileName;
    s.sRecFileName = s_.settings_.fileName;
    s.DoAutoFileName = s_.settings_.autoFileName;
    s.sRecDir = s_.settings_.protocolFolder;
    s.OverWritePrompt = s_.settings_.overwritePrompt;
    s_.protocolFiles_->SetSettings(s);
    s_.protocolFiles_->SetDataObjects(s_.default_.get(), s_.running_.get());
    s_.protocolFiles_->SetSaveDialogOptions();
    return *s_.protocolFiles_;
}

void AppProtocolData::SetSaveNameDialog(std::unique_ptr<ISaveNameDialog> dialog)
{
    // A null dialog becomes a CancelSaveNameDialog, so the keeper's dialog reference is never
    // empty.
    s_.saveDialog_ = dialog ? std::move(dialog) : std::make_unique<CancelSaveNameDialog>();
    s_.protocolFiles_.reset(); // it refers to the dialog it was made with
}

bool AppProtocolData::CanAsk() const
{
    // With no main state this returns true; it returns false only once windowsEnde is set.
    return !(s_.state() && s_.state()->windowsEnde);
}

void AppProtocolData::Tell(const QString& text, int headerId)
{
    // The save sequence runs its own dialogs: its message comes at once.
    s_.frame().ShowMessage(text, headerId, 0, 0, kTextGotIt);
}

void AppProtocolData::Warn(const QString& text, int headerId)
{
    s_.TellOperator(text, headerId);
}
