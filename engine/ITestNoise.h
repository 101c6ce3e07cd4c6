#pragma once

#include <atomic>
#include <cstdint>
#include <span>

// What the audio output paths read of the test noise: the table, its play position,
// the noise-on flag and the output gain. TestNoiseSource implements it.
class ITestNoise {
public:
    virtual ~ITestNoise() = default;
    // The noise table; unchanged while an output plays.
    virtual std::span<const double> NoiseTable() const = 0;
    // The one play position of every output path; only the path that plays
    // advances it.
    virtual std::atomic<std::int32_t>& NoisePlayPosition() = 0;
    // Read without a lock, also on a real-time thread: must be a plain atomic load.
    virtual bool NoiseOn() const = 0;
    // Callers hold OutputLock.
    virtual double OutputGain() const = 0;
};
