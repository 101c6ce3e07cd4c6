/*
 * Converts ASIO channel halves between device sample bytes and doubles: ConvertAsioInput reads
 * little-endian samples into a wrapping ring of doubles, scaling integers by their positive
 * maximum, and FillAsioOutput writes a wrapping table times gain back in the device format. Both
 * first check the type with IsConvertibleAsioType and step through memory by AsioSampleSize, so
 * the switches on type and the size table must agree. rawSample and scaleOf keep the per-type
 * decoding out of the loops. Callers hold the ring or table position between calls and pass the
 * returned one back in.
 */
#include "engine/AsioSamples.h"

#include "engine/PcmSample.h"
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
        return PcmRawInt(p, 16);
    case kAsioInt24LSB:
        return PcmRawInt(p, 24);
    case kAsioInt32LSB:
        return PcmRawInt(p, 32);
    // Float bits are read as a little-endian integer and copied into the float with memcpy, which
    // avoids aliasing problems and works on any host byte order.
    case kAsioFloat32LSB: {
        const quint32 bits = qFromLittleEndian<quint32>(p);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // Every other type falls here as a 64-bit float; callers reach this only after
    // IsConvertibleAsioType, so within 16 to 20 it is only kAsioFloat64LSB.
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
        // Floats are not rescaled.
        return 1.0;
    }
}

} // namespace

// Unknown numbers return 0; the conversions call this only for types 16 to 20, so a step of zero
// bytes never reaches their loops.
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
    // Nothing is written for an unknown type, a null half or no frames; the caller's position
    // comes back unchanged.
    if (!IsConvertibleAsioType(type) || !half || frames <= 0)
        return position;
    // An out-of-range position restarts at the ring's start; for example, position 10 with length
    // 8 writes from index 0.
    if (position < 0 || position >= length)
        position = 0;
    const auto* p = static_cast<const unsigned char*>(half);
    const std::int32_t size = AsioSampleSize(type);
    const double scale = scaleOf(type);
    if (averagePairs) {
        // For integers the sum times half the scale; floats are averaged as they stand.
        const double pairScale = scale * 0.5;
        // The test f + 1 < frames drops a trailing odd frame: 5 frames give 2 ring values, from
        // frames 0 and 1 and from 2 and 3. Two Int16 samples of 32767 give (32767 + 32767) × 0.5 /
        // 32767 = 1.0.
        for (std::int32_t f = 0; f + 1 < frames; f += 2, p += 2 * size) {
            ring[position] = (rawSample(p, type) + rawSample(p + size, type)) * pairScale;
            // Wraps after the last index: with length 4, position 3 writes index 3 and the next
            // position is 0.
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
    // With an empty table the position is kept as passed, since there is no index to reset it to.
    if (length > 0 && (position < 0 || position >= length))
        position = 0;
    auto* p = static_cast<unsigned char*>(block);
    const std::int32_t size = AsioSampleSize(type);
    for (std::int32_t f = 0; f < frames; ++f, p += size) {
        double x = 0.0;
        // An empty table leaves x at 0, so every frame is written as silence, still in the
        // device's format.
        if (length > 0) {
            x = table[position] * gain;
            if (++position >= length)
                position = 0;
        }
        switch (type) {
        case kAsioInt16LSB:
            WritePcmInt(p, 16, x);
            break;
        case kAsioInt24LSB:
            WritePcmInt(p, 24, x);
            break;
        case kAsioInt32LSB:
            WritePcmInt(p, 32, x);
            break;
        case kAsioFloat32LSB: {
            const float fv = static_cast<float>(x);
            quint32 bits;
            std::memcpy(&bits, &fv, sizeof bits);
            qToLittleEndian<quint32>(bits, p);
            break;
        }
        // Within 16 to 20 only the 64-bit float type reaches here; the double's bits are stored
        // little-endian.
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
