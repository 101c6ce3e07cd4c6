#pragma once

#include "platform/audio/WaveConversion.h"
#include "platform/audio/WaveDeviceList.h"
#include "platform/audio/WaveFormat.h"
#include "platform/audio/WaveHeader.h"
#include "platform/audio/WaveIn.h"
#include "platform/audio/WaveOut.h"

#include <QList>
#include <QString>

#include <atomic>
#include <vector>

class SampleRings;
class TestNoise;

// I/O mode 0: microphone input and test-noise output through the ALSA wave layer.
// The input callback converts each returned buffer into the sample rings and queues
// it again; the output callback refills each played buffer from the noise table.
// Start and stop run on the main thread.
class WavePath {
public:
    static constexpr int kInputFrames = 2048;
    static constexpr int kOutputFrames = 4096;

    struct InputSettings {
        int deviceId = -1;       // position in the input device list; -1 none
        bool extensible = true;  // "SoundEXT"
        bool highRes = true;     // 32-bit samples
        bool leftIsMic = false;  // "Kanal": the measurement microphone is the left channel
        bool twoInputs = false;  // input assignment 3
    };

    explicit WavePath(SampleRings& rings);
    ~WavePath();
    WavePath(const WavePath&) = delete;
    WavePath& operator=(const WavePath&) = delete;

    void SetTestNoise(TestNoise* noise) { noise_ = noise; }

    // Returns whether the input runs. devices: the input device list now.
    bool StartWaveInput(const InputSettings& s, const QList<WaveDeviceInfo>& devices);
    void StopWaveInput();
    bool InputOpen() const { return in_.isOpen(); }
    // The device failed for good while recording (set by the capture thread).
    bool InputLost() const { return inputLost_.load(std::memory_order_acquire); }
    // The name of the running device, or text 3 after a start without a device.
    QString WaveDeviceName() const { return waveDeviceName_; }
    void ClearDeviceName() { waveDeviceName_.clear(); }

    // Output: in the format of the last input start (the one stream format record).
    void StartWaveOutput(int deviceId, const QList<WaveDeviceInfo>& devices);
    void StopWaveOutput();
    bool OutputOpen() const { return out_.isOpen(); }

    // The whole handling of one returned input buffer; true: queue it again.
    bool ConvertInputBuffer(const WaveHeader& header);
    // The refill of one played output buffer (buffer number 1 or 2 in user).
    bool FillOutputBuffer(WaveHeader& header);

    // The step report: true for 0, otherwise the error is shown under the step name.
    static bool CheckWaveResult(int result, const QString& step);
    // The text of that report.
    static QString WaveResultText(int result);

    const WaveFormat& format() const { return format_; }
    // Input buffers handed back since the last start (for tests and diagnostics).
    int InputBuffersSeen() const { return buffersSeen_.load(std::memory_order_relaxed); }

private:
    static void InputCallback(void* instance, WaveMessage message, WaveHeader* header);
    static void OutputCallback(void* instance, WaveMessage message, WaveHeader* header);

    SampleRings& rings_;
    TestNoise* noise_ = nullptr;
    WaveFormat format_ = MakeWaveFormat(true, true);
    WaveChannelMode channelMode_;
    QString waveDeviceName_;

    WaveIn in_;
    WaveHeader inHeaders_[2];
    std::vector<std::byte> inBlocks_[2];
    std::atomic<bool> inputHalted_{false};
    // False from program start until the first input buffer has been handled: that
    // one is dropped (it may hold what the device kept from before).
    std::atomic<bool> firstBufferSeen_{false};
    std::atomic<bool> inputLost_{false};
    std::atomic<int> buffersSeen_{0};
    // The device's overruns already reported as breaks (capture thread only while it runs).
    unsigned overrunsSeen_ = 0;
    std::uint64_t lostFramesSeen_ = 0;

    WaveOut out_;
    WaveHeader outHeaders_[2];
    std::vector<std::byte> outBlocks_[2];
    std::atomic<bool> outputHalted_{false};
};
