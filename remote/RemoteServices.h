#pragma once

#include "remote/IRemoteServices.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"
#include "remote/WebCommands.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ArtNetOutput;
class IRemoteHost;
class WebServer;

// The life of the web server and of the light output (Art-Net): made at their
// first use, started and stopped by the settings passes, the commands and the
// shutdown, and freed before the address list and the light store they read,
// which it keeps as well.
class RemoteServices : public IRemoteServices {
public:
    explicit RemoteServices(IRemoteHost& host);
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
    // The web mirror and the network time are the program's: through the host.
    void ClearWebMirrorCounters() override;
    void StartWebTimeSync() override;

    // ---- The web server -----------------------------------------------------------
    // Null until the first start.
    WebServer* webServer() const { return web_.get(); }
    // Made on first use (with its document folder set anew); null without an address list.
    WebServer* ensureWebServer();
    void StartWebServer();
    // Stops an active server; its status lines go.
    void StopWebServer() override;
    // Connection threads read the program's objects: no request may outlive them.
    void StopConnections();
    void FreeWebServer();
    // One POST of the remote display, on a connection thread of the web server:
    // documentPath "/GETSTATUS" or "/js/GETSTATUS" and so on, acceptEncoding the
    // request's Accept-Encoding header. Reads only what the host's status takes under
    // its locks; every effect is posted to the main thread or a wizard's window.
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
    // Read by the light output and the web server: declared before them.
    std::unique_ptr<TDMXData> light_;
    std::unique_ptr<TIpHandling> ips_;
    std::unique_ptr<ArtNetOutput> artNet_;
    std::unique_ptr<WebServer> web_;
    QStringList serverLines_;
};
