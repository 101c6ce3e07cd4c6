/*
 * Answers the correction wizard's and correction procedure's questions by reading the shared
 * AppServices on each call: the main window's ready flag, the audio services' endpoint layer, the
 * remote address list, the settings and the measurement run's status. Nothing is cached, so each
 * answer reflects the services at the moment of the call. A missing audio service, layer, address
 * list or hub state gives a neutral value instead: false, kVolumeNone, 0 or an empty string.
 */
#include "app/AppCorrectionHost.h"

#include "app/AppServices.h"
#include "engine/AudioServices.h"
#include "app/hub/MainState.h"
#include "engine/AudioInputFrame.h"
#include "engine/TWasAudio.h"
#include "engine/TestNoise.h"
#include "foundation/CommandSink.h"
#include "foundation/SharedTools.h"
#include "remote/TIpHandling.h"

bool AppCorrectionHost::MainReady() const
{
    return MainWindowReady.load();
}

bool AppCorrectionHost::HasOutput() const
{
    // The leading :: calls the global HasOutput; calling the member of the same name here would
    // recurse.
    return ::HasOutput();
}

bool AppCorrectionHost::CanOut() const
{
    // The output the test noise plays on is chosen for the audio path in use: an ALSA
    // output device, the JACK outputs or the PulseAudio sink.
    AudioServices* audio = services_.engineServices().audio();
    // The && order tests audio for null before it is dereferenced; no audio services means no
    // output can be chosen.
    return ::HasOutput() && audio && audio->frame().OutputChosen();
}

bool AppCorrectionHost::IsWASAudio() const
{
    AudioServices* audio = services_.engineServices().audio();
    // True only when the IOMode setting is 2 and an endpoint layer exists as well.
    return services_.settings().IOMode == 2 && audio && audio->EndpointLayer();
}

int AppCorrectionHost::GetInVol() const
{
    AudioServices* audio = services_.engineServices().audio();
    TWasAudio* layer = audio ? audio->EndpointLayer() : nullptr;
    return layer ? layer->GetInVol() : kVolumeNone;
}

int AppCorrectionHost::GetOutVol() const
{
    AudioServices* audio = services_.engineServices().audio();
    TWasAudio* layer = audio ? audio->EndpointLayer() : nullptr;
    return layer ? layer->GetOutVol() : kVolumeNone;
}

int AppCorrectionHost::ActiveAddressCount() const
{
    const TIpHandling* ips = services_.remote().addressList();
    return ips ? ips->GetNumActive() : 0;
}

bool AppCorrectionHost::AllowKorrCalc() const
{
    return services_.settings().allowKorrCalc;
}

int AppCorrectionHost::readiness() const
{
    // The status id held by the measurement run's current status.
    return services_.measurementRun().status().statusId;
}

int AppCorrectionHost::inputAssignment() const
{
    return services_.settings().inputAssign;
}

QString AppCorrectionHost::userDataFolder() const
{
    // Empty when the services have no hub state attached.
    return services_.state() ? services_.state()->paths.userPfad : QString();
}

void AppCorrectionHost::showLimitsPanel(bool shown)
{
    emit services_.displays().showLimitsPanel(shown);
}

