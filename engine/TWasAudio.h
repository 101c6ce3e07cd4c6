#pragma once

#include "platform/audio/CoreAudio.h"
#include "platform/audio/RtEvent.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TEvents;

// One enumerated endpoint with the formats it accepts at 48000 samples/s.
struct TDeviceInfo {
    QString DeviceName;
    QString DeviceId;
    bool isExtensible = false;
    int max48E = 0; // highest of 32, 24, 16 bits accepted in exclusive mode; 0 none
    int max48S = 0; // the same in shared mode
    bool IsMono = false;
    int BufferNorm = -1;
    int BufferMin = -1;
};

// The opened capture or render stream.
struct TDevInfo {
    int minPerMs = 0;
    int defPerMs = 0;
    quint32 buffer = 0; // frames
    quint32 latenz = 0; // ms
    bool isEx = false;
    int id = -1;
    int bits = 0;
    QString Guid;
    QString Name;
    bool isMono = false;
    quint32 sr = 0;
};

// Volumes in tenths of a dB: 200 x log10(scalar), rounded; muted and no value.
constexpr int kVolumeMuted = -100;
constexpr int kVolumeNone = 65551;

// The device layer of I/O mode 2: lists the capture and render endpoints with their
// formats, opens one event-driven capture and one render stream, and reports the
// endpoints' volumes. Runs on the main thread; TwasIn and TwasOut use the stream
// clients it opened between the initialisation and the stop.
class TWasAudio {
public:
    using EnumeratorFactory = std::function<std::unique_ptr<IMMDeviceEnumerator>()>;

    explicit TWasAudio(EnumeratorFactory factory = CreatePulseDeviceEnumerator);
    ~TWasAudio();
    TWasAudio(const TWasAudio&) = delete;
    TWasAudio& operator=(const TWasAudio&) = delete;

    // Enumerates and stores the notification target (command subCode, 259 from the main window).
    bool Init(int subCode, int probeSelection);
    bool Rescan(int probeSelection, bool fixed48k);
    bool Available() const { return available_; }

    int Num_in() const;
    int Num_out() const;
    QString Name_in(int id) const;
    QString Name_out(int id) const;
    QString Guid_in(int id) const;
    QString Guid_out(int id) const;
    TDeviceInfo Get_Info_In(int id) const;
    TDeviceInfo Get_Info_Out(int id) const;
    int GetInId(const QString& deviceId) const;
    int GetOutId(const QString& deviceId) const;
    QString GetInDefault() const;

    // The format probes of one endpoint (selection bits: 2 exclusive, 1 shared).
    HResult CheckDevice(IMMDevice* device, int probeSelection, bool fixed48k, TDeviceInfo* record);
    // 1 extensible accepted, 2 plain PCM accepted, 0 neither.
    static int ProbeFormat(ShareMode mode, int channels, IAudioClient* client, int bits, int rate = 48000);
    static WaveFormat StreamFormat(int channels, int bits, bool extensible);

    HResult Init_Capture(const QString& deviceId);
    HResult Start_Capture();
    HResult StopIn();
    HResult Init_Render(const QString& deviceId);
    HResult Start_Render();
    HResult Stop_Render();

    TDevInfo GetInInfo() const { return devInfoIn; }
    TDevInfo GetOutInfo() const { return devInfoOut; }

    int GetInVol();
    int GetOutVol();
    // Whether the capture endpoint is muted (the volume reads -100 both for a mute and
    // for a volume of -10 dB).
    bool GetInMute();
    static int VolumeTenths(HResult volumeResult, float scalar, HResult muteResult, bool muted);

    // For the stream threads.
    IAudioCaptureClient* CaptureClient() const { return captureClient_; }
    IAudioClient* RenderAudioClient() const { return renderClient_ ? renderAudio_.get() : nullptr; }
    IAudioRenderClient* RenderClient() const { return renderClient_; }
    RtEvent& CaptureEvent() { return captureEvent_; }
    RtEvent& RenderEvent() { return renderEvent_; }

    TDevInfo devInfoOut;
    TDevInfo devInfoIn;
    int defaultInId = -1;
    int defaultOutId = -1;

private:
    bool enumerate(int probeSelection, bool fixed48k);
    bool readEndpoint(IMMDevice* device, int probeSelection, bool fixed48k, TDeviceInfo* record);
    HResult initStream(DataFlow flow, const QString& deviceId, TDevInfo* info,
                       std::unique_ptr<IMMDevice>* endpoint, std::unique_ptr<IAudioClient>* client,
                       WaveFormat* format, ShareMode* mode);
    void ReleaseCapture();
    void releaseRender();

    EnumeratorFactory factory_;
    std::vector<TDeviceInfo> inList_;
    std::vector<TDeviceInfo> outList_;
    bool available_ = false;
    bool hasTarget_ = false;
    int subCode_ = 0;

    std::unique_ptr<IMMDevice> captureEndpoint_;
    std::unique_ptr<IAudioClient> captureAudio_;
    IAudioCaptureClient* captureClient_ = nullptr;
    ISimpleAudioVolume* captureVolume_ = nullptr;
    IAudioSessionControl* sessionControl_ = nullptr;
    std::unique_ptr<TEvents> events_;

    std::unique_ptr<IMMDevice> renderEndpoint_;
    std::unique_ptr<IAudioClient> renderAudio_;
    IAudioRenderClient* renderClient_ = nullptr;
    ISimpleAudioVolume* renderVolume_ = nullptr;

    RtEvent captureEvent_;
    RtEvent renderEvent_;
};
