#include "app/settings/OptionsDialogControl.h"

#include "app/IWindowFrame.h"
#include "app/hub/MainState.h"
#include "app/settings/IOptionsDialog.h"
#include "app/settings/ISettingsDialogs.h"
#include "app/settings/OptionsExchange.h"
#include "app/settings/OptionsModel.h"
#include "app/settings/OptionsNetPages.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/Settings.h"
#include "engine/EngineControl.h"
#include "engine/EngineServices.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "measurement/MeasurementRunner.h"
#include "protocol/ProtocolServices.h"
#include "remote/ArtNetOutput.h"
#include "remote/CertPasswordStore.h"
#include "remote/RemoteServices.h"
#include "remote/TDMXData.h"
#include "remote/WebServer.h"

namespace {

constexpr int kOptionsDialogControlTextGotIt = 1126;
constexpr int kOptionsDialogControlTextWarning = 900;
constexpr int kStatusIdleWithLogo = 6;

} // namespace

OptionsDialogControl::OptionsDialogControl(const SettingsProgram& program, ProgramSettings& settings)
    : p_(program)
    , programSettings_(settings)
{
}

void OptionsDialogControl::Show(int page, int x, int y)
{
    p_.engine.engine().spotSearch().StopFindPeak();
    // The light settings are changed live while the dialog is open: Cancel puts
    // them back, and no scene preview runs meanwhile.
    TDMXData* light = p_.remote->lightStore();
    if (light) {
        light->BackItUp(0);
        PostMainCommand(MainCmd::ArtNetSetupMode, 255);
    }
    p_.measurement.SetStatusMessung(kStatusIdleWithLogo);

    const TOBPreset current = p_.protocol.CurrentRegulation();
    OptionsModel model(current.messungen[0].Filter, current.messungen[2].Filter);
    OptionsExchange::Fill(model, p_.settings, p_.protocol.defaultData(), page);
    // The page asks the light node for the light store and the ports found each time:
    // the output may stop and start any number of times while the dialog is open,
    // and every stop frees the list of ports.
    OptionsNetPages net(model, {p_.remote->addressList(), p_.remote->ensureArtNet()});
    model.communication().net = &net;
    net.InitLight();
    // Without a window nobody chooses, and the dialog counts as cancelled.
    ISettingsDialogs* dialogs = p_.dialogs;
    const std::unique_ptr<IOptionsDialog> dialog = dialogs ? dialogs->MakeOptionsDialog() : nullptr;
    if (dialog && dialog->Exec(model, x, y)) {
        const OptionsExchange::Result r = OptionsExchange::TakeBack(model, p_.settings, p_.protocol.defaultData());
        if (p_.state)
            p_.state->lastOptionID = r.lastOptionID;
        net.ApplyIpStates();
        // Confirmed options: what the web server meets is told again.
        if (WebServer* web = p_.remote->ensureWebServer())
            web->ForgetNotices();
        TakeCertificatePassword(r.sslPassword);
        // Everything the dialog changed, the light store with it, reaches the file
        // now: a crash or a power cut later loses none of it.
        programSettings_.WriteOptionsDialogSettings();
        p_.protocol.SaveDefaultDataNow();
        p_.engine.ResetLevelCalc();
        programSettings_.ApplySettingsNow();
    } else if (light) {
        light->RestoreBackUp(0);
    }

    EndArtNetSetupMode();
    if (light && light->GetUseIt())
        p_.remote->SwitchArtNet(1);
    else
        p_.remote->StopArtNet();
    ReturnToMainWindow();
}

void OptionsDialogControl::EndArtNetSetupMode()
{
    if (p_.state)
        p_.state->artNetSetupMode = -1;
    if (ArtNetOutput* a = p_.remote->artNet())
        a->SetSetupModeField(-1);
}

void OptionsDialogControl::ReturnToMainWindow()
{
    p_.protocol.PrepareDisplayData();
    PostMainCommand(MainCmd::TopTexts, 3);
    p_.measurement.ResetStatusMessung();
}

void OptionsDialogControl::TakeCertificatePassword(const std::optional<QString>& confirmed)
{
    // A password shorter than the rule leaves the kept one as it is.
    Settings& settings = p_.settings;
    const bool usable = confirmed && WebServer::IsUsablePassword(*confirmed);
    if (usable)
        settings.theKeyName = CertPasswordStore::Keep(*confirmed, settings.keyDataPassPhrase);
    if (!settings.doSSL)
        return;
    // The server would not run HTTPS over a certificate it cannot use; the
    // operator learns now, while the options are still in mind, by the same rule
    // and in the same words as at the start, which then does not repeat it.
    const std::optional<QString> password = confirmed
        ? confirmed
        : CertPasswordStore::Read(settings.theKeyName, settings.keyDataPassPhrase);
    const QString notice = WebServer::TlsNotice(WebServer::CheckTls(settings.theCertFile, password),
        settings.theCertFile, settings.ipPort);
    if (notice.isEmpty())
        return;
    p_.frame->ShowMessage(notice, kOptionsDialogControlTextWarning, 0, 0, kOptionsDialogControlTextGotIt);
    if (WebServer* web = p_.remote->ensureWebServer())
        web->NoteTold(notice);
}
