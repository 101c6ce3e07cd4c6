#pragma once

#include "foundation/DateTime.h"
#include "platform/base/LittleEndian.h"

#include <cmath>

// One stored value (one per value interval): 44 bytes in files.
struct TSaveIT6 {
    static constexpr qsizetype kSize = 44;

    qint32 id = 0;             //  0 running number from the engine
    qint32 valDif = 0;         //  4
    TDateTime TimeStamp = 0.0; //  8
    qint32 clipCount = 0;      // 16
    double Peak = 0.0;         // 20
    double LeqK = 0.0;         // 28
    double leq = 0.0;          // 36

    void encode(LeWriter& out) const;
    void decode(LeReader& in);

    bool operator==(const TSaveIT6&) const = default;
};

// A level of 0 dB or less, or no number, stands for "not measured" in the stored
// values and wherever they are shown: a measurement stopped before its first 125-ms
// step was complete has no Leq (earlier versions also stored the first value of a
// measurement so, when it fell before that step).
inline bool IsMeasuredLevel(double dB)
{
    return std::isfinite(dB) && dB > 0.0;
}
