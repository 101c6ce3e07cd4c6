#pragma once

#include "platform/audio/AsioDriver.h"
#include "platform/audio/RtEvent.h"

#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

// The driver of I/O mode 1 on the running JACK server. Channels are the server's
// physical ports (inputs: its capture ports, outputs: its playback ports); each
// opened channel gets a port of our own, connected to the physical one at start.
// Buffer sizes: minimum = maximum = preferred = the JACK period. Sample rate: the
// server's rate only (it cannot be changed from a client).
// The JACK process callback copies the input ports into half i, calls the host's
// buffer switch for half i (directProcess = true) and plays output half i, with i
// alternating, so the host converts one half while the other is being filled.
// Buffer-size and rate changes and a server shutdown reach the host's message
// callbacks from a helper thread of the driver, never from the process thread:
// a changed period as kAsioBufferSizeChange, a shutdown as kAsioResetRequest
// (after which getSampleRate fails, so the host treats the device as lost).
// Once the server has shut down, nothing waits on it without a bound: the buffers
// go without asking it, and the client is closed on a thread of its own that is
// left behind when the dying server does not let it finish in time.
class JackAsioDriver : public IAsioDriver {
public:
    JackAsioDriver();
    ~JackAsioDriver() override;

    bool init() override;
    QString driverName() const override;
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
    // JACK has no control panel of its own: period and rate belong to the server.
    // Returns kAseNotPresent, so the caller can say so.
    AsioError controlPanel() override;

    // Whether a JACK server answers (opens and closes a client).
    static bool ServerRunning();
    // Keeps libjack's own messages off stderr.
    static void QuietJackMessages();

    // How long the close of a client waits for a server that has shut down.
    static constexpr int kDeadServerCloseMs = 3000;

private:
    struct Channel {
        bool isInput = true;
        std::int32_t number = 0;
        jack_port_t* port = nullptr;
        std::unique_ptr<float[]> halves[2];
    };

    // What libjack's callbacks reach: the driver, or nothing once it is gone. It
    // outlives the driver while a left-behind close may still call back.
    using Gate = std::atomic<JackAsioDriver*>;
    static int processThunk(std::uint32_t frames, void* gate);
    static int bufferSizeThunk(std::uint32_t frames, void* gate);
    static int sampleRateThunk(std::uint32_t rate, void* gate);
    static void shutdownThunk(int code, const char* reason, void* gate);
    void closeClient();
    int process(std::uint32_t frames);
    void messageLoop();
    void stopMessageThread();
    bool alive() const;

    jack_client_t* client_ = nullptr;
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>(this);
    QStringList capturePorts_;
    QStringList playbackPorts_;
    std::vector<Channel> channels_;
    AsioCallbacks callbacks_{};
    std::int32_t bufferSize_ = 0;
    bool timeInfo_ = false;
    AsioTime time_{};
    bool activated_ = false;

    std::atomic<bool> processing_{false}; // buffers exist and the host wants switches
    std::atomic<int> half_{0};
    std::atomic<bool> shutdown_{false};
    std::atomic<std::uint32_t> serverPeriod_{0};
    std::atomic<std::uint32_t> serverRate_{0};

    std::thread messageThread_;
    RtEvent messageEvent_;
    std::atomic<bool> messageStop_{false};
};
