/*
 * Drives the audio input as a whole for the main window. StartAudioDevice and StopAudioDevice
 * dispatch on settings_.ioMode, to the WavePath in mode 0 or to the registered path of mode 1 or
 * 2, and report through the IAudioFrameHost. A start arms the watchdog that tick runs, and a loss
 * it sees is posted as a main command and handled once in AudioDeviceLost. The input assignment
 * switches by a stop and a restart, unless HoldInput has frozen it for a measurement.
 * Capture-volume changes in mode 2 drop the default calibration.
 */
#include "engine/AudioInputFrame.h"

#include "engine/IAudioFrameHost.h"
#include "engine/IAudioPath.h"
#include "engine/InputChannels.h"
#include "engine/RecordRing.h"
#include "engine/SampleRings.h"
#include "engine/TestNoise.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/MessagePrompt.h"
#include "foundation/SettingNames.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "platform/registry/RegistryStore.h"

namespace {

const QString kLineBreak = QStringLiteral("\r\n");


} // namespace

// The device lists default to the real wave lists until SetDeviceListers replaces them.
AudioInputFrame::AudioInputFrame(SampleRings& rings, RecordRing& recordRing, IAudioFrameHost& host,
                                 const std::atomic<bool>& measuring, RegistryStore* store)
    : rings_(rings)
    , recordRing_(recordRing)
    , host_(host)
    , measuring_(measuring)
    , store_(store)
    , wave_(rings)
    , inputLister_(&WaveInDevices)
    , outputLister_(&WaveOutDevices)
{
}

AudioInputFrame::~AudioInputFrame() = default;

void AudioInputFrame::SetInputPath(int ioMode, IAudioInputPath* path)
{
    // Other modes are ignored, so paths_[0] stays null and mode 0 always goes through wave_.
    if (ioMode == 1 || ioMode == 2)
        paths_[ioMode] = path;
}

void AudioInputFrame::SetTestNoise(TestNoise* noise)
{
    noise_ = noise;
    wave_.SetTestNoise(noise);
}

void AudioInputFrame::SetDeviceListers(DeviceLister inputs, DeviceLister outputs)
{
    inputLister_ = std::move(inputs);
    outputLister_ = std::move(outputs);
}

IAudioInputPath* AudioInputFrame::pathOfMode(int mode) const
{
    return mode == 1 || mode == 2 ? paths_[mode] : nullptr;
}

void AudioInputFrame::InitAudioOut()
{
    ClearIoState();
}

void AudioInputFrame::InitDeviceState()
{
    currentDeviceName_.clear();
    wave_.ClearDeviceName();
    // -1 means no wave input device, and GetWaveLabel then returns the no-device text.
    settings_.waveInId = -1;
}

void AudioInputFrame::setLabel(const QString& text)
{
    soundLabel_ = text;
    host_.SoundLabelChanged(text);
}

bool AudioInputFrame::OutputChosen() const
{
    switch (settings_.ioMode) {
    case 0:
        return settings_.waveOutId >= 0;
    case 1: {
        const IAudioInputPath* path = pathOfMode(1);
        return path && path->outputChosen();
    }
    case 2:
        return outputPath_ && outputPath_->deviceChosen();
    default:
        return false;
    }
}

bool AudioInputFrame::inputStarted() const
{
    // Mode 0 needs the wave input both open and marked running; other modes ask their path, and a
    // missing path counts as not started.
    if (settings_.ioMode == 0)
        return wave_.InputOpen() && IsInputRunning();
    const IAudioInputPath* path = pathOfMode(settings_.ioMode);
    return path && path->isRunning();
}

bool AudioInputFrame::StartAudioDevice(bool withOutput)
{
    const QList<WaveDeviceInfo> devices = inputLister_();
    // An index past the list end falls back to the first device. For example, with 3 devices a
    // stored id of 5 becomes 0, while -1 stays -1 because it is below the size.
    if (settings_.waveInId >= devices.size())
        settings_.waveInId = 0;
    // IOStart is true in the store, and flushed, for exactly the span of the start, so a start
    // that never returns leaves it set.
    if (store_) {
        store_->writeBool(QString::fromLatin1(SettingName::IOStart), true);
        store_->flush();
    }
    // The write position runs on across restarts: a reader (a running measurement
    // above all) then finds only new samples, never the old ring content again.
    const bool measuring = measuring_.load();
    // During a measurement the ring it reads is kept; otherwise a fresh one is allocated.
    if (!measuring)
        AllocRecordRing();
    rings_.MarkStreamStart();
    switch (settings_.ioMode) {
    case 0: {
        WavePath::InputSettings in;
        in.deviceId = settings_.waveInId;
        in.extensible = settings_.soundExt;
        in.highRes = settings_.highRes;
        in.leftIsMic = settings_.kanal;
        in.twoInputs = inputAssign_ == 3;
        wave_.StartWaveInput(in, devices);
        break;
    }
    case 1:
    case 2:
        if (IAudioInputPath* path = pathOfMode(settings_.ioMode))
            path->start(withOutput);
        break;
    default:
        break;
    }
    if (store_) {
        store_->writeBool(QString::fromLatin1(SettingName::IOStart), false);
        store_->flush();
    }
    // A running measurement keeps its level meter and calculation state.
    if (!measuring) {
        host_.ResetLevelMeter();
        host_.ResetCalculation();
    }
    // The watchdog is armed only if the input really runs, and the first tick primes it anew.
    // Clearing the loss latch lets the next loss be handled again.
    watching_ = inputStarted();
    watchPrimed_ = false;
    lostHandled_ = false;
    // The label names the running device first: the readiness compares it with the
    // calibration's, and the last device's name would call a valid calibration invalid.
    PostMainCommand(MainCmd::UpdateSoundLabel, 0);
    PostMainCommand(MainCmd::ReevaluateStatus, 0);
    PostMainCommand(MainCmd::RefreshValues, 5);
    PostMainCommand(MainCmd::RepaintLevelMeter, 0);
    return true;
}

void AudioInputFrame::StopAudioDevice(bool reportErrors)
{
    // A wave input that opened but failed to start still holds the device.
    if (!IsInputRunning() && !HasOutput() && !wave_.InputOpen())
        return;
    // Disarming first keeps tick from reporting the stopping input as lost.
    watching_ = false;
    host_.SetBusyCursor(true);
    setLabel(GetTextById(24));
    switch (settings_.ioMode) {
    case 0:
        if (wave_.InputOpen()) {
            wave_.StopWaveInput();
            if (HasOutput()) {
                // With a TestNoise attached its own output stop is used; otherwise the wave output
                // is stopped directly.
                if (noise_)
                    noise_->StopAudioOut();
                else
                    wave_.StopWaveOutput();
            }
        } else {
            // An output left without input would play on with nobody to stop it.
            if (HasOutput())
                wave_.StopWaveOutput();
            ClearIoState();
        }
        break;
    case 1:
    case 2:
        if (IAudioInputPath* path = pathOfMode(settings_.ioMode))
            path->stop(reportErrors);
        break;
    default:
        break;
    }
    // A recording still writing its file keeps the ring's buffer it holds alive.
    if (!measuring_.load())
        recordRing_.Free();
    setLabel(GetTextById(25));
    host_.SetBusyCursor(false);
}

void AudioInputFrame::AllocRecordRing()
{
    recordRing_.Free();
    recordRing_.Allocate(RecordRing::kLength);
}

void AudioInputFrame::SetInputMode(int requested)
{
    // While held, a request only replaces the return target and the running input stays.
    if (held_) {
        returnTo_ = requested;
        return;
    }
    // Assignment 3 without a usable second input becomes 1, which may then equal the current
    // assignment and change nothing.
    if (requested > 1 && !host_.IsSecondInputUsable())
        requested = 1;
    if (requested == inputAssign_)
        return;
    // A switch is a full stop and a restart without test-noise output; the level meter's bars are
    // then laid out for the new channels.
    StopAudioDevice(true);
    inputAssign_ = requested;
    StartAudioDevice(false);
    host_.RefreshVuLayout();
}

void AudioInputFrame::HoldInput(int assign, int returnTo)
{
    // held_ is cleared first so that SetInputMode switches instead of recording a return target.
    // returnTo is stored once the hold is set again.
    held_ = false;
    SetInputMode(assign);
    held_ = true;
    returnTo_ = returnTo;
}

int AudioInputFrame::ReleaseInput()
{
    held_ = false;
    return returnTo_;
}

void AudioInputFrame::StopAudioForRateChange()
{
    StopAudioDevice(true);
}

void AudioInputFrame::AudioDeviceLost()
{
    // Only StartAudioDevice clears lostHandled_, so repeated reports before the next start are
    // dropped.
    if (lostHandled_)
        return;
    lostHandled_ = true;
    watching_ = false;
    QString text = GetTextById(199) + kLineBreak + currentDeviceName_ + kLineBreak + GetTextById(200) + kLineBreak + kLineBreak;
    // A start that holds the input ends as on a dead input, before anything waits
    // for the operator; a running measurement is stopped.
    const bool measuring = measuring_.load();
    if (measuring || held_)
        host_.StopMeasurementForLostDevice();
    if (measuring)
        text += GetTextById(201) + kLineBreak + kLineBreak;
    // Whatever the I/O mode, the dead device is closed before the user chooses.
    StopAudioDevice(true);
    text += GetTextById(202);
    MessageTextIds m;
    m.text = text;
    m.header = 6;
    m.left = 208;
    m.right = 20;
    // The right answer opens the device dialog and the left one closes the main window; any other
    // answer leaves the device stopped.
    const int answer = ShowMessageText(m);
    if (answer == kMsgRight)
        host_.RunAudioDeviceDialog();
    else if (answer == kMsgLeft)
        host_.CloseMainWindow();
}

void AudioInputFrame::InputVolumeChanged(int code)
{
    // Code 3, the sub-code AudioServices gives the layer as kProbeBothModes, is passed over.
    if (code != 3)
        HandleInputVolumeChange();
}

bool AudioInputFrame::CheckInputVolume()
{
    // Only a PulseAudio input with a readable capture volume can fail the check; every other case
    // returns true.
    if (settings_.ioMode != 2)
        return true;
    const IAudioInputPath* path = pathOfMode(2);
    if (!path)
        return true;
    const std::optional<qint32> volume = path->captureVolume();
    if (!volume)
        return true;
    // Take a stored volume of 120: a capture volume of 120 passes, while 125 leads to
    // HandleInputVolumeChange and a false result.
    const double reference = measuring_.load() ? host_.MeasurementInputLevel()
                                                        : static_cast<double>(host_.CalibrationInputVolume());
    if (static_cast<double>(*volume) == reference)
        return true;
    HandleInputVolumeChange();
    return false;
}

void AudioInputFrame::HandleInputVolumeChange()
{
    // Without a valid default calibration a volume change does nothing.
    if (!host_.DefaultDataHasCalibration())
        return;
    host_.SetStatusID(2);
    host_.SpecialEvent(GetTextById(857));
    // During a measurement only the status and the event line change; the calibration, the
    // locations and the wizard are left alone.
    if (measuring_.load())
        return;
    // The locations and the wizard hear of the change before the calibration is cleared, and then
    // the operator sees the message.
    host_.InvalidateLocationVolume();
    host_.NotifyCorrectionWizardVolumeChanged();
    host_.ClearDefaultCalibration();
    MessageTextIds m;
    m.text = GetTextById(857) + kLineBreak + kLineBreak + GetTextById(858);
    m.header = 855;
    m.right = 1126;
    ShowMessageText(m);
}

QString AudioInputFrame::GetWaveLabel()
{
    // With no wave input the no-device text is returned and the default sound-card text is left
    // untouched.
    if (settings_.waveInId < 0) {
        currentDeviceName_ = wave_.WaveDeviceName();
        return GetTextById(3);
    }
    QString device = DeviceChannelText(wave_.WaveDeviceName(), settings_.kanal);
    // The suffixes come in a fixed order, so with both flags set the text ends in ", 32Bit, EXT".
    if (settings_.highRes)
        device += QStringLiteral(", 32Bit");
    if (settings_.soundExt)
        device += QStringLiteral(", EXT");
    host_.SetDefaultSoundCard(device);
    currentDeviceName_ = wave_.WaveDeviceName();
    return GetTextById(2) + device;
}

void AudioInputFrame::UpdateSoundLabel()
{
    QString label = GetTextById(6);
    // The default text stays when the input is not running or the path gives no text.
    if (IsInputRunning()) {
        if (settings_.ioMode == 0) {
            label = GetWaveLabel();
        } else if (const IAudioInputPath* path = pathOfMode(settings_.ioMode)) {
            if (const std::optional<AudioPathText> t = path->deviceText()) {
                label = t->label;
                host_.SetDefaultSoundCard(t->soundCardText);
                currentDeviceName_ = t->deviceName;
            }
        }
    }
    setLabel(label);
    // The status is evaluated after every label change because readiness compares the device name.
    PostMainCommand(MainCmd::EvaluateStatus, 0);
}

bool AudioInputFrame::IsWASAudio() const
{
    return settings_.ioMode == 2 && pathOfMode(2) != nullptr;
}

void AudioInputFrame::StartWaveOutput()
{
    wave_.StartWaveOutput(settings_.waveOutId, outputLister_());
}

void AudioInputFrame::StopWaveOutput()
{
    wave_.StopWaveOutput();
}

void AudioInputFrame::tick(qint64 nowNs)
{
    if (!watching_)
        return;
    bool lost = false;
    if (settings_.ioMode == 0) {
        lost = wave_.InputLost();
    } else {
        const IAudioInputPath* path = pathOfMode(settings_.ioMode);
        // A path that is missing or no longer running counts as lost.
        lost = !path || !path->isRunning();
    }
    const qint32 position = rings_.WritePosition();
    // The silence clock restarts whenever the write position moves. For example, if the position
    // has been unchanged since 1.0 s, a tick at 2.9 s passes and a tick at 3.0 s reports a loss.
    if (!watchPrimed_ || position != watchPosition_) {
        watchPrimed_ = true;
        watchPosition_ = position;
        watchChangeNs_ = nowNs;
    } else if (nowNs - watchChangeNs_ >= kSilentDeviceNs) {
        lost = true;
    }
    if (lost) {
        // Disarming here makes the command go out once per start.
        watching_ = false;
        PostMainCommand(MainCmd::AudioDeviceLost, 0);
    }
}
