/*
 * Builds and wires the audio side: the input frame with its test noise, a repeating timer that
 * drives the noise level ramp, the path host, and the ASIO input path in input slot 1. The device
 * layer (TWasAudio) and its core input and output paths are created later, at most once, by
 * CreateDeviceLayer, and fill slot 2 and the output. ApplySettings splits the stored Settings into
 * the frame's, the ASIO path's and the core paths' settings, and keeps the core ones so that a
 * layer created afterwards still gets them. The remaining methods answer the frame's host calls by
 * forwarding to hooks_, the optional default-data callbacks or the main state.
 */
#include "app/AudioServices.h"

#include "app/ui/IInfoPanels.h"
#include "app/ui/IValueDisplays.h"
#include "engine/IEngineRun.h"
#include "engine/IMeasurementRun.h"
#include "app/MainState.h"
#include "app/Settings.h"
#include "engine/AsioInputPath.h"
#include "engine/CoreAudioInputPath.h"
#include "engine/CoreAudioOutputPath.h"
#include "engine/StatusEvaluation.h"
#include "engine/TWasAudio.h"
#include "platform/audio/WaveDeviceList.h"
#include "platform/audio/WaveDeviceNames.h"

#include <chrono>

namespace {

// The sub-code of the capture-volume notices (command 259) and the probes of both
// sharing modes.
constexpr int kCmdInputVolumeChanged = 259;
constexpr int kProbeBothModes = 3;

} // namespace

class AudioServices::RampTimer : public INoiseRampTimer {
public:
    // The lambda captures noise by reference, so the noise object must outlive this timer.
    explicit RampTimer(TestNoise& noise)
    {
        timer_.setSingleShot(false);
        QObject::connect(&timer_, &QTimer::timeout, [&noise] { noise.TPNLevelTimer(); });
    }
    void setInterval(int ms) override { timer_.setInterval(ms); }
    void start() override { timer_.start(); }
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

// Members are built in declaration order: frame_ is used by noise_, and noise_ by the ramp timer.
AudioServices::AudioServices(MainState& state, Hooks hooks, SampleRings& rings, RecordRing& recordRing,
                             RegistryStore* store, DefaultDataAccess data)
    : state_(state)
    , hooks_(hooks)
    , data_(std::move(data))
    , frame_(rings, recordRing, *this, store)
    , noise_(frame_)
    , ramp_(std::make_unique<RampTimer>(noise_))
    , pathHost_(frame_, hooks.measurementRun, hooks.audioDevice)
    , noiseSource_(noise_)
    , kalWasVol_(kVolumeNotSet)
    , rings_(rings)
    , asio_(std::make_unique<AsioInputPath>(rings, pathHost_, noiseSource_))
{
    // Slot 1 holds the ASIO path; slot 2 stays empty until CreateDeviceLayer.
    frame_.SetTestNoise(&noise_);
    frame_.SetInputPath(1, asio_.get());
    noise_.SetRampTimer(ramp_.get());
    // Every 500 ms the watch hands the frame the steady-clock time in nanoseconds. This count only
    // moves forward and ignores changes to the wall clock.
    watch_.setInterval(kWatchIntervalMs);
    connect(&watch_, &QTimer::timeout, this, [this] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        frame_.tick(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    });
}

AudioServices::~AudioServices()
{
    // The watch stops first so no tick reaches the frame while the paths are detached. Clearing
    // both input slots and the output leaves the frame with no pointers to the paths once they are
    // destroyed.
    watch_.stop();
    frame_.SetInputPath(1, nullptr);
    frame_.SetInputPath(2, nullptr);
    frame_.SetOutputPath(nullptr);
}

void AudioServices::CreateDeviceLayer()
{
    // A second call keeps the existing layer and paths.
    if (layer_)
        return;
    layer_ = std::make_unique<TWasAudio>();
    // endpointUsable_ keeps Init's result, but the paths are built even when Init fails.
    endpointUsable_ = layer_->Init(kCmdInputVolumeChanged, kProbeBothModes);
    wasIn_ = std::make_unique<CoreAudioInputPath>(layer_.get(), rings_, pathHost_, noiseSource_);
    wasOut_ = std::make_unique<CoreAudioOutputPath>(*wasIn_);
    frame_.SetInputPath(2, wasIn_.get());
    frame_.SetOutputPath(wasOut_.get());
    // Hands over the core settings that ApplySettings stored earlier, so a layer created after the
    // settings pass starts with them.
    wasIn_->SetSettings(coreSettings_);
}

void AudioServices::ResetASIODriver(int reason)
{
    asio_->path().ResetASIODriver(reason);
}

std::optional<qint32> AudioServices::CaptureVolume() const
{
    // Empty until the device layer exists.
    return wasIn_ ? wasIn_->captureVolume() : std::nullopt;
}

void AudioServices::FillStatus(StatusSnapshot& s) const
{
    s.deviceName = frame_.CurrentDeviceName();
    s.asioInputName = asio_->path().KanalLabel();
    s.deviceLayerPresent = layer_ != nullptr;
    // With no known volume, s.captureVolume keeps whatever it held.
    if (const std::optional<qint32> volume = CaptureVolume())
        s.captureVolume = *volume;
}

void AudioServices::ApplySettings(const Settings& s)
{
    AudioDeviceSettings a;
    a.ioMode = s.IOMode;
    a.waveInId = s.waveID;
    a.waveOutId = s.waveOutID;
    a.highRes = s.highRes;
    a.soundExt = s.soundExt;
    a.kanal = s.kanal;
    frame_.SetSettings(a);
    // ioMode_ and waveInName_ are kept for StoredInputUsable.
    ioMode_ = s.IOMode;
    waveInName_ = s.waveInName;

    AsioSettings asio;
    asio.guid = s.asioGuid;
    asio.deviceName = s.ASIODeviceName;
    asio.inputId = s.ASIOInputID;
    asio.inputIdV = s.ASIOInputIDV;
    asio.outputId = s.ASIOOutputID;
    asio.asio96 = s.asio96;
    asio.amb = s.amb;
    asio.cbm1 = s.cbm1;
    asio.arar = s.arar;
    asio_->SetSettings(asio);

    coreSettings_.wasIn = s.wasIn;
    coreSettings_.wasOut = s.wasOut;
    coreSettings_.wasKanal = s.wasKanal;
    // Before CreateDeviceLayer only coreSettings_ is updated.
    if (wasIn_)
        wasIn_->SetSettings(coreSettings_);
    kalWasVol_ = s.KalWasVol;
}

// False when the stored wave index lies outside the current device list. Example: id 3 with three
// devices (0 to 2) is unusable.
bool AudioServices::StoredInputUsable() const
{
    const QList<WaveDeviceInfo> devices = WaveInDevices();
    const int id = frame_.settings().waveInId;
    if (id < 0 || id >= devices.size())
        return false;
    // A stored device name that names no device now was looked up as the first
    // device: measuring with another microphone input than the chosen one is not
    // what the operator set up, so the audio dialog asks.
    if (ioMode_ == 0 && !waveInName_.isEmpty())
        return QString::compare(devices.at(id).name, waveInName_, Qt::CaseInsensitive) == 0;
    return true;
}

void AudioServices::StartWatch()
{
    watch_.start();
}

void AudioServices::StopWatch()
{
    watch_.stop();
}

bool AudioServices::MeasurementRunning() const
{
    return ::MeasurementRunning.load();
}

void AudioServices::SoundLabelChanged(const QString&)
{
    hooks_.infoPanels.RepaintInfoPanel();
}

void AudioServices::SetDefaultSoundCard(const QString& text)
{
    // Each default-data callback is optional and checked before use; DefaultDataHasCalibration
    // answers false when its callback is missing.
    if (data_.setSoundCard)
        data_.setSoundCard(text);
}

void AudioServices::ResetLevelMeter()
{
    hooks_.engineRun.ResetLevelCalc();
}

void AudioServices::RefreshVuLayout()
{
    hooks_.valueDisplays.LevelMeterLayout();
}

void AudioServices::StopMeasurementForLostDevice()
{
    // A forced stop: no question, no end dialog; the protocol is finished at once.
    hooks_.measurementRun.StopMessung(2);
}

void AudioServices::RunAudioDeviceDialog()
{
    hooks_.audioDevice.RunAudioDialog();
}

bool AudioServices::DefaultDataHasCalibration() const
{
    return data_.hasCalibration && data_.hasCalibration();
}

void AudioServices::SpecialEvent(const QString& text)
{
    hooks_.measurementRun.SpecialEvent(text, false, true);
}

void AudioServices::ClearDefaultCalibration()
{
    if (data_.clearCalibration)
        data_.clearCalibration();
}

double AudioServices::MeasurementInputLevel() const
{
    // A measurement keeps the capture volume of the calibration as its input level.
    return kalWasVol_;
}

// Returns the same value as MeasurementInputLevel, as an integer. It is kVolumeNotSet until
// ApplySettings runs.
qint32 AudioServices::CalibrationInputVolume() const
{
    return kalWasVol_;
}

int AudioServices::StatusMessung() const
{
    return state_.statusMessung;
}

void AudioServices::SetStatusMessung(int status)
{
    state_.statusMessung = status;
}

void AudioServices::InvalidateLocationVolume()
{
    // Does nothing unless a callback was set; the same holds for the correction wizard notice
    // below.
    if (invalidateLocations_)
        invalidateLocations_();
}

void AudioServices::NotifyCorrectionWizardVolumeChanged()
{
    if (notifyCorrectionWizard_)
        notifyCorrectionWizard_();
}
