/*
 * Answers the calibration wizard's level queries from the engine's live values, its level meter
 * thread and its calculator, all looked up again on every call. Input 2 selects the second channel
 * (true, or index 1), and any other number selects the first. While the level meter or calculator
 * is absent, counts read 0 and silence reads false.
 */
#include "calibration/CalibrationLevels.h"

#include "engine/EngineControl.h"
#include "engine/TCalcer.h"
#include "engine/TVuThread.h"
#include "foundation/TOBPreset.h"

#include <algorithm>

double CalibrationLevels::GetCPeak() const
{
    return engine_.live().GetCPeak();
}

double CalibrationLevels::GetCPeakV() const
{
    return engine_.live().GetCPeakV();
}

double CalibrationLevels::GetRMSSlow(int input) const
{
    return engine_.live().GetRMSSlow(input == 2);
}

double CalibrationLevels::GetLEQCal(int input) const
{
    return engine_.live().GetLEQCal(input == 2);
}

qint32 CalibrationLevels::CaptureVolume() const
{
    // With no capture-volume function, or one that yields nothing, the wizard gets
    // kNoCaptureVolume.
    return (captureVolume_ ? captureVolume_() : std::nullopt).value_or(kNoCaptureVolume);
}

quint64 CalibrationLevels::ClippedSamples(int input) const
{
    const TVuThread* vu = engine_.VuThread();
    return vu ? vu->ClippedSamples(input) : 0;
}

quint32 CalibrationLevels::InputBreaks(int input) const
{
    const TCalcer* calcer = engine_.Calcer();
    return calcer ? calcer->breaks().Count(input == 2 ? 1 : 0) : 0;
}

bool CalibrationLevels::InputSilent(int input) const
{
    const TCalcer* calcer = engine_.Calcer();
    return calcer && calcer->breaks().Silent(input == 2 ? 1 : 0);
}

double HighestLimit(const TOBPreset& regulation)
{
    // Starts from the first definition so the maximum needs no sentinel; the loop visits that one
    // again, which changes nothing.
    double highest = regulation.messungen[0].Rot;
    for (const TPresetMessung& m : regulation.messungen)
        highest = std::max(highest, m.Rot);
    return highest;
}
