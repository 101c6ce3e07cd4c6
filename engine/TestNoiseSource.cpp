#include "engine/TestNoiseSource.h"

#include "engine/TestNoise.h"

std::span<const double> TestNoiseSource::NoiseTable() const
{
    return noise_.table();
}

std::int32_t& TestNoiseSource::NoisePlayPosition()
{
    const auto length = static_cast<std::int32_t>(noise_.table().size());
    if (position_ < 0 || position_ >= length)
        position_ = 0;
    return position_;
}

bool TestNoiseSource::NoiseOn() const
{
    return noise_.NoiseOn();
}

double TestNoiseSource::OutputGain() const
{
    return noise_.OutputGainRealtime();
}
