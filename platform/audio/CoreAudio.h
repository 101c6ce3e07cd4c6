#pragma once

#include "platform/audio/WaveFormat.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class RtEvent;

// The endpoint and stream interfaces of I/O mode 2, shaped like the Core Audio
// interfaces the program was written for: an enumerator of capture and render
// endpoints, an audio client per endpoint (format probe, event-driven stream,
// buffer and padding), capture and render clients, a simple volume and a session
// control with an events sink. Results are HRESULT-shaped codes. The PulseAudio
// implementation is CreatePulseDeviceEnumerator(); tests may supply their own.

using HResult = std::int32_t;
constexpr HResult kSOk = 0;
constexpr HResult kSFalse = 1;
constexpr HResult kENoInterface = static_cast<HResult>(0x80004002u);
constexpr HResult kEPointer = static_cast<HResult>(0x80004003u);
constexpr HResult kEFail = static_cast<HResult>(0x80004005u);
constexpr HResult kENotFound = static_cast<HResult>(0x80070490u);
constexpr HResult kAudClntENotInitialized = static_cast<HResult>(0x88890001u);
constexpr HResult kAudClntEAlreadyInitialized = static_cast<HResult>(0x88890002u);
constexpr HResult kAudClntEDeviceInvalidated = static_cast<HResult>(0x88890004u);
constexpr HResult kAudClntEUnsupportedFormat = static_cast<HResult>(0x88890008u);
constexpr HResult kAudClntEExclusiveModeNotAllowed = static_cast<HResult>(0x8889000Eu);
constexpr HResult kAudClntEBufferSizeNotAligned = static_cast<HResult>(0x88890019u);
constexpr HResult kAudClntEServiceNotRunning = static_cast<HResult>(0x88890010u);

inline bool Failed(HResult hr) { return hr < 0; }

// Flags of a captured or rendered packet. A capture packet with the discontinuity flag
// follows a stretch of the stream that was lost.
constexpr std::uint32_t kBufferFlagsDataDiscontinuity = 1;
constexpr std::uint32_t kBufferFlagsSilent = 2;

enum class DataFlow { Render, Capture };
enum class ShareMode { Shared, Exclusive };
constexpr std::uint32_t kStreamFlagsEventCallback = 0x00040000;
constexpr std::int64_t kHundredNsPerSecond = 10000000;

// Session state and disconnect reasons handed to the events sink.
constexpr int kSessionStateInactive = 0;
constexpr int kSessionStateActive = 1;
constexpr int kSessionStateExpired = 2;
constexpr int kDisconnectDeviceRemoval = 0;
constexpr int kDisconnectServerShutdown = 1;

// Called on the layer's notification thread (never a real-time thread).
class IAudioSessionEvents {
public:
    virtual ~IAudioSessionEvents() = default;
    virtual HResult OnDisplayNameChanged(const QString& name) = 0;
    virtual HResult OnIconPathChanged(const QString& path) = 0;
    virtual HResult OnSimpleVolumeChanged(float volume, bool muted) = 0;
    virtual HResult OnChannelVolumeChanged(int channels, const float* volumes, int changedChannel) = 0;
    virtual HResult OnGroupingParamChanged() = 0;
    virtual HResult OnStateChanged(int state) = 0;
    virtual HResult OnSessionDisconnected(int reason) = 0;
};

class ISimpleAudioVolume {
public:
    virtual ~ISimpleAudioVolume() = default;
    // The endpoint volume as a fraction of the server's nominal volume (1.0 = 100 %).
    virtual HResult GetMasterVolume(float* level) = 0;
    virtual HResult GetMute(bool* muted) = 0;
};

class IAudioSessionControl {
public:
    virtual ~IAudioSessionControl() = default;
    virtual HResult RegisterAudioSessionNotification(IAudioSessionEvents* events) = 0;
    // After it returns no callback of events runs or will run.
    virtual HResult UnregisterAudioSessionNotification(IAudioSessionEvents* events) = 0;
};

class IAudioCaptureClient {
public:
    virtual ~IAudioCaptureClient() = default;
    virtual HResult GetBuffer(std::byte** data, std::uint32_t* frames, std::uint32_t* flags) = 0;
    virtual HResult ReleaseBuffer(std::uint32_t frames) = 0;
    virtual HResult GetNextPacketSize(std::uint32_t* frames) = 0;
};

class IAudioRenderClient {
public:
    virtual ~IAudioRenderClient() = default;
    virtual HResult GetBuffer(std::uint32_t frames, std::byte** data) = 0;
    virtual HResult ReleaseBuffer(std::uint32_t frames, std::uint32_t flags) = 0;
};

// The service objects belong to their audio client and live as long as it does.
class IAudioClient {
public:
    virtual ~IAudioClient() = default;
    // Shared mode fills closest when it suggests another format (result kSFalse);
    // exclusive mode passes nullptr.
    virtual HResult IsFormatSupported(ShareMode mode, const WaveFormat& format,
                                      std::optional<WaveFormat>* closest) = 0;
    // 100-ns units.
    virtual HResult GetDevicePeriod(std::int64_t* defaultPeriod, std::int64_t* minimumPeriod) = 0;
    virtual HResult Initialize(ShareMode mode, std::uint32_t streamFlags, std::int64_t bufferDuration,
                               std::int64_t periodicity, const WaveFormat& format) = 0;
    virtual HResult GetBufferSize(std::uint32_t* frames) = 0;
    virtual HResult GetStreamLatency(std::int64_t* latency) = 0;
    virtual HResult GetCurrentPadding(std::uint32_t* frames) = 0;
    // The event is set whenever a packet can be read (capture) or space can be filled (render).
    virtual HResult SetEventHandle(RtEvent* event) = 0;
    virtual HResult Start() = 0;
    virtual HResult Stop() = 0;
    virtual HResult Reset() = 0;
    virtual HResult GetCaptureClient(IAudioCaptureClient** client) = 0;
    virtual HResult GetRenderClient(IAudioRenderClient** client) = 0;
    virtual HResult GetSimpleAudioVolume(ISimpleAudioVolume** volume) = 0;
    virtual HResult GetSessionControl(IAudioSessionControl** control) = 0;
};

class IMMDevice {
public:
    virtual ~IMMDevice() = default;
    virtual HResult GetId(QString* id) = 0;
    // The friendly name; *isText false when the stored value is not a text.
    virtual HResult GetFriendlyName(QString* name, bool* isText) = 0;
    virtual HResult Activate(std::unique_ptr<IAudioClient>* client) = 0;
};

class IMMDeviceEnumerator {
public:
    virtual ~IMMDeviceEnumerator() = default;
    virtual HResult GetDefaultAudioEndpoint(DataFlow flow, std::unique_ptr<IMMDevice>* device) = 0;
    // The active endpoints (capture: the sources that are not monitors of a sink).
    virtual HResult EnumAudioEndpoints(DataFlow flow, std::vector<std::unique_ptr<IMMDevice>>* devices) = 0;
    virtual HResult GetDevice(const QString& id, std::unique_ptr<IMMDevice>* device) = 0;
};

// The endpoints of the running PulseAudio server; nullptr when no server answers.
std::unique_ptr<IMMDeviceEnumerator> CreatePulseDeviceEnumerator();
