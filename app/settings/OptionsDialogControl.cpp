#include "app/settings/OptionsDialogControl.h"

#include "app/settings/IOptionsDialogHost.h"
#include "app/settings/OptionsExchange.h"
#include "app/settings/OptionsModel.h"
#include "app/settings/OptionsNetPages.h"
#include "app/settings/Settings.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "remote/ArtNetOutput.h"
#include "remote/CertPasswordStore.h"
#include "remote/TDMXData.h"
#include "remote/WebServer.h"

namespace {

constexpr int kOptionsDialogControlTextGotIt = 1126;
constexpr int kOptionsDialogControlTextWarning = 900;
constexpr int kStatusIdleWithLogo = 6;

} // namespace

OptionsDialogControl::OptionsDialogControl(IOptionsDialogHost& host, Settings& settings)
    : host_(host)
    , settings_(settings)
{
}

void OptionsDialogControl::Show(int page, int x, int y)
{
    host_.StopFindPeak();
    // The light settings are changed live while the dialog is open: Cancel puts
    // them back, and no scene preview runs meanwhile.
    TDMXData* light = host_.LightStore();
    if (light) {
        light->BackItUp(0);
        PostMainCommand(MainCmd::ArtNetSetupMode, 255);
    }
    host_.SetStatusMessung(kStatusIdleWithLogo);

    const TOBPreset current = host_.CurrentRegulation();
    OptionsModel model(current.messungen[0].Filter, current.messungen[2].Filter);
    OptionsExchange::Fill(model, settings_, host_.DefaultData(), page);
    // The page asks the light node for the light store and the ports found each time:
    // the output may stop and start any number of times while the dialog is open,
    // and every stop frees the list of ports.
    OptionsNetPages net(model, host_.NetPagesLive());
    model.communication().net = &net;
    net.InitLight();
    const std::unique_ptr<IOptionsDialog> dialog = host_.MakeOptionsDialog();
    if (dialog && dialog->Exec(model, x, y)) {
        const OptionsExchange::Result r = OptionsExchange::TakeBack(model, settings_, host_.DefaultData());
        host_.KeepLastOptionPage(r.lastOptionID);
        net.ApplyIpStates();
        // Confirmed options: what the web server meets is told again.
        if (WebServer* web = host_.EnsureWebServer())
            web->ForgetNotices();
        TakeCertificatePassword(r.sslPassword);
        // Everything the dialog changed, the light store with it, reaches the file
        // now: a crash or a power cut later loses none of it.
        host_.WriteOptionsDialogSettings();
        host_.SaveDefaultDataNow();
        host_.ResetLevelCalc();
        host_.ApplySettingsNow();
    } else if (light) {
        light->RestoreBackUp(0);
    }

    host_.EndArtNetSetupMode();
    if (light && light->GetUseIt())
        host_.SwitchArtNet(1);
    else
        host_.StopArtNet();
    host_.ReturnToMainWindow();
}

void OptionsDialogControl::TakeCertificatePassword(const std::optional<QString>& confirmed)
{
    // A password shorter than the rule leaves the kept one as it is.
    const bool usable = confirmed && WebServer::IsUsablePassword(*confirmed);
    if (usable)
        settings_.theKeyName = CertPasswordStore::Keep(*confirmed, settings_.keyDataPassPhrase);
    if (!settings_.doSSL)
        return;
    // The server would not run HTTPS over a certificate it cannot use; the
    // operator learns now, while the options are still in mind, by the same rule
    // and in the same words as at the start, which then does not repeat it.
    const std::optional<QString> password = confirmed
        ? confirmed
        : CertPasswordStore::Read(settings_.theKeyName, settings_.keyDataPassPhrase);
    const QString notice = WebServer::TlsNotice(WebServer::CheckTls(settings_.theCertFile, password),
        settings_.theCertFile, settings_.ipPort);
    if (notice.isEmpty())
        return;
    host_.ShowMessage(notice, kOptionsDialogControlTextWarning, 0, 0, kOptionsDialogControlTextGotIt);
    if (WebServer* web = host_.EnsureWebServer())
        web->NoteTold(notice);
}
