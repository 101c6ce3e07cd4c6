/*
 * Adapts AppServices to the engine's and the audio device's interfaces. Each getter copies or
 * forwards what the settings, protocol services and calibration services hold at the time of the
 * call, and each command forwards to the one service that owns it. The store is held as a
 * reference to the services' own pointer. Because of that, settingsStore and makeAudioSetupHost
 * see the store once it is set, even if it was null when this host was built.
 */
#include "app/AppEngineHost.h"

#include "app/AppAudioSetupHost.h"
#include "app/AppServices.h"
#include "app/settings/AudioSettingsValues.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"

// store_ binds to the caller's pointer itself, so the referenced pointer must outlive this host.
AppEngineHost::AppEngineHost(AppServices& services, RegistryStore* const& store)
    : services_(services)
    , store_(store)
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
    // The audio set-up is derived from the same settings object as the other options.
    o.audio = AudioSetupValuesOf(s);
    return o;
}

EngineData AppEngineHost::engineData() const
{
    // Brace order fills EngineData as default, running and display data, and must follow its
    // member order.
    return {services_.protocolServices().defaultData(), services_.protocolServices().runningData(), services_.protocolServices().displayData()};
}

std::optional<TOBPreset> AppEngineHost::currentRegulation() const
{
    // Empty when the protocol services have no preset handler yet.
    if (const TOBPresetHandler* presets = services_.protocolServices().presets())
        return presets->GetPreset(TOBPresetHandler::kCurrentId);
    return std::nullopt;
}

RegistryStore* AppEngineHost::settingsStore() const
{
    return store_;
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
    // Only the stored setting changes here; nothing is applied to the input.
    services_.settings().inputAssign = assignment;
}

std::unique_ptr<IAudioSetupHost> AppEngineHost::makeAudioSetupHost()
{
    // Each call makes a new host owned by the caller, sharing the services and the store
    // reference.
    return std::make_unique<AppAudioSetupHost>(services_, store_);
}
