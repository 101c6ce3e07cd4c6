#include "app/AppServices.h"

#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "foundation/MessagePrompt.h"

#include <QDebug>

// What the window's parts of the hub do when the program runs without a window (the
// services' own tests, the web command and audio tests): the window's services
// override each of them.

void AppServices::joinHub(MainController& hub)
{
    attach(&hub.state(), &hub.store(), &hub);
}

MainHooks AppServices::hooks()
{
    return MainHooks{*this, *this, *this, *this, *this, *this, *protocolWindows_,
                     *this, *this, *this, *this, *valueDisplays_, *infoPanels_, *frame_};
}

void AppServices::UseWindowParts(IWindowFrame& frame, IValueDisplays& displays, IInfoPanels& panels,
                                 IProtocolWindows& protocolWindows)
{
    protocolWindows_ = &protocolWindows;
    frame_ = &frame;
    valueDisplays_ = &displays;
    infoPanels_ = &panels;
    engineView_.UseParts(frame, panels, displays);
}

// The test-noise switch is a member of the peak display, made with it.
void AppServices::CreateNoiseSwitch() {}
// The engine control starts with no limit state reported, as after each start.
void AppServices::ClearLevelStatus() {}
// The engine control is made with its defaults (48000 Hz, no spot search).
void AppServices::InitEngineDefaults() {}
// Nothing sends it: the watch restarts with every start of the audio input.
void AppServices::RestartAudioWatch() {}
// The audio paths of this program keep no timing statistics of the input: nothing to reset.
void AppServices::ResetInputTimingStatistics() {}
// The audio callbacks only write the rings, which outlive them: StopAudioDevice ends them
// before anything they use is freed.
void AppServices::SetAudioStopFlags() {}

// Without a window there are no calibration windows to open or close.
void AppServices::AfterMeasurementCalibrationDone() {}
void AppServices::ShowCalTable() {}
void AppServices::CloseCalTable() {}
void AppServices::ShowKorrTextEditor(int) {}
bool AppServices::KorrTextEditorToFront()
{
    return false;
}
void AppServices::CloseKorrTextEditor(bool) {}
