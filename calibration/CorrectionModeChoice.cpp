/*
 * Answers which correction kinds and durations the wizard offers, using the flags the model set,
 * the host's permission and the stored location set-up.
 */
#include "calibration/CorrectionModeChoice.h"

#include "calibration/ICorrectionEngine.h"
#include "calibration/TKorrLocation.h"

bool CorrectionModeChoice::ModeOffered(int mode) const
{
    switch (mode) {
    case 1:
    case 2:
    case 4:
        return true;
    case 3:
        return canDual_;
    case 5:
        return host_.AllowKorrCalc();
    default:
        return false;
    }
}

int CorrectionModeChoice::Duration() const
{
    // Without a location list the duration is 15 seconds.
    return locations_ ? locations_->Setup().GetDauer() : 15;
}

QString CorrectionModeChoice::DurationText(int seconds)
{
    switch (seconds) {
    case 15:
        return QStringLiteral("15s");
    case 30:
        return QStringLiteral("30s");
    case 45:
        return QStringLiteral("45s");
    case 60:
        return QStringLiteral("1 min");
    // Any other value, for example 90 or 120, reads as 2 min.
    default:
        return QStringLiteral("2 min");
    }
}
