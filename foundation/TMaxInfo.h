#pragma once

#include "foundation/DateTime.h"

// The measured maxima of a protocol and when they occurred.
struct TMaxInfo {
    double maxLeqVal = 0.0;
    double maxLeqKVal = 0.0;
    double maxPeakVal = 0.0;
    TDateTime maxLeqTime = 0.0;
    TDateTime maxLeqKTime = 0.0;
    TDateTime maxPeakTime = 0.0;
};
