// The program's side of the protocol's windows.

#include "app/AppProtocolWindowsHost.h"

#include "app/AppServices.h"
#include "app/display/MainGraph.h"
#include "app/hub/MainState.h"
#include "engine/EngineControl.h"
#include "measurement/MeasurementRunner.h"
#include "foundation/TColorScheme.h"

const TLeqGrafik* AppProtocolWindowsHost::LevelGraph() const
{
    const MainGraph* graph = services_.graph();
    // Null when no graph exists.
    return graph ? &graph->graph() : nullptr;
}

TDaten* AppProtocolWindowsHost::HintsData()
{
    // Hints written at a measurement's end are about that event alone: the next one
    // starts with what was entered for it before its start, or with none.
    const ProtocolServices& protocol = services_.protocolServices();
    // Either pointer can be null, so callers must check the result.
    return services_.measurementRun().Unfinished() ? protocol.runningData() : protocol.defaultData();
}

QPoint AppProtocolWindowsHost::ViewerPosition() const
{
    return services_.settings().protPos;
}

void AppProtocolWindowsHost::KeepViewerPosition(QPoint position)
{
    services_.settings().protPos = position;
}

void AppProtocolWindowsHost::ReportFailure(const QString& text)
{
    // A failure becomes a special event in the engine's events instead of a dialog.
    services_.engineServices().engine().events().SpecialEvent(text, false, true);
}

int AppProtocolWindowsHost::ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    return services_.frame().ShowMessage(text, headerId, leftId, centreId, rightId);
}

void AppProtocolWindowsHost::StopFindPeak()
{
    services_.engineServices().engine().spotSearch().StopFindPeak();
}

std::optional<ProtocolImportPlaces> AppProtocolWindowsHost::HeaderImportPlaces() const
{
    const MainState* state = services_.state();
    // Without a main state there are no import places.
    if (!state)
        return std::nullopt;
    const Settings& settings = services_.settings();
    ProtocolImportPlaces places;
    places.lastProt = settings.lastProt;
    places.userPath = state->paths.userPfad;
    // With useMyDocuments the tree starts at the user root; otherwise it starts at the filesystem
    // root.
    places.treeRoot = settings.useMyDocuments ? state->paths.userRoot : QStringLiteral("/");
    return places;
}

void AppProtocolWindowsHost::HeaderChanged()
{
    // The statusInfo counter is raised so the web status, which reads it, sees a change; the
    // remote side then takes the new status.
    if (MainState* state = services_.state())
        ++state->statusInfo;
    services_.remote().TakeProgramStatus();
}

void AppProtocolWindowsHost::RepaintLimitsPanel()
{
    emit services_.displays().repaintLimitsPanel();
}

void AppProtocolWindowsHost::ProtocolRestored(const QString& file)
{
    services_.programSettings().RememberLastProtocol(file);
}

bool AppProtocolWindowsHost::SessionEnding() const
{
    const MainState* state = services_.state();
    // False when no main state exists.
    return state && state->windowsEnde;
}

TPrintColors AppProtocolWindowsHost::PrintColors() const
{
    const Settings& s = services_.settings();
    // Each colour is stored as a packed number and converted in the order grid, Leq, short Leq,
    // peak.
    return {FromColorRef(quint32(s.printGrid)), FromColorRef(quint32(s.printLeq)), FromColorRef(quint32(s.printLeqK)),
            FromColorRef(quint32(s.printPeak))};
}

QString AppProtocolWindowsHost::ProtocolFolder() const
{
    const QString& folder = services_.settings().protocolFolder;
    // An empty protocol folder falls back to the user data folder.
    return folder.isEmpty() ? services_.programSettings().userDataFolder() : folder;
}

bool AppProtocolWindowsHost::PasswordAllowed() const
{
    return services_.settings().allowPW;
}

bool AppProtocolWindowsHost::PasswordForced() const
{
    return services_.settings().forcePW;
}

void AppProtocolWindowsHost::FinishMeasurement(int mode, const QString& password)
{
    services_.measurementRun().FinishMeasurement(mode, password);
}
