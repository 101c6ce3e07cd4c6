#pragma once

#include "remote/IRemoteHost.h"

class AppServices;

// The web server's and the light output's view of the program: the address list,
// the light store, the web options, the status the web commands read and where
// their effects go, the operator's messages and the measurement's level states.
class AppRemoteHost : public IRemoteHost {
public:
    explicit AppRemoteHost(AppServices& services);
    ~AppRemoteHost() override;

    RemoteWebChoice webChoice() const override;
    std::optional<QString> webDocumentFolder() const override;
    WebStatus webStatus() const override;
    IWebEffects& webEffects() override;
    void showNotice(const QString& text, int headerId) override;
    void refreshServerInfo() override;
    ArtNetLevelStates levelStates() const override;
    void setStatusInfo(const QString& text, int slot) override;
    void clearWebMirror() override;
    void startWebTimeSync() override;

private:
    class Effects;
    AppServices& services_;
    std::unique_ptr<Effects> effects_;
};
