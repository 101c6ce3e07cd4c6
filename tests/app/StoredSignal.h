#pragma once

#include "foundation/DateTime.h"
#include "foundation/TBlockDaten7.h"
#include "foundation/TDaten.h"
#include "foundation/TSaveIT6.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Where the engine set itself up for the measurement: the start of its first block
// where the Leq has fixed intervals, else the measurement's start.
inline TDateTime MeasurementSetUp(const TDaten& stored)
{
    TDateTime setUp = stored.run().GetStartTime();
    if (stored.lists().GetNumBlocks() > 0) {
        TBlockDaten7 first;
        stored.lists().GetBlock(0, first);
        setUp = std::max(setUp, first.start);
    }
    return setUp;
}

// A measurement of a steady signal, read from its protocol: every stored value, the
// first one too, holds the signal for the time it covers. The signal's level is the
// measurement's Leq over all its steps. A young Leq window counts the steps not yet
// measured as silence, so a value holds the signal less the share of its window not
// measured by the value's time (or by the stop, for the stop's value): at the least
// the share of one step of 125 ms, since a value is stored only once a step is
// complete. lagSteps are the steps between the engine's set-up and the first counted
// sample (the input's buffers, a new input's settle time).
inline void ExpectEveryValueHoldsTheSignal(const TDaten& stored, double toleranceDb, int lagSteps)
{
    const int n = stored.lists().GetWerteAnzahl();
    ASSERT_GE(n, 1);
    const double signal = stored.run().GetLeqFull();
    ASSERT_TRUE(IsMeasuredLevel(signal)) << signal;
    const TDateTime start = MeasurementSetUp(stored);
    const TDateTime stop = stored.run().GetStopTime();
    const qint32 leqSeconds = stored.measures().GetLEQDauer();
    const qint32 shortSeconds = stored.measures().GetLEQKurzDauer();
    // The short Leq reads the signal at the Leq's level only in the same weighting.
    const bool shortAsLeq = stored.measures().GetFilter(0) == stored.measures().GetFilter(1);
    constexpr double kStepsPerDay = 8.0 * 86400.0;
    const auto windowShare = [](qint32 seconds, double steps) {
        if (seconds == -2) // the Leq of the whole measurement
            return 1.0;
        const double window = 8.0 * std::abs(seconds);
        return std::min(steps, window) / window;
    };
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(testing::Message() << "value " << i << " of " << n);
        const TSaveIT6 v = stored.lists().GetWert(i);
        const TDateTime until = std::min(v.TimeStamp, stop);
        // A fixed Leq interval starts anew where a block ended.
        TDateTime blockStart = start;
        for (int b = 0; b < stored.lists().GetNumBlocks(); ++b) {
            TBlockDaten7 block;
            stored.lists().GetBlock(b, block);
            if (block.ende <= until)
                blockStart = std::max(blockStart, block.ende);
        }
        const auto measured = [&](TDateTime since) {
            return std::max(1.0, std::floor((until - since) * kStepsPerDay) - lagSteps);
        };
        const double leqFloor = signal + 10.0 * std::log10(windowShare(leqSeconds, measured(leqSeconds > 0 ? blockStart : start)));
        const double shortFloor = signal + 10.0 * std::log10(windowShare(shortSeconds, measured(start)));
        EXPECT_TRUE(IsMeasuredLevel(v.leq)) << v.leq;
        EXPECT_TRUE(IsMeasuredLevel(v.LeqK)) << v.LeqK;
        EXPECT_TRUE(IsMeasuredLevel(v.Peak)) << v.Peak;
        EXPECT_GE(v.leq, leqFloor - toleranceDb);
        if (shortAsLeq)
            EXPECT_GE(v.LeqK, shortFloor - toleranceDb);
    }
}
