// The program's side of the web server and the light output, on the main thread:
// what the web commands read is published from here.

#include "app/AppRemoteHost.h"

#include "app/AppServices.h"
#include "app/display/InfoWindowModel.h"
#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "calibration/CalibrationFiles.h"
#include "foundation/TDaten.h"

#include <QDebug>
#include <QDir>
#include <QTimer>

AppRemoteHost::AppRemoteHost(AppServices& services)
    : services_(services)
{
}

std::optional<QString> AppRemoteHost::webDocumentFolder() const
{
    const MainState* m = services_.state();
    if (!m)
        return std::nullopt;
    return QDir(m->paths.progDir).filePath(QStringLiteral("htmlDocs"));
}

WebProgramStatus AppRemoteHost::programStatus() const
{
    WebProgramStatus st;
    const MeasuringMode& mode = services_.measurementRun().mode();
    st.statusMessung = services_.measurementRun().StatusMessung();
    st.kalStatus = mode.kalStatus;
    if (const MainState* m = services_.state())
        st.statusInfo = m->statusInfo;
    if (const TDaten* running = services_.protocolServices().runningData())
        st.numBlocks = running->lists().GetNumBlocks();
    if (const TDaten* d = services_.protocolServices().defaultData()) {
        st.veranstaltung = d->eventTexts().GetVeranstaltung();
        st.warnPeak = d->limits().GetWarnPeak();
        st.werteAnzahl = d->lists().GetWerteAnzahl();
        st.offDif = d->calibration().GetOffDif();
    }
    if (const std::optional<double> average = services_.calibrationServices().files().CalLogAverage()) {
        st.hasCalLog = true;
        st.calLogAverage = *average;
    }
    return st;
}

void AppRemoteHost::showNotice(const QString& text, int headerId)
{
    // The web server's notices come at the start-up and at a measurement's start:
    // they wait for nobody, and the log keeps them for a machine nobody watches.
    qInfo().noquote() << "web server:" << text;
    // The start-up and a measurement's start close the notification window on
    // their way: the notice comes once the step that started the server is done.
    // It closes itself as the tray's balloons do; the address line keeps saying what
    // runs and why.
    if (MainController* hub = services_.hub())
        QTimer::singleShot(0, hub, [this, text, headerId] { services_.messages().Notify(text, headerId, kBalloonTimeoutMs); });
    else
        services_.messages().Notify(text, headerId, kBalloonTimeoutMs);
}

void AppRemoteHost::refreshServerInfo()
{
    const MainState* m = services_.state();
    if (m && m->lastZoomId == 2)
        emit services_.displays().showServerInfo();
}

ArtNetLevelStates AppRemoteHost::levelStates() const
{
    ArtNetLevelStates s;
    s.measurementRunning = MeasurementRunning.load();
    const EngineEvents& limits = services_.engineServices().engine().events();
    s.leq = limits.StatusLeq();
    s.leqShort = limits.StatusLeqK();
    s.peak = limits.StatusPeak();
    return s;
}

void AppRemoteHost::setStatusInfo(const QString& text, int slot)
{
    emit services_.windowSignals().setStatusInfo(text, slot);
}

void AppRemoteHost::startWebTimeSync()
{
    // The window goes on painting while the time server is asked.
    AppServices& s = services_;
    s.engineServices().timeSync().setServer(s.settings().sntpServer);
    s.engineServices().timeSync().startAsync(s.settings().syncWebTime, [&s](bool, bool stillOn) {
        if (!stillOn)
            s.settings().syncWebTime = false;
        emit s.displays().repaintInfoPanel();
        emit s.windowSignals().showTimeSync();
    });
}
