#pragma once

#include "remote/IRemoteServices.h"
#include "remote/RemoteWebChoice.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"
#include "remote/WebCommands.h"
#include "remote/WebMirror.h"
#include "remote/WebStatus.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

class ArtNetOutput;
class IRemoteHost;
class IWebWizards;
class WebServer;

// The life of the web server and of the light output (Art-Net): made at their
// first use, started and stopped by the settings passes, the commands and the
// shutdown, and freed before the address list and the light store they read,
// which it keeps as well. What the web server's connection threads answer from is
// kept here: the value fields' mirror and the program's status as the main thread
// last published them; of the program they reach only the wizards' holders and
// the command path.
class RemoteServices : public IRemoteServices {
public:
    // host: the program on the main thread; effects and wizards: what connection
    // threads reach of it.
    RemoteServices(IRemoteHost& host, IWebEffects& effects, const IWebWizards& wizards);
    ~RemoteServices() override;
    RemoteServices(const RemoteServices&) = delete;
    RemoteServices& operator=(const RemoteServices&) = delete;

    // ---- The address list and the light store ---------------------------------------
    // Null before the creation makes them and after the shutdown frees them.
    TIpHandling* addressList() const { return ips_.get(); }
    TDMXData* lightStore() const { return light_.get(); }
    void CreateLightStore() override;
    void CreateIpList() override;
    // Freed after the light output and the web server that read them.
    void FreeLightStore();
    void FreeIpList();
    // The value fields as remote displays see them; the window's displays write it.
    TWebMirror& webMirror() { return mirror_; }
    void ClearWebMirrorCounters() override;
    // The network time is the program's: through the host.
    void StartWebTimeSync() override;

    // ---- The program's status as the web commands read it ---------------------------
    // Taken from the host now (main thread only).
    void TakeProgramStatus();
    // Everything a web command reads, as one request sees it (any thread).
    WebStatus CurrentWebStatus() const;

    // ---- The web server -----------------------------------------------------------
    // Null until the first start.
    WebServer* webServer() const { return web_.get(); }
    // Made on first use (with its document folder set anew); null without an address list.
    WebServer* ensureWebServer();
    // Starts (or restarts) the server with the options as the settings have them now;
    // one that runs with them already runs on, its browsers' sessions with it.
    void StartWebServer(const RemoteWebChoice& choice);
    // Stops an active server; its status lines go.
    void StopWebServer() override;
    // Connection threads reach the wizards' holders: no request may outlive them.
    void StopConnections();
    void FreeWebServer();
    // One POST of the remote display, on a connection thread of the web server:
    // documentPath "/GETSTATUS" or "/js/GETSTATUS" and so on, acceptEncoding the
    // request's Accept-Encoding header. Reads only CurrentWebStatus(); every effect is
    // posted to the main thread or a wizard's window.
    WebReply HandleWebCommand(const QString& documentPath, const QString& acceptEncoding);
    // The status lines follow the admitted browsers; an open information popup of
    // the server shows them at once.
    void UpdateServerLines() override;
    // One line per admitted browser: its address and since when it is connected.
    const QStringList& serverLines() const { return serverLines_; }
    // The server's information popup: the selected addresses with their adapters,
    // then the status lines; text 361 heads one address, 362 several. Nothing
    // while the server is stopped.
    struct ServerInfoText {
        QString header;
        QString text;
    };
    std::optional<ServerInfoText> ServerInfo() const;

    // ---- The light output ---------------------------------------------------------
    // Null until the first use.
    ArtNetOutput* artNet() const { return artNet_.get(); }
    // Made on first use; null without a light store or an address list.
    ArtNetOutput* ensureArtNet();
    // Nothing is sent unless the user switched the light output on.
    void SwitchArtNet(int value) override;
    void SetArtNetSetupMode(int mode) override;
    void HaltArtNetOutput() override;
    void StopArtNet() override;
    void FreeArtNet();

private:
    IRemoteHost& host_;
    IWebEffects& effects_;
    const IWebWizards& wizards_;
    TWebMirror mirror_;
    mutable std::mutex statusLock_;
    WebProgramStatus status_; // under statusLock_
    // Read by the light output and the web server: declared before them.
    std::unique_ptr<TDMXData> light_;
    std::unique_ptr<TIpHandling> ips_;
    std::unique_ptr<ArtNetOutput> artNet_;
    std::unique_ptr<WebServer> web_;
    QStringList serverLines_;
};
