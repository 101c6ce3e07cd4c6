#include "app/AppMeasurementHost.h"

#include "app/AppServices.h"
#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "foundation/TDaten.h"
#include "protocol/ProtocolFileKeeper.h"

AppMeasurementHost::AppMeasurementHost(AppServices& services) : s_(services) {}

AppMeasurementHost::~AppMeasurementHost() = default;

MainState& AppMeasurementHost::state()
{
    static MainState noState;
    return s_.state() ? *s_.state() : noState;
}

void AppMeasurementHost::CheckPowerSupply()
{
    // Services not attached to a main controller have no window to warn in.
    if (s_.hub())
        s_.hub()->CheckPowerSupply();
}

void AppMeasurementHost::ApplySettings()
{
    s_.programSettings().ApplySettingsNow();
}

void AppMeasurementHost::EnterMeasuringState()
{
    ++state().statusInfo;
    s_.remote().TakeProgramStatus();
    s_.programSettings().WriteOptionsToRegistry();
}

bool AppMeasurementHost::BeginMeasuringHold()
{
    // The hold belongs to the main controller; without one there is nothing to refuse.
    return !s_.hub() || s_.hub()->BeginMeasuringHold();
}

void AppMeasurementHost::SaveRunningProtocol()
{
    // Once it is on disk the stopped protocol is the last one (stored with the other
    // settings; the finish stores it at once); never before, so that a protocol that
    // could not be written is never named.
    TDaten* running = s_.protocolServices().runningData();
    if (s_.protocolServices().protocolFiles().SaveRunningProtocol() && running)
        s_.settings().lastProt = running->techTexts().GetSaveName();
}

void AppMeasurementHost::SetIdleAfterStop()
{
    ++state().statusInfo;
    s_.remote().TakeProgramStatus();
}

void AppMeasurementHost::EndMeasuringHold()
{
    // Without a main controller no hold was taken.
    if (s_.hub())
        s_.hub()->EndMeasuringHold();
}
