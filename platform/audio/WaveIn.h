#pragma once

#include "platform/base/WakeEvent.h"

#include "platform/audio/WaveFormat.h"
#include "platform/audio/PreparedHeaders.h"
#include "platform/audio/WaveHeader.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class AlsaPcm;
class VirtualSignal;

// Wave input over ALSA: the caller prepares and queues its own buffers; a capture
// thread fills them in queue order and hands each full one back through the
// callback (WaveMessage::InputData), where the caller converts it and queues it
// again. The virtual device delivers through the same path in real time.
// All methods are for one controlling thread (the main thread); addBuffer may also
// be called from the callback.
class WaveIn {
public:
    static constexpr int kMaxHeaders = 8;

    WaveIn();
    ~WaveIn(); // resets and closes

    WaveIn(const WaveIn&) = delete;
    WaveIn& operator=(const WaveIn&) = delete;

    // Opens the device (an ALSA name or kVirtualWaveDeviceName) in the format.
    int open(const QString& device, const WaveFormat& format, WaveCallback callback,
             void* instance);
    // Whether a device accepts the format, without opening it for use.
    static int probe(const QString& device, const WaveFormat& format);

    int prepareHeader(WaveHeader* header);
    int unprepareHeader(WaveHeader* header); // -EBUSY while queued
    int addBuffer(WaveHeader* header);       // real-time safe

    int start();
    // Stops recording; a partly filled buffer is handed back, the others stay queued.
    int stop();
    // Stops recording and hands back every queued buffer (done, with what it holds).
    int reset();
    // -EBUSY while buffers are queued (reset first).
    int close();

    bool isOpen() const { return open_; }
    // Recording: started and neither stopped nor ended by a device error.
    bool isRunning() const { return thread_.joinable() && deviceError() == 0; }

    // 0 while capture is healthy; the error that ended it otherwise (-ENODEV, -EIO: the
    // device is gone). Set before the WaveMessage::DeviceLost callback.
    int deviceError() const { return deviceError_.load(std::memory_order_acquire); }
    // steady_clock time (ns since its epoch) of the last buffer handed back, or of the
    // start: the frame's "no samples for a while" watch compares it with its clock.
    std::int64_t lastDeliveryNs() const { return lastDeliveryNs_.load(std::memory_order_acquire); }
    // Overruns recovered since the open, and the frames they lost as far as known:
    // what the time that passed held beyond the frames delivered (the virtual device
    // knows it to the frame; ALSA from the last frames delivered to the restart).
    // Both are counted on the capture thread, the frames first.
    unsigned overrunCount() const { return overruns_.load(std::memory_order_acquire); }
    std::uint64_t lostFrames() const { return lostFrames_.load(std::memory_order_acquire); }

private:
    void run();
    long readFrames(std::byte* dst, long frames);
    void handBack(WaveHeader* header);
    void joinThread();

    bool open_ = false;
    WaveFormat format_;
    WaveCallback callback_ = nullptr;
    void* instance_ = nullptr;
    std::unique_ptr<AlsaPcm> pcm_;
    std::unique_ptr<VirtualSignal> virtual_;
    std::int64_t virtualStartNs_ = 0;
    std::uint64_t virtualFrames_ = 0;

    PreparedHeaders<kMaxHeaders> prepared_;
    WaveHeader* current_ = nullptr; // capture thread only while running
    std::unique_ptr<std::byte[]> scratch_;

    std::thread thread_;
    std::atomic<bool> stopRequest_{false};
    WakeEvent wake_;

    std::atomic<int> deviceError_{0};
    std::atomic<std::int64_t> lastDeliveryNs_{0};
    std::atomic<unsigned> overruns_{0};
    std::atomic<std::uint64_t> lostFrames_{0};
    std::int64_t lastReadBootNs_ = 0; // capture thread: when the device last delivered
};
