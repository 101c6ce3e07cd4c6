// The program's side of the web server and the light output: what the web
// commands read and where their effects go.

#include "app/AppRemoteHost.h"

#include "app/AppServices.h"
#include "calibration/CalibrationFiles.h"
#include "app/hub/MainCommandTable.h"
#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "foundation/CommandSink.h"
#include "foundation/TDaten.h"

#include <QDebug>
#include <QDir>
#include <QTimer>

// Effects of a command: the main window's ones through the command path, the
// wizards' through their holders, which post while they hold their lock.
class AppRemoteHost::Effects : public IWebEffects {
public:
    Effects(CalibrationWebHolder& cal, CorrectionWebState& korr) : cal_(cal), korr_(korr) {}

    void PostMainCommand(int code, qint64 arg) override { ::PostMainCommand(code, arg); }
    void ResetPeakHold() override { ::PostMainCommand(MainCmd::ResetPeakHold, 0); }
    bool PostToCalibrationWizard(int code, qint64 arg) override { return cal_.PostToWizard(code, arg); }
    bool PostToCorrectionWizard(int code, qint64 arg) override { return korr_.PostToWizard(code, arg); }

private:
    CalibrationWebHolder& cal_;
    CorrectionWebState& korr_;
};

AppRemoteHost::AppRemoteHost(AppServices& services)
    : services_(services)
    , effects_(std::make_unique<Effects>(services.calibrationServices().calibrationWeb(), services.calibrationServices().correctionWeb()))
{
}

AppRemoteHost::~AppRemoteHost() = default;

RemoteWebChoice AppRemoteHost::webChoice() const
{
    const Settings& s = services_.settings_;
    RemoteWebChoice c;
    c.certFile = s.theCertFile;
    c.doSSL = s.doSSL;
    c.ipPort = s.ipPort;
    c.sslPort = s.sslPort;
    c.keyName = s.theKeyName;
    c.keyPassPhrase = s.keyDataPassPhrase;
    return c;
}

std::optional<QString> AppRemoteHost::webDocumentFolder() const
{
    if (!services_.state())
        return std::nullopt;
    return QDir(services_.state()->paths.progDir).filePath(QStringLiteral("htmlDocs"));
}

WebStatus AppRemoteHost::webStatus() const
{
    WebStatus st;
    const WebMirrorSnapshot mirror = services_.webMirror_.Snapshot();
    st.aFeldWert = mirror.aFeldWert;
    st.aFeldLabel = mirror.aFeldLabel;
    st.aStatusWert = mirror.aStatusWert;
    st.aStatusColor = mirror.aStatusColor;
    st.aStatusLabel = mirror.aStatusLabel;

    if (const MainState* m = services_.state()) {
        st.statusMessung = m->statusMessung;
        st.statusInfo = m->statusInfo;
        st.kalStatus = m->kalStatus;
    }

    // The data objects live from the creation to the shutdown, the web server runs
    // in between; their getters take the objects' own locks.
    if (const TDaten* running = services_.running_.get())
        st.numBlocks = running->lists().GetNumBlocks();
    if (const TDaten* d = services_.default_.get()) {
        st.veranstaltung = d->eventTexts().GetVeranstaltung();
        st.warnPeak = d->limits().GetWarnPeak();
        st.werteAnzahl = d->lists().GetWerteAnzahl();
        st.offDif = d->calibration().GetOffDif();
    }
    if (const std::optional<double> average = services_.calibrationServices().files().CalLogAverage()) {
        st.hasCalLog = true;
        st.calLogAverage = *average;
    }

    if (const std::optional<CalibrationWebSnapshot> cal = services_.calibrationServices().calibrationWeb().Snapshot()) {
        st.cal.open = true;
        st.cal.ipEnabled = cal->ipEnabled;
        st.cal.crest = cal->crest;
        st.cal.maxDb = cal->maxDb;
        st.cal.seconds = cal->seconds;
        st.cal.micId = cal->micId;
        st.cal.infoText = cal->infoText;
    }
    const CorrectionWebState::Snapshot korr = services_.calibrationServices().correctionWeb().Read();
    st.korr.open = korr.open;
    st.korr.ipEnabled = korr.ipEnabled;
    st.korr.useIp = korr.useIp;
    st.korr.webString = korr.webString;
    return st;
}

IWebEffects& AppRemoteHost::webEffects()
{
    return *effects_;
}

void AppRemoteHost::showNotice(const QString& text, int headerId)
{
    // The web server's notices come at the start-up and at a measurement's start:
    // they wait for nobody, and the log keeps them for a machine nobody watches.
    qInfo().noquote() << "web server:" << text;
    // The start-up and a measurement's start close the notification window on
    // their way: the notice comes once the step that started the server is done.
    if (MainController* hub = services_.hub())
        QTimer::singleShot(0, hub, [this, text, headerId] { services_.Notify(text, headerId); });
    else
        services_.Notify(text, headerId);
}

void AppRemoteHost::refreshServerInfo()
{
    if (services_.state() && services_.state()->lastZoomId == 2)
        services_.infoPanels().ShowServerInfo();
}

ArtNetLevelStates AppRemoteHost::levelStates() const
{
    ArtNetLevelStates s;
    s.measurementRunning = MeasurementRunning.load();
    s.leq = services_.measurementRun().LevelState(0);
    s.leqShort = services_.measurementRun().LevelState(1);
    s.peak = services_.measurementRun().LevelState(2);
    return s;
}

void AppRemoteHost::setStatusInfo(const QString& text, int slot)
{
    services_.frame().SetStatusInfo(text, slot);
}

void AppRemoteHost::clearWebMirror()
{
    services_.webMirror_.Clear();
}

void AppRemoteHost::startWebTimeSync()
{
    // The window goes on painting while the time server is asked.
    AppServices& s = services_;
    s.timeSync().setServer(s.settings_.sntpServer);
    s.timeSync().startAsync(s.settings_.syncWebTime, [&s](bool, bool stillOn) {
        if (!stillOn)
            s.settings_.syncWebTime = false;
        s.infoPanels().RepaintInfoPanel();
    });
}
