/*
 * Builds and owns the audio side: the frame host, the AudioInputFrame, the test noise with its
 * ramp timer, the path host and the JACK input path, and, once CreateDeviceLayer runs, the
 * PulseAudio layer with its input and output paths. ApplySettings splits the stored set-up among
 * the frame, the JACK path and the PulseAudio settings. A repeating timer feeds tick with
 * steady-clock nanoseconds while the watch runs, and the start, stop and input-mode calls start or
 * stop it around the frame's own calls. The stored-input check and text compare the current wave
 * list with the stored name.
 */
#include "engine/AudioServices.h"

#include "engine/IEngineRun.h"
#include "engine/IMeasurementRun.h"
#include "engine/PlatformAudioDeviceLayers.h"
#include "engine/AsioInputPath.h"
#include "engine/CoreAudioInputPath.h"
#include "engine/CoreAudioOutputPath.h"
#include "engine/StatusEvaluation.h"
#include "engine/TWasAudio.h"
#include "foundation/TextTable.h"
#include "platform/audio/WaveDeviceList.h"
#include "platform/audio/WaveDeviceNames.h"
#include "foundation/MainCommands.h"

#include <chrono>

namespace {

// The sub-code of the capture-volume notices (command 259) and the probes of both
// sharing modes.
constexpr int kProbeBothModes = 3;

constexpr int kTextAlsa = 331;
constexpr int kTextJackAudio = 715;
constexpr int kTextMicChannel = 4;
constexpr int kTextPulseAudio = 851;
constexpr int kTextNoneChosen = 1671;

} // namespace

class AudioServices::RampTimer : public INoiseRampTimer {
public:
    explicit RampTimer(TestNoise& noise)
    {
        // Being repeating, the timer calls TPNLevelTimer at each interval until stop.
        timer_.setSingleShot(false);
        // noise is captured by reference and must outlive the timer.
        QObject::connect(&timer_, &QTimer::timeout, [&noise] { noise.TPNLevelTimer(); });
    }
    void setInterval(int ms) override { timer_.setInterval(ms); }
    void start() override { timer_.start(); }
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

AudioServices::AudioServices(Hooks hooks, SampleRings& rings, RecordRing& recordRing, RegistryStore* store)
    : frameHost_(hooks)
    , frame_(rings, recordRing, frameHost_, hooks.measuring, store)
    , noise_(frame_)
    , ramp_(std::make_unique<RampTimer>(noise_))
    , pathHost_(frame_, hooks.eventLine, hooks.audioDevice, hooks.pathProgram)
    , noiseSource_(noise_)
    , rings_(rings)
    , asio_(std::make_unique<AsioInputPath>(rings, pathHost_, noiseSource_, hooks.measuring))
{
    // Mode 1 is wired at once; mode 2 waits for CreateDeviceLayer.
    frame_.SetTestNoise(&noise_);
    frame_.SetInputPath(1, asio_.get());
    noise_.SetRampTimer(ramp_.get());
    watch_.setInterval(kWatchIntervalMs);
    connect(&watch_, &QTimer::timeout, this, [this] {
        // Only differences between these values matter to tick, so the steady clock's epoch plays
        // no part.
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        frame_.tick(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    });
}

AudioServices::~AudioServices()
{
    // The watch stops before the paths are unhooked, so no tick runs against a frame losing its
    // paths.
    watch_.stop();
    frame_.SetInputPath(1, nullptr);
    frame_.SetInputPath(2, nullptr);
    frame_.SetOutputPath(nullptr);
}

void AudioServices::CreateDeviceLayer()
{
    // Runs once; later calls keep the first layer.
    if (layer_)
        return;
    layer_ = std::make_unique<TWasAudio>();
    endpointUsable_ = layer_->Init(MainCmd::InputVolumeChanged, kProbeBothModes);
    wasIn_ = std::make_unique<CoreAudioInputPath>(layer_.get(), rings_, pathHost_, noiseSource_);
    wasOut_ = std::make_unique<CoreAudioOutputPath>(*wasIn_);
    frame_.SetInputPath(2, wasIn_.get());
    frame_.SetOutputPath(wasOut_.get());
    // Settings applied before the layer existed were kept in coreSettings_ and reach the new path
    // here.
    wasIn_->SetSettings(coreSettings_);
}

void AudioServices::ResetASIODriver(int reason)
{
    asio_->path().ResetASIODriver(reason);
}

std::optional<qint32> AudioServices::CaptureVolume() const
{
    // No capture volume can be read before CreateDeviceLayer.
    return wasIn_ ? wasIn_->captureVolume() : std::nullopt;
}

void AudioServices::FillStatus(StatusSnapshot& s) const
{
    s.deviceName = frame_.CurrentDeviceName();
    s.asioInputName = asio_->path().KanalLabel();
    s.deviceLayerPresent = layer_ != nullptr;
    // captureVolume keeps its previous value when no volume is read.
    if (const std::optional<qint32> volume = CaptureVolume())
        s.captureVolume = *volume;
}

void AudioServices::ApplySettings(const AudioSetupValues& s, const QString& waveInName, qint32 calibrationVolume)
{
    AudioDeviceSettings a;
    a.ioMode = s.ioMode;
    a.waveInId = s.waveID;
    a.waveOutId = s.waveOutID;
    a.highRes = s.highRes;
    a.soundExt = s.soundExt;
    a.kanal = s.kanal;
    frame_.SetSettings(a);
    // ioMode_ and waveInName_ feed StoredInputUsable and StoredInputText.
    ioMode_ = s.ioMode;
    waveInName_ = waveInName;

    AsioSettings asio;
    asio.guid = s.asioGuid;
    asio.deviceName = s.asioDeviceName;
    asio.inputId = s.asioInputId;
    asio.inputIdV = s.asioInputIdV;
    asio.outputId = s.asioOutputId;
    asio.asio96 = s.asio96;
    asio.amb = s.amb;
    asio.cbm1 = s.cbm1;
    asio.arar = s.arar;
    asio_->SetSettings(asio);

    coreSettings_.wasIn = s.wasIn;
    coreSettings_.wasOut = s.wasOut;
    coreSettings_.wasKanal = s.wasKanal;
    // Without a layer only coreSettings_ changes, and CreateDeviceLayer passes it on later.
    if (wasIn_)
        wasIn_->SetSettings(coreSettings_);
    frameHost_.SetCalibrationInputVolume(calibrationVolume);
}

bool AudioServices::StoredInputUsable() const
{
    const QList<WaveDeviceInfo> devices = WaveInDevices();
    const int id = frame_.settings().waveInId;
    // For example, id 2 with two devices listed fails here.
    if (id < 0 || id >= devices.size())
        return false;
    // A stored device name that names no device now was looked up as the first
    // device: measuring with another microphone input than the chosen one is not
    // what the operator set up, so the audio dialog asks.
    if (ioMode_ == 0 && !waveInName_.isEmpty())
        return QString::compare(devices.at(id).name, waveInName_, Qt::CaseInsensitive) == 0;
    return true;
}

QString AudioServices::StoredInputText() const
{
    const QString none = GetTextById(kTextNoneChosen);
    switch (ioMode_) {
    case 0: {
        // The stored name is the device's identity; the list gives its label while it
        // is there, and a device that has gone is told by the name it had.
        const QList<WaveDeviceInfo> devices = WaveInDevices();
        const int id = frame_.settings().waveInId;
        QString device = waveInName_;
        // Each match overwrites device, so if two names match, the later description wins.
        for (const WaveDeviceInfo& d : devices) {
            if (!waveInName_.isEmpty() && QString::compare(d.name, waveInName_, Qt::CaseInsensitive) == 0)
                device = d.description;
        }
        // Only an empty stored name reaches this fallback, because otherwise device already holds
        // the name or a description.
        if (device.isEmpty() && id >= 0 && id < devices.size())
            device = devices.at(id).description;
        return GetTextById(kTextAlsa) + QStringLiteral(": ") + (device.isEmpty() ? none : device);
    }
    case 1: {
        const AsioSettings& s = asio_->settings();
        // The channel shown is inputId + 1, so a stored 0 appears as 1.
        if (s.deviceName.isEmpty())
            return GetTextById(kTextJackAudio) + QLatin1Char(' ') + none;
        // The driver names its channels only while it runs: the stored one by number.
        return GetTextById(kTextJackAudio) + QLatin1Char(' ') + s.deviceName + GetTextById(kTextMicChannel)
            + QString::number(s.inputId + 1);
    }
    case 2:
        return GetTextById(kTextPulseAudio) + QStringLiteral(": ") + (coreSettings_.wasIn.isEmpty() ? none : coreSettings_.wasIn);
    default:
        return none;
    }
}

void AudioServices::StartWatch()
{
    watch_.start();
}

void AudioServices::StopWatch()
{
    watch_.stop();
}

void AudioServices::InitDeviceState()
{
    frame_.InitAudioOut();
    frame_.InitDeviceState();
}

void AudioServices::SetInputMode(int assignment)
{
    frame_.SetInputMode(assignment);
    // The watch starts after the call even when the assignment did not change or the input is
    // held.
    StartWatch();
}

void AudioServices::StartAudioDevice()
{
    frame_.StartAudioDevice(false);
    StartWatch();
}

void AudioServices::StopAudioDevice()
{
    // The watch stops before the device, so no tick sees the input going down.
    StopWatch();
    frame_.StopAudioDevice(true);
}

std::unique_ptr<IAudioDeviceLayers> AudioServices::MakeDeviceLayers() const
{
    // A layer whose Init failed, or no layer yet, is handed over as null.
    return std::make_unique<PlatformAudioDeviceLayers>(endpointUsable_ ? layer_.get() : nullptr);
}
