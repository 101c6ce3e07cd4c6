#include "app/AppEngineHost.h"

#include "app/AppAudioSetupHost.h"
#include "app/AppServices.h"
#include "app/hub/MainState.h"
#include "app/settings/AudioSettingsValues.h"
#include "calibration/TKorrLocation.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"

namespace {

constexpr int kCmdInputVolumeChanged = 259; // to the correction wizard: it cancels

} // namespace

AppEngineHost::AppEngineHost(AppServices& services, MainState* const& state, RegistryStore* const& store, AppEngineView& view)
    : services_(services)
    , state_(state)
    , store_(store)
    , view_(view)
    , pathProgram_(&services.settings())
{
}

EngineOptions AppEngineHost::engineOptions() const
{
    const Settings& s = services_.settings();
    EngineOptions o;
    o.aeLimit = s.aeLimit;
    o.peakHoldTime = s.peakHoldTime;
    o.vuAssign = s.vuAssign;
    o.calibrationVolume = s.KalWasVol;
    o.audio = AudioSetupValuesOf(s);
    return o;
}

EngineData AppEngineHost::engineData() const
{
    return {services_.protocolServices().defaultData(), services_.protocolServices().runningData(), services_.protocolServices().displayData()};
}

std::optional<TOBPreset> AppEngineHost::currentRegulation() const
{
    if (const TOBPresetHandler* presets = services_.protocolServices().presets())
        return presets->GetPreset(TOBPresetHandler::kCurrentId);
    return std::nullopt;
}

RegistryStore* AppEngineHost::settingsStore() const
{
    return store_;
}

void AppEngineHost::enableCrashMarker()
{
    view_.SetStore(store_);
}

void AppEngineHost::freeRunningMeasurement()
{
    services_.protocolServices().FreeRunningData();
}

void AppEngineHost::showReadiness(int statusId)
{
    services_.measurementRun().SetStatusId(statusId);
}

int AppEngineHost::showMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    return services_.frame().ShowMessage(text, headerId, leftId, centreId, rightId);
}

void AppEngineHost::resetCalibration()
{
    services_.calibrationServices().ResetCalibration();
}

void AppEngineHost::clearCorrections()
{
    services_.calibrationServices().ClearKorrValues();
}

void AppEngineHost::storeInputAssignment(int assignment)
{
    services_.settings().inputAssign = assignment;
}

std::unique_ptr<IAudioSetupHost> AppEngineHost::makeAudioSetupHost()
{
    return std::make_unique<AppAudioSetupHost>(services_, store_);
}

int AppEngineHost::StatusMessung() const
{
    return state_->statusMessung;
}

void AppEngineHost::SetStatusMessung(int status)
{
    state_->statusMessung = status;
    services_.remote().TakeProgramStatus();
}

void AppEngineHost::RepaintInfoPanel()
{
    emit services_.displays().repaintInfoPanel();
}

void AppEngineHost::SetBusyCursor(bool busy)
{
    emit services_.windowSignals().setBusyCursor(busy);
}

void AppEngineHost::CloseMainWindow()
{
    emit services_.windowSignals().closeMainWindow();
}

void AppEngineHost::LevelMeterLayout()
{
    emit services_.displays().levelMeterLayout();
}

void AppEngineHost::SetDefaultSoundCard(const QString& text)
{
    if (TDaten* d = services_.protocolServices().defaultData())
        d->techTexts().SetSoundCard(text);
}

bool AppEngineHost::DefaultDataHasCalibration() const
{
    const TDaten* d = services_.protocolServices().defaultData();
    return d && d->calibration().IsValidCal();
}

void AppEngineHost::ClearDefaultCalibration()
{
    if (TDaten* d = services_.protocolServices().defaultData())
        d->calibration().ClearCal();
}

void AppEngineHost::InvalidateLocationVolume()
{
    if (TKorrLocation* l = services_.calibrationServices().locations())
        l->Setup().InVolInvalid();
}

void AppEngineHost::NotifyCorrectionWizardVolumeChanged()
{
    // The open correction wizard's window gets code 259 and closes as cancelled.
    services_.calibrationServices().correctionWeb().PostToWizard(kCmdInputVolumeChanged, 1);
}

void AppEngineHost::SpecialEvent(const QString& text, bool trayNotice, bool showWhenIdle)
{
    services_.measurementRun().SpecialEvent(text, trayNotice, showWhenIdle);
}

int AppEngineHost::CheckFileSpace(const QString& file, int megabytes)
{
    return services_.protocolServices().protocolFiles().CheckFileSpace(file, megabytes);
}

QString AppEngineHost::RunningProtocolFile() const
{
    return services_.protocolServices().runningData() ? services_.protocolServices().runningData()->techTexts().GetSaveName() : QString();
}

bool AppEngineHost::IsMeasuring() const
{
    return MeasurementRunning;
}
