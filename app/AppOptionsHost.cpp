/*
 * Forwards each request of the options dialog to the part of AppServices that owns it: protocol
 * data and presets, the engine's loudest-spot search and level calculation, the remote light
 * output, address list and web server, the settings writer and the frame's message box. Members
 * that reach optional parts (presets, hub state, Art-Net output, settings dialogs) check for null
 * and then return an empty value or do nothing.
 */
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
    return services_.protocolServices().defaultData();
}

TOBPreset AppOptionsHost::CurrentRegulation()
{
    const TOBPresetHandler* presets = services_.protocolServices().presets();
    // Without a preset handler a default-constructed, empty preset is returned.
    return presets ? presets->GetPreset(TOBPresetHandler::kCurrentId) : TOBPreset {};
}

void AppOptionsHost::StopFindPeak()
{
    services_.engineServices().engine().spotSearch().StopFindPeak();
}

void AppOptionsHost::SetStatusMessung(int status)
{
    services_.measurementRun().SetStatusMessung(status);
}

TDMXData* AppOptionsHost::LightStore()
{
    return services_.remote().lightStore();
}

OptionsLive AppOptionsHost::NetPagesLive()
{
    return {services_.remote().addressList(), services_.remote().ensureArtNet()};
}

WebServer* AppOptionsHost::EnsureWebServer()
{
    return services_.remote().ensureWebServer();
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
    services_.protocolServices().SaveDefaultDataNow();
}

void AppOptionsHost::ResetLevelCalc()
{
    services_.engineServices().ResetLevelCalc();
}

void AppOptionsHost::ApplySettingsNow()
{
    services_.programSettings().ApplySettingsNow();
}

void AppOptionsHost::EndArtNetSetupMode()
{
    // The value -1 ends the setup mode both in the hub state and in the Art-Net output's field, so
    // the two agree; each step is skipped when its object is absent.
    if (services_.state())
        services_.state()->artNetSetupMode = -1;
    if (ArtNetOutput* a = services_.remote().artNet())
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
    // The order is the display data first, then the top-text command with argument 3 posted to the
    // main command table, then the status reset.
    services_.protocolServices().PrepareDisplayData();
    PostMainCommand(MainCmd::TopTexts, 3);
    services_.measurementRun().ResetStatusMessung();
}

std::unique_ptr<IOptionsDialog> AppOptionsHost::MakeOptionsDialog()
{
    ISettingsDialogs* dialogs = services_.settingsDialogs();
    // Without settings dialogs null is returned, and the caller gets no dialog.
    return dialogs ? dialogs->MakeOptionsDialog() : nullptr;
}
