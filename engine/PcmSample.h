#pragma once

#include <QtEndian>

#include <cmath>
#include <cstdint>

// Little-endian integer PCM samples of 16, 24 (packed) and 32 bits as the audio
// paths exchange them with their devices. Inline and allocation-free for the
// real-time threads.

// The sample as an integer: 16 and 32 bit as they stand, 24 bit as the upper three
// bytes of a 32-bit word (so it scales like a 32-bit sample).
inline std::int32_t PcmRawInt(const unsigned char* p, int bits)
{
    switch (bits) {
    case 16:
        return qFromLittleEndian<qint16>(p);
    case 24: {
        const std::uint32_t u = (std::uint32_t(p[0]) << 8) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 24);
        return static_cast<std::int32_t>(u);
    }
    default:
        return qFromLittleEndian<qint32>(p);
    }
}

// The divisor that brings PcmRawInt to full scale 1.0.
inline double PcmFullScale(int bits)
{
    return bits == 16 ? 32767.0 : 2147483647.0;
}

// Writes x (full scale 1.0) rounded half to even and held to the format's range.
inline void WritePcmInt(unsigned char* p, int bits, double x)
{
    auto held = [](double v, double maxValue) { return v > maxValue ? maxValue : (v < -maxValue - 1 ? -maxValue - 1 : v); };
    switch (bits) {
    case 16:
        qToLittleEndian<qint16>(static_cast<qint16>(held(std::nearbyint(x * 32767.0), 32767.0)), p);
        break;
    case 24: {
        const auto v = static_cast<std::int32_t>(held(std::nearbyint(x * 8388607.0), 8388607.0));
        p[0] = static_cast<unsigned char>(v & 0xFF);
        p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
        p[2] = static_cast<unsigned char>(((v >> 16) & 0xFF) | (v < 0 ? 0x80 : 0));
        break;
    }
    default:
        qToLittleEndian<qint32>(static_cast<qint32>(held(std::nearbyint(x * 2147483647.0), 2147483647.0)), p);
        break;
    }
}
