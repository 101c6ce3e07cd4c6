/*
 * Adapts the hub's audio-device and test-noise calls to the program's services held in s_. Most
 * methods forward to the audio services object only when s_.audio_ exists, so they do nothing
 * before it is created or after it is freed. A few work on program-wide state instead: the
 * settings, the I/O state flags and the current sample rate. ChangeMicCount combines a plan, the
 * operator's answer and the engine. RunAudioDialog combines a set-up host, device layers and a
 * dialog. CollectAudioSetupInfo merges the settings with the running ASIO path and the endpoint
 * layer.
 */
#include "app/AppAudioDevice.h"

#include "app/AppServices.h"
#include "app/AppAudioSetupHost.h"
#include "app/MicCountChange.h"
#include "app/hub/MainState.h"
#include "engine/AsioInputPath.h"
#include "engine/AudioDeviceSetup.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "engine/EngineGlobals.h"
#include "engine/InputChannels.h"
#include "engine/PlatformAudioDeviceLayers.h"
#include "foundation/CommandSink.h"
#include "foundation/MessagePrompt.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "engine/TWasAudio.h"
#include "app/display/NoticeSink.h"
#include "foundation/TDaten.h"

// Reads the stored setting, which ChangeMicCount writes together with the engine's assignment.
int AppAudioDevice::InputAssignment() const
{
    return s_.settings_.inputAssign;
}

void AppAudioDevice::InitDeviceState()
{
    if (s_.audio_)
        s_.audio_->InitDeviceState();
}

void AppAudioDevice::CreateDeviceLayer()
{
    if (s_.audio_)
        s_.audio_->CreateDeviceLayer();
}

// False whenever the audio services do not exist, not only when the stored input fails their
// check.
bool AppAudioDevice::StoredInputUsable()
{
    return s_.audio_ && s_.audio_->StoredInputUsable();
}

// The layers and the dialog are owned here and freed when Run returns. Without audio dialogs a
// null dialog is passed on to the set-up as is.
void AppAudioDevice::RunAudioDialog()
{
    AppAudioSetupHost host(s_, s_.store());
    const std::unique_ptr<IAudioDeviceLayers> layers = s_.audioDevice().MakeAudioDeviceLayers();
    IAudioDialogs* dialogs = s_.audioDialogs();
    const std::unique_ptr<IAudioSetupDialog> dialog = dialogs ? dialogs->MakeAudioSetupDialog() : nullptr;
    AudioDeviceSetup(host, *layers, dialog.get()).Run();
}

bool AppAudioDevice::IsSecondInputUsable() const
{
    return ::IsSecondInputUsable(s_.audioDevice().inputChannels());
}

// The operator is asked only when the plan carries a question. Otherwise the answer stays kMsgLeft
// and the plan's step for that answer runs. The step first resets the calibration, the corrections
// or nothing, then sets the input assignment, then posts its commands in list order.
void AppAudioDevice::ChangeMicCount(bool wasSetUp, bool twoMics)
{
    const MicCountPlan plan = PlanMicChange(wasSetUp, twoMics, s_.settings_.inputAssign);
    int answer = kMsgLeft;
    if (plan.questionId != 0)
        answer = s_.frame().ShowMessage(GetTextById(plan.questionId), plan.headerId, plan.applyId, 0, plan.cancelId);
    const MicCountStep& step = plan.StepFor(answer);
    switch (step.reset) {
    case MicCountReset::Calibration: s_.calibrationServices().ResetCalibration(); break;
    case MicCountReset::Corrections: s_.calibrationServices().ClearKorrValues(); break;
    case MicCountReset::None: break;
    }
    // An assignment of 0 means keep the current one. Otherwise the settings and the engine are
    // updated together so they stay in agreement.
    if (step.inputAssign != 0) {
        s_.settings_.inputAssign = step.inputAssign;
        s_.engine_->SetInputAssignment(step.inputAssign);
    }
    for (const MicCountCommand& c : step.commands)
        PostMainCommand(c.code, c.arg);
}

void AppAudioDevice::SetInputMode(int assignment)
{
    if (s_.audio_)
        s_.audio_->SetInputMode(assignment);
}

void AppAudioDevice::StopAudioForRateChange()
{
    if (s_.audio_)
        s_.audio_->frame().StopAudioForRateChange();
}

void AppAudioDevice::AudioDeviceLost()
{
    if (s_.audio_)
        s_.audio_->frame().AudioDeviceLost();
}

void AppAudioDevice::InputVolumeChanged(int event)
{
    if (s_.audio_)
        s_.audio_->frame().InputVolumeChanged(event);
}

void AppAudioDevice::CheckInputVolume()
{
    if (s_.audio_)
        s_.audio_->frame().CheckInputVolume();
}

void AppAudioDevice::ResetASIODriver(int reason)
{
    if (s_.audio_)
        s_.audio_->ResetASIODriver(reason);
}

// Goes to the measurement run, so it works even without audio services.
void AppAudioDevice::SetStatusID(int status)
{
    s_.measurementRun().SetStatusId(status);
}

void AppAudioDevice::UpdateSoundLabel()
{
    if (s_.audio_)
        s_.audio_->frame().UpdateSoundLabel();
}

void AppAudioDevice::StopAudioDevice()
{
    if (s_.audio_)
        s_.audio_->StopAudioDevice();
}

void AppAudioDevice::InitAudioOut()
{
    // The frame does not exist yet at this step; the state bits are program-wide.
    ClearIoState();
}

void AppAudioDevice::PreparePinkNoise()
{
    if (s_.audio_)
        s_.audio_->noise().PreparePinkNoise(s_.settings_.IOMode, s_.settings_.asio96);
}

// Does not depend on s_.audio_, so it answers before the audio services exist.
bool AppAudioDevice::AudioOutputAvailable()
{
    return HasOutput();
}

void AppAudioDevice::SetNoiseOn(bool on)
{
    if (s_.audio_)
        s_.audio_->noise().SetNoiseOn(on);
}

void AppAudioDevice::SetLevel(int dB)
{
    if (s_.audio_)
        s_.audio_->noise().SetLevel(dB);
}

void AppAudioDevice::StopAudioOut()
{
    if (s_.audio_)
        s_.audio_->noise().StopAudioOut();
}

// Nothing sends it: the watch restarts with every start of the audio input.
void AppAudioDevice::RestartAudioWatch() {}

// The audio paths of this program keep no timing statistics of the input: nothing to reset.
void AppAudioDevice::ResetInputTimingStatistics() {}

// The test-noise switch is a member of the peak display, made with it.
void AppAudioDevice::CreateNoiseSwitch() {}

// Everything comes from the stored settings except the 96 kHz flag, which follows the running
// sample rate. A current rate of 96000 gives true; 48000 gives false.
InputChannelSettings AppAudioDevice::inputChannels() const
{
    InputChannelSettings c;
    c.ioMode = s_.settings_.IOMode;
    c.inputAssign = s_.settings_.inputAssign;
    c.vuAssign = s_.settings_.vuAssign;
    c.asioInput1 = s_.settings_.ASIOInputID;
    c.asioInput2 = s_.settings_.ASIOInputIDV;
    c.asioAt96k = CurrentSampleRate.load() == 96000;
    c.waveChannel = s_.settings_.kanal;
    c.wasChannel = s_.settings_.wasKanal;
    return c;
}

// Bit 0 of the I/O state flags means the input runs, and bit 2 means the second input delivered.
// FillStatus is called only after the stored values are set, so whatever it writes takes
// precedence.
StatusSnapshot AppAudioDevice::AudioStatusSnapshot() const
{
    StatusSnapshot s;
    s.inputRunning = (IoStateFlags() & 1) != 0;
    s.secondInputDelivered = (IoStateFlags() & 4) != 0;
    s.inputAssign = s_.settings_.inputAssign;
    s.ioMode = s_.settings_.IOMode;
    s.waveInputId = s_.settings_.waveID;
    s.waveChannel = s_.settings_.kanal;
    s.asioInputId = s_.settings_.ASIOInputID;
    s.asioInputIdV = s_.settings_.ASIOInputIDV;
    s.asioGuid = s_.settings_.asioGuid;
    s.wasChannel = s_.settings_.wasKanal;
    s.wasInputId = s_.settings_.wasIn;
    s.captureVolume = s_.settings_.KalWasVol;
    if (s_.audio_)
        s_.audio_->FillStatus(s);
    return s;
}

// The settings part is filled first, so without audio services the info still has the device text,
// mode and flags but no ASIO or endpoint details. twoInputs is true only for input assignment 3.
AudioSetupInfo AppAudioDevice::CollectAudioSetupInfo() const
{
    AudioSetupInfo i;
    i.deviceText = s_.defaultData() ? s_.defaultData()->techTexts().GetSoundCard() : QString();
    i.ioMode = s_.settings_.IOMode;
    i.measuring = MeasurementRunning;
    i.soundExt = s_.settings_.soundExt;
    i.highRes = s_.settings_.highRes;
    i.asioDeviceName = s_.settings_.ASIODeviceName;
    i.twoInputs = s_.settings_.inputAssign == 3;
    i.outputAvailable = HasOutput();
    if (!s_.audio_)
        return i;
    const AsioPath& asio = s_.audio_->asioInput().path();
    if (asio.HasDriver()) {
        // The rate is kept only when the driver answers kAseOK with a positive value; otherwise
        // asioSampleRate keeps its default.
        double rate = 0.0;
        if (asio.Driver()->getSampleRate(&rate) == kAseOK && rate > 0.0)
            i.asioSampleRate = rate;
    }
    i.asioMicLabel = asio.KanalLabel();
    i.asioRefLabel = asio.RefKanalLabel();
    if (TWasAudio* layer = s_.audio_->EndpointLayer()) {
        i.layerPresent = true;
        const TDevInfo in = layer->GetInInfo();
        i.captureName = in.Name;
        i.captureMono = in.isMono;
        i.captureBits = in.bits;
        i.captureExclusive = in.isEx;
        // A missing volume or kVolumeNone leaves captureVolumeTenths unset.
        if (const std::optional<qint32> volume = s_.audio_->CaptureVolume(); volume && *volume != kVolumeNone)
            i.captureVolumeTenths = volume;
        const TDevInfo out = layer->GetOutInfo();
        i.renderName = out.Name;
        i.renderBits = out.bits;
        i.renderBufferFrames = out.buffer;
    }
    return i;
}

void AppAudioDevice::ShowAudioSetupInfo()
{
    ShowNotice(AudioSetupNotice(CollectAudioSetupInfo()));
}

// Without audio services the dialog still gets device layers, built over a null source.
std::unique_ptr<IAudioDeviceLayers> AppAudioDevice::MakeAudioDeviceLayers()
{
    return s_.audio_ ? s_.audio_->deviceLists().MakeDeviceLayers() : std::make_unique<PlatformAudioDeviceLayers>(nullptr);
}
