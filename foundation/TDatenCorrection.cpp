/*
 * Gives access to the correction fields of the shared protocol record under `DataSync`. A
 * weighting id is mapped to its time, value and text fields by three lookups that the getters and
 * setters share. Unknown ids read as defaults and are ignored on write. Derived results, such as
 * the latest weighting and the pattern codes, are computed from the stored times under one read
 * lock.
 */
#include "foundation/TDatenCorrection.h"

#include "foundation/Labels.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"

#include <cmath>

qint32 TDatenCorrection::GetKorrArt() const { return d_.readField(&TSaveData13::KORRTYP); }

void TDatenCorrection::SetKorrArt(qint32 v) { d_.writeField(&TSaveData13::KORRTYP, v); }

double TDatenCorrection::GetRechMax() const { return d_.readField(&TSaveData13::MAXVAL); }

void TDatenCorrection::SetRechMax(double v) { d_.writeField(&TSaveData13::MAXVAL, v); }

qint32 TDatenCorrection::GetMinKorrSpl() const
{
    const qint32 v = d_.readField(&TSaveData13::minSPLKorr);
    // Values outside -80..-40 read as -60. For example, a stored 0 gives -60.
    return v >= -80 && v <= -40 ? v : -60;
}

bool TDatenCorrection::SetMinKorrSpl(qint32 v)
{
    // The setter stores any value without a range check; only the getter applies the range. It
    // returns whether the value changed.
    TDatenShared::WriteLock lock(d_.DataSync);
    if (d_.DatenLatch.theData.minSPLKorr == v)
        return false;
    d_.DatenLatch.theData.minSPLKorr = v;
    return true;
}

// Music correction is bit 0 of `options`.
bool TDatenCorrection::GetMusicKorr() const { return d_.readField(&TSaveData13::options) & 1u; }

void TDatenCorrection::SetMusicKorr(bool on)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    quint32& o = d_.DatenLatch.theData.options;
    // Only bit 0 changes; the other option bits are kept.
    o = on ? (o | 1u) : (o & ~1u);
}

TDateTime* TDatenCorrection::korrTimeField(int id)
{
    TSaveData13& d = d_.DatenLatch.theData;
    switch (id) {
    case TDaten::kWeightA: return &d.korrTimeA;
    case TDaten::kWeightC: return &d.korrTimeC;
    case TDaten::kWeightZ: return &d.korrTimeZ;
    // `kKorrLoudest` has a time and a text but no value field.
    case TDaten::kKorrLoudest: return &d.korrEMess;
    default: return nullptr;
    }
}

double* TDatenCorrection::korrValField(int id)
{
    TSaveData13& d = d_.DatenLatch.theData;
    switch (id) {
    case TDaten::kWeightA: return &d.korrA;
    case TDaten::kWeightC: return &d.korrC;
    case TDaten::kWeightZ: return &d.KORRF;
    // With no value field, `GetKorr` gives -333.0 for `kKorrLoudest`.
    default: return nullptr;
    }
}

QString* TDatenCorrection::korrTextField(int id)
{
    switch (id) {
    case TDaten::kWeightA: return &d_.DatenLatch.textKorrIA;
    case TDaten::kWeightC: return &d_.DatenLatch.textKorrIC;
    case TDaten::kWeightZ: return &d_.DatenLatch.textKorrIF;
    case TDaten::kKorrLoudest: return &d_.DatenLatch.KORRE;
    default: return nullptr;
    }
}

TDateTime TDatenCorrection::GetKorrTime(int id) const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    const TDateTime* f = const_cast<TDatenCorrection*>(this)->korrTimeField(id);
    return f ? *f : 0.0;
}

void TDatenCorrection::SetKorrTime(int id, TDateTime t)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    if (TDateTime* f = korrTimeField(id))
        *f = t;
}

double TDatenCorrection::GetKorr(int id) const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    const double* f = const_cast<TDatenCorrection*>(this)->korrValField(id);
    // -333.0 stands for both an unknown id and a stored value that is NaN or infinite.
    return f && std::isfinite(*f) ? *f : -333.0;
}

void TDatenCorrection::SetKorrVal(int id, double v)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    if (double* f = korrValField(id))
        *f = v;
}

QString TDatenCorrection::GetKorrText(int id) const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    const QString* f = const_cast<TDatenCorrection*>(this)->korrTextField(id);
    return f ? *f : QString();
}

void TDatenCorrection::SetKorrText(int id, const QString& t)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    if (QString* f = korrTextField(id))
        *f = t;
}

qint32 TDatenCorrection::GetLastKorrId() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    const TSaveData13& d = d_.DatenLatch.theData;
    qint32 id = TDaten::kWeightA;
    TDateTime t = d.korrTimeA;
    // The comparisons are strict, so ties go to A, then C. With all times zero the result is A.
    if (d.korrTimeC > t) {
        id = TDaten::kWeightC;
        t = d.korrTimeC;
    }
    if (d.korrTimeZ > t)
        id = TDaten::kWeightZ;
    return id;
}

QString TDatenCorrection::GetLastKorrText() const
{
    // `GetLastKorrId` and `GetKorrText` each take their own read lock.
    return GetKorrText(GetLastKorrId());
}

qint32 TDatenCorrection::GetNumDifLoc() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    // `numDifLocUnlocked` needs the read lock held here.
    return d_.numDifLocUnlocked();
}

qint32 TDatenCorrection::GetKorrPattern(int pID) const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    const TSaveData13& d = d_.DatenLatch.theData;
    const bool cLikeA = TDatenTimes::sameTimeOfDay(d.korrTimeC, d.korrTimeA);
    const bool fLikeA = TDatenTimes::sameTimeOfDay(d.korrTimeZ, d.korrTimeA);
    const qint32 locations = d_.numDifLocUnlocked();
    switch (pID) {
    // This is a bit sum: 1 always, plus 2 when C's time of day equals A's, plus 4 when Z's does.
    // For example, only C matching gives 3, and all three matching give 7.
    case 1: return 1 + (cLikeA ? 2 : 0) + (fLikeA ? 4 : 0);
    case 2:
        if (locations <= 1)
            return 0;
        if (fLikeA)
            return 2;
        if (cLikeA)
            return 4;
        // Here neither C nor Z matches A: two locations give 6, more give 2.
        return locations == 2 ? 6 : 2;
    // Any pID other than 1 to 3 gives 0.
    case 3: return locations == 3 ? 4 : 0;
    default: return 0;
    }
}
