/*
 * Lists the capture and render endpoints from an enumerator made by factory_, probes each for 48
 * kHz PCM formats, and opens one capture and one render stream by device id. Init or Rescan fills
 * inList_ and outList_, and sets available_ only when both lists are non-empty; Init_Capture and
 * Init_Render refuse to run without it. initStream chooses exclusive or shared mode and the bit
 * depth from the probe results. Init_Capture also adds the volume control, a TEvents sink on the
 * session and the event handle, and ReleaseCapture and releaseRender drop these again.
 */
#include "engine/TWasAudio.h"

#include "engine/TEvents.h"
#include "foundation/ExceptionText.h"
#include "foundation/TextTable.h"

#include <QDebug>

#include <cmath>

namespace {

// Bits of probeSelection, selecting which share modes CheckDevice probes.
constexpr int kProbeShared = 1;
constexpr int kProbeExclusive = 2;
constexpr std::int64_t kSharedCaptureDuration = 9600000; // 0.96 s

// The audio layer gives periods and latency in 100 ns units, so 100000 becomes 10 ms.
int msOf(std::int64_t hundredNs)
{
    return static_cast<int>(std::nearbyint(static_cast<double>(hundredNs) / 10000.0));
}

QString NotInitialized() { return GetTextById(1446); }
QString NoValidDevice() { return GetTextById(1447); }
QString UnknownDevice() { return GetTextById(1448); }
QString InvalidDevice(int id) { return FormatText(GetTextById(1449), {QString::number(id)}); }

void clearFormats(TDeviceInfo* r)
{
    r->isExtensible = false;
    r->max48E = 0;
    r->max48S = 0;
    r->IsMono = false;
    // -1 marks the buffer sizes as unknown, because no audio client could be activated.
    r->BufferNorm = -1;
    r->BufferMin = -1;
}

int findId(const std::vector<TDeviceInfo>& list, const QString& id)
{
    int found = -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[i].DeviceId.compare(id, Qt::CaseInsensitive) == 0)
            found = i; // the last match wins
    return found;
}

// Exclusive initialisation, repeated once with the aligned period when the driver asks.
HResult initExclusive(IMMDevice* endpoint, std::unique_ptr<IAudioClient>* client, std::int64_t period,
                      const WaveFormat& format)
{
    // The same period serves as both buffer duration and periodicity, as an event-driven exclusive
    // stream takes them.
    HResult hr = (*client)->Initialize(ShareMode::Exclusive, kStreamFlagsEventCallback, period, period, format);
    if (hr != kAudClntEBufferSizeNotAligned)
        return hr;
    std::uint32_t frames = 0;
    hr = (*client)->GetBufferSize(&frames);
    if (Failed(hr))
        return hr;
    // Converts the buffer size in frames at 48 kHz back to 100 ns units: 481 frames give
    // 100208.33, and adding 0.5 rounds that to 100209.
    const auto aligned = static_cast<std::int64_t>(std::nearbyint(1e7 / 48000.0 * frames + 0.5));
    // The client whose Initialize failed is replaced by a freshly activated one before the second
    // attempt.
    client->reset();
    hr = endpoint->Activate(client);
    if (Failed(hr) || !*client)
        return Failed(hr) ? hr : kENoInterface;
    return (*client)->Initialize(ShareMode::Exclusive, kStreamFlagsEventCallback, aligned, aligned, format);
}

} // namespace

TWasAudio::TWasAudio(EnumeratorFactory factory) : factory_(std::move(factory)) {}

TWasAudio::~TWasAudio()
{
    // Cleared first, so the query methods report no devices while the streams are torn down.
    available_ = false;
    ReleaseCapture();
    releaseRender();
}

bool TWasAudio::Init(int subCode, int probeSelection)
{
    inList_.clear();
    outList_.clear();
    available_ = false;
    bool ok = false;
    try {
        // Init always probes with fixed48k true; Rescan passes on the caller's choice.
        ok = enumerate(probeSelection, true);
    } catch (...) {
        // Any exception counts as a failed listing: the lists stay as far as they were filled, and
        // available_ stays false.
        qWarning().noquote() << "the sound devices could not be listed:" << CurrentExceptionText();
        ok = false;
    }
    // Stored even when listing fails, for the TEvents sinks of later capture streams.
    hasTarget_ = true;
    subCode_ = subCode;
    available_ = ok && !inList_.empty() && !outList_.empty();
    return available_;
}

bool TWasAudio::Rescan(int probeSelection, bool fixed48k)
{
    inList_.clear();
    outList_.clear();
    available_ = false;
    bool ok = false;
    try {
        ok = enumerate(probeSelection, fixed48k);
    } catch (...) {
        qWarning().noquote() << "the sound devices could not be listed again:" << CurrentExceptionText();
        ok = false;
    }
    available_ = ok && !inList_.empty() && !outList_.empty();
    return available_;
}

bool TWasAudio::enumerate(int probeSelection, bool fixed48k)
{
    std::unique_ptr<IMMDeviceEnumerator> e = factory_ ? factory_() : nullptr;
    if (!e)
        return false;
    QString defaultIn, defaultOut;
    std::unique_ptr<IMMDevice> d;
    // A missing default only leaves its id empty, so no entry is marked as the default.
    if (!Failed(e->GetDefaultAudioEndpoint(DataFlow::Capture, &d)) && d)
        d->GetId(&defaultIn);
    d.reset();
    if (!Failed(e->GetDefaultAudioEndpoint(DataFlow::Render, &d)) && d)
        d->GetId(&defaultOut);

    std::vector<std::unique_ptr<IMMDevice>> devices;
    if (Failed(e->EnumAudioEndpoints(DataFlow::Capture, &devices)))
        return false;
    for (auto& device : devices) {
        TDeviceInfo r;
        // Every capture endpoint is kept, even one that readEndpoint rejects, so the indices
        // follow the enumeration order; render keeps only accepted endpoints.
        readEndpoint(device.get(), probeSelection, fixed48k, &r);
        inList_.push_back(r);
    }
    // The first matching entry wins, compared case-insensitively; the value stays -1 when there is
    // no default.
    defaultInId = -1;
    for (int i = 0; i < static_cast<int>(inList_.size()); ++i)
        if (!defaultIn.isEmpty() && inList_[i].DeviceId.compare(defaultIn, Qt::CaseInsensitive) == 0) {
            defaultInId = i;
            break;
        }

    devices.clear();
    if (Failed(e->EnumAudioEndpoints(DataFlow::Render, &devices)))
        return false;
    for (auto& device : devices) {
        TDeviceInfo r;
        if (readEndpoint(device.get(), probeSelection, fixed48k, &r))
            outList_.push_back(r);
    }
    defaultOutId = -1;
    for (int i = 0; i < static_cast<int>(outList_.size()); ++i)
        if (!defaultOut.isEmpty() && outList_[i].DeviceId.compare(defaultOut, Qt::CaseInsensitive) == 0) {
            defaultOutId = i;
            break;
        }
    return true;
}

bool TWasAudio::readEndpoint(IMMDevice* device, int probeSelection, bool fixed48k, TDeviceInfo* record)
{
    *record = TDeviceInfo{};
    if (!device) {
        record->DeviceName = NotInitialized();
        return false;
    }
    QString id;
    if (Failed(device->GetId(&id))) {
        record->DeviceName = NoValidDevice();
        return false;
    }
    record->DeviceId = id;
    QString name;
    bool isText = false;
    if (Failed(device->GetFriendlyName(&name, &isText))) {
        record->DeviceName = NoValidDevice();
        // A rejected record loses its id, so GetInId and GetOutId never find it.
        record->DeviceId.clear();
        return false;
    }
    if (!isText) {
        record->DeviceName = UnknownDevice();
        record->DeviceId.clear();
        return false;
    }
    record->DeviceName = name;
    CheckDevice(device, probeSelection, fixed48k, record);
    return true;
}

WaveFormat TWasAudio::StreamFormat(int channels, int bits, bool extensible)
{
    WaveFormat f;
    f.formatTag = extensible ? kWaveFormatExtensible : kWaveFormatPcm;
    f.channels = static_cast<std::uint16_t>(channels);
    f.samplesPerSec = 48000;
    // For example, 2 channels of 24 bits give a blockAlign of 6 and 288000 bytes per second.
    f.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    f.avgBytesPerSec = f.blockAlign * 48000u;
    f.bitsPerSample = static_cast<std::uint16_t>(bits);
    f.cbSize = extensible ? 22 : 0;
    f.validBitsPerSample = static_cast<std::uint16_t>(bits);
    f.channelMask = channels == 2 ? 3 : 1;
    return f;
}

// Returns 1 when the extensible format is accepted, 2 when only plain PCM is, and 0 when neither
// is.
int TWasAudio::ProbeFormat(ShareMode mode, int channels, IAudioClient* client, int bits, int rate)
{
    WaveFormat f = StreamFormat(channels, bits, true);
    f.samplesPerSec = static_cast<std::uint32_t>(rate);
    f.avgBytesPerSec = f.blockAlign * f.samplesPerSec;
    std::optional<WaveFormat> closest;
    auto ask = [&] {
        // Only shared mode takes a closest-match out parameter. Any answer other than kSOk, such
        // as a proposed closest format, counts as not supported.
        return client->IsFormatSupported(mode, f, mode == ShareMode::Shared ? &closest : nullptr);
    };
    if (ask() == kSOk)
        return 1;
    f.formatTag = kWaveFormatPcm;
    f.cbSize = 0;
    return ask() == kSOk ? 2 : 0;
}

HResult TWasAudio::CheckDevice(IMMDevice* device, int probeSelection, bool, TDeviceInfo* record)
{
    std::unique_ptr<IAudioClient> client;
    if (!device || Failed(device->Activate(&client)) || !client) {
        clearFormats(record);
        return kENoInterface;
    }
    record->isExtensible = false;
    record->max48E = 0;
    record->max48S = 0;
    record->IsMono = false;
    auto probe = [&](int channels, bool setMono) {
        if (probeSelection & kProbeExclusive) {
            bool any = false;
            // Highest depth first: the first accepted depth of 32, 24 and 16 is kept, and the rest
            // are not tried.
            for (int bits : {32, 24, 16}) {
                const int r = ProbeFormat(ShareMode::Exclusive, channels, client.get(), bits);
                if (r > 0) {
                    record->max48E = bits;
                    // The shared probe runs after this one and overwrites isExtensible when it
                    // finds a format.
                    record->isExtensible = r == 1;
                    any = true;
                    break;
                }
            }
            if (setMono)
                record->IsMono = !any;
        }
        if (probeSelection & kProbeShared) {
            bool any = false;
            for (int bits : {32, 24, 16}) {
                const int r = ProbeFormat(ShareMode::Shared, channels, client.get(), bits);
                if (r > 0) {
                    record->max48S = bits;
                    record->isExtensible = r == 1;
                    any = true;
                    break;
                }
            }
            if (setMono)
                record->IsMono = !any && record->max48E == 0;
        }
    };
    probe(2, true);
    // Mono devices are probed again with one channel; IsMono keeps its value.
    if (record->IsMono)
        probe(1, false);
    // Reported as success even when no format was accepted; the zero depths show that case.
    return kSOk;
}

int TWasAudio::Num_in() const
{
    // The count is 0 while no complete listing exists, even though the lists may hold entries.
    return available_ ? static_cast<int>(inList_.size()) : 0;
}

int TWasAudio::Num_out() const
{
    return available_ ? static_cast<int>(outList_.size()) : 0;
}

QString TWasAudio::Name_in(int id) const
{
    if (!available_ || id < 0 || id >= static_cast<int>(inList_.size()))
        return InvalidDevice(id);
    return inList_[id].DeviceName;
}

QString TWasAudio::Name_out(int id) const
{
    if (!available_ || id < 0 || id >= static_cast<int>(outList_.size()))
        return InvalidDevice(id);
    return outList_[id].DeviceName;
}

// Unlike Name_in, this ignores available_, and returns an empty string for an id outside the list.
QString TWasAudio::Guid_in(int id) const
{
    return id >= 0 && id < static_cast<int>(inList_.size()) ? inList_[id].DeviceId : QString();
}

QString TWasAudio::Guid_out(int id) const
{
    return id >= 0 && id < static_cast<int>(outList_.size()) ? outList_[id].DeviceId : QString();
}

TDeviceInfo TWasAudio::Get_Info_In(int id) const
{
    if (id >= 0 && id < static_cast<int>(inList_.size()))
        return inList_[id];
    // For an id out of range, a default record is returned whose name carries the error text.
    TDeviceInfo r;
    r.DeviceName = InvalidDevice(id);
    return r;
}

TDeviceInfo TWasAudio::Get_Info_Out(int id) const
{
    if (id >= 0 && id < static_cast<int>(outList_.size()))
        return outList_[id];
    TDeviceInfo r;
    r.DeviceName = InvalidDevice(id);
    return r;
}

int TWasAudio::GetInId(const QString& deviceId) const
{
    return findId(inList_, deviceId);
}

int TWasAudio::GetOutId(const QString& deviceId) const
{
    return findId(outList_, deviceId);
}

QString TWasAudio::GetInDefault() const
{
    // A defaultInId of -1 gives an empty id.
    return Guid_in(defaultInId);
}

HResult TWasAudio::initStream(DataFlow flow, const QString& deviceId, TDevInfo* info,
                              std::unique_ptr<IMMDevice>* endpoint, std::unique_ptr<IAudioClient>* client,
                              WaveFormat* format, ShareMode* mode)
{
    // A fresh enumerator is made on each call, and the device is looked up by its id, not by list
    // index.
    std::unique_ptr<IMMDeviceEnumerator> e = factory_ ? factory_() : nullptr;
    if (!e)
        return kEFail;
    HResult hr = e->GetDevice(deviceId, endpoint);
    if (Failed(hr) || !*endpoint)
        return Failed(hr) ? hr : kENotFound;
    hr = (*endpoint)->Activate(client);
    if (Failed(hr) || !*client)
        return Failed(hr) ? hr : kENoInterface;
    std::int64_t defaultPeriod = 0, minimumPeriod = 0;
    hr = (*client)->GetDevicePeriod(&defaultPeriod, &minimumPeriod);
    if (Failed(hr))
        return hr;
    info->minPerMs = msOf(minimumPeriod);
    info->defPerMs = msOf(defaultPeriod);
    info->Guid = deviceId;

    if (flow == DataFlow::Capture) {
        const int idx = GetInId(deviceId);
        bool extensible = false;
        // When the id is missing from inList_, info keeps the values it came with, and the format
        // is built from them.
        if (idx >= 0) {
            const TDeviceInfo& r = inList_[idx];
            info->Name = r.DeviceName;
            info->id = idx;
            info->isMono = r.IsMono;
            // Equal depths choose exclusive mode.
            info->isEx = r.max48E >= r.max48S;
            info->sr = 48000;
            info->bits = info->isEx ? r.max48E : r.max48S;
            extensible = r.isExtensible;
        }
        *format = StreamFormat(info->isMono ? 1 : 2, info->bits, extensible);
        *mode = info->isEx ? ShareMode::Exclusive : ShareMode::Shared;
        if (*mode == ShareMode::Exclusive) {
            hr = (*client)->IsFormatSupported(ShareMode::Exclusive, *format, nullptr);
            // Exclusive mode needs the exact format, so a non-failure answer other than kSOk
            // becomes an unsupported-format error.
            if (hr != kSOk)
                return Failed(hr) ? hr : kAudClntEUnsupportedFormat;
            return initExclusive(endpoint->get(), client, defaultPeriod, *format);
        }
        std::optional<WaveFormat> closest;
        hr = (*client)->IsFormatSupported(ShareMode::Shared, *format, &closest);
        // In shared mode only a failure stops here; a closest-match answer still goes on with the
        // requested format.
        if (Failed(hr))
            return hr;
        // Shared mode gets a periodicity of 0 and a buffer of 0.96 s.
        return (*client)->Initialize(ShareMode::Shared, kStreamFlagsEventCallback, kSharedCaptureDuration, 0,
                                     *format);
    }

    const int idx = GetOutId(deviceId);
    if (idx < 0)
        return kENotFound;
    const TDeviceInfo& r = outList_[idx];
    info->Name = r.DeviceName;
    info->isEx = r.max48E >= r.max48S;
    // Render always uses two channels and takes the higher of the two probed depths.
    info->bits = std::max(r.max48E, r.max48S);
    *format = StreamFormat(2, info->bits, r.isExtensible);
    *mode = info->isEx ? ShareMode::Exclusive : ShareMode::Shared;
    if (*mode == ShareMode::Exclusive)
        return initExclusive(endpoint->get(), client, defaultPeriod, *format);
    // The shared render buffer holds two default periods, so a 10 ms period gives 20 ms.
    return (*client)->Initialize(ShareMode::Shared, kStreamFlagsEventCallback, 2 * defaultPeriod, 0, *format);
}

HResult TWasAudio::Init_Capture(const QString& deviceId)
{
    // Returns -1 without a complete device listing.
    if (!available_)
        return -1;
    // An earlier capture stream is dropped before the new one is opened.
    ReleaseCapture();
    devInfoIn = TDevInfo{};
    WaveFormat format;
    ShareMode mode = ShareMode::Shared;
    HResult hr = initStream(DataFlow::Capture, deviceId, &devInfoIn, &captureEndpoint_, &captureAudio_, &format,
                            &mode);
    if (!Failed(hr))
        hr = captureAudio_->GetSimpleAudioVolume(&captureVolume_);
    if (!Failed(hr))
        hr = captureAudio_->GetSessionControl(&sessionControl_);
    if (!Failed(hr)) {
        events_ = std::make_unique<TEvents>(hasTarget_, subCode_);
        hr = sessionControl_->RegisterAudioSessionNotification(events_.get());
        // The sink is dropped at once, so ReleaseCapture does not unregister what was never
        // registered.
        if (Failed(hr))
            events_.reset();
    }
    if (!Failed(hr))
        hr = captureAudio_->GetCaptureClient(&captureClient_);
    if (!Failed(hr))
        hr = captureAudio_->SetEventHandle(&captureEvent_);
    if (!Failed(hr))
        hr = captureAudio_->GetBufferSize(&devInfoIn.buffer);
    // Any failed step releases everything opened so far.
    if (Failed(hr)) {
        ReleaseCapture();
        return hr;
    }
    std::int64_t latency = 0;
    hr = captureAudio_->GetStreamLatency(&latency);
    devInfoIn.latenz = static_cast<quint32>(msOf(latency));
    // Returns the result of the latency query; the stream itself is fully set up by this point.
    return hr;
}

HResult TWasAudio::Start_Capture()
{
    // Returns kSFalse while no capture stream is open.
    if (!captureClient_)
        return kSFalse;
    return captureAudio_->Start();
}

HResult TWasAudio::StopIn()
{
    if (!captureClient_)
        return kSFalse;
    // The results of Stop and Reset are not checked; the stream is released anyway and kSOk is
    // returned.
    captureAudio_->Stop();
    captureAudio_->Reset();
    ReleaseCapture();
    return kSOk;
}

void TWasAudio::ReleaseCapture()
{
    // Unregistered while the session control and the sink still exist, before both are dropped.
    if (sessionControl_ && events_)
        sessionControl_->UnregisterAudioSessionNotification(events_.get());
    sessionControl_ = nullptr;
    captureClient_ = nullptr;
    captureVolume_ = nullptr;
    if (captureAudio_)
        captureAudio_->SetEventHandle(nullptr);
    captureAudio_.reset();
    events_.reset();
    captureEndpoint_.reset();
}

HResult TWasAudio::Init_Render(const QString& deviceId)
{
    if (!available_)
        return -1;
    releaseRender();
    devInfoOut = TDevInfo{};
    WaveFormat format;
    ShareMode mode = ShareMode::Shared;
    HResult hr = initStream(DataFlow::Render, deviceId, &devInfoOut, &renderEndpoint_, &renderAudio_, &format,
                            &mode);
    if (!Failed(hr))
        renderAudio_->GetRenderClient(&renderClient_); // its own result is not evaluated
    if (!Failed(hr))
        hr = renderAudio_->SetEventHandle(&renderEvent_);
    if (!Failed(hr))
        hr = renderAudio_->GetSimpleAudioVolume(&renderVolume_);
    if (!Failed(hr))
        hr = renderAudio_->GetBufferSize(&devInfoOut.buffer);
    if (!Failed(hr)) {
        std::int64_t latency = 0;
        hr = renderAudio_->GetStreamLatency(&latency);
        devInfoOut.latenz = static_cast<quint32>(msOf(latency));
    }
    return hr;
}

HResult TWasAudio::Start_Render()
{
    // Returns kSFalse while no render client is held, which also covers a GetRenderClient that
    // gave none.
    if (!renderClient_)
        return kSFalse;
    return renderAudio_->Start();
}

HResult TWasAudio::Stop_Render()
{
    if (!renderClient_)
        return kSFalse;
    renderAudio_->Stop();
    renderAudio_->Reset();
    releaseRender();
    return kSOk;
}

void TWasAudio::releaseRender()
{
    renderClient_ = nullptr;
    renderVolume_ = nullptr;
    if (renderAudio_)
        renderAudio_->SetEventHandle(nullptr);
    renderAudio_.reset();
    renderEndpoint_.reset();
}

int TWasAudio::VolumeTenths(HResult volumeResult, float scalar, HResult muteResult, bool muted)
{
    int v = kVolumeNone;
    if (!Failed(volumeResult)) {
        // The scalar is rounded to eight decimals before the logarithm: 0.5 gives 200 × log10 0.5
        // = -60.2, so -60 tenths of a dB.
        const double s = std::nearbyint(static_cast<double>(scalar) * 1e8) / 1e8;
        // A scalar of 0, or one that rounds to 0, has no logarithm and stays kVolumeNone.
        if (s > 0)
            v = static_cast<int>(std::nearbyint(200.0 * std::log10(s)));
    }
    // When the mute state could be read and is set, it replaces any volume value.
    if (!Failed(muteResult) && muted)
        v = kVolumeMuted;
    return v;
}

int TWasAudio::GetInVol()
{
    if (!captureVolume_)
        return kVolumeNone;
    float scalar = 0;
    bool muted = false;
    const HResult hv = captureVolume_->GetMasterVolume(&scalar);
    const HResult hm = captureVolume_->GetMute(&muted);
    return VolumeTenths(hv, scalar, hm, muted);
}

int TWasAudio::GetOutVol()
{
    // Also without a capture volume there is no value, as the callers have always seen it.
    if (!captureVolume_ || !renderVolume_)
        return kVolumeNone;
    float scalar = 0;
    bool muted = false;
    const HResult hv = renderVolume_->GetMasterVolume(&scalar);
    const HResult hm = renderVolume_->GetMute(&muted);
    return VolumeTenths(hv, scalar, hm, muted);
}

bool TWasAudio::GetInMute()
{
    bool muted = false;
    // Returns false without a capture volume or when reading the mute state fails.
    return captureVolume_ && !Failed(captureVolume_->GetMute(&muted)) && muted;
}
