#pragma once

#include "engine/AsioSettings.h"
#include "platform/audio/AsioDriver.h"
#include "platform/audio/AsioDriverList.h"
#include "platform/audio/RtEvent.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class IAudioPathHost;
class ITestNoise;
class OutFill;
class SampleRings;
class TAsioIn;

// I/O mode 1: opens the chosen driver, converts each buffer half into the sample
// rings (on the driver's thread when it asks for direct processing, otherwise on the
// transfer thread TAsioIn), keeps the test-noise output fed through two pre-buffers
// refilled by OutFill, answers the driver's messages and restarts on its requests.
// StartAsio, StopAsio and ResetASIODriver run on the main thread; the driver's
// messages reach the main window only as posted messages (kMsgDriverReset, command 3).
class AsioPath {
public:
    // measuring: the flag of a running measurement, which the measurement's run sets.
    AsioPath(SampleRings& rings, IAudioPathHost& host, ITestNoise& noise, const std::atomic<bool>& measuring);
    ~AsioPath();
    AsioPath(const AsioPath&) = delete;
    AsioPath& operator=(const AsioPath&) = delete;

    bool StartAsio(const AsioSettings& settings, bool withOutput);
    void StopAsio(bool reportErrors);
    // Handler of kMsgDriverReset; reason 3 to 6 from the driver's messages, 16 from a
    // rate change to the rate already in use.
    void ResetASIODriver(int reason);

    bool HasDriver() const { return driver_ != nullptr; }
    IAsioDriver* Driver() const { return driver_.get(); }
    const AsioSettings& Settings() const { return settings_; }
    const QString& KanalLabel() const { return kanalLabel_; }
    const QString& RefKanalLabel() const { return refKanalLabel_; }
    std::int32_t BufferSize() const { return bufferSize_; }
    std::int32_t InputSampleType() const { return inputType_; }
    std::int32_t OutputSampleType() const { return outputType_; }
    bool Is96k() const { return a96_.load(std::memory_order_relaxed); }
    bool HasTransferThread() const { return asioIn_ != nullptr; }

    // Output copy and input conversion of one half (driver thread or TAsioIn).
    void ProcessAsioBuffer(int half, bool averagePairs);
    // OutFill's turn: refill the marked pre-buffer from the noise table.
    void RefillMarkedPreBuffer();
    // One pre-buffer of frames samples in the output sample type, gain under OutputLock.
    void FillAsioNoiseBuffer(void* block, std::int32_t frames, std::int32_t type);

    // The half stored by the last deferred buffer switch.
    int SwitchHalf() const { return switchHalf_.load(std::memory_order_acquire); }

    bool CheckAsioResult(AsioError code, bool showSuccess, const QString& caption, bool silent);

    // Pure rules, exposed for tests.
    static QString AsioResultText(AsioError code);
    static std::int32_t ChooseBufferSize(std::int32_t minSize, std::int32_t preferred, std::int32_t amb);
    static std::int32_t AsioMessageAnswer(std::int32_t selector, std::int32_t value, bool cbm1);

private:
    static void onBufferSwitch(void* context, std::int32_t index, bool directProcess);
    static AsioTime* onBufferSwitchTimeInfo(void* context, AsioTime* params, std::int32_t index,
                                            bool directProcess);
    static void onSampleRateDidChange(void* context, double rate);
    static std::int32_t onAsioMessage(void* context, std::int32_t selector, std::int32_t value,
                                      void* message, double* opt);
    void bufferSwitch(std::int32_t index, bool directProcess);
    // The driver thread's sample position of the half now switched (time info).
    void NoteSamplePosition(double position);

    bool startSteps(const QList<AsioDriverEntry>& drivers, bool withOutput);
    void failStart();
    void endTransferThread();
    void endOutFill();
    void releaseDriver();
    // Keeps the halves out of reach of a conversion still running.
    void closeBuffers();

    SampleRings& rings_;
    IAudioPathHost& host_;
    const std::atomic<bool>& measuring_;
    ITestNoise& noise_;
    AsioSettings settings_;

    std::unique_ptr<IAsioDriver> driver_;
    std::atomic<bool> driverExists_{false};
    std::vector<AsioBufferInfo> buffers_;
    int outputEntry_ = -1;
    bool twoInputs_ = false;
    std::int32_t bufferSize_ = 0;
    std::int32_t inputType_ = 0;
    std::int32_t outputType_ = 0;
    AsioCallbacks callbacks_{};
    QString kanalLabel_;
    QString refKanalLabel_;

    std::atomic<bool> a96_{false};
    std::atomic<int> switchHalf_{0};
    std::atomic<bool> buffersOpen_{false};
    std::atomic<int> inProcess_{0};
    // Where the driver's next half should start (driver thread; -1: not known yet).
    double nextSamplePosition_ = -1.0;

    std::unique_ptr<std::byte[]> preBuffers_[2];
    std::size_t preBufferBytes_ = 0;
    std::atomic<int> playIndex_{0};
    std::atomic<int> mark_{0};

    RtEvent bufferSwitchEvent_;
    RtEvent fillEvent_;
    std::unique_ptr<TAsioIn> asioIn_;
    std::unique_ptr<OutFill> outFill_;
};
