/*
 * Builds a stereo 48000 Hz record; only the tag and cbSize depend on extensible.
 */
#include "platform/audio/WaveFormat.h"

WaveFormat MakeWaveFormat(bool extensible, bool highRes)
{
    WaveFormat f;
    f.formatTag = extensible ? kWaveFormatExtensible : kWaveFormatPcm;
    f.channels = 2;
    f.samplesPerSec = kWaveSampleRate;
    f.bitsPerSample = highRes ? 32 : 16;
    // At 32 bit this gives 2 * 32 / 8 = 8 bytes per frame and 384000 bytes per second.
    f.blockAlign = static_cast<std::uint16_t>(f.channels * f.bitsPerSample / 8);
    f.avgBytesPerSec = f.blockAlign * f.samplesPerSec;
    f.cbSize = extensible ? 22 : 0;
    f.validBitsPerSample = f.bitsPerSample;
    f.channelMask = 3;
    return f;
}
