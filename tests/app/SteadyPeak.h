#pragma once

#include "foundation/TDaten.h"

#include <gtest/gtest.h>

// A measurement of a steady sine: every stored value's peak, the first one too, is
// the peak of the steady signal (within 0.05 dB), and the measurement's maximum
// peak is that steady peak. A weighting filter that rings at the measurement's
// start would raise the first value, and the maximum with it.
inline void ExpectTheSteadyPeakFromTheFirstValue(const TDaten& stored)
{
    const int n = stored.lists().GetWerteAnzahl();
    ASSERT_GE(n, 3);
    // The second value lies wholly within the measurement, its filters long settled.
    const double steady = stored.lists().GetWert(1).Peak;
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(stored.lists().GetWert(i).Peak, steady, 0.05) << "value " << i;
    EXPECT_NEAR(stored.run().GetMaxData().maxPeakVal, steady, 0.01);
}
