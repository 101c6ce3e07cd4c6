// The web server's and the light output's life over the program's host.

#include "remote/RemoteServices.h"

#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/Labels.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "platform/net/HttpServer.h"
#include "remote/ArtNetOutput.h"
#include "remote/ArtNetTimers.h"
#include "remote/CertPasswordStore.h"
#include "remote/IRemoteHost.h"
#include "remote/IWebWizards.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"
#include "remote/UdpArtNetSocket.h"
#include "remote/WebServer.h"

#include <QFileInfo>

namespace {

constexpr int kTextServerAddress = 361;
constexpr int kTextServerAddresses = 362;

} // namespace

RemoteServices::RemoteServices(IRemoteHost& host, IWebEffects& effects, const IWebWizards& wizards)
    : host_(host)
    , effects_(effects)
    , wizards_(wizards)
{
}

RemoteServices::~RemoteServices() = default;

void RemoteServices::CreateLightStore()
{
    light_ = std::make_unique<TDMXData>();
}

void RemoteServices::CreateIpList()
{
    ips_ = std::make_unique<TIpHandling>();
}

void RemoteServices::FreeLightStore()
{
    light_.reset();
}

void RemoteServices::FreeIpList()
{
    ips_.reset();
}

void RemoteServices::ClearWebMirrorCounters()
{
    mirror_.Clear();
}

void RemoteServices::StartWebTimeSync()
{
    host_.startWebTimeSync();
}

void RemoteServices::TakeProgramStatus()
{
    // The host is asked outside the lock, so connection threads reading CurrentWebStatus wait only
    // for the move, not for the host.
    WebProgramStatus taken = host_.programStatus();
    std::lock_guard guard(statusLock_);
    status_ = std::move(taken);
}

WebStatus RemoteServices::CurrentWebStatus() const
{
    // Builds one view per request from three parts: the mirror's own snapshot, a copy of the
    // published status under statusLock_, and the wizards' state as it is now.
    WebStatus st;
    static_cast<WebMirrorSnapshot&>(st) = mirror_.Snapshot();
    {
        std::lock_guard guard(statusLock_);
        static_cast<WebProgramStatus&>(st) = status_;
    }
    st.cal = wizards_.CalibrationWizard();
    st.korr = wizards_.CorrectionWizard();
    return st;
}

WebReply RemoteServices::HandleWebCommand(const QString& documentPath, const QString& acceptEncoding)
{
    // A WebCommands is built for each request over effects_ and answers only from the status
    // assembled here.
    return WebCommands(effects_).HandleWebCommand(documentPath, acceptEncoding, CurrentWebStatus());
}

WebServer* RemoteServices::ensureWebServer()
{
    // Without an address list no server is made and callers get null. Once made, the server is
    // kept, and only its document folder is set again on each call.
    if (!web_ && ips_.get()) {
        web_ = std::make_unique<WebServer>(ips_.get(), std::make_unique<HttpServer>());
        web_->setCommandHandler([this](const QString& path, const QString& acceptEncoding) {
            return HandleWebCommand(path, acceptEncoding);
        });
        web_->setReadySource([] { return MainWindowReady.load(); });
        web_->setClock([] { return NowCorrected(); });
        web_->setPostSink([](int code, qint64 arg) { ::PostMainCommand(code, arg); });
        // The notice sink swaps its arguments into the order the host takes.
        web_->setNoticeSink([this](int headerId, const QString& text) { host_.showNotice(text, headerId); });
    }
    // While the host does not know its folders yet, any folder set earlier stays.
    if (web_)
        if (const std::optional<QString> folder = host_.webDocumentFolder())
            web_->setDocumentFolder(*folder);
    return web_.get();
}

void RemoteServices::StartWebServer(const RemoteWebChoice& choice)
{
    WebServer* web = ensureWebServer();
    if (!web)
        return;
    // Browsers that connect now read the program as it is.
    TakeProgramStatus();
    WebServerSettings ws;
    ws.certFile = choice.certFile;
    ws.doSSL = choice.doSSL;
    ws.ipPort = choice.ipPort;
    ws.sslPort = choice.sslPort;
    // The keyring is asked only when HTTPS can be meant.
    if (ws.doSSL && QFileInfo(ws.certFile).isFile())
        ws.certPassword = CertPasswordStore::Read(choice.keyName, choice.keyPassPhrase);
    // The choice "UseSSL" stays as the user set it, whatever this start meets.
    web->StartWebServer(ws);
    UpdateServerLines();
}

void RemoteServices::StopWebServer()
{
    // An inactive or never-made server is left alone, and its lines are kept.
    if (!web_ || !web_->IsActive())
        return;
    web_->StopWebServer();
    serverLines_.clear();
}

void RemoteServices::StopConnections()
{
    // Unlike StopWebServer, this stops whatever server exists without checking IsActive and leaves
    // serverLines_ as they are.
    if (web_)
        web_->StopWebServer();
}

void RemoteServices::FreeWebServer()
{
    web_.reset();
}

void RemoteServices::UpdateServerLines()
{
    // The lines are rebuilt from scratch each time, so a stopped server leaves them empty; the
    // host refreshes its popup either way.
    serverLines_.clear();
    if (web_ && web_->IsActive()) {
        for (const TWebSession& s : web_->Sessions())
            serverLines_ << s.ipAddress + GetBulletSeparator() + TimeText(s.connected);
    }
    host_.refreshServerInfo();
}

std::optional<RemoteServices::ServerInfoText> RemoteServices::ServerInfo() const
{
    const TIpHandling* ips = ips_.get();
    if (!web_ || !web_->IsActive() || !ips)
        return std::nullopt;
    QStringList lines;
    int addresses = 0;
    for (int i = 0; i < ips->GetNumIps(); ++i) {
        if (!ips->GetIpState(i))
            continue;
        ++addresses;
        // Only addresses whose state is set are listed, each with the server's port and its
        // adapter info, as in address:80 followed by the info.
        lines << ips->GetIp(i) + QLatin1Char(':') + QString::number(web_->Port()) + QStringLiteral("  ")
                + ips->GetInfo(i);
    }
    lines << serverLines_;
    // The header counts only the listed addresses: exactly one picks the singular text, and zero
    // or several pick the plural.
    return ServerInfoText{GetTextById(addresses == 1 ? kTextServerAddress : kTextServerAddresses),
                          lines.join(QStringLiteral("\r\n"))};
}

ArtNetOutput* RemoteServices::ensureArtNet()
{
    TDMXData* light = light_.get();
    TIpHandling* ips = ips_.get();
    // The light store and the address list must both exist; once made, the output is returned as
    // it is on later calls.
    if (!artNet_ && light && ips) {
        artNet_ = std::make_unique<ArtNetOutput>(light, ips, std::make_unique<UdpArtNetSocket>(),
                                                 std::make_unique<QtArtNetTimers>());
        artNet_->setLevelSource([this] { return host_.levelStates(); });
        artNet_->setStatusSink([this](int slot, const QString& text) { host_.setStatusInfo(text, slot); });
    }
    return artNet_.get();
}

void RemoteServices::SwitchArtNet(int value)
{
    const TDMXData* light = light_.get();
    // Values 1 and 2 are refused unless a light store exists and is marked for use. Any other
    // value, such as 0, reaches the output whenever one exists or can be made.
    if ((value == 1 || value == 2) && !(light && light->GetUseIt()))
        return;
    if (ArtNetOutput* a = ensureArtNet())
        a->SwitchArtNet(value);
}

void RemoteServices::SetArtNetSetupMode(int mode)
{
    // Setting the mode may create the output, unlike halting and stopping, which act only on one
    // already made.
    if (ArtNetOutput* a = ensureArtNet())
        a->SetArtNetSetupMode(mode);
}

void RemoteServices::HaltArtNetOutput()
{
    if (artNet_)
        artNet_->HaltArtNetOutput();
}

void RemoteServices::StopArtNet()
{
    if (artNet_)
        artNet_->StopArtNet();
}

void RemoteServices::FreeArtNet()
{
    // After this, the next switch or mode call makes a new output through ensureArtNet.
    artNet_.reset();
}
