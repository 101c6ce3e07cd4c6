/*
 * Passes the hub's sound card and test-noise calls through to the program's AudioServices, and
 * builds the audio device dialog and the set-up reports from the engine's options. While audio_ is
 * null, before CreateAudio or after FreeAudio, each call that forwards to the services does
 * nothing or returns a neutral value such as false, 0 or an empty string. The dialog runs through
 * AudioDeviceSetup, over a host from the device program and device layers taken from the services'
 * device lists when they exist. inputChannels, AudioStatusSnapshot and CollectAudioSetupInfo copy
 * the stored options first and then add what the running path reports.
 */
#include "engine/AudioDeviceControl.h"

#include "engine/AsioInputPath.h"
#include "engine/AudioDeviceSetup.h"
#include "engine/EngineControl.h"
#include "engine/EngineGlobals.h"
#include "engine/IAudioDeviceProgram.h"
#include "engine/IAudioSetupDialog.h"
#include "engine/IAudioSetupHost.h"
#include "engine/IEngineProgram.h"
#include "engine/MicCountChange.h"
#include "engine/PlatformAudioDeviceLayers.h"
#include "engine/TWasAudio.h"
#include "foundation/CommandSink.h"
#include "foundation/MessagePrompt.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

namespace {
// "Automatic start after an unclean end: nobody answered the audio device question
// within %s s; the stored input was taken: %s"
constexpr int kTextStoredDeviceTaken = 1801;
} // namespace

// Keeps references only; the audio services stay null until CreateAudio, which is why every call
// that forwards to them checks for null first.
AudioDeviceControl::AudioDeviceControl(IEngineProgram& program, IAudioDeviceProgram& deviceProgram, EngineControl& engine,
                                       const std::atomic<bool>& measuring)
    : program_(program)
    , deviceProgram_(deviceProgram)
    , engine_(engine)
    , measuring_(measuring)
{
}

AudioDeviceControl::~AudioDeviceControl() = default;

void AudioDeviceControl::CreateAudio(AudioServices::Hooks hooks, SampleRings& rings, RecordRing& recordRing, RegistryStore* store)
{
    // A second call replaces the services; the earlier object is destroyed when the new pointer is
    // assigned.
    audio_ = std::make_unique<AudioServices>(hooks, rings, recordRing, store);
}

int AudioDeviceControl::InputAssignment() const
{
    return program_.engineOptions().audio.inputAssign;
}

void AudioDeviceControl::InitDeviceState()
{
    if (audio_)
        audio_->InitDeviceState();
}

void AudioDeviceControl::CreateDeviceLayer()
{
    if (audio_)
        audio_->CreateDeviceLayer();
}

bool AudioDeviceControl::StoredInputUsable()
{
    return audio_ && audio_->StoredInputUsable();
}

void AudioDeviceControl::RunAudioDialog()
{
    const std::unique_ptr<IAudioSetupHost> host = deviceProgram_.makeAudioSetupHost();
    const std::unique_ptr<IAudioDeviceLayers> layers = MakeAudioDeviceLayers();
    // Without dialogs_ the setup runs with a null dialog, which AudioDeviceSetup treats as a
    // cancel, so the stored set-up is still applied and the device is stopped and started again.
    const std::unique_ptr<IAudioSetupDialog> dialog = dialogs_ ? dialogs_->MakeAudioSetupDialog() : nullptr;
    AudioDeviceSetup(*host, *layers, dialog.get()).Run();
}

QString AudioDeviceControl::RunAudioDialogUnattended(int seconds)
{
    const std::unique_ptr<IAudioSetupHost> host = deviceProgram_.makeAudioSetupHost();
    const std::unique_ptr<IAudioDeviceLayers> layers = MakeAudioDeviceLayers();
    const std::unique_ptr<IAudioSetupDialog> dialog = dialogs_ ? dialogs_->MakeAudioSetupDialog() : nullptr;
    AudioDeviceSetup setup(*host, *layers, dialog.get());
    setup.TakeAfter(seconds);
    // Run is true only when the dialog was accepted unattended after the given seconds; any other
    // ending, or missing services, gives an empty string.
    if (!setup.Run() || !audio_)
        return {};
    return FormatText(GetTextById(kTextStoredDeviceTaken), {QString::number(seconds), audio_->StoredInputText()});
}

bool AudioDeviceControl::IsSecondInputUsable() const
{
    // The global qualifier picks the free function over this member of the same name, which would
    // otherwise call itself.
    return ::IsSecondInputUsable(inputChannels());
}

void AudioDeviceControl::ChangeMicCount(bool wasSetUp, bool twoMics)
{
    const MicCountPlan plan = PlanMicChange(wasSetUp, twoMics, InputAssignment());
    // Without a question nothing is asked, and kMsgLeft selects the plan's step for that case.
    int answer = kMsgLeft;
    if (plan.questionId != 0)
        answer = deviceProgram_.showMessage(GetTextById(plan.questionId), plan.headerId, plan.applyId, 0, plan.cancelId);
    const MicCountStep& step = plan.StepFor(answer);
    switch (step.reset) {
    case MicCountReset::Calibration: deviceProgram_.resetCalibration(); break;
    case MicCountReset::Corrections: deviceProgram_.clearCorrections(); break;
    case MicCountReset::None: break;
    }
    // An assignment of 0 leaves the input assignment as it is; any other value is taken by both
    // the stored option and the running engine.
    if (step.inputAssign != 0) {
        deviceProgram_.storeInputAssignment(step.inputAssign);
        engine_.SetInputAssignment(step.inputAssign);
    }
    // The plan's commands are posted to the main window in the plan's order.
    for (const MicCountCommand& c : step.commands)
        PostMainCommand(c.code, c.arg);
}

void AudioDeviceControl::SetInputMode(int assignment)
{
    if (audio_)
        audio_->SetInputMode(assignment);
}

void AudioDeviceControl::HoldInput(int assign)
{
    if (!audio_)
        return;
    audio_->frame().HoldInput(assign, InputAssignment());
    audio_->StartWatch();
}

int AudioDeviceControl::ReleaseInput()
{
    return audio_ ? audio_->frame().ReleaseInput() : 0;
}

void AudioDeviceControl::StopAudioForRateChange()
{
    if (audio_)
        audio_->frame().StopAudioForRateChange();
}

void AudioDeviceControl::AudioDeviceLost()
{
    if (audio_)
        audio_->frame().AudioDeviceLost();
}

void AudioDeviceControl::InputVolumeChanged(int event)
{
    if (audio_)
        audio_->frame().InputVolumeChanged(event);
}

void AudioDeviceControl::CheckInputVolume()
{
    if (audio_)
        audio_->frame().CheckInputVolume();
}

void AudioDeviceControl::ResetASIODriver(int reason)
{
    if (audio_)
        audio_->ResetASIODriver(reason);
}

void AudioDeviceControl::SetStatusID(int status)
{
    deviceProgram_.showReadiness(status);
}

void AudioDeviceControl::UpdateSoundLabel()
{
    if (audio_)
        audio_->frame().UpdateSoundLabel();
}

void AudioDeviceControl::StopAudioDevice()
{
    if (audio_)
        audio_->StopAudioDevice();
}

void AudioDeviceControl::InitAudioOut()
{
    // The frame does not exist yet at this step; the state bits are program-wide.
    ClearIoState();
}

void AudioDeviceControl::PreparePinkNoise()
{
    if (!audio_)
        return;
    // A copy of the audio options; the noise is prepared for the stored I/O mode and the stored 96
    // kHz choice.
    const AudioSetupValues setup = program_.engineOptions().audio;
    audio_->noise().PreparePinkNoise(setup.ioMode, setup.asio96);
}

bool AudioDeviceControl::AudioOutputAvailable()
{
    // Read from program-wide state, so it answers even without audio services.
    return HasOutput();
}

void AudioDeviceControl::SetNoiseOn(bool on)
{
    if (audio_)
        audio_->noise().SetNoiseOn(on);
}

void AudioDeviceControl::SetLevel(int dB)
{
    if (audio_)
        audio_->noise().SetLevel(dB);
}

void AudioDeviceControl::StopAudioOut()
{
    if (audio_)
        audio_->noise().StopAudioOut();
}

InputChannelSettings AudioDeviceControl::inputChannels() const
{
    const EngineOptions o = program_.engineOptions();
    InputChannelSettings c;
    c.ioMode = o.audio.ioMode;
    c.inputAssign = o.audio.inputAssign;
    c.vuAssign = o.vuAssign;
    c.asioInput1 = o.audio.asioInputId;
    c.asioInput2 = o.audio.asioInputIdV;
    // Taken from the rate the path runs at now, not from the stored asio96 choice, so it is false
    // whenever the running rate differs from 96000, whatever was stored.
    c.asioAt96k = CurrentSampleRate.load() == 96000;
    c.waveChannel = o.audio.kanal;
    c.wasChannel = o.audio.wasKanal;
    return c;
}

StatusSnapshot AudioDeviceControl::AudioStatusSnapshot() const
{
    const EngineOptions o = program_.engineOptions();
    StatusSnapshot s;
    // Bits of the program-wide I/O state: the value 1 marks a running input, the value 4 a
    // delivered second input.
    s.inputRunning = (IoStateFlags() & 1) != 0;
    s.secondInputDelivered = (IoStateFlags() & 4) != 0;
    s.inputAssign = o.audio.inputAssign;
    s.ioMode = o.audio.ioMode;
    s.waveInputId = o.audio.waveID;
    s.waveChannel = o.audio.kanal;
    s.asioInputId = o.audio.asioInputId;
    s.asioInputIdV = o.audio.asioInputIdV;
    s.asioGuid = o.audio.asioGuid;
    s.wasChannel = o.audio.wasKanal;
    s.wasInputId = o.audio.wasIn;
    s.captureVolume = o.calibrationVolume;
    // The services then fill in what the running path reports, on top of the option values.
    if (audio_)
        audio_->FillStatus(s);
    return s;
}

AudioSetupInfo AudioDeviceControl::CollectAudioSetupInfo() const
{
    const EngineOptions o = program_.engineOptions();
    const TDaten* defaults = program_.engineData().defaults;
    AudioSetupInfo i;
    i.deviceText = defaults ? defaults->techTexts().GetSoundCard() : QString();
    i.ioMode = o.audio.ioMode;
    // Reads the measurement flag once, with the atomic's default ordering.
    i.measuring = measuring_;
    i.soundExt = o.audio.soundExt;
    i.highRes = o.audio.highRes;
    i.asioDeviceName = o.audio.asioDeviceName;
    // Assignment 3 counts as two inputs; the setup dialog accepts only 1 and 3 as valid.
    i.twoInputs = o.audio.inputAssign == 3;
    i.outputAvailable = HasOutput();
    // Without services the info holds only the option-derived fields, leaving the ASIO and
    // endpoint parts empty.
    if (!audio_)
        return i;
    const AsioPath& asio = audio_->asioInput().path();
    if (asio.HasDriver()) {
        double rate = 0.0;
        // The rate stays at its default unless a driver is loaded, the query succeeds and it gives
        // a positive value.
        if (asio.Driver()->getSampleRate(&rate) == kAseOK && rate > 0.0)
            i.asioSampleRate = rate;
    }
    i.asioMicLabel = asio.KanalLabel();
    i.asioRefLabel = asio.RefKanalLabel();
    if (TWasAudio* layer = audio_->EndpointLayer()) {
        i.layerPresent = true;
        const TDevInfo in = layer->GetInInfo();
        i.captureName = in.Name;
        i.captureMono = in.isMono;
        i.captureBits = in.bits;
        i.captureExclusive = in.isEx;
        // A capture volume is reported only when one is known and it is not the kVolumeNone
        // marker.
        if (const std::optional<qint32> volume = audio_->CaptureVolume(); volume && *volume != kVolumeNone)
            i.captureVolumeTenths = volume;
        const TDevInfo out = layer->GetOutInfo();
        i.renderName = out.Name;
        i.renderBits = out.bits;
        i.renderBufferFrames = out.buffer;
    }
    return i;
}

std::unique_ptr<IAudioDeviceLayers> AudioDeviceControl::MakeAudioDeviceLayers()
{
    // Without services the layers are built over a null source.
    return audio_ ? audio_->deviceLists().MakeDeviceLayers() : std::make_unique<PlatformAudioDeviceLayers>(nullptr);
}
