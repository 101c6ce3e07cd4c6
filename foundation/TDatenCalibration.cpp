/*
 * Gives access to the calibration fields of the shared protocol record, `DatenLatch.theData`,
 * under `DataSync`. Plain fields go through `readField` and `writeField`. Anything that reads or
 * writes more than one field takes a single `ReadLock` or `WriteLock` itself, so the values it
 * combines come from one state. Where a check is missing, the getters fall back to fixed defaults
 * instead of returning empty fields.
 */
#include "foundation/TDatenCalibration.h"

#include "foundation/Labels.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"

#include <cmath>

void TDatenCalibration::ClearCal()
{
    // `clearCalUnlocked` expects the caller to hold the write lock, which is taken here.
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.clearCalUnlocked();
}

TDateTime TDatenCalibration::GetCalTime() const { return d_.readField(&TSaveData13::KALTIME); }

void TDatenCalibration::SetCalTime(TDateTime t) { d_.writeField(&TSaveData13::KALTIME, t); }

double TDatenCalibration::GetCalVal() const { return d_.readField(&TSaveData13::kalVal); }

void TDatenCalibration::SetCalVal(double v) { d_.writeField(&TSaveData13::kalVal, v); }

qint32 TDatenCalibration::GetCalArt() const { return d_.readField(&TSaveData13::KALART); }

void TDatenCalibration::SetCalArt(qint32 v) { d_.writeField(&TSaveData13::KALART, v); }

TDateTime TDatenCalibration::GetOffTimeVor() const { return d_.readField(&TSaveData13::offTimeVor); }

void TDatenCalibration::SetOffTimeVor(TDateTime t) { d_.writeField(&TSaveData13::offTimeVor, t); }

TDateTime TDatenCalibration::GetOffTimeNach() const { return d_.readField(&TSaveData13::offTimeNach); }

void TDatenCalibration::SetOffTimeNach(TDateTime t) { d_.writeField(&TSaveData13::offTimeNach, t); }

double TDatenCalibration::GetOffValVor() const { return d_.readField(&TSaveData13::offValVor); }

void TDatenCalibration::SetOffValVor(double v) { d_.writeField(&TSaveData13::offValVor, v); }

double TDatenCalibration::GetOffValNach() const { return d_.readField(&TSaveData13::offValNach); }

void TDatenCalibration::SetOffValNach(double v) { d_.writeField(&TSaveData13::offValNach, v); }

qint32 TDatenCalibration::GetTioGain() const { return d_.readField(&TSaveData13::KalGain); }

bool TDatenCalibration::SetTioGain(qint32 v)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    // The compare and the store happen under one write lock. The result is true only when the gain
    // actually changed, so setting the same value twice gives false the second time.
    if (d_.DatenLatch.theData.KalGain == v)
        return false;
    d_.DatenLatch.theData.KalGain = v;
    return true;
}

TDateTime TDatenCalibration::GetVMicCalDate() const { return d_.readField(&TSaveData13::CalTimeVMic); }

void TDatenCalibration::SetVMicCalTime(TDateTime t) { d_.writeField(&TSaveData13::CalTimeVMic, t); }

double TDatenCalibration::GetVMicCalVal() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    // The stored value counts only once a calibration time above zero is set; before that, the
    // getter returns 130.0.
    return d_.DatenLatch.theData.CalTimeVMic > 0.0 ? d_.DatenLatch.theData.CalValVMic : 130.0;
}

void TDatenCalibration::SetVMicCal(double v)
{
    // The time is read before the lock is taken. The lock then covers only the two stores, so
    // readers never see a new value with an old time.
    const TDateTime now = NowCorrected();
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.DatenLatch.theData.CalValVMic = v;
    d_.DatenLatch.theData.CalTimeVMic = now;
}

double* TDatenCalibration::splRefField(int id)
{
    // The caller must hold `DataSync`. Id 2 and every other id have no field, so they get null.
    TSaveData13& d = d_.DatenLatch.theData;
    switch (id) {
    case 1: return &d.kalRefSpl;
    case 3: return &d.offVRefSpl;
    case 4: return &d.offNRefSpl;
    default: return nullptr;
    }
}

double TDatenCalibration::GetSplRef(int id) const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    // The `const_cast` only reuses the lookup; nothing is written through the pointer.
    const double* f = const_cast<TDatenCalibration*>(this)->splRefField(id);
    return f ? *f : -1.0;
}

void TDatenCalibration::SetSplRef(int id, double v)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    // An unknown id is ignored without any sign.
    if (double* f = splRefField(id))
        *f = v;
}

bool TDatenCalibration::IsValidCal() const
{
    return IsValidCalAt(NowLocal());
}

bool TDatenCalibration::IsValidCalAt(TDateTime now) const
{
    const TDateTime kal = GetCalTime();
    // A zero time means the time is unset. Either time being unset makes the calibration invalid.
    if (!TDatenTimes::msOf(kal) || !TDatenTimes::msOf(now))
        return false;
    // The division counts whole days. For example, 359 days and 23 hours gives 359, which is
    // valid, while exactly 360 days is not.
    return SecondsBetween(now, kal) / 86400 < 360;
}

double TDatenCalibration::GetOffDif() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    const TSaveData13& d = d_.DatenLatch.theData;
    // All four fields must be set and positive. For example, 94.0 before and 93.8 after gives 0.2;
    // a missing check gives -200.0.
    if (d.offTimeVor > 0.0 && d.offTimeNach > 0.0 && d.offValVor > 0.0 && d.offValNach > 0.0)
        return d.offValVor - d.offValNach;
    return -200.0;
}

TDateTime TDatenCalibration::GetLastOffTime() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    const TSaveData13& d = d_.DatenLatch.theData;
    // When the before time counts as earlier, the after check is the last one; otherwise,
    // including equal times, the before check is.
    return TDatenTimes::earlierByAMs(d.offTimeVor, d.offTimeNach) ? d.offTimeNach : d.offTimeVor;
}

double TDatenCalibration::GetLastOffValue() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    const TSaveData13& d = d_.DatenLatch.theData;
    return TDatenTimes::earlierByAMs(d.offTimeVor, d.offTimeNach) ? d.offValNach : d.offValVor;
}

// The reference an after-measurement verification is compared with: the value of the
// most recent check that was done (calibration, verification before or after); a later
// check replaces an earlier one, a tie keeps the earlier kind in that order. Without
// any check the calibration value.
double TDatenCalibration::GetPreviousValue() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    const TSaveData13& d = d_.DatenLatch.theData;
    double value = d.kalVal;
    // A cal time that is unset or negative becomes 0, so any set check time can replace it.
    TDateTime best = d.KALTIME > 0.0 ? d.KALTIME : 0.0;
    if (d.offTimeVor > 0.0 && TDatenTimes::earlierByAMs(best, d.offTimeVor)) {
        value = d.offValVor;
        best = d.offTimeVor;
    }
    // `best` is not updated here because no later candidate follows.
    if (d.offTimeNach > 0.0 && TDatenTimes::earlierByAMs(best, d.offTimeNach))
        value = d.offValNach;
    return value;
}
