#pragma once

#include <cstdint>

// The stream format record shared by wave input and output: always 48000 Hz,
// two channels, 16 or 32 bit integer PCM. The extensible variant only changes
// the record (tag, cbSize, channel mask); the samples are the same.
struct WaveFormat {
    std::uint16_t formatTag = 1;        // 1 plain PCM, 0xFFFE extensible
    std::uint16_t channels = 2;
    std::uint32_t samplesPerSec = 48000;
    std::uint32_t avgBytesPerSec = 4 * 48000;
    std::uint16_t blockAlign = 4;       // bytes per frame
    std::uint16_t bitsPerSample = 16;
    std::uint16_t cbSize = 0;           // 22 for the extensible record
    std::uint16_t validBitsPerSample = 16;
    std::uint32_t channelMask = 3;      // front left | front right
};

constexpr std::uint16_t kWaveFormatPcm = 1;
constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;
constexpr std::uint32_t kWaveSampleRate = 48000;

// Two channels at 48000 Hz, 16 or 32 bit, with the matching frame size.
inline bool IsSupportedWaveFormat(const WaveFormat& f)
{
    return f.channels == 2 && f.samplesPerSec == kWaveSampleRate && (f.bitsPerSample == 16 || f.bitsPerSample == 32)
        && f.blockAlign == f.channels * f.bitsPerSample / 8;
}

// extensible: the "advanced" record; highRes: 32-bit samples instead of 16-bit.
WaveFormat MakeWaveFormat(bool extensible, bool highRes);
