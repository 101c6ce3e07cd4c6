#pragma once

#include "remote/IRemoteHost.h"
#include "remote/RemoteWebChoice.h"

#include <functional>

class AppServices;
class MainController;
struct MainState;
struct Settings;

// The web server's and the light output's view of the program, on the main thread:
// the web document folder, the program's status the web commands read, the
// operator's messages, the measurement's level states and the network time.
class AppRemoteHost : public IRemoteHost {
public:
    // state and hub: the hub's state and the hub itself, null until there is one.
    AppRemoteHost(AppServices& services, std::function<const MainState*()> state,
                  std::function<MainController*()> hub);

    // The web server's options as the settings have them.
    static RemoteWebChoice WebChoice(const Settings& settings);

    std::optional<QString> webDocumentFolder() const override;
    WebProgramStatus programStatus() const override;
    void showNotice(const QString& text, int headerId) override;
    void refreshServerInfo() override;
    ArtNetLevelStates levelStates() const override;
    void setStatusInfo(const QString& text, int slot) override;
    void startWebTimeSync() override;

private:
    AppServices& services_;
    std::function<const MainState*()> state_;
    std::function<MainController*()> hub_;
};
