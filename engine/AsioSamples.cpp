#include "engine/AsioSamples.h"

#include "platform/audio/AsioDriver.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

constexpr double kScale16 = 1.0 / 32767.0;
constexpr double kScale32 = 1.0 / 2147483647.0;

// One device sample as a number before scaling (integers) or as it stands (floats).
inline double rawSample(const unsigned char* p, std::int32_t type)
{
    switch (type) {
    case kAsioInt16LSB:
        return qFromLittleEndian<qint16>(p);
    case kAsioInt24LSB: {
        const std::uint32_t u = (std::uint32_t(p[0]) << 8) | (std::uint32_t(p[1]) << 16)
                                | (std::uint32_t(p[2]) << 24);
        return static_cast<std::int32_t>(u);
    }
    case kAsioInt32LSB:
        return qFromLittleEndian<qint32>(p);
    case kAsioFloat32LSB: {
        const quint32 bits = qFromLittleEndian<quint32>(p);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    default: { // kAsioFloat64LSB
        const quint64 bits = qFromLittleEndian<quint64>(p);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    }
}

inline double scaleOf(std::int32_t type)
{
    switch (type) {
    case kAsioInt16LSB:
        return kScale16;
    case kAsioInt24LSB:
    case kAsioInt32LSB:
        return kScale32;
    default:
        return 1.0;
    }
}

inline double held(double v, double maxValue)
{
    if (v > maxValue)
        return maxValue;
    if (v < -maxValue - 1)
        return -maxValue - 1;
    return v;
}

} // namespace

std::int32_t AsioSampleSize(std::int32_t type)
{
    switch (type) {
    case 0:
    case 16:
        return 2;
    case 1:
    case 17:
        return 3;
    case 2:
    case 3:
    case 8:
    case 9:
    case 10:
    case 11:
    case 18:
    case 19:
    case 24:
    case 25:
    case 26:
    case 27:
        return 4;
    case 4:
    case 20:
        return 8;
    case 32:
    case 33:
    case 40:
        return 1;
    default:
        return 0;
    }
}

bool IsConvertibleAsioType(std::int32_t type)
{
    return type >= kAsioInt16LSB && type <= kAsioFloat64LSB;
}

std::int32_t ConvertAsioInput(const void* half, std::int32_t type, std::int32_t frames,
                              bool averagePairs, double* ring, std::int32_t length,
                              std::int32_t position)
{
    if (!IsConvertibleAsioType(type) || !half || frames <= 0)
        return position;
    if (position < 0 || position >= length)
        position = 0;
    const auto* p = static_cast<const unsigned char*>(half);
    const std::int32_t size = AsioSampleSize(type);
    const double scale = scaleOf(type);
    if (averagePairs) {
        // For integers the sum times half the scale; floats are averaged as they stand.
        const double pairScale = scale * 0.5;
        for (std::int32_t f = 0; f + 1 < frames; f += 2, p += 2 * size) {
            ring[position] = (rawSample(p, type) + rawSample(p + size, type)) * pairScale;
            if (++position >= length)
                position = 0;
        }
    } else {
        for (std::int32_t f = 0; f < frames; ++f, p += size) {
            ring[position] = rawSample(p, type) * scale;
            if (++position >= length)
                position = 0;
        }
    }
    return position;
}

std::int32_t FillAsioOutput(void* block, std::int32_t type, std::int32_t frames,
                            std::span<const double> table, std::int32_t position, double gain)
{
    if (!IsConvertibleAsioType(type) || !block || frames <= 0)
        return position;
    const auto length = static_cast<std::int32_t>(table.size());
    if (length > 0 && (position < 0 || position >= length))
        position = 0;
    auto* p = static_cast<unsigned char*>(block);
    const std::int32_t size = AsioSampleSize(type);
    for (std::int32_t f = 0; f < frames; ++f, p += size) {
        double x = 0.0;
        if (length > 0) {
            x = table[position] * gain;
            if (++position >= length)
                position = 0;
        }
        switch (type) {
        case kAsioInt16LSB:
            qToLittleEndian<qint16>(static_cast<qint16>(held(std::nearbyint(x * 32767.0), 32767.0)), p);
            break;
        case kAsioInt24LSB: {
            const auto v = static_cast<std::int32_t>(held(std::nearbyint(x * 8388607.0), 8388607.0));
            p[0] = static_cast<unsigned char>(v & 0xFF);
            p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
            p[2] = static_cast<unsigned char>(((v >> 16) & 0xFF) | (v < 0 ? 0x80 : 0));
            break;
        }
        case kAsioInt32LSB:
            qToLittleEndian<qint32>(
                static_cast<qint32>(held(std::nearbyint(x * 2147483647.0), 2147483647.0)), p);
            break;
        case kAsioFloat32LSB: {
            const float fv = static_cast<float>(x);
            quint32 bits;
            std::memcpy(&bits, &fv, sizeof bits);
            qToLittleEndian<quint32>(bits, p);
            break;
        }
        default: {
            quint64 bits;
            std::memcpy(&bits, &x, sizeof bits);
            qToLittleEndian<quint64>(bits, p);
            break;
        }
        }
    }
    return position;
}
