#pragma once

#include "remote/IRemoteHost.h"

class AppServices;

// The web server's and the light output's view of the program, on the main thread:
// the web document folder, the program's status the web commands read, the
// operator's messages, the measurement's level states and the network time.
class AppRemoteHost : public IRemoteHost {
public:
    explicit AppRemoteHost(AppServices& services);

    std::optional<QString> webDocumentFolder() const override;
    WebProgramStatus programStatus() const override;
    void showNotice(const QString& text, int headerId) override;
    void refreshServerInfo() override;
    ArtNetLevelStates levelStates() const override;
    void setStatusInfo(const QString& text, int slot) override;
    void startWebTimeSync() override;

private:
    AppServices& services_;
};
