#pragma once

#include "engine/ITestNoise.h"

#include <cstdint>

class TestNoise;

// The test noise as the JACK and PulseAudio output paths read it, with the play
// position the ALSA output advances too (only one output plays at a time).
class TestNoiseSource : public ITestNoise {
public:
    explicit TestNoiseSource(TestNoise& noise) : noise_(noise) {}

    std::span<const double> NoiseTable() const override;
    // Starts over when a new, shorter table left the position behind its end.
    std::atomic<std::int32_t>& NoisePlayPosition() override;
    bool NoiseOn() const override;
    // The gain as last set; read without taking OutputLock again (callers hold it).
    double OutputGain() const override;

private:
    TestNoise& noise_;
};
