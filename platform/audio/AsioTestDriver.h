#pragma once

#include "platform/audio/AsioDriver.h"

#include <QStringList>

#include <cstddef>
#include <memory>
#include <vector>

// The layer's test mode: a driver without hardware whose channels, sample types,
// buffer sizes and rates are set by the test, and whose buffer switches and messages
// the test triggers itself (on its own thread, standing in for the driver's).
class AsioTestDriver : public IAsioDriver {
public:
    struct Config {
        QString name = QStringLiteral("Test driver");
        std::int32_t inputs = 2;
        std::int32_t outputs = 2;
        std::int32_t inputType = kAsioInt32LSB;
        std::int32_t outputType = kAsioInt32LSB;
        std::int32_t minSize = 64;
        std::int32_t maxSize = 4096;
        std::int32_t preferred = 1024;
        std::int32_t granularity = -1;
        std::vector<double> rates{48000.0};
        double rate = 48000.0;
        bool initResult = true;
        bool sampleRateFails = false; // getSampleRate answers kAseNoClock
        AsioError startResult = kAseOK;
    };

    explicit AsioTestDriver(Config config) : config_(std::move(config)) {}

    bool init() override;
    QString driverName() const override { return config_.name; }
    AsioError getChannels(std::int32_t* inputs, std::int32_t* outputs) override;
    AsioError getBufferSize(std::int32_t* minSize, std::int32_t* maxSize, std::int32_t* preferred,
                            std::int32_t* granularity) override;
    AsioError canSampleRate(double rate) override;
    AsioError getSampleRate(double* rate) override;
    AsioError setSampleRate(double rate) override;
    AsioError getChannelInfo(AsioChannelInfo* info) override;
    AsioError createBuffers(AsioBufferInfo* infos, std::int32_t count, std::int32_t bufferSize,
                            const AsioCallbacks* callbacks) override;
    AsioError disposeBuffers() override;
    AsioError start() override;
    AsioError stop() override;
    AsioError controlPanel() override { return kAseNotPresent; }

    // Test side.
    Config& config() { return config_; }
    // The half of an opened channel (nullptr when that channel has no buffers).
    void* half(bool isInput, std::int32_t channel, int index) const;
    std::int32_t bufferSize() const { return bufferSize_; }
    bool running() const { return running_; }
    // What the driver thread would do at a buffer switch; its sample position moves on
    // by one buffer.
    void bufferSwitch(int index, bool directProcess);
    // Frames the device lost before the next switch: its sample position jumps.
    void loseFrames(std::int64_t frames) { time_.samplePosition += static_cast<double>(frames); }
    std::int32_t message(std::int32_t selector, std::int32_t value);
    void sampleRateChanged(double rate);
    // Every call of the host, in order ("init", "setSampleRate 48000", ...).
    QStringList calls;

private:
    struct Channel {
        bool isInput = true;
        std::int32_t number = 0;
        std::unique_ptr<std::byte[]> halves[2];
    };

    Config config_;
    std::vector<Channel> channels_;
    AsioCallbacks callbacks_{};
    std::int32_t bufferSize_ = 0;
    bool running_ = false;
    bool timeInfo_ = false;
    AsioTime time_{};
};
