#include "foundation/TLeqGrafik.h"

#include "foundation/NumberFormat.h"

#include <cmath>

namespace {

constexpr int kMinTickPixels = 50;

} // namespace

double TLeqGrafik::CalcTimeStep(int intervalSeconds, double pixelsPerValue)
{
    if (intervalSeconds <= 0)
        return 60.0;
    const double perMinute = 60.0 / intervalSeconds;
    // Without a usable width no step would ever be wide enough.
    if (!(pixelsPerValue > 0.0) || !std::isfinite(pixelsPerValue))
        return perMinute;
    static constexpr double kMinutes[] = {1, 2, 5, 10, 15, 30, 60, 120, 240};
    for (double b : kMinutes) {
        const double step = b * perMinute;
        if (step * pixelsPerValue >= kMinTickPixels)
            return step;
    }
    double b = 480.0;
    // Stops long before b overflows: pixelsPerValue is at least the smallest double.
    while (b * perMinute * pixelsPerValue < kMinTickPixels && b < 1e300)
        b *= 2.0;
    return b * perMinute;
}

int TLeqGrafik::GetDbStep(int range)
{
    switch (range) {
    case 40:
    case 60:
        return 10;
    case 80:
    case 100:
        return 20;
    case 120:
    case 140:
        return 25;
    default:
        return 20;
    }
}
