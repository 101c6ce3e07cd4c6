/*
 * Reads and writes the run fields of the shared protocol header through TDatenShared. Single
 * fields go through readField and writeField. Calls that touch several fields, or derive a value,
 * take DataSync themselves and work on DatenLatch.theData directly. Setters of times, Leq values
 * and maxima mark the header for the backup set; copy mode and program version do not.
 */
#include "foundation/TDatenRun.h"

#include "foundation/Labels.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"

#include <cmath>

TDateTime TDatenRun::GetStartTime() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    return d_.getStartTimeUnlocked();
}

void TDatenRun::SetStartTime(TDateTime t) { d_.writeField(&TSaveData13::start, t, true); }

TDateTime TDatenRun::GetStopTime() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    // A STOP below 0.1 counts as unset, since initValuesUnlocked stores 0.0. While any values
    // exist, the newest value's time stamp then stands in.
    const TDateTime t = d_.DatenLatch.theData.STOP;
    if (t < 0.1 && !d_.aW6.isEmpty())
        return d_.aW6.constLast().TimeStamp;
    return t;
}

void TDatenRun::SetStopTime(TDateTime t) { d_.writeField(&TSaveData13::STOP, t, true); }

double TDatenRun::GetLEQ120() const { return d_.readField(&TSaveData13::LEQ120); }

void TDatenRun::SetLEQ120(double v) { d_.writeField(&TSaveData13::LEQ120, v, true); }

double TDatenRun::GetLeqFull() const { return d_.readField(&TSaveData13::LEQFull); }

void TDatenRun::SetLeqFull(double v) { d_.writeField(&TSaveData13::LEQFull, v, true); }

TMaxInfo TDatenRun::GetMaxData() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    const TSaveData13& d = d_.DatenLatch.theData;
    return TMaxInfo{d.LEQMaxVal, d.LEQKMaxVal, d.PEAKMaxVal, d.LEQMaxTime, d.LEQKMaxTime, d.PEAKMaxTime};
}

void TDatenRun::SetLEQmax(double Value, TDateTime time)
{
    // Value and time are written under one write lock, so GetMaxData never pairs a maximum with
    // another maximum's time.
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.DatenLatch.theData.LEQMaxVal = Value;
    d_.DatenLatch.theData.LEQMaxTime = time;
    d_.saveDaten = true;
}

void TDatenRun::SetPeakMax(double Value, TDateTime time)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.DatenLatch.theData.PEAKMaxVal = Value;
    d_.DatenLatch.theData.PEAKMaxTime = time;
    d_.saveDaten = true;
}

void TDatenRun::SetLEQKmax(double Value, TDateTime time)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.DatenLatch.theData.LEQKMaxVal = Value;
    d_.DatenLatch.theData.LEQKMaxTime = time;
    d_.saveDaten = true;
}

qint32 TDatenRun::GetCopyMode() const { return d_.readField(&TSaveData13::COPYSTATE); }

void TDatenRun::SetCopyMode(qint32 v) { d_.writeField(&TSaveData13::COPYSTATE, v); }

qint64 TDatenRun::GetOBVersion() const { return d_.readField(&TSaveData13::OBVERSION); }

void TDatenRun::SetOBVersion(qint64 v) { d_.writeField(&TSaveData13::OBVERSION, v); }

bool TDatenRun::IsCurrentVersion() const { return d_.readField(&TSaveData13::Version) == TSaveData13::kCurrentVersion; }

qint32 TDatenRun::GetDauerInMinuten() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    const TSaveData13& d = d_.DatenLatch.theData;
    // Returns -1 unless both are times and start lies at least 1 ms before STOP. For example, a
    // run of 90 s gives 1, because whole minutes are cut off.
    if (!TDatenTimes::earlierByAMs(d.start, d.STOP))
        return -1;
    return static_cast<qint32>(SecondsBetween(d.start, d.STOP) / 60);
}
