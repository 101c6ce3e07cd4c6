#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// One allocation of the recording ring: unweighted input-1 samples appended by the
// engine, read by the recording thread up to the published position.
struct RecordBuffer {
    explicit RecordBuffer(qint32 length) : samples(static_cast<size_t>(length), 0.0) {}
    qint32 length() const { return static_cast<qint32>(samples.size()); }
    qint32 Position() const { return position.load(std::memory_order_acquire); }
    // Appends count samples at the position (in two parts when it wraps) and
    // publishes the new position. Nothing when count is not below the length.
    bool Append(const double* in, qint32 count);

    std::vector<double> samples;
    std::atomic<qint32> position{0};
};

// The recording ring. The audio frame allocates it anew at each device start and
// frees it at each stop while no measurement runs; a thread that holds the buffer
// from Acquire() keeps it alive until it lets go, so a free never pulls it from
// under the engine or the recording thread.
class RecordRing {
public:
    static constexpr qint32 kLength = 960000; // 20 s at 48000 samples/s

    void Allocate(qint32 length = kLength);
    void Free();
    std::shared_ptr<RecordBuffer> Acquire() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<RecordBuffer> buffer_;
};
