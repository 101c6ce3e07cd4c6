#include "calibration/LocationListSetup.h"

void LocationListSetup::setDefaults(bool useTestNoise)
{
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
