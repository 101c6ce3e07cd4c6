#pragma once

#include "platform/audio/WaveHeader.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>

// The caller's buffers a wave device knows about, and their queue: a queued buffer
// carries a running number, and the device takes the oldest first. Lock-free, so
// the device thread may look at the slots while the caller prepares, queues or
// releases a buffer.
template<int N>
class PreparedHeaders {
public:
    using Slots = std::array<std::atomic<WaveHeader*>, N>;

    int prepare(WaveHeader* header)
    {
        if (!header || !header->data || header->bufferLength == 0)
            return -EINVAL;
        for (auto& slot : slots_)
            if (slot.load() == header)
                return 0;
        for (auto& slot : slots_) {
            WaveHeader* expected = nullptr;
            if (slot.compare_exchange_strong(expected, header)) {
                header->flags.fetch_or(kWaveHeaderPrepared, std::memory_order_acq_rel);
                return 0;
            }
        }
        return -ENOSPC;
    }

    // A queued buffer stays prepared (-EBUSY).
    int unprepare(WaveHeader* header)
    {
        if (!header)
            return -EINVAL;
        if (header->inQueue())
            return -EBUSY;
        for (auto& slot : slots_) {
            WaveHeader* expected = header;
            if (slot.compare_exchange_strong(expected, nullptr))
                break;
        }
        header->flags.fetch_and(~kWaveHeaderPrepared, std::memory_order_acq_rel);
        return 0;
    }

    // Queues a prepared buffer of at least one frame; resetRecorded empties an input
    // buffer for the device to fill.
    int enqueue(WaveHeader* header, std::uint32_t blockAlign, bool resetRecorded)
    {
        if (!header || header->bufferLength < blockAlign)
            return -EINVAL;
        const std::uint32_t flags = header->flags.load(std::memory_order_acquire);
        if (!(flags & kWaveHeaderPrepared))
            return -EINVAL;
        if (flags & kWaveHeaderInQueue)
            return -EBUSY;
        if (resetRecorded)
            header->bytesRecorded = 0;
        header->queueSequence.store(nextSequence_.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
        header->flags.store((flags & ~kWaveHeaderDone) | kWaveHeaderInQueue, std::memory_order_release);
        return 0;
    }

    // The queued buffer with the lowest running number, null when none is queued.
    WaveHeader* oldestQueued() const
    {
        WaveHeader* best = nullptr;
        std::uint64_t bestSequence = 0;
        for (const auto& slot : slots_) {
            WaveHeader* h = slot.load(std::memory_order_acquire);
            if (!h || !h->inQueue())
                continue;
            const std::uint64_t sequence = h->queueSequence.load(std::memory_order_relaxed);
            if (!best || sequence < bestSequence) {
                best = h;
                bestSequence = sequence;
            }
        }
        return best;
    }

    bool anyQueued() const { return oldestQueued() != nullptr; }

    // Takes the buffer out of the queue as done.
    static void markDone(WaveHeader* header)
    {
        std::uint32_t flags = header->flags.load(std::memory_order_relaxed);
        while (!header->flags.compare_exchange_weak(flags, (flags & ~kWaveHeaderInQueue) | kWaveHeaderDone,
                                                    std::memory_order_acq_rel)) {
        }
    }

    // Hands every queued buffer back in queue order; a buffer queued again by the
    // hand-back itself is not taken a second time.
    template<class HandBack>
    void returnAll(HandBack handBack)
    {
        const std::uint64_t limit = nextSequence_.load();
        while (WaveHeader* h = oldestQueued()) {
            if (h->queueSequence.load(std::memory_order_relaxed) >= limit)
                break;
            handBack(h);
        }
    }

    // Forgets every buffer (the device closes).
    void clear()
    {
        for (auto& slot : slots_)
            slot.store(nullptr);
    }

    typename Slots::iterator begin() { return slots_.begin(); }
    typename Slots::iterator end() { return slots_.end(); }
    typename Slots::const_iterator begin() const { return slots_.begin(); }
    typename Slots::const_iterator end() const { return slots_.end(); }

private:
    Slots slots_{};
    std::atomic<std::uint64_t> nextSequence_{1};
};
