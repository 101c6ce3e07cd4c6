#include "app/AppServices.h"

#include "app/hub/HubTap.h"
#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "foundation/MessagePrompt.h"

#include <QDebug>

// What the window's parts of the hub do when the program runs without a window (the
// services' own tests, the web command and audio tests): the window's services
// override each of them.

MainController& AppServices::CreateHub(RegistryStore& store)
{
    ownHub_ = std::make_unique<MainController>(store, measurementRun_.session(), measurementRun_.mode(),
                                               tap_ ? tap_->mainHooks(hooks()) : hooks());
    joinHub(*ownHub_);
    return *ownHub_;
}

void AppServices::FreeHub()
{
    ownHub_.reset();
    // Nothing reaches the freed hub's state and settings store.
    attach(nullptr, nullptr, nullptr);
}

void AppServices::joinHub(MainController& hub)
{
    attach(&hub.state(), &hub.store(), &hub);
    // The commands are the main thread's pulse: the level meter's, the clock's, the
    // engine's blocks and the browsers' own. A browser sees each one's effect.
    hub.dispatcher().setAfterEach([this] { remote_->TakeProgramStatus(); });
}

MainHooks AppServices::hooks()
{
    EngineControl& engine = engineServices_.engine();
    return MainHooks{engineServices_, engineServices_, engine.events(), engine.events(), engine.spotSearch(),
                     engineServices_.audioDevice(), engineServices_.audioDevice(), measurementRun_, protocolServices_, protocolServices_.windows(),
                     calibrationServices_, calibrationServices_.calibrationWindows(), calibrationServices_.windowSignals(), *remote_, programSettingsPart_, levelGraph_, displays_, *frame_, windowSignals_};
}

void AppServices::UseWindowParts(IWindowFrame& frame, IProtocolWindows* protocolWindows)
{
    protocolServices_.UseWindows(protocolWindows);
    frame_ = &frame;
    engineView_.UseFrame(frame);
}

void AppServices::UseCalibrationWindows(ICalibrationWindows* calibrationWindows)
{
    calibrationServices_.UseWindows(calibrationWindows);
    engineView_.UseCalibrationWindows(calibrationWindows);
}
