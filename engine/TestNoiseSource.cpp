/*
 * Adapts TestNoise to the ITestNoise interface the output paths read, forwarding the table, the
 * noise flag and the lock-free gain; the play position is put back to 0 whenever it lies outside
 * the current table.
 */
#include "engine/TestNoiseSource.h"

#include "engine/TestNoise.h"

std::span<const double> TestNoiseSource::NoiseTable() const
{
    return noise_.table();
}

std::atomic<std::int32_t>& TestNoiseSource::NoisePlayPosition()
{
    std::atomic<std::int32_t>& position = noise_.playPosition();
    const auto length = static_cast<std::int32_t>(noise_.table().size());
    const std::int32_t at = position.load(std::memory_order_relaxed);
    if (at < 0 || at >= length)
        position.store(0, std::memory_order_relaxed);
    return position;
}

bool TestNoiseSource::NoiseOn() const
{
    return noise_.NoiseOn();
}

double TestNoiseSource::OutputGain() const
{
    return noise_.OutputGainRealtime();
}
