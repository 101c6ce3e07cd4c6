/*
 * Reads and writes the limit, warning, display and precision settings in a protocol's fixed header
 * through the shared data. Plain values go through readField and writeField with a pointer to a
 * TSaveData13 member. The display flags, the graph range and the decimals take DataSync themselves
 * and call the shared data's Unlocked helpers while holding it. The Real getters add the rounding
 * offset to a limit or warning.
 */
#include "foundation/TDatenLimits.h"

#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"

#include <cmath>

qint32 TDatenLimits::GetWarnPeak() const { return d_.readField(&TSaveData13::WARNPEAK); }

void TDatenLimits::SetWarnPeak(qint32 v) { d_.writeField(&TSaveData13::WARNPEAK, v); }

qint32 TDatenLimits::GetWarnLEQ() const { return d_.readField(&TSaveData13::WARNLEQ); }

void TDatenLimits::SetWarnLEQ(qint32 v) { d_.writeField(&TSaveData13::WARNLEQ, v); }

// The LeqK warning is unsigned, unlike the other warnings and limits.
quint32 TDatenLimits::GetWarnLeqK() const { return d_.readField(&TSaveData13::leqKWarn); }

void TDatenLimits::SetWarnLeqK(quint32 v) { d_.writeField(&TSaveData13::leqKWarn, v); }

qint32 TDatenLimits::GetMaxPeak() const { return d_.readField(&TSaveData13::LIMITPEAK); }

void TDatenLimits::SetMaxPeak(qint32 v) { d_.writeField(&TSaveData13::LIMITPEAK, v); }

qint32 TDatenLimits::GetMaxLEQ() const { return d_.readField(&TSaveData13::LIMITLEQ); }

void TDatenLimits::SetMaxLEQ(qint32 v) { d_.writeField(&TSaveData13::LIMITLEQ, v); }

qint32 TDatenLimits::GetMaxLeqK() const
{
    // The LeqK limit is stored as a double. NaN, infinities and magnitudes above 1e9 give 0, which
    // also keeps the rounded value inside the qint32 range before the cast.
    const double v = d_.readField(&TSaveData13::LimitLeqK);
    if (!std::isfinite(v) || std::fabs(v) > 1.0e9)
        return 0;
    return static_cast<qint32>(RoundHalfEven(v));
}

void TDatenLimits::SetMaxLeqK(qint32 v) { d_.writeField(&TSaveData13::LimitLeqK, static_cast<double>(v)); }

qint32 TDatenLimits::GetGraGap() const { return d_.readField(&TSaveData13::GTOP); }

void TDatenLimits::SetGraGap(qint32 v) { d_.writeField(&TSaveData13::GTOP, v); }

qint32 TDatenLimits::GetDrawInterval() const { return d_.readField(&TSaveData13::INTERVAL); }

void TDatenLimits::SetDrawInterval(qint32 v) { d_.writeField(&TSaveData13::INTERVAL, v); }

qint32 TDatenLimits::GetPrecision() const { return d_.readField(&TSaveData13::PRECISION); }

void TDatenLimits::SetPrecision(qint32 v) { d_.writeField(&TSaveData13::PRECISION, v); }

void TDatenLimits::GetFlags(bool& leq, bool& LeqK, bool& Peak) const
{
    // The Unlocked helpers expect DataSync to be held, as it is here and in the setters below.
    TDatenShared::ReadLock lock(d_.DataSync);
    d_.getFlagsUnlocked(leq, LeqK, Peak);
}

void TDatenLimits::SetShowLeq(bool showIt)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.setShowBitUnlocked(TDatenShared::kShowLeqBit, showIt);
}

void TDatenLimits::SetShowLeqK(bool showIt)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.setShowBitUnlocked(TDatenShared::kShowLeqKBit, showIt);
}

void TDatenLimits::SetShowPeak(bool showIt)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.setShowBitUnlocked(TDatenShared::kShowPeakBit, showIt);
}

quint8 TDatenLimits::FlagsToByte(bool leq, bool LeqK, bool Peak)
{
    // Example: leq and Peak give 1 + 4 = 5.
    return static_cast<quint8>((leq ? 1 : 0) + (LeqK ? 2 : 0) + (Peak ? 4 : 0));
}

quint8 TDatenLimits::GetGraRange() const
{
    // Only the low 8 bits are returned; bits above them, such as those finishLoad sets in 0x700,
    // are dropped.
    return static_cast<quint8>(d_.readField(&TSaveData13::GRANGE) & 0xFF);
}

void TDatenLimits::SetGraRange(quint8 range)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.setGraRangeUnlocked(range);
}

qint32 TDatenLimits::GetNKS() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    return d_.getNksUnlocked();
}

bool TDatenLimits::SetNKS(qint32 v)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    // Returns whether the value changed; the same value writes nothing and returns false.
    if (d_.DatenLatch.theData.NachKomma == v)
        return false;
    d_.DatenLatch.theData.NachKomma = v;
    return true;
}

double TDatenLimits::GetRoundOffset() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    return d_.roundOffsetUnlocked();
}

// The limit and the offset are read by two separate calls. For example, a limit of 100 with an
// offset of 0.5 gives 100.5.
double TDatenLimits::GetRealLeqLimit() const { return GetMaxLEQ() + GetRoundOffset(); }

double TDatenLimits::GetRealLeqWarn() const { return GetWarnLEQ() + GetRoundOffset(); }

// When the stored LeqK limit is not finite, GetMaxLeqK gives 0 and this returns just the offset.
double TDatenLimits::GetRealLeqKLimit() const { return GetMaxLeqK() + GetRoundOffset(); }

double TDatenLimits::GetRealLeqKWarn() const { return GetWarnLeqK() + GetRoundOffset(); }

double TDatenLimits::GetRealPeakLimit() const { return GetMaxPeak() + GetRoundOffset(); }

double TDatenLimits::GetRealPeakWarn() const { return GetWarnPeak() + GetRoundOffset(); }
