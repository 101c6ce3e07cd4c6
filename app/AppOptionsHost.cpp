#include "app/AppOptionsHost.h"

#include "app/AppServices.h"
#include "app/hub/MainCommandTable.h"
#include "app/hub/MainState.h"
#include "app/settings/SettingsWriter.h"
#include "engine/EngineControl.h"
#include "foundation/CommandSink.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "remote/ArtNetOutput.h"
#include "remote/RemoteServices.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"

TDaten* AppOptionsHost::DefaultData()
{
    return services_.default_.get();
}

TOBPreset AppOptionsHost::CurrentRegulation()
{
    return services_.presets_ ? services_.presets_->GetPreset(TOBPresetHandler::kCurrentId) : TOBPreset {};
}

void AppOptionsHost::StopFindPeak()
{
    services_.engine().spotSearch().StopFindPeak();
}

void AppOptionsHost::SetStatusMessung(int status)
{
    if (services_.state())
        services_.state()->statusMessung = status;
}

TDMXData* AppOptionsHost::LightStore()
{
    return services_.remote_->lightStore();
}

OptionsLive AppOptionsHost::NetPagesLive()
{
    return {services_.remote_->addressList(), services_.remote_->ensureArtNet()};
}

WebServer* AppOptionsHost::EnsureWebServer()
{
    return services_.remote_->ensureWebServer();
}

void AppOptionsHost::KeepLastOptionPage(int page)
{
    if (services_.state())
        services_.state()->lastOptionID = page;
}

int AppOptionsHost::ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    return services_.frame().ShowMessage(text, headerId, leftId, centreId, rightId);
}

void AppOptionsHost::WriteOptionsDialogSettings()
{
    services_.programSettings().WriteOptionsDialogSettings();
}

void AppOptionsHost::SaveDefaultDataNow()
{
    services_.SaveDefaultDataNow();
}

void AppOptionsHost::ResetLevelCalc()
{
    services_.engineRun().ResetLevelCalc();
}

void AppOptionsHost::ApplySettingsNow()
{
    services_.programSettings().ApplySettingsNow();
}

void AppOptionsHost::EndArtNetSetupMode()
{
    if (services_.state())
        services_.state()->artNetSetupMode = -1;
    if (ArtNetOutput* a = services_.remote_->artNet())
        a->SetSetupModeField(-1);
}

void AppOptionsHost::SwitchArtNet(int value)
{
    services_.remote().SwitchArtNet(value);
}

void AppOptionsHost::StopArtNet()
{
    services_.remote().StopArtNet();
}

void AppOptionsHost::ReturnToMainWindow()
{
    services_.protocolData().PrepareDisplayData();
    PostMainCommand(MainCmd::TopTexts, 3);
    services_.measurementRun().ResetStatusMessung();
}

std::unique_ptr<IOptionsDialog> AppOptionsHost::MakeOptionsDialog()
{
    return services_.dialogs().MakeOptionsDialog();
}
