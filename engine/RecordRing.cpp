/*
 * Writes into a fixed-length ring, copying in two parts across its end before publishing the
 * position; the current buffer is swapped under a mutex.
 */
#include "engine/RecordRing.h"

#include <algorithm>
#include <cstring>

bool RecordBuffer::Append(const double* in, qint32 count)
{
    const qint32 len = length();
    if (count <= 0 || len <= count)
        return false;
    const qint32 pos = position.load(std::memory_order_relaxed);
    const qint32 first = std::min(count, len - pos);
    std::memcpy(samples.data() + pos, in, sizeof(double) * first);
    if (first < count)
        std::memcpy(samples.data(), in + first, sizeof(double) * (count - first));
    // Example: length 10, position 8, count 5 copies 2 samples to the end, 3 to the front, and
    // publishes 3.
    position.exchange((pos + count) % len, std::memory_order_acq_rel);
    return true;
}

void RecordRing::Allocate(qint32 length)
{
    auto fresh = std::make_shared<RecordBuffer>(length);
    std::lock_guard<std::mutex> lock(mutex_);
    buffer_ = std::move(fresh);
}

void RecordRing::Free()
{
    // Declared before the lock, so the old buffer is destroyed after the mutex is released.
    std::shared_ptr<RecordBuffer> old;
    std::lock_guard<std::mutex> lock(mutex_);
    old.swap(buffer_);
}

std::shared_ptr<RecordBuffer> RecordRing::Acquire() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return buffer_;
}
