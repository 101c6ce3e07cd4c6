/*
 * Maps a run's deviation and a remark mode to whether the remark editor opens.
 */
#include "calibration/CalRemarkOptions.h"

#include <cmath>

bool CalRemarkOptions::ShowEdit(double delta, qint32 mode)
{
    const double d = std::fabs(delta);
    switch (mode) {
    case 1: return true;
    case 2: return d > 0.5;
    case 3: return d > 1.0;
    default: return false;
    }
}
