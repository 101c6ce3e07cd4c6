#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Header flags, with the values the wave functions use.
constexpr std::uint32_t kWaveHeaderDone = 0x01;
constexpr std::uint32_t kWaveHeaderPrepared = 0x02;
constexpr std::uint32_t kWaveHeaderInQueue = 0x10;

// One caller-owned buffer handed to a WaveIn or WaveOut. The caller allocates
// the data block; the device fills (input) or plays (output) it and hands the
// header back through the callback with kWaveHeaderDone set.
struct WaveHeader {
    std::byte* data = nullptr;
    std::uint32_t bufferLength = 0;  // bytes in data
    std::uint32_t bytesRecorded = 0; // input: bytes filled when handed back
    std::uintptr_t user = 0;         // free for the caller (buffer number)
    std::atomic<std::uint32_t> flags{0};

    // Queue order; written by the device object only, but read by whoever looks at
    // the queue while the device thread queues the buffer again.
    std::atomic<std::uint64_t> queueSequence{0};

    bool inQueue() const { return (flags.load(std::memory_order_acquire) & kWaveHeaderInQueue) != 0; }
    bool done() const { return (flags.load(std::memory_order_acquire) & kWaveHeaderDone) != 0; }
};

// Messages of the device callback.
enum class WaveMessage {
    InputData,  // a filled input buffer (header given)
    OutputDone, // an output buffer has been taken by the device (header given)
    DeviceLost, // the device failed for good; header is null, the error is on the device object
};

// The callback runs on the device's own thread (and on the calling thread for the
// buffers a reset hands back). It must only write rings and atomics and re-queue
// headers: no locks, no allocation, no posting.
using WaveCallback = void (*)(void* instance, WaveMessage message, WaveHeader* header);
