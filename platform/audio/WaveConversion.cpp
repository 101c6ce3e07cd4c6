/*
 * Converts between interleaved stereo wave buffers and double samples. Input buffers go into one
 * or two sample rings and output blocks are filled from a table, each returning the ring or table
 * position for the next call. Both directions use the same per-frame loops, templated on the 16-
 * or 32-bit sample type and selected by bitsPerSample. Any other width leaves the data and the
 * position untouched.
 */
#include "platform/audio/WaveConversion.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Reads each frame's measurement sample into ring1 and, with two inputs, the other sample into
// ring2, scaling each to full scale 1.0. A position outside the ring restarts at 0 rather than
// writing out of bounds.
template<typename Sample>
int convertFrames(const std::byte* data, std::size_t frames, double scale, WaveChannelMode mode,
                  std::span<double> ring1, std::span<double> ring2, int position)
{
    const int length = static_cast<int>(ring1.size());
    if (position < 0 || position >= length)
        position = 0;
    // With the measurement on the right, first is 1: in a 16-bit frame, bytes 2..3 go to ring1 and
    // bytes 0..1 to ring2.
    const int first = mode.leftIsMeasurement ? 0 : 1; // sample index of the measurement channel
    const int other = 1 - first;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    // Only whole frames are counted by the callers (bytes / 8 for 32 bit, bytes / 4 for 16 bit),
    // so a trailing partial frame is ignored.
    for (std::size_t f = 0; f < frames; ++f, p += 2 * sizeof(Sample)) {
        const Sample m = qFromLittleEndian<Sample>(p + first * sizeof(Sample));
        ring1[position] = m * scale;
        if (mode.twoInputs) {
            const Sample r = qFromLittleEndian<Sample>(p + other * sizeof(Sample));
            ring2[position] = r * scale;
        }
        if (++position >= length)
            position = 0;
    }
    return position;
}

// Writes the same value to both channels of each frame, so the output is identical left and right.
template<typename Sample>
int fillFrames(std::byte* data, std::size_t frames, std::span<const double> table, int position,
               double amplitude, double maxValue)
{
    unsigned char* p = reinterpret_cast<unsigned char*>(data);
    const int length = static_cast<int>(table.size());
    // The length check keeps an empty table from resetting the position, which the caller gets
    // back unchanged.
    if (length > 0 && (position < 0 || position >= length))
        position = 0;
    for (std::size_t f = 0; f < frames; ++f, p += 2 * sizeof(Sample)) {
        Sample s = 0;
        if (length > 0) {
            // nearbyint uses the current rounding mode, round half to even by default. For
            // example, 1.0 times an amplitude of 49150.5 (gain 1.5 at 16 bit) gives 49150, which
            // is then clipped to 32767.
            double v = std::nearbyint(table[position] * amplitude);
            // A gain above 0 dB must clip, not wrap round.
            if (v > maxValue)
                v = maxValue;
            else if (v < -maxValue - 1)
                v = -maxValue - 1;
            s = static_cast<Sample>(v);
            if (++position >= length)
                position = 0;
        }
        qToLittleEndian<Sample>(s, p);
        qToLittleEndian<Sample>(s, p + sizeof(Sample));
    }
    return position;
}

} // namespace

int ConvertInterleavedStereo(const std::byte* data, std::size_t bytes, int bitsPerSample,
                             WaveChannelMode mode, std::span<double> ring1,
                             std::span<double> ring2, int position)
{
    // With nothing to read or nowhere to write, the position is returned unchanged.
    if (ring1.empty() || data == nullptr)
        return position;
    // Rings of different lengths cannot share a position, so only ring1 is filled and ring2 stays
    // as it was.
    if (mode.twoInputs && ring2.size() != ring1.size())
        mode.twoInputs = false;
    if (bitsPerSample == 32)
        return convertFrames<qint32>(data, bytes / 8, kWaveScale32, mode, ring1, ring2, position);
    if (bitsPerSample == 16)
        return convertFrames<qint16>(data, bytes / 4, kWaveScale16, mode, ring1, ring2, position);
    return position;
}

bool ConvertWaveInBuffer(const WaveHeader& header, int bitsPerSample, WaveChannelMode mode,
                         const std::atomic<bool>& inputHalted, std::atomic<bool>& firstBufferSeen,
                         std::span<double> ring1, std::span<double> ring2, std::int32_t& position)
{
    // Returning false tells the caller not to queue the header again while input is halted.
    if (inputHalted.load(std::memory_order_acquire))
        return false;
    if (header.bytesRecorded > 0 && firstBufferSeen.load(std::memory_order_relaxed)) {
        // The recorded count is capped at the buffer length so conversion never reads past the
        // data block.
        const std::size_t bytes = std::min<std::size_t>(header.bytesRecorded, header.bufferLength);
        position = ConvertInterleavedStereo(header.data, bytes, bitsPerSample, mode, ring1, ring2, position);
    }
    // This is set even when the buffer was empty or dropped, so only the first returned buffer is
    // ever skipped.
    firstBufferSeen.store(true, std::memory_order_relaxed);
    return true;
}

double WaveOutAmplitude(double gain, bool noiseOn, int bitsPerSample)
{
    if (!noiseOn)
        return 0.0;
    // For example, a gain of 0.5 at 16 bit gives 16383.5, which fillFrames rounds per sample.
    return gain * (bitsPerSample == 32 ? 2147483647.0 : 32767.0);
}

int FillWaveOutBlock(std::byte* data, std::size_t bytes, int bitsPerSample,
                     std::span<const double> table, int position, double amplitude)
{
    if (data == nullptr)
        return position;
    if (bitsPerSample == 32)
        return fillFrames<qint32>(data, bytes / 8, table, position, amplitude, 2147483647.0);
    if (bitsPerSample == 16)
        return fillFrames<qint16>(data, bytes / 4, table, position, amplitude, 32767.0);
    return position;
}
