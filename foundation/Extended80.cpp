#include "foundation/Extended80.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int kBias = 16383;

} // namespace

double DecodeExtended80(const char* bytes)
{
    quint64 significand;
    quint16 signExp;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signExp, bytes + 8, 2);
    significand = qFromLittleEndian(significand);
    signExp = qFromLittleEndian(signExp);
    const bool negative = (signExp & 0x8000) != 0;
    const int exponent = signExp & 0x7FFF;
    double v;
    if (exponent == 0x7FFF) {
        // Infinity only with the integer bit alone; any other pattern is no number.
        v = (significand << 1) == 0 ? std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::quiet_NaN();
    } else {
        // Denormals use the smallest exponent; the integer bit is part of the significand.
        const int e = (exponent == 0 ? 1 : exponent) - kBias - 63;
        v = std::ldexp(static_cast<double>(significand), e);
    }
    return negative ? -v : v;
}
