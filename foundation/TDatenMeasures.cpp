/*
 * Reads and writes a protocol's measure settings in the shared header: the Leq windows, the peak
 * values, the weighting of each measure and the protocol status bits. It also derives labels and a
 * weighting summary from them. Single fields go through readField and writeField. Methods that
 * combine several fields take the read lock themselves, so they see one consistent header.
 */
#include "foundation/TDatenMeasures.h"

#include "foundation/Labels.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"

#include <cmath>

qint32 TDatenMeasures::GetLEQDauer(bool) const { return d_.readField(&TSaveData13::DAUERLEQ); }

void TDatenMeasures::SetLEQDauer(qint32 v) { d_.writeField(&TSaveData13::DAUERLEQ, v); }

qint32 TDatenMeasures::GetLEQKurzDauer(bool) const { return d_.readField(&TSaveData13::DAUERLEQKURZ); }

void TDatenMeasures::SetLEQKurzDauer(qint32 v) { d_.writeField(&TSaveData13::DAUERLEQKURZ, v); }

qint32 TDatenMeasures::GetPeakWerte() const { return d_.readField(&TSaveData13::PEAKWERTE); }

void TDatenMeasures::SetPeakWerte(qint32 v) { d_.writeField(&TSaveData13::PEAKWERTE, v, true); }

bool TDatenMeasures::ForceProt(int id) const
{
    // Ids 0 to 2 follow the argument order of SetProtStatus: Leq, short Leq, then peak.
    if (id < 0 || id > 2)
        return false;
    return d_.readField(&TSaveData13::ProtokollStatus) & (1 << id);
}

bool TDatenMeasures::ProtInfo(int id) const
{
    if (id < 0 || id > 2)
        return false;
    // The information bits sit four places above the forced bits, at 16, 32 and 64.
    return d_.readField(&TSaveData13::ProtokollStatus) & (16 << id);
}

bool TDatenMeasures::InsProtokoll(int id) const
{
    return ForceProt(id) || ProtInfo(id);
}

void TDatenMeasures::SetProtStatus(int status_LEQ, int status_LEQ_K, int status_PEAK)
{
    qint32 v = 0;
    const int args[3] = {status_LEQ, status_LEQ_K, status_PEAK};
    for (int i = 0; i < 3; ++i) {
        // A status of 2 sets the forced bit and 1 sets the information bit; any other value leaves
        // both clear. For example, SetProtStatus(2, 1, 0) stores 1 | 32 = 33.
        if (args[i] == 2)
            v |= 1 << i;
        else if (args[i] == 1)
            v |= 16 << i;
    }
    d_.writeField(&TSaveData13::ProtokollStatus, v);
}

// The weighting field is read by other threads; like every header field it is read
// under the read lock and replaced whole under the write lock.
qint32 TDatenMeasures::GetFilter(int messId) const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    return d_.getFilterUnlocked(messId);
}

void TDatenMeasures::SetFilter(int messId, qint32 newFilter)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.setFilterUnlocked(messId, newFilter);
}

qint32 TDatenMeasures::GetMessDauer() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    const TSaveData13& d = d_.DatenLatch.theData;
    // A positive DAUERLEQ means interval mode (see GetIsInterval), which has no measuring
    // duration.
    if (d.DAUERLEQ > 0)
        return 0;
    // A free duration of 99 derives minutes from a negative DAUERLEQ, truncated toward zero. For
    // example, -1800 gives 30.
    if (d.MessDauerFree == 99)
        return d.DAUERLEQ / -60;
    return d.MessDauerFree;
}

void TDatenMeasures::SetMessDauer(qint32 v) { d_.writeField(&TSaveData13::MessDauerFree, v); }

bool TDatenMeasures::GetIsValCont() const { return d_.readField(&TSaveData13::statusInfo) & 2; }

void TDatenMeasures::SetIsValCont(bool on)
{
    // The bit is changed under one write lock, so other bits of statusInfo set at the same time
    // are not overwritten.
    TDatenShared::WriteLock lock(d_.DataSync);
    qint32& s = d_.DatenLatch.theData.statusInfo;
    s = on ? (s | 2) : (s & ~2);
}

bool TDatenMeasures::GetIsInterval() const { return d_.readField(&TSaveData13::DAUERLEQ) > 0; }

bool TDatenMeasures::IsLeqFull() const { return d_.readField(&TSaveData13::DAUERLEQ) == -2; }

QString TDatenMeasures::GetLEQLabel(int langId) const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    return BuildLeqLabel(d_.getFilterUnlocked(TDaten::kMessLeq), d_.DatenLatch.theData.DAUERLEQ, true, langId);
}

QString TDatenMeasures::GetLEQKLabel(int langId) const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    return BuildLeqLabel(d_.getFilterUnlocked(TDaten::kMessLeqK), d_.DatenLatch.theData.DAUERLEQKURZ, false, langId);
}

QString TDatenMeasures::GetPeakLabel() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    return BuildLevelLabel(d_.getFilterUnlocked(TDaten::kMessPeak), d_.DatenLatch.theData.PEAKWERTE);
}

TFilterStatus TDatenMeasures::GetFilterStatus() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    const TSaveData13& d = d_.DatenLatch.theData;
    TFilterStatus s;
    // The measure id doubles as the bit index of the forced flags, as in ForceProt. Z weighting
    // sets the F flags.
    for (int m = TDaten::kMessLeq; m <= TDaten::kMessPeak; ++m) {
        const qint32 f = d_.getFilterUnlocked(m);
        s.useA |= f == TDaten::kWeightA;
        s.useC |= f == TDaten::kWeightC;
        s.useF |= f == TDaten::kWeightZ;
        if (d.ProtokollStatus & (1 << m)) {
            s.forceA |= f == TDaten::kWeightA;
            s.forceC |= f == TDaten::kWeightC;
            s.forceF |= f == TDaten::kWeightZ;
        }
    }
    s.af = TDatenTimes::sameTimeOfDay(d.korrTimeA, d.korrTimeZ);
    s.ac = TDatenTimes::sameTimeOfDay(d.korrTimeA, d.korrTimeC);
    s.cf = TDatenTimes::sameTimeOfDay(d.korrTimeC, d.korrTimeZ);
    // Counts the distinct correction times of day among A, C and Z. If all three match, af and ac
    // bring the count to 1 and cf is skipped, which gives 1. If only A and Z match, the count is
    // 2.
    s.timeCount = 3;
    if (s.af)
        --s.timeCount;
    if (s.ac)
        --s.timeCount;
    if (s.cf && s.timeCount > 1)
        --s.timeCount;
    return s;
}
