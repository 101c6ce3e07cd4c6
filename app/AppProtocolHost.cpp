// The program's side of the protocol: the folders and the restore folder in the main
// state, the settings, the engine's live values and copies of the data objects, and
// the operator's messages.

#include "app/AppProtocolHost.h"

#include "app/AppServices.h"
#include "app/TestModePrompt.h"
#include "app/hub/MainState.h"
#include "engine/EngineControl.h"
#include "remote/RemoteServices.h"

namespace {
constexpr int kProtocolHostTextGotIt = 1126;
} // namespace

RegistryStore* AppProtocolHost::settingsStore() const
{
    return services_.store();
}

// Without a main state there are no folders; otherwise the base, user, emergency and default data
// file paths are bundled together.
std::optional<ProtocolFolders> AppProtocolHost::folders() const
{
    const MainState* st = services_.state();
    if (!st)
        return std::nullopt;
    return ProtocolFolders{st->paths.basisPfad, st->paths.userPfad, st->paths.emergencyPfad,
                           st->paths.defaultDatenDatei};
}

void AppProtocolHost::backupsArchivedTo(const QString& folder)
{
    // The archive folder is dropped when no main state exists.
    if (MainState* st = services_.state())
        st->restorePfad = folder;
}

ProtocolBackupValues AppProtocolHost::backupValues() const
{
    const DisplayValues dv = services_.engineServices().engine().live().Display();
    // Both Leq values come from one display snapshot, so they belong to the same moment.
    return {dv.leq120, dv.leqFull, services_.engineServices().engine().Host().GetSaveIntervalSec()};
}

void AppProtocolHost::dataObjectsChanged()
{
    services_.engineServices().SyncEngine();
}

void AppProtocolHost::createLocationList(const QString& folder)
{
    services_.calibrationServices().files().CreateLocationList(folder);
}

void AppProtocolHost::clearLocations()
{
    services_.settingsSteps().clearLocations();
}

void AppProtocolHost::applySettings()
{
    services_.programSettings().ApplySettingsNow();
}

void AppProtocolHost::freeProgramObjects()
{
    // The location list is ended first, then the graph is freed, then the four remote parts go in
    // this order.
    services_.calibrationServices().files().EndLocationList();
    services_.levelGraph().FreeGraph();
    RemoteServices& remote = services_.remote();
    remote.FreeArtNet();
    remote.FreeLightStore();
    remote.FreeWebServer();
    remote.FreeIpList();
}

int AppProtocolHost::testArchiveStopAfter() const
{
    // Zero outside test mode or when the variable is unset; a positive value is the file count at
    // which the archive stops.
    return IsTestMode() ? qEnvironmentVariableIntValue("ORBALEN_TEST_ARCHIVE_KILL_AFTER") : 0;
}

int AppProtocolHost::testRenameStopAfter() const
{
    // The same rule applies, read from the rename variable.
    return IsTestMode() ? qEnvironmentVariableIntValue("ORBALEN_TEST_RENAME_KILL_AFTER") : 0;
}

ProtocolOptions AppProtocolHost::protocolOptions() const
{
    const Settings& s = services_.settings();
    // The options are a copy of the settings at the time of the call; later changes need another
    // call.
    ProtocolOptions o;
    o.files.DoFileName = s.useFileName;
    o.files.sRecFileName = s.fileName;
    o.files.DoAutoFileName = s.autoFileName;
    o.files.sRecDir = s.protocolFolder;
    o.files.OverWritePrompt = s.overwritePrompt;
    o.lastPresetId = s.lastPresetId;
    o.lastProtocol = s.lastProt;
    return o;
}

void AppProtocolHost::takeMeasurementChecks(const MeasurementChecks& checks)
{
    // The three check flags change only in memory; writeOptions stores them.
    Settings& s = services_.settings();
    s.checkCal = checks.calibrationAtStart;
    s.checkMax = checks.maxHeadroom;
    s.calStop = checks.calibrationAtEnd;
}

void AppProtocolHost::writeOptions()
{
    services_.programSettings().WriteOptionsToRegistry();
}

void AppProtocolHost::tellOperator(const QString& text, int headerId)
{
    services_.messages().TellOperator(text, headerId);
}

void AppProtocolHost::tellOperatorAtOnce(const QString& text, int headerId)
{
    services_.messages().TellOperatorAtOnce(text, headerId);
}

void AppProtocolHost::reportFileNotSaved(const QString& file, const QString& why)
{
    services_.messages().ReportFileNotSaved(file, why);
}

bool AppProtocolHost::CanAsk() const
{
    // No main state counts as being able to ask.
    const MainState* st = services_.state();
    return !(st && st->windowsEnde);
}

// Only the right-hand button is labelled, with text 1126; the other two button ids are 0.
void AppProtocolHost::Tell(const QString& text, int headerId)
{
    // The save sequence runs its own dialogs: its message comes at once.
    services_.frame().ShowMessage(text, headerId, 0, 0, kProtocolHostTextGotIt);
}

void AppProtocolHost::stopFindPeak()
{
    // The peak search belongs to the engine's spot search, reached through the engine services.
    services_.engineServices().engine().spotSearch().StopFindPeak();
}
