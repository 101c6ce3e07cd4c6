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

// Wave output over ALSA: the caller prepares its own buffers and writes them; a
// playback thread plays them in order and hands each one back through the callback
// (WaveMessage::OutputDone) once the device has taken all of it, where the caller
// refills it and writes it again. Playback starts with the first buffer written.
// All methods are for one controlling thread (the main thread); write may also be
// called from the callback.
class WaveOut {
public:
    static constexpr int kMaxHeaders = 8;

    WaveOut();
    ~WaveOut(); // resets and closes

    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;

    int open(const QString& device, const WaveFormat& format, WaveCallback callback,
             void* instance);
    static int probe(const QString& device, const WaveFormat& format);

    int prepareHeader(WaveHeader* header);
    int unprepareHeader(WaveHeader* header); // -EBUSY while queued
    int write(WaveHeader* header);           // real-time safe

    // Stops playback at once and hands back every queued buffer; the device stays open.
    int reset();
    // -EBUSY while buffers are queued (reset first).
    int close();

    bool isOpen() const { return open_; }
    // 0 while playback is healthy; the error that ended it otherwise.
    int deviceError() const { return deviceError_.load(std::memory_order_acquire); }
    unsigned underrunCount() const { return underruns_.load(std::memory_order_relaxed); }

private:
    void run();
    int startThread();
    void joinThread();
    void handBack(WaveHeader* header);

    bool open_ = false;
    WaveFormat format_;
    WaveCallback callback_ = nullptr;
    void* instance_ = nullptr;
    std::unique_ptr<AlsaPcm> pcm_;

    PreparedHeaders<kMaxHeaders> prepared_;
    WaveHeader* current_ = nullptr;
    std::uint32_t currentOffset_ = 0;

    std::thread thread_;
    std::atomic<bool> stopRequest_{false};
    WakeEvent wake_;

    std::atomic<int> deviceError_{0};
    std::atomic<unsigned> underruns_{0};
};
