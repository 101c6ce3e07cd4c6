/*
 * Copies the engine value layer's live levels into dv_ under DisplayValuesLock; each fetch zeroes
 * its copy when there is no value layer. After the lock is released, the Leq, short Leq and peak
 * fetches pass their distance to the limit to LimitApproach, which may post a bring-to-front
 * command to the main window. The class also keeps the running measurement's maximum peak, clears
 * the display maxima at a start and formats the run and remaining times from the running data's
 * start time.
 */
#include "engine/EngineLiveValues.h"

#include "engine/EngineCore.h"
#include "engine/EngineGlobals.h"
#include "engine/TVuThread.h"
#include "engine/TWertCreate.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/MainCommands.h"
#include "foundation/Labels.h"
#include "foundation/TDaten.h"

#include <algorithm>
#include <cmath>

namespace {

using Guard = std::lock_guard<std::mutex>;

// Command codes posted to the main window.

constexpr int kRoleLimit = 2;

// Whole seconds from a to b, 0 when b lies before a.
qint64 ElapsedSeconds(TDateTime a, TDateTime b)
{
    // Integer division truncates: 2999 ms gives 2 s, and a negative difference gives 0.
    return std::max<qint64>(0, (TDateTimeToMs(b) - TDateTimeToMs(a)) / 1000);
}

} // namespace

void EngineLiveValues::SetFullScale(int measure, double dB)
{
    if (measure < 0 || measure > 2)
        return;
    Guard lock(DisplayValuesLock);
    dv_.fullScale[measure] = dB;
}

void EngineLiveValues::FetchLeq()
{
    double leq = 0.0;
    {
        Guard lock(DisplayValuesLock);
        if (core_.werte)
            core_.werte->GetLeq(dv_.leq, dv_.leqProgress);
        else
            dv_.leq = 0.0;
        leq = dv_.leq;
    }
    // The distance is the limit minus the level, computed after the lock is released: a limit of
    // 85 dB and a Leq of 83.5 give 1.5.
    LimitApproach(0, (core_.defaults ? core_.defaults->limits().GetRealLeqLimit() : 0.0) - leq);
}

void EngineLiveValues::FetchLeqK()
{
    double leqK = 0.0;
    {
        Guard lock(DisplayValuesLock);
        qint32 steps = 0;
        if (core_.werte)
            core_.werte->GetLeqk(dv_.leqKApproach, steps);
        else
            dv_.leqKApproach = 0.0;
        leqK = dv_.leqKApproach;
    }
    LimitApproach(1, (core_.defaults ? core_.defaults->limits().GetRealLeqKLimit() : 0.0) - leqK);
}

void EngineLiveValues::FetchPeak()
{
    if (!core_.werte)
        return;
    double level = 0.0;
    {
        Guard lock(DisplayValuesLock);
        // The window fetches once for every step the engine reports; reports that
        // piled up while it was busy find no turn since the fetch before. That is no
        // news, not silence: the last reading stands (the level check of the
        // calibration and the approach to the peak limit judge it).
        double peak1 = 0.0;
        double peak2 = 0.0;
        if (core_.werte->GetPeak(peak1, peak2)) {
            dv_.peak1 = peak1;
            dv_.peak2 = peak2;
        }
        // The level in dB is 20·log10 of the peak plus the peak's full scale: 0.5 at 120 dB gives
        // about 114 dB. A peak of 0 or less leaves the level at 0.
        if (dv_.peak1 > 0.0)
            level = 20.0 * std::log10(dv_.peak1) + dv_.fullScale[2];
    }
    LimitApproach(2, (core_.defaults ? core_.defaults->limits().GetRealPeakLimit() : 0.0) - level);
}

void EngineLiveValues::FetchLeqKElapsed()
{
    Guard lock(DisplayValuesLock);
    qint32 steps = 0;
    if (core_.werte) {
        core_.werte->GetLeqk(dv_.leqK, steps);
        // Each step counts 0.125 s and the result is truncated: 20 steps give 2 s.
        dv_.leqKSeconds = static_cast<int>(std::trunc(steps * 0.125));
    } else {
        dv_.leqK = 0.0;
        dv_.leqKSeconds = 0;
    }
}

void EngineLiveValues::FetchLeq120()
{
    Guard lock(DisplayValuesLock);
    dv_.leq120 = core_.werte ? core_.werte->GetLeq120() : 0.0;
}

void EngineLiveValues::FetchLeqFull()
{
    Guard lock(DisplayValuesLock);
    dv_.leqFull = core_.werte ? core_.werte->GetLeqFull() : 0.0;
}

void EngineLiveValues::FetchDisplayValues()
{
    FetchLeq();
    FetchPeak();
    FetchLeqK();
    FetchLeqKElapsed();
    FetchLeq120();
    FetchLeqFull();
}

void EngineLiveValues::FetchMaxPeak()
{
    // Outside a measurement the last maxima stand. maxPeak_ is not part of dv_, so no lock is
    // taken.
    if (!core_.Measuring() || !core_.werte)
        return;
    maxPeak_ = core_.werte->GetMaxPeak();
    maxPeakTime_ = core_.werte->GetMaxPeakTime();
}

void EngineLiveValues::FetchMaxLeq()
{
    if (!core_.werte || !core_.Measuring())
        return;
    {
        Guard lock(DisplayValuesLock);
        dv_.maxLeq = core_.werte->GetMaxLeq();
        dv_.maxLeqTime = core_.werte->GetMaxLeqTime();
        dv_.maxLeqK = core_.werte->GetMaxLeqK();
        dv_.maxLeqKTime = core_.werte->GetMaxLeqKTime();
    }
    // Posted after the lock is released.
    PostMainCommand(MainCmd::UpdateMaxValuesMemo, 0);
}

void EngineLiveValues::ResetLeqDisplayValues()
{
    Guard lock(DisplayValuesLock);
    dv_.leqK = 0.0;
    dv_.maxLeq = 0.0;
    dv_.maxLeqK = 0.0;
    dv_.peakDisplayMax = 0.0;
    maxPeak_ = 0.0;
}

void EngineLiveValues::ResetMaxLeqDisplay()
{
    Guard lock(DisplayValuesLock);
    dv_.maxLeq = 0.0;
    dv_.maxLeqK = 0.0;
}

void EngineLiveValues::SetRefEnergyOfLimit(double limitDb)
{
    Guard lock(DisplayValuesLock);
    dv_.refEnergyType3 = DisplayValues::RefEnergyOfLimit(limitDb);
}

void EngineLiveValues::ResetVuPeakLatch()
{
    Guard lock(DisplayValuesLock);
    if (core_.vu)
        core_.vu->resetPeakLatch();
}

// A copy taken under the lock gives the caller one consistent set of values.
DisplayValues EngineLiveValues::Display() const
{
    Guard lock(DisplayValuesLock);
    return dv_;
}

double EngineLiveValues::GetCPeak() const
{
    Guard lock(DisplayValuesLock);
    return dv_.peak1;
}

double EngineLiveValues::GetCPeakV() const
{
    Guard lock(DisplayValuesLock);
    return dv_.peak2;
}

double EngineLiveValues::GetLEQCal(bool isSecondChannel) const
{
    if (!core_.werte)
        return 0.0;
    return isSecondChannel ? core_.werte->GetCalLeqK2() : core_.werte->GetCalLeqK1();
}

double EngineLiveValues::GetRMSSlow(bool isSecondChannel) const
{
    return core_.werte ? core_.werte->GetRmsSlow(isSecondChannel) : 0.0;
}

double EngineLiveValues::GetKalDiv() const
{
    return core_.defaults ? core_.defaults->calibration().GetVMicCalVal() - core_.defaults->calibration().GetCalVal() : 0.0;
}

void EngineLiveValues::LimitApproach(int index, double distance)
{
    // Only measures whose regulation status is kRoleLimit take part.
    if (index < 0 || index > 2 || core_.regulation.messungen[index].Status != kRoleLimit)
        return;
    const int bit = 1 << index;
    // Near means below aeLimit_ while measuring: with 3 dB, a distance of 1.5 is near. The command
    // is posted only when no bit is set at all, so a second measure that nears while the first
    // still is near neither posts nor sets its bit. Any other case clears this measure's bit.
    if (core_.Measuring() && distance < aeLimit_) {
        if (limitOverLatch_ == 0) {
            PostMainCommand(MainCmd::BringToFrontByMode, 0);
            limitOverLatch_ |= bit;
        }
    } else {
        limitOverLatch_ &= ~bit;
    }
}

QString EngineLiveValues::FormatHMS(qint64 seconds)
{
    return HmsText(seconds);
}

QString EngineLiveValues::GetRunTimeText() const
{
    if (!core_.Measuring() || !core_.running)
        return FormatHMS(0);
    return FormatHMS(ElapsedSeconds(core_.running->run().GetStartTime(), core_.Now()));
}

QString EngineLiveValues::GetRemainingTimeText() const
{
    // The duration is in minutes: 90 gives 5400 s, and after 1200 s of running the text shows 4200
    // s. A duration of 0 or less shows the no-value text.
    const qint64 duration = core_.defaults ? static_cast<qint64>(core_.defaults->measures().GetMessDauer()) * 60 : 0;
    if (duration <= 0)
        return GetNoValueText();
    if (!core_.Measuring() || !core_.running)
        return FormatHMS(duration);
    return FormatHMS(duration - ElapsedSeconds(core_.running->run().GetStartTime(), core_.Now()));
}
