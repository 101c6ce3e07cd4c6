/*
 * Keeps the set-up fields of a location list behind the list's shared re-entrant lock. Every
 * setter goes through setting, which takes the lock, stores the value and raises the list's
 * needSave flag, and every getter copies its field under the lock. ResetDefaults, Encode and
 * Decode take no lock themselves and rely on the caller holding it. Encode and Decode handle the
 * same eight fields in the same order, so any change to one must be made to the other.
 */
#include "calibration/LocationListSetup.h"

#include "platform/base/LittleEndian.h"

void LocationListSetup::ResetDefaults(bool useTestNoise)
{
    // Unlike the setters, this leaves needSave as it is.
    mUseTg = useTestNoise;
    mDauer = 15;
    mOutVol = kLocationVolumeNotSet;
    mSeVol = -60;
    mInVol = kLocationVolumeNotSet;
}

void LocationListSetup::SetKorrConfig(double mCal, double rCal, qint32 mode)
{
    Lock l(myCs);
    myMode = mode;
    myCalM = mCal;
    // In mode 1, for example, an rCal of 0.4 is dropped and 0.0 is stored, so GetCalR then gives
    // 0.0.
    myCalR = mode == 2 ? rCal : 0.0;
    needSave = true;
}

template<typename T> void LocationListSetup::setting(T& field, T value)
{
    Lock l(myCs);
    field = value;
    needSave = true;
}

void LocationListSetup::SetUseTg(bool useInternalPN) { setting(mUseTg, useInternalPN); }
void LocationListSetup::SetSeTgVol(qint32 newTgVol) { setting(mSeVol, newTgVol); }
void LocationListSetup::SetDauer(qint32 newDauerS) { setting(mDauer, newDauerS); }
void LocationListSetup::SetInVal(qint32 newInVal) { setting(mInVol, newInVal); }
void LocationListSetup::SetOutVal(qint32 newOutVal) { setting(mOutVol, newOutVal); }

void LocationListSetup::InVolInvalid()
{
    SetInVal(kLocationVolumeNotSet);
}

template<typename T> T LocationListSetup::read(const T& field) const
{
    Lock l(myCs);
    return field;
}

bool LocationListSetup::GetUseTg() const { return read(mUseTg); }
qint32 LocationListSetup::GetSeV() const { return read(mSeVol); }
qint32 LocationListSetup::GetDauer() const { return read(mDauer); }
qint32 LocationListSetup::GetInVol() const { return read(mInVol); }
qint32 LocationListSetup::GetOutVol() const { return read(mOutVol); }
qint32 LocationListSetup::GetKorrMode() const { return read(myMode); }
double LocationListSetup::GetCalM() const { return read(myCalM); }
double LocationListSetup::GetCalR() const { return read(myCalR); }

void LocationListSetup::Encode(LeWriter& out) const
{
    // The flag is written as a 32-bit 0 or 1; Decode takes any non-zero value as true.
    out.i32(mUseTg ? 1 : 0);
    out.i32(mDauer);
    out.i32(mOutVol);
    out.i32(mSeVol);
    out.i32(mInVol);
    out.i32(myMode);
    out.f64(myCalM);
    out.f64(myCalR);
}

void LocationListSetup::Decode(LeReader& in)
{
    mUseTg = in.i32() != 0;
    mDauer = in.i32();
    mOutVol = in.i32();
    mSeVol = in.i32();
    mInVol = in.i32();
    myMode = in.i32();
    myCalM = in.f64();
    myCalR = in.f64();
}
