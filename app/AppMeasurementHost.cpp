#include "app/AppMeasurementHost.h"

#include "app/AppServices.h"
#include "app/hub/MainController.h"
#include "foundation/Labels.h"
#include "app/hub/MainState.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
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

void AppMeasurementHost::ResetInfoPanel() { emit s_.displays().resetInfoPanel(); }

void AppMeasurementHost::StartWebTimeSync() { s_.remote().StartWebTimeSync(); }

void AppMeasurementHost::ResetLeqBar()
{
    emit s_.displays().resetLeqBar();
    state().canSetForeGround = true;
}

void AppMeasurementHost::ApplySettings()
{
    s_.programSettings().ApplySettingsNow();
}

void AppMeasurementHost::PrepareStartUi()
{
    emit s_.windowSignals().hideTrayIcon();
    emit s_.displays().repaintInfoPanel();
    if (const TDaten* d = s_.protocolServices().defaultData()) {
        SetCurrentPeakLabel(d->measures().GetPeakLabel());
        SetCurrentLeqLabel(d->measures().GetLEQLabel(CurrentLanguage()));
    }
    if (IProtocolWindows* windows = s_.protocolServices().windows())
        windows->CloseProt();
}

void AppMeasurementHost::EnterMeasuringState()
{
    s_.protocolServices().protocolFiles().SetLastBackup(NowCorrected());
    ++state().statusInfo;
    s_.remote().TakeProgramStatus();
    s_.programSettings().WriteOptionsToRegistry();
}

bool AppMeasurementHost::BeginMeasuringHold()
{
    // The hold belongs to the main controller; without one there is nothing to refuse.
    return !s_.hub() || s_.hub()->BeginMeasuringHold();
}

void AppMeasurementHost::PrepareDisplays()
{
    s_.frame().SetModeCaption(297);
    emit s_.windowSignals().setIdleMenus(false);
}

void AppMeasurementHost::ShowLeqFields()
{
    emit s_.displays().ensureLeqFieldsShown();
}

void AppMeasurementHost::RepaintStartPanels()
{
    emit s_.displays().repaintInfoPanel();
}

void AppMeasurementHost::PrepareStop()
{
    state().canSetForeGround = false;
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

void AppMeasurementHost::RepaintTopBar() { emit s_.displays().repaintInfoPanel(); }

void AppMeasurementHost::EndMeasuringHold()
{
    // Without a main controller no hold was taken.
    if (s_.hub())
        s_.hub()->EndMeasuringHold();
}
