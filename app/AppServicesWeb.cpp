// The web command interface over the program's own services.

#include "app/AppServices.h"

#include "app/CalibrationFiles.h"
#include "app/MainCommandTable.h"
#include "app/MainState.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/Labels.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "platform/net/HttpServer.h"
#include "remote/CertPasswordStore.h"
#include "remote/TIpHandling.h"
#include "remote/WebServer.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Ids into the text table. ServerInfo takes 361 as its heading for exactly one listed address and
// 362 otherwise. The web notice uses 1126 as its right button caption.
constexpr int kTextServerAddress = 361;
constexpr int kTextServerAddresses = 362;
constexpr int kTextGotIt = 1126;

// Effects of a command: the main window's ones through the command path, the
// wizards' through their holders, which post while they hold their lock.
class WebEffects : public IWebEffects {
public:
    // Holds references only. It is built on the stack for a single command, so both holders must
    // outlive that call.
    WebEffects(CalibrationWebHolder& cal, CorrectionWebState& korr) : cal_(cal), korr_(korr) {}

    // The leading :: calls the global function rather than this override, which would recurse.
    void PostMainCommand(int code, qint64 arg) override { ::PostMainCommand(code, arg); }
    void ResetPeakHold() override { ::PostMainCommand(MainCmd::ResetPeakHold, 0); }
    // The holder's bool is passed back to the web command unchanged.
    bool PostToCalibrationWizard(int code, qint64 arg) override { return cal_.PostToWizard(code, arg); }
    bool PostToCorrectionWizard(int code, qint64 arg) override { return korr_.PostToWizard(code, arg); }

private:
    CalibrationWebHolder& cal_;
    CorrectionWebState& korr_;
};

} // namespace

// Gathers the status for one reply from several sources, each read on its own: the display mirror,
// the hub state when one is attached, the running and default data objects, the calibration log
// average and the two wizard holders.
WebStatus AppServices::WebStatusNow() const
{
    WebStatus st;
    // The mirror is copied once, so the five display fields come from the same snapshot.
    const WebMirrorSnapshot mirror = webMirror_.Snapshot();
    st.aFeldWert = mirror.aFeldWert;
    st.aFeldLabel = mirror.aFeldLabel;
    st.aStatusWert = mirror.aStatusWert;
    st.aStatusColor = mirror.aStatusColor;
    st.aStatusLabel = mirror.aStatusLabel;

    // With no hub attached, state() is null and the measurement and calibration status fields keep
    // their defaults.
    if (const MainState* m = state()) {
        st.statusMessung = m->statusMessung;
        st.statusInfo = m->statusInfo;
        st.kalStatus = m->kalStatus;
    }

    // The data objects live from the creation to the shutdown, the web server runs
    // in between; their getters take the objects' own locks.
    if (const TDaten* running = running_.get())
        st.numBlocks = running->GetNumBlocks();
    if (const TDaten* d = default_.get()) {
        st.veranstaltung = d->GetVeranstaltung();
        st.warnPeak = d->GetWarnPeak();
        st.werteAnzahl = d->GetWerteAnzahl();
        st.offDif = d->GetOffDif();
    }
    // hasCalLog tells the reader whether calLogAverage holds a value. With no average both keep
    // their defaults.
    if (const std::optional<double> average = calFiles_->CalLogAverage()) {
        st.hasCalLog = true;
        st.calLogAverage = *average;
    }

    // An empty optional means the calibration wizard is not open, so st.cal is left as
    // constructed.
    if (const std::optional<CalibrationWebSnapshot> cal = calWeb_.Snapshot()) {
        st.cal.open = true;
        st.cal.ipEnabled = cal->ipEnabled;
        st.cal.crest = cal->crest;
        st.cal.maxDb = cal->maxDb;
        st.cal.seconds = cal->seconds;
        st.cal.micId = cal->micId;
        st.cal.infoText = cal->infoText;
    }
    const CorrectionWebState::Snapshot korr = correctionWeb_.Read();
    st.korr.open = korr.open;
    st.korr.ipEnabled = korr.ipEnabled;
    st.korr.useIp = korr.useIp;
    st.korr.webString = korr.webString;
    return st;
}

// Both the effects and the status are built anew for every request, so each command sees the
// program as it is at this call.
WebReply AppServices::HandleWebCommand(const QString& documentPath, const QString& acceptEncoding)
{
    WebEffects effects(calWeb_, correctionWeb_);
    return WebCommands(effects).HandleWebCommand(documentPath, acceptEncoding, WebStatusNow());
}

// Creates the server lazily and only once an IP list exists. Otherwise it returns null, which
// startWebServer takes as nothing to start.
WebServer* AppServices::ensureWebServer()
{
    if (!web_ && ips_) {
        web_ = std::make_unique<WebServer>(ips_.get(), std::make_unique<HttpServer>());
        web_->setCommandHandler([this](const QString& path, const QString& acceptEncoding) {
            return HandleWebCommand(path, acceptEncoding);
        });
        // The server gets readiness, the corrected clock, command posting and notices through
        // these callbacks.
        web_->setReadySource([] { return MainWindowReady.load(); });
        web_->setClock([] { return NowCorrected(); });
        web_->setPostSink([](int code, qint64 arg) { ::PostMainCommand(code, arg); });
        web_->setNoticeSink([this](int headerId, const QString& text) { ShowMessage(text, headerId, 0, 0, kTextGotIt); });
    }
    // The document folder is set on every call, not only at creation, so it follows the current
    // state's program folder. It is skipped while no state is attached.
    if (web_ && state())
        web_->setDocumentFolder(QDir(state()->paths.progDir).filePath(QStringLiteral("htmlDocs")));
    return web_.get();
}

void AppServices::startWebServer()
{
    WebServer* web = ensureWebServer();
    if (!web)
        return;
    WebServerSettings ws;
    ws.certFile = settings_.theCertFile;
    ws.doSSL = settings_.doSSL;
    ws.ipPort = settings_.ipPort;
    ws.sslPort = settings_.sslPort;
    // The keyring is asked only when HTTPS can be meant.
    if (ws.doSSL && QFileInfo(ws.certFile).isFile())
        ws.certPassword = CertPasswordStore::Read(settings_.theKeyName, settings_.keyDataPassPhrase);
    // The choice "UseSSL" stays as the user set it, whatever this start meets.
    web->StartWebServer(ws);
    // The session lines are rebuilt right after the start so the server info reflects it.
    UpdateServerLines();
}

void AppServices::StopWebServer()
{
    // Stopping an absent or inactive server returns at once, so repeated calls are harmless.
    if (!web_ || !web_->IsActive())
        return;
    web_->StopWebServer();
    // The session lines belong to the stopped server and would otherwise remain.
    serverLines_.clear();
}

void AppServices::UpdateServerLines()
{
    // Each line is a session's address, the bullet separator and its connection time. With no
    // active server the list stays empty.
    serverLines_.clear();
    if (web_ && web_->IsActive()) {
        for (const TWebSession& s : web_->Sessions())
            serverLines_ << s.ipAddress + GetBulletSeparator() + TimeText(s.connected);
    }
    // The server info is shown again only while lastZoomId equals 2.
    if (state() && state()->lastZoomId == 2)
        ShowServerInfo();
}

// Returns nothing unless the server is active and an IP list exists. Only IPs whose state is set
// are listed, each as ip:port, two spaces and its info, and the session lines follow. Example: two
// enabled IPs on port 8080 give two address lines, the heading from id 362, and all lines joined
// with CRLF.
std::optional<AppServices::ServerInfoText> AppServices::ServerInfo() const
{
    if (!web_ || !web_->IsActive() || !ips_)
        return std::nullopt;
    QStringList lines;
    int addresses = 0;
    for (int i = 0; i < ips_->GetNumIps(); ++i) {
        if (!ips_->GetIpState(i))
            continue;
        ++addresses;
        lines << ips_->GetIp(i) + QLatin1Char(':') + QString::number(web_->Port()) + QStringLiteral("  ")
                + ips_->GetInfo(i);
    }
    lines << serverLines_;
    return ServerInfoText{GetTextById(addresses == 1 ? kTextServerAddress : kTextServerAddresses),
                          lines.join(QStringLiteral("\r\n"))};
}
