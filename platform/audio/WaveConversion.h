#pragma once

#include "platform/audio/WaveHeader.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

// Sample conversion between wave buffers (interleaved stereo, 16 or 32 bit signed
// little-endian) and the program's double samples (full scale 1.0). Pure functions
// without allocation; safe on the audio thread.

constexpr double kWaveScale16 = 1.0 / 32767.0;
constexpr double kWaveScale32 = 1.0 / 2147483647.0;

// Which device channel feeds which ring.
struct WaveChannelMode {
    bool leftIsMeasurement = true; // false: the measurement microphone is the right channel
    bool twoInputs = false;        // true: ring 2 receives the other channel
};

// Writes the whole frames of one buffer into ring1 (and ring2 with two inputs) from
// position on, wrapping at the ring length; ring2 is left alone with one input.
// position must lie in 0 .. ring length - 1; both rings have the same length.
// Returns the position after the last frame written.
int ConvertInterleavedStereo(const std::byte* data, std::size_t bytes, int bitsPerSample,
                             WaveChannelMode mode, std::span<double> ring1,
                             std::span<double> ring2, int position);

// The whole handling of one returned input buffer:
// - while inputHalted is set nothing happens and false is returned (not re-queued);
// - a non-empty buffer is converted only once firstBufferSeen is set (the very first
//   buffer after program start is dropped), from position on; position becomes the
//   position after the last frame written, which the caller then publishes;
// - firstBufferSeen becomes true and true is returned: the caller queues the header again.
bool ConvertWaveInBuffer(const WaveHeader& header, int bitsPerSample, WaveChannelMode mode,
                         const std::atomic<bool>& inputHalted, std::atomic<bool>& firstBufferSeen,
                         std::span<double> ring1, std::span<double> ring2, std::int32_t& position);

// Sample amplitude of the test-noise output: gain times the positive maximum of the
// format while the noise is on, 0 otherwise.
double WaveOutAmplitude(double gain, bool noiseOn, int bitsPerSample);

// Fills every whole frame of an output block: table sample at the play position times
// amplitude, rounded half to even and held to the format's range, on both channels.
// The position advances per frame and wraps after the last table index, also while
// the amplitude is 0. An empty table gives silence and leaves the position.
// Returns the new play position.
int FillWaveOutBlock(std::byte* data, std::size_t bytes, int bitsPerSample,
                     std::span<const double> table, int position, double amplitude);
