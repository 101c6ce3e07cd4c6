/*
 * Steps the session through its phases; each step does nothing, or returns false, when called from
 * the wrong phase.
 */
#include "measurement/MeasurementSession.h"

bool MeasurementSession::BeginStart()
{
    if (phase_ != Phase::Idle)
        return false;
    phase_ = Phase::Starting;
    return true;
}

void MeasurementSession::EndStart(bool measuring)
{
    if (phase_ != Phase::Starting)
        return;
    phase_ = measuring ? Phase::Measuring : Phase::Idle;
    // The flag follows the phase, so a start that ends idle leaves it cleared.
    running_.store(measuring);
}

void MeasurementSession::Stop()
{
    running_.store(false);
}

void MeasurementSession::Stopped()
{
    if (phase_ == Phase::Measuring)
        phase_ = Phase::Stopped;
}

bool MeasurementSession::BeginFinish()
{
    if (phase_ != Phase::Stopped)
        return false;
    phase_ = Phase::Finishing;
    return true;
}

void MeasurementSession::EndFinish()
{
    // Cleared even outside Finishing, so no end of a finish leaves the flag set.
    running_.store(false);
    if (phase_ == Phase::Finishing)
        phase_ = Phase::Idle;
}
