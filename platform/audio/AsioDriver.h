#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>

// The driver interface of I/O mode 1, shaped like the driver model the program was
// written for: a driver object with init, channels, buffer sizes, sample rates,
// channel info, double buffers and a callback record. Results are AsioError codes
// (0 success). The JACK driver is one implementation; AsioTestDriver is the other.

using AsioError = std::int32_t;
constexpr AsioError kAseOK = 0;
constexpr AsioError kAseSuccess = 0x3F4847A0; // "future call" success
constexpr AsioError kAseNotPresent = -1000;
constexpr AsioError kAseHWMalfunction = -999;
constexpr AsioError kAseInvalidParameter = -998;
constexpr AsioError kAseInvalidMode = -997;
constexpr AsioError kAseSPNotAdvancing = -996;
constexpr AsioError kAseNoClock = -995;
constexpr AsioError kAseNoMemory = -994;

// Sample type numbers of the driver standard (little-endian types).
enum AsioSampleType : std::int32_t {
    kAsioInt16LSB = 16,
    kAsioInt24LSB = 17,
    kAsioInt32LSB = 18,
    kAsioFloat32LSB = 19,
    kAsioFloat64LSB = 20,
};

// Message selectors of the host callback.
enum AsioMessageSelector : std::int32_t {
    kAsioSelectorSupported = 1,
    kAsioEngineVersion = 2,
    kAsioResetRequest = 3,
    kAsioBufferSizeChange = 4,
    kAsioResyncRequest = 5,
    kAsioLatenciesChanged = 6,
    kAsioSupportsTimeInfo = 7,
    kAsioSupportsTimeCode = 8,
};

struct AsioChannelInfo {
    std::int32_t channel = 0;  // in: which channel
    bool isInput = true;       // in: input or output
    bool isActive = false;     // out: the channel has buffers
    std::int32_t channelGroup = 0;
    std::int32_t type = 0;     // out: AsioSampleType
    QString name;              // out: at most 32 characters
};

struct AsioBufferInfo {
    bool isInput = true;
    std::int32_t channelNum = 0;
    void* buffers[2] = {nullptr, nullptr}; // filled by createBuffers: the two halves
};

struct AsioTime {
    double samplePosition = 0;
    double sampleRate = 0;
    std::int64_t systemTimeNs = 0;
};

// The host's callbacks. context is handed back unchanged. bufferSwitch and
// bufferSwitchTimeInfo run on the driver's real-time thread; sampleRateDidChange and
// asioMessage on a non-real-time thread of the driver (or the caller's thread for
// the selectors asked during createBuffers).
struct AsioCallbacks {
    void* context = nullptr;
    void (*bufferSwitch)(void* context, std::int32_t index, bool directProcess) = nullptr;
    void (*sampleRateDidChange)(void* context, double rate) = nullptr;
    std::int32_t (*asioMessage)(void* context, std::int32_t selector, std::int32_t value,
                                void* message, double* opt) = nullptr;
    AsioTime* (*bufferSwitchTimeInfo)(void* context, AsioTime* params, std::int32_t index,
                                      bool directProcess) = nullptr;
};

class IAsioDriver {
public:
    virtual ~IAsioDriver() = default;

    virtual bool init() = 0;
    virtual QString driverName() const = 0;
    virtual AsioError getChannels(std::int32_t* inputs, std::int32_t* outputs) = 0;
    virtual AsioError getBufferSize(std::int32_t* minSize, std::int32_t* maxSize,
                                    std::int32_t* preferred, std::int32_t* granularity) = 0;
    virtual AsioError canSampleRate(double rate) = 0;
    virtual AsioError getSampleRate(double* rate) = 0;
    virtual AsioError setSampleRate(double rate) = 0;
    virtual AsioError getChannelInfo(AsioChannelInfo* info) = 0;
    // The buffers stay valid until disposeBuffers; callbacks must outlive them.
    virtual AsioError createBuffers(AsioBufferInfo* infos, std::int32_t count,
                                    std::int32_t bufferSize, const AsioCallbacks* callbacks) = 0;
    virtual AsioError disposeBuffers() = 0;
    virtual AsioError start() = 0;
    virtual AsioError stop() = 0;
    virtual AsioError controlPanel() = 0;
};
