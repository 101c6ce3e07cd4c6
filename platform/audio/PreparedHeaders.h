#pragma once

#include "platform/audio/WaveHeader.h"

#include <array>
#include <atomic>
#include <cerrno>

// The caller's buffers a wave device knows about. Lock-free, so the device thread
// may look at the slots while the caller prepares or releases a buffer.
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

    typename Slots::iterator begin() { return slots_.begin(); }
    typename Slots::iterator end() { return slots_.end(); }
    typename Slots::const_iterator begin() const { return slots_.begin(); }
    typename Slots::const_iterator end() const { return slots_.end(); }

private:
    Slots slots_{};
};
