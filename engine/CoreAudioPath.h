#pragma once

#include <QString>

#include <memory>

class IAudioPathHost;
class ITestNoise;
class SampleRings;
class TWasAudio;
class TwasIn;
class TwasOut;

// The main window's start and stop of I/O mode 2 over the device layer: capture into
// the rings through TwasIn, the test noise through TwasOut. Main thread only.
class CoreAudioPath {
public:
    // layer may be null (no device layer: nothing starts).
    CoreAudioPath(TWasAudio* layer, SampleRings& rings, IAudioPathHost& host, ITestNoise& noise);
    ~CoreAudioPath();
    CoreAudioPath(const CoreAudioPath&) = delete;
    CoreAudioPath& operator=(const CoreAudioPath&) = delete;

    // wasIn: the capture endpoint id; wasKanal: the measurement microphone is the left channel.
    bool StartWasapiInput(const QString& wasIn, bool wasKanal);
    void StopWasapiInput();
    // wasOut: the render endpoint id.
    void StartWasapiOutput(const QString& wasOut);
    // The Core Audio steps of the output stop.
    void StopWasapiOutput();

    // The process-wide capture values copied at the capture start.
    int CaptureBits() const { return captureBits_; }
    bool CaptureMono() const { return captureMono_; }
    bool CaptureRunning() const { return in_ != nullptr; }
    bool OutputRunning() const { return out_ != nullptr; }

private:
    TWasAudio* layer_;
    SampleRings& rings_;
    IAudioPathHost& host_;
    ITestNoise& noise_;
    std::unique_ptr<TwasIn> in_;
    std::unique_ptr<TwasOut> out_;
    int captureBits_ = 0;
    bool captureMono_ = false;
};
