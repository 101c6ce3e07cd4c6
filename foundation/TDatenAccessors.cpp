/*
 * Implements the header getters and setters of TDaten. readField, writeField, getText and setText
 * reach one field through a member pointer under the read or write lock, so each simple accessor
 * is one line. Only writes passed dirty = true set saveDaten. Methods that combine fields take the
 * lock once and call *Unlocked helpers, which never lock themselves. Time comparisons go through
 * msOf, which rejects non-finite or out-of-range stamps so that no millisecond conversion
 * overflows.
 */
#include "foundation/TDaten.h"

#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr qint64 kMsDay = 86400000;

// Milliseconds since the epoch of a time stamp, or nothing for a value that is no
// time (NaN, infinity, beyond any calendar), so comparisons never overflow.
std::optional<qint64> msOf(TDateTime t)
{
    // 1.0e7 days is about 27,000 years either side of the epoch; anything beyond counts as no
    // time.
    if (!std::isfinite(t) || std::fabs(t) > 1.0e7)
        return std::nullopt;
    return TDateTimeToMs(t);
}

bool sameInstant(TDateTime a, TDateTime b)
{
    const auto x = msOf(a), y = msOf(b);
    return x && y && *x == *y;
}

bool sameTimeOfDay(TDateTime a, TDateTime b)
{
    const auto x = msOf(a), y = msOf(b);
    if (!x || !y)
        return false;
    // C++ % keeps the sign of a negative dividend; adding a day and taking % again maps -1 ms to
    // 86,399,999 ms, the last millisecond of a day.
    auto tod = [](qint64 ms) { return ((ms % kMsDay) + kMsDay) % kMsDay; };
    return tod(*x) == tod(*y);
}

// a is earlier than b by at least one millisecond.
bool earlierByAMs(TDateTime a, TDateTime b)
{
    const auto x = msOf(a), y = msOf(b);
    // Both stamps must be valid times; equal stamps or a later a give false.
    return x && y && *y - *x >= 1;
}

// The show flags of the three curves live in bits 8 to 10 of GRANGE; its low byte holds the graph
// range.
constexpr int kShowLeqBit = 8;
constexpr int kShowLeqKBit = 9;
constexpr int kShowPeakBit = 10;

} // namespace

// One template serves every header field: readField(&TSaveData13::WARNPEAK) returns that field's
// value under the read lock.
template<typename T> T TDaten::readField(T TSaveData13::*field) const
{
    ReadLock lock(DataSync);
    return DatenLatch.theData.*field;
}

template<typename T> void TDaten::writeField(T TSaveData13::*field, T v, bool dirty)
{
    WriteLock lock(DataSync);
    DatenLatch.theData.*field = v;
    // Only setters that pass dirty = true mark the protocol for saving; the others change the
    // header without it.
    if (dirty)
        saveDaten = true;
}

QString TDaten::getText(QString TsaveItHeader13::*field) const
{
    ReadLock lock(DataSync);
    return DatenLatch.*field;
}

void TDaten::setText(QString TsaveItHeader13::*field, const QString& t)
{
    WriteLock lock(DataSync);
    DatenLatch.*field = t;
}

// ---------------------------------------------------------------- plain fields

qint32 TDaten::GetWarnPeak() const { return readField(&TSaveData13::WARNPEAK); }
void TDaten::SetWarnPeak(qint32 v) { writeField(&TSaveData13::WARNPEAK, v); }
qint32 TDaten::GetWarnLEQ() const { return readField(&TSaveData13::WARNLEQ); }
void TDaten::SetWarnLEQ(qint32 v) { writeField(&TSaveData13::WARNLEQ, v); }
// leqKWarn is unsigned, unlike the other warning and limit fields.
quint32 TDaten::GetWarnLeqK() const { return readField(&TSaveData13::leqKWarn); }
void TDaten::SetWarnLeqK(quint32 v) { writeField(&TSaveData13::leqKWarn, v); }
qint32 TDaten::GetMaxPeak() const { return readField(&TSaveData13::LIMITPEAK); }
void TDaten::SetMaxPeak(qint32 v) { writeField(&TSaveData13::LIMITPEAK, v); }
qint32 TDaten::GetMaxLEQ() const { return readField(&TSaveData13::LIMITLEQ); }
void TDaten::SetMaxLEQ(qint32 v) { writeField(&TSaveData13::LIMITLEQ, v); }

qint32 TDaten::GetMaxLeqK() const
{
    const double v = readField(&TSaveData13::LimitLeqK);
    // The LeqK limit is stored as a double; NaN, infinity or a magnitude over 1e9 read as 0, so
    // the cast to qint32 never overflows.
    if (!std::isfinite(v) || std::fabs(v) > 1.0e9)
        return 0;
    // Halves round to even: 85.5 gives 86, and 84.5 gives 84.
    return static_cast<qint32>(RoundHalfEven(v));
}

void TDaten::SetMaxLeqK(qint32 v) { writeField(&TSaveData13::LimitLeqK, static_cast<double>(v)); }
qint32 TDaten::GetGraGap() const { return readField(&TSaveData13::GTOP); }
void TDaten::SetGraGap(qint32 v) { writeField(&TSaveData13::GTOP, v); }
qint32 TDaten::GetLEQDauer(bool) const { return readField(&TSaveData13::DAUERLEQ); }
void TDaten::SetLEQDauer(qint32 v) { writeField(&TSaveData13::DAUERLEQ, v); }
qint32 TDaten::GetLEQKurzDauer(bool) const { return readField(&TSaveData13::DAUERLEQKURZ); }
void TDaten::SetLEQKurzDauer(qint32 v) { writeField(&TSaveData13::DAUERLEQKURZ, v); }
qint32 TDaten::GetPeakWerte() const { return readField(&TSaveData13::PEAKWERTE); }
void TDaten::SetPeakWerte(qint32 v) { writeField(&TSaveData13::PEAKWERTE, v, true); }
qint32 TDaten::GetDrawInterval() const { return readField(&TSaveData13::INTERVAL); }
void TDaten::SetDrawInterval(qint32 v) { writeField(&TSaveData13::INTERVAL, v); }

TDateTime TDaten::getStartTimeUnlocked() const
{
    const TDateTime t = DatenLatch.theData.start;
    // A start of 0 or less reads as the corrected current time.
    return t > 0.0 ? t : NowCorrected();
}

TDateTime TDaten::GetStartTime() const
{
    ReadLock lock(DataSync);
    return getStartTimeUnlocked();
}

void TDaten::SetStartTime(TDateTime t) { writeField(&TSaveData13::start, t, true); }

TDateTime TDaten::GetStopTime() const
{
    ReadLock lock(DataSync);
    const TDateTime t = DatenLatch.theData.STOP;
    // A stop below 0.1 counts as unset; with stored values the last value's time stamp is
    // returned, otherwise the unset value itself.
    if (t < 0.1 && !aW6.isEmpty())
        return aW6.constLast().TimeStamp;
    return t;
}

void TDaten::SetStopTime(TDateTime t) { writeField(&TSaveData13::STOP, t, true); }
TDateTime TDaten::GetCalTime() const { return readField(&TSaveData13::KALTIME); }
void TDaten::SetCalTime(TDateTime t) { writeField(&TSaveData13::KALTIME, t); }
double TDaten::GetCalVal() const { return readField(&TSaveData13::kalVal); }
void TDaten::SetCalVal(double v) { writeField(&TSaveData13::kalVal, v); }
qint32 TDaten::GetCalArt() const { return readField(&TSaveData13::KALART); }
void TDaten::SetCalArt(qint32 v) { writeField(&TSaveData13::KALART, v); }
TDateTime TDaten::GetOffTimeVor() const { return readField(&TSaveData13::offTimeVor); }
void TDaten::SetOffTimeVor(TDateTime t) { writeField(&TSaveData13::offTimeVor, t); }
TDateTime TDaten::GetOffTimeNach() const { return readField(&TSaveData13::offTimeNach); }
void TDaten::SetOffTimeNach(TDateTime t) { writeField(&TSaveData13::offTimeNach, t); }
double TDaten::GetOffValVor() const { return readField(&TSaveData13::offValVor); }
void TDaten::SetOffValVor(double v) { writeField(&TSaveData13::offValVor, v); }
double TDaten::GetOffValNach() const { return readField(&TSaveData13::offValNach); }
void TDaten::SetOffValNach(double v) { writeField(&TSaveData13::offValNach, v); }
qint32 TDaten::GetKorrArt() const { return readField(&TSaveData13::KORRTYP); }
void TDaten::SetKorrArt(qint32 v) { writeField(&TSaveData13::KORRTYP, v); }
double TDaten::GetRechMax() const { return readField(&TSaveData13::MAXVAL); }
void TDaten::SetRechMax(double v) { writeField(&TSaveData13::MAXVAL, v); }
qint32 TDaten::GetPrecision() const { return readField(&TSaveData13::PRECISION); }
void TDaten::SetPrecision(qint32 v) { writeField(&TSaveData13::PRECISION, v); }
double TDaten::GetLEQ120() const { return readField(&TSaveData13::LEQ120); }
void TDaten::SetLEQ120(double v) { writeField(&TSaveData13::LEQ120, v, true); }
double TDaten::GetLeqFull() const { return readField(&TSaveData13::LEQFull); }
void TDaten::SetLeqFull(double v) { writeField(&TSaveData13::LEQFull, v, true); }

TMaxInfo TDaten::GetMaxData() const
{
    ReadLock lock(DataSync);
    const TSaveData13& d = DatenLatch.theData;
    // All six max fields are copied under one lock, so values and times belong together.
    return TMaxInfo{d.LEQMaxVal, d.LEQKMaxVal, d.PEAKMaxVal, d.LEQMaxTime, d.LEQKMaxTime, d.PEAKMaxTime};
}

void TDaten::SetLEQmax(double Value, TDateTime time)
{
    WriteLock lock(DataSync);
    DatenLatch.theData.LEQMaxVal = Value;
    DatenLatch.theData.LEQMaxTime = time;
    saveDaten = true;
}

void TDaten::SetPeakMax(double Value, TDateTime time)
{
    WriteLock lock(DataSync);
    DatenLatch.theData.PEAKMaxVal = Value;
    DatenLatch.theData.PEAKMaxTime = time;
    saveDaten = true;
}

void TDaten::SetLEQKmax(double Value, TDateTime time)
{
    WriteLock lock(DataSync);
    DatenLatch.theData.LEQKMaxVal = Value;
    DatenLatch.theData.LEQKMaxTime = time;
    saveDaten = true;
}

// ---------------------------------------------------------------- graph range and show flags

void TDaten::getFlagsUnlocked(bool& leq, bool& LeqK, bool& Peak) const
{
    const qint32 g = DatenLatch.theData.GRANGE;
    leq = g & (1 << kShowLeqBit);
    LeqK = g & (1 << kShowLeqKBit);
    Peak = g & (1 << kShowPeakBit);
    // No bit set reads as all three shown, so an empty GRANGE shows every curve.
    if (!leq && !LeqK && !Peak)
        leq = LeqK = Peak = true;
}

void TDaten::GetFlags(bool& leq, bool& LeqK, bool& Peak) const
{
    ReadLock lock(DataSync);
    getFlagsUnlocked(leq, LeqK, Peak);
}

void TDaten::setShowBitUnlocked(int bit, bool on)
{
    qint32& g = DatenLatch.theData.GRANGE;
    if (on)
        g |= (1 << bit);
    else
        g &= ~(1 << bit);
}

void TDaten::SetShowLeq(bool showIt)
{
    WriteLock lock(DataSync);
    setShowBitUnlocked(kShowLeqBit, showIt);
}

void TDaten::SetShowLeqK(bool showIt)
{
    WriteLock lock(DataSync);
    setShowBitUnlocked(kShowLeqKBit, showIt);
}

void TDaten::SetShowPeak(bool showIt)
{
    WriteLock lock(DataSync);
    setShowBitUnlocked(kShowPeakBit, showIt);
}

// Bits 0..2 of the byte; GRANGE stores it times 256, which puts it onto the show bits 8..10.
quint8 TDaten::FlagsToByte(bool leq, bool LeqK, bool Peak)
{
    return static_cast<quint8>((leq ? 1 : 0) + (LeqK ? 2 : 0) + (Peak ? 4 : 0));
}

quint8 TDaten::GetGraRange() const
{
    return static_cast<quint8>(readField(&TSaveData13::GRANGE) & 0xFF);
}

void TDaten::setGraRangeUnlocked(quint8 range)
{
    bool leq, leqK, peak;
    getFlagsUnlocked(leq, leqK, peak);
    // Rewrites the whole field: with Leq and Peak shown and range 5, FlagsToByte gives 1 + 4 = 5,
    // and GRANGE becomes 5 * 256 + 5 = 1285. Since the flags come from getFlagsUnlocked, a field
    // with no show bits gets all three set.
    DatenLatch.theData.GRANGE = FlagsToByte(leq, leqK, peak) * 256 + range;
}

void TDaten::SetGraRange(quint8 range)
{
    WriteLock lock(DataSync);
    setGraRangeUnlocked(range);
}

// ---------------------------------------------------------------- protocol roles

bool TDaten::ForceProt(int id) const
{
    // Bits 0..2 of ProtokollStatus mark a forced measure, and bits 4..6 (16 << id) an
    // informational one; ids outside 0..2 give false.
    if (id < 0 || id > 2)
        return false;
    return readField(&TSaveData13::ProtokollStatus) & (1 << id);
}

bool TDaten::ProtInfo(int id) const
{
    if (id < 0 || id > 2)
        return false;
    return readField(&TSaveData13::ProtokollStatus) & (16 << id);
}

bool TDaten::InsProtokoll(int id) const
{
    // True when the measure is either forced or informational.
    return ForceProt(id) || ProtInfo(id);
}

void TDaten::SetProtStatus(int status_LEQ, int status_LEQ_K, int status_PEAK)
{
    qint32 v = 0;
    const int args[3] = {status_LEQ, status_LEQ_K, status_PEAK};
    for (int i = 0; i < 3; ++i) {
        // Status 2 sets the forced bit, 1 the info bit, anything else neither: (2, 1, 0) gives 1 |
        // 32 = 33.
        if (args[i] == 2)
            v |= 1 << i;
        else if (args[i] == 1)
            v |= 16 << i;
    }
    writeField(&TSaveData13::ProtokollStatus, v);
}

// ---------------------------------------------------------------- weightings, gain, correction floor
// These three 32-bit fields are read by other threads; like every header field they
// are read under the read lock and replaced whole under the write lock.

qint32 TDaten::getFilterUnlocked(int messId) const
{
    // GEWICHTUNG holds one weighting per nibble: Peak in bits 0..3, Leq in 4..7, LeqK in 8..11;
    // e.g. 0x421 gives Peak 1, Leq 2, LeqK 4.
    const qint32 g = DatenLatch.theData.GEWICHTUNG;
    switch (messId) {
    case kMessLeq: return (g >> 4) & 0xF;
    case kMessLeqK: return (g >> 8) & 0xF;
    case kMessPeak: return g & 0xF;
    // An unknown measure id reads as kWeightZ.
    default: return kWeightZ;
    }
}

void TDaten::setFilterUnlocked(int messId, qint32 newFilter)
{
    int shift;
    switch (messId) {
    case kMessLeq: shift = 4; break;
    case kMessLeqK: shift = 8; break;
    case kMessPeak: shift = 0; break;
    // An unknown measure id changes nothing.
    default: return;
    }
    // Only the low 16 bits are kept, so any higher bits are cleared on each write; the new filter
    // is cut to one nibble.
    qint32 g = DatenLatch.theData.GEWICHTUNG & 0xFFFF;
    g = (g & ~(0xF << shift)) | ((newFilter & 0xF) << shift);
    DatenLatch.theData.GEWICHTUNG = g;
}

qint32 TDaten::GetFilter(int messId) const
{
    ReadLock lock(DataSync);
    return getFilterUnlocked(messId);
}

void TDaten::SetFilter(int messId, qint32 newFilter)
{
    WriteLock lock(DataSync);
    setFilterUnlocked(messId, newFilter);
}

qint32 TDaten::GetTioGain() const { return readField(&TSaveData13::KalGain); }

bool TDaten::SetTioGain(qint32 v)
{
    WriteLock lock(DataSync);
    // Returns false without writing when the gain is unchanged; neither outcome sets saveDaten.
    if (DatenLatch.theData.KalGain == v)
        return false;
    DatenLatch.theData.KalGain = v;
    return true;
}

qint32 TDaten::GetMinKorrSpl() const
{
    const qint32 v = readField(&TSaveData13::minSPLKorr);
    // Values outside -80..-40 read as -60; the setter stores any value, so this range applies only
    // on reading.
    return v >= -80 && v <= -40 ? v : -60;
}

bool TDaten::SetMinKorrSpl(qint32 v)
{
    WriteLock lock(DataSync);
    if (DatenLatch.theData.minSPLKorr == v)
        return false;
    DatenLatch.theData.minSPLKorr = v;
    return true;
}

// ---------------------------------------------------------------- display and bookkeeping fields

qint32 TDaten::getNksUnlocked() const
{
    // NachKomma outside 0..3 reads as the nearest bound: 5 reads as 3, and -1 as 0.
    return qBound(0, DatenLatch.theData.NachKomma, 3);
}

qint32 TDaten::GetNKS() const
{
    ReadLock lock(DataSync);
    return getNksUnlocked();
}

bool TDaten::SetNKS(qint32 v)
{
    WriteLock lock(DataSync);
    if (DatenLatch.theData.NachKomma == v)
        return false;
    DatenLatch.theData.NachKomma = v;
    return true;
}

qint32 TDaten::GetMessDauer() const
{
    ReadLock lock(DataSync);
    const TSaveData13& d = DatenLatch.theData;
    // Interval protocols (DAUERLEQ > 0) report 0. When MessDauerFree is 99, the duration comes
    // from DAUERLEQ: -3600 gives 60 by integer division. Otherwise MessDauerFree itself is
    // returned.
    if (d.DAUERLEQ > 0)
        return 0;
    if (d.MessDauerFree == 99)
        return d.DAUERLEQ / -60;
    return d.MessDauerFree;
}

void TDaten::SetMessDauer(qint32 v) { writeField(&TSaveData13::MessDauerFree, v); }
qint32 TDaten::GetCopyMode() const { return readField(&TSaveData13::COPYSTATE); }
void TDaten::SetCopyMode(qint32 v) { writeField(&TSaveData13::COPYSTATE, v); }
qint64 TDaten::GetOBVersion() const { return readField(&TSaveData13::OBVERSION); }
void TDaten::SetOBVersion(qint64 v) { writeField(&TSaveData13::OBVERSION, v); }
TDateTime TDaten::GetVMicCalDate() const { return readField(&TSaveData13::CalTimeVMic); }
void TDaten::SetVMicCalTime(TDateTime t) { writeField(&TSaveData13::CalTimeVMic, t); }

double TDaten::GetVMicCalVal() const
{
    ReadLock lock(DataSync);
    // Without a stored calibration time (0 or less), the value reads as 130.0.
    return DatenLatch.theData.CalTimeVMic > 0.0 ? DatenLatch.theData.CalValVMic : 130.0;
}

void TDaten::SetVMicCal(double v)
{
    // The time is taken before locking, so NowCorrected runs outside the lock.
    const TDateTime now = NowCorrected();
    WriteLock lock(DataSync);
    DatenLatch.theData.CalValVMic = v;
    DatenLatch.theData.CalTimeVMic = now;
}

bool TDaten::GetMusicKorr() const { return readField(&TSaveData13::options) & 1u; }

void TDaten::SetMusicKorr(bool on)
{
    WriteLock lock(DataSync);
    quint32& o = DatenLatch.theData.options;
    // Only bit 0 of options changes; the other bits stay as they are.
    o = on ? (o | 1u) : (o & ~1u);
}

bool TDaten::GetIsValCont() const { return readField(&TSaveData13::statusInfo) & 2; }

void TDaten::SetIsValCont(bool on)
{
    WriteLock lock(DataSync);
    qint32& s = DatenLatch.theData.statusInfo;
    s = on ? (s | 2) : (s & ~2);
}

// ---------------------------------------------------------------- keyed fields

double* TDaten::splRefField(int id)
{
    // Ids 1, 3 and 4 pick a reference SPL; any other id gives null, which the getter reads as -1.0
    // and the setter ignores.
    TSaveData13& d = DatenLatch.theData;
    switch (id) {
    case 1: return &d.kalRefSpl;
    case 3: return &d.offVRefSpl;
    case 4: return &d.offNRefSpl;
    default: return nullptr;
    }
}

TDateTime* TDaten::korrTimeField(int id)
{
    TSaveData13& d = DatenLatch.theData;
    switch (id) {
    case kWeightA: return &d.korrTimeA;
    case kWeightC: return &d.korrTimeC;
    case kWeightZ: return &d.korrTimeZ;
    // kKorrLoudest has a time and a text but no value, so GetKorr(kKorrLoudest) gives -333.0.
    case kKorrLoudest: return &d.korrEMess;
    default: return nullptr;
    }
}

double* TDaten::korrValField(int id)
{
    TSaveData13& d = DatenLatch.theData;
    switch (id) {
    case kWeightA: return &d.korrA;
    case kWeightC: return &d.korrC;
    case kWeightZ: return &d.KORRF;
    default: return nullptr;
    }
}

QString* TDaten::korrTextField(int id)
{
    switch (id) {
    case kWeightA: return &DatenLatch.textKorrIA;
    case kWeightC: return &DatenLatch.textKorrIC;
    case kWeightZ: return &DatenLatch.textKorrIF;
    case kKorrLoudest: return &DatenLatch.KORRE;
    default: return nullptr;
    }
}

double TDaten::GetSplRef(int id) const
{
    ReadLock lock(DataSync);
    // const_cast only reuses the non-const field lookup; the field is only read, under the read
    // lock.
    const double* f = const_cast<TDaten*>(this)->splRefField(id);
    return f ? *f : -1.0;
}

void TDaten::SetSplRef(int id, double v)
{
    WriteLock lock(DataSync);
    if (double* f = splRefField(id))
        *f = v;
}

TDateTime TDaten::GetKorrTime(int id) const
{
    ReadLock lock(DataSync);
    const TDateTime* f = const_cast<TDaten*>(this)->korrTimeField(id);
    return f ? *f : 0.0;
}

void TDaten::SetKorrTime(int id, TDateTime t)
{
    WriteLock lock(DataSync);
    if (TDateTime* f = korrTimeField(id))
        *f = t;
}

double TDaten::GetKorr(int id) const
{
    ReadLock lock(DataSync);
    const double* f = const_cast<TDaten*>(this)->korrValField(id);
    // A missing or non-finite correction reads as -333.0.
    return f && std::isfinite(*f) ? *f : -333.0;
}

void TDaten::SetKorrVal(int id, double v)
{
    WriteLock lock(DataSync);
    if (double* f = korrValField(id))
        *f = v;
}

QString TDaten::GetKorrText(int id) const
{
    ReadLock lock(DataSync);
    const QString* f = const_cast<TDaten*>(this)->korrTextField(id);
    return f ? *f : QString();
}

void TDaten::SetKorrText(int id, const QString& t)
{
    WriteLock lock(DataSync);
    if (QString* f = korrTextField(id))
        *f = t;
}

// ---------------------------------------------------------------- texts

QString TDaten::GetSoundCard() const { return getText(&TsaveItHeader13::Soundkarte); }
// Texts are stored as given and never mark the protocol for saving.
void TDaten::SetSoundCard(const QString& t) { setText(&TsaveItHeader13::Soundkarte, t); }
QString TDaten::GetORT() const { return getText(&TsaveItHeader13::Ort); }
void TDaten::SetORT(const QString& t) { setText(&TsaveItHeader13::Ort, t); }
QString TDaten::GetPLZ() const { return getText(&TsaveItHeader13::Plz); }
void TDaten::SetPLZ(const QString& t) { setText(&TsaveItHeader13::Plz, t); }
QString TDaten::GetLocationText() const { return getText(&TsaveItHeader13::LocationText); }
void TDaten::SetLocationText(const QString& t) { setText(&TsaveItHeader13::LocationText, t); }
QString TDaten::GetAdresse() const { return getText(&TsaveItHeader13::Adresse); }
void TDaten::SetAdresse(const QString& t) { setText(&TsaveItHeader13::Adresse, t); }
QString TDaten::GetVeranstaltung() const { return getText(&TsaveItHeader13::Veranstaltung); }
void TDaten::SetVeranstaltung(const QString& t) { setText(&TsaveItHeader13::Veranstaltung, t); }
QString TDaten::GetVeranstalter() const { return getText(&TsaveItHeader13::Veranstalter); }
void TDaten::SetVeranstalter(const QString& t) { setText(&TsaveItHeader13::Veranstalter, t); }
QString TDaten::GetMessFirma() const { return getText(&TsaveItHeader13::Verantwortlicher); }
void TDaten::SetMessFirma(const QString& t) { setText(&TsaveItHeader13::Verantwortlicher, t); }
QString TDaten::GetZeitraum() const { return getText(&TsaveItHeader13::ZEITRAUM); }
void TDaten::SetZeitraum(const QString& t) { setText(&TsaveItHeader13::ZEITRAUM, t); }
QString TDaten::GetVorschrift() const { return getText(&TsaveItHeader13::Verordnung); }
void TDaten::SetVorschrift(const QString& t) { setText(&TsaveItHeader13::Verordnung, t); }
QString TDaten::GetCalText() const { return getText(&TsaveItHeader13::KALTEXT); }
void TDaten::SetCalText(const QString& t) { setText(&TsaveItHeader13::KALTEXT, t); }
QString TDaten::GetOffDeviceText() const { return getText(&TsaveItHeader13::KALOFF); }
void TDaten::SetOffDeviceText(const QString& t) { setText(&TsaveItHeader13::KALOFF, t); }
QString TDaten::GetKorrCalcText() const { return getText(&TsaveItHeader13::KORRCALC); }
void TDaten::SetKorrCalcText(const QString& t) { setText(&TsaveItHeader13::KORRCALC, t); }
QString TDaten::GetLimitText() const { return getText(&TsaveItHeader13::LimitText); }
void TDaten::SetLimitText(const QString& t) { setText(&TsaveItHeader13::LimitText, t); }
QString TDaten::GetPATeam() const { return getText(&TsaveItHeader13::PAFIRMA); }
void TDaten::SetPATeam(const QString& t) { setText(&TsaveItHeader13::PAFIRMA, t); }
QString TDaten::GetUnterzeichner() const { return getText(&TsaveItHeader13::UNTERSCHREIB); }
void TDaten::SetUnterzeichner(const QString& t) { setText(&TsaveItHeader13::UNTERSCHREIB, t); }
QString TDaten::GetPAKontakt() const { return getText(&TsaveItHeader13::PAKONTAKT); }
void TDaten::SetPAKontakt(const QString& t) { setText(&TsaveItHeader13::PAKONTAKT, t); }
QString TDaten::GetHinweisText() const { return getText(&TsaveItHeader13::HINWEIS); }
void TDaten::SetHinweisText(const QString& t) { setText(&TsaveItHeader13::HINWEIS, t); }
QString TDaten::GetPAText() const { return getText(&TsaveItHeader13::PA); }
void TDaten::SetPAText(const QString& t) { setText(&TsaveItHeader13::PA, t); }
QString TDaten::GetSaveName() const { return getText(&TsaveItHeader13::myOwnName); }
void TDaten::SetSaveName(const QString& t) { setText(&TsaveItHeader13::myOwnName, t); }
QString TDaten::GetCopyKalFrom() const { return getText(&TsaveItHeader13::COPYKALFROM); }
void TDaten::SetCopyKalFrom(const QString& t) { setText(&TsaveItHeader13::COPYKALFROM, t); }
QString TDaten::GetCopyKorFrom() const { return getText(&TsaveItHeader13::COPYKORFROM); }
void TDaten::SetCopyKorFrom(const QString& t) { setText(&TsaveItHeader13::COPYKORFROM, t); }
QString TDaten::GetCopyDataFrom() const { return getText(&TsaveItHeader13::COPYDATAFROM); }
void TDaten::SetCopyDataFrom(const QString& t) { setText(&TsaveItHeader13::COPYDATAFROM, t); }

// ---------------------------------------------------------------- derived values

double TDaten::roundOffsetUnlocked() const
{
    // Half a unit of the last shown decimal: 1 decimal gives 0.05, 2 give 0.005, and 0 or 3 give
    // 0.5.
    switch (getNksUnlocked()) {
    case 1: return 0.05;
    case 2: return 0.005;
    default: return 0.5;
    }
}

double TDaten::GetRoundOffset() const
{
    ReadLock lock(DataSync);
    return roundOffsetUnlocked();
}

// The limit plus the rounding offset: limit 100 with 1 decimal gives 100.05. The limit and the
// offset are read under separate locks.
double TDaten::GetRealLeqLimit() const { return GetMaxLEQ() + GetRoundOffset(); }
double TDaten::GetRealLeqWarn() const { return GetWarnLEQ() + GetRoundOffset(); }
double TDaten::GetRealLeqKLimit() const { return GetMaxLeqK() + GetRoundOffset(); }
double TDaten::GetRealLeqKWarn() const { return GetWarnLeqK() + GetRoundOffset(); }
double TDaten::GetRealPeakLimit() const { return GetMaxPeak() + GetRoundOffset(); }
double TDaten::GetRealPeakWarn() const { return GetWarnPeak() + GetRoundOffset(); }

// DAUERLEQ above 0 marks an interval protocol, and -2 marks a full-length Leq.
bool TDaten::GetIsInterval() const { return readField(&TSaveData13::DAUERLEQ) > 0; }
bool TDaten::IsLeqFull() const { return readField(&TSaveData13::DAUERLEQ) == -2; }
bool TDaten::IsCurrentVersion() const { return readField(&TSaveData13::Version) == TSaveData13::kCurrentVersion; }

QString TDaten::GetLEQLabel(int langId) const
{
    ReadLock lock(DataSync);
    return BuildLeqLabel(getFilterUnlocked(kMessLeq), DatenLatch.theData.DAUERLEQ, true, langId);
}

QString TDaten::GetLEQKLabel(int langId) const
{
    ReadLock lock(DataSync);
    return BuildLeqLabel(getFilterUnlocked(kMessLeqK), DatenLatch.theData.DAUERLEQKURZ, false, langId);
}

QString TDaten::GetPeakLabel() const
{
    ReadLock lock(DataSync);
    return BuildLevelLabel(getFilterUnlocked(kMessPeak), DatenLatch.theData.PEAKWERTE);
}

qint32 TDaten::GetDauerInMinuten() const
{
    ReadLock lock(DataSync);
    const TSaveData13& d = DatenLatch.theData;
    // Without a valid start at least 1 ms before the stop, the result is -1; otherwise whole
    // minutes, truncated: 150 seconds give 2.
    if (!earlierByAMs(d.start, d.STOP))
        return -1;
    return static_cast<qint32>(SecondsBetween(d.start, d.STOP) / 60);
}

TDateTime TDaten::GetRefTime() const
{
    ReadLock lock(DataSync);
    // With fewer than two values, the start time is returned.
    if (aW6.size() < 2)
        return getStartTimeUnlocked();
    // The second stored value's time minus one interval: the time that GetValueAtTime counts as
    // index 0.
    return aW6.at(1).TimeStamp - DatenLatch.theData.INTERVAL / kSecondsPerDay;
}

bool TDaten::GetValueAtTime(TSaveIT6& Wert, TDateTime zeit) const
{
    Wert.TimeStamp = 0.0;
    ReadLock lock(DataSync);
    const qint32 interval = DatenLatch.theData.INTERVAL;
    // A time of 0 or less, or an interval of 0 or less, fails at once.
    if (zeit > 0.0 && interval > 0) {
        // The same reference as GetRefTime, computed inline because the read lock is already held.
        const TDateTime ref = aW6.size() < 2 ? getStartTimeUnlocked()
                                             : aW6.at(1).TimeStamp - interval / kSecondsPerDay;
        // Only times at or after the reference, with both valid as times, are looked up.
        if (zeit >= ref && msOf(zeit) && msOf(ref)) {
            const qint64 s = SecondsBetween(zeit, ref);
            // Nearest index, halves to even: with an interval of 10 s, 25 s after the reference
            // gives 2, and 35 s gives 4.
            const qint64 index = RoundHalfEven(static_cast<double>(s) / interval);
            // An index beyond NumWerte, or a slot with time stamp 0, gives false.
            if (index <= DatenLatch.theData.NumWerte) {
                // Indexes beyond qint32 are capped before the narrowing cast.
                Wert = getWertUnlocked(static_cast<qint32>(qMin<qint64>(index, std::numeric_limits<qint32>::max())));
                return Wert.TimeStamp > 0.0;
            }
        }
    }
    // When no index was looked up, the time stamp (cleared at the top) and the three levels read
    // 0.
    Wert.Peak = 0.0;
    Wert.LeqK = 0.0;
    Wert.leq = 0.0;
    return false;
}

bool TDaten::IsValidCal() const
{
    return IsValidCalAt(NowLocal());
}

bool TDaten::IsValidCalAt(TDateTime now) const
{
    const TDateTime kal = GetCalTime();
    if (!msOf(kal) || !msOf(now))
        return false;
    // Valid while SecondsBetween(now, calibration) gives fewer than 360 whole days; a calibration
    // time that is no time gives false.
    return SecondsBetween(now, kal) / 86400 < 360;
}

double TDaten::GetOffDif() const
{
    ReadLock lock(DataSync);
    const TSaveData13& d = DatenLatch.theData;
    // All four parts must be positive; otherwise the result is -200.0.
    if (d.offTimeVor > 0.0 && d.offTimeNach > 0.0 && d.offValVor > 0.0 && d.offValNach > 0.0)
        return d.offValVor - d.offValNach;
    return -200.0;
}

TDateTime TDaten::GetLastOffTime() const
{
    ReadLock lock(DataSync);
    const TSaveData13& d = DatenLatch.theData;
    // The after-check wins only when it is at least 1 ms later; a tie or an invalid time keeps the
    // before-check.
    return earlierByAMs(d.offTimeVor, d.offTimeNach) ? d.offTimeNach : d.offTimeVor;
}

double TDaten::GetLastOffValue() const
{
    ReadLock lock(DataSync);
    const TSaveData13& d = DatenLatch.theData;
    return earlierByAMs(d.offTimeVor, d.offTimeNach) ? d.offValNach : d.offValVor;
}

// The reference an after-measurement verification is compared with: the value of the
// most recent check that was done (calibration, verification before or after); a later
// check replaces an earlier one, a tie keeps the earlier kind in that order. Without
// any check the calibration value.
double TDaten::GetPreviousValue() const
{
    ReadLock lock(DataSync);
    const TSaveData13& d = DatenLatch.theData;
    double value = d.kalVal;
    TDateTime best = d.KALTIME > 0.0 ? d.KALTIME : 0.0;
    // With no calibration, best is 0, so any positive before-check time counts as later.
    if (d.offTimeVor > 0.0 && earlierByAMs(best, d.offTimeVor)) {
        value = d.offValVor;
        best = d.offTimeVor;
    }
    if (d.offTimeNach > 0.0 && earlierByAMs(best, d.offTimeNach))
        value = d.offValNach;
    return value;
}

qint32 TDaten::GetLastKorrId() const
{
    ReadLock lock(DataSync);
    const TSaveData13& d = DatenLatch.theData;
    qint32 id = kWeightA;
    TDateTime t = d.korrTimeA;
    // Strictly later only: on equal times A beats C and C beats Z, and with all times 0 the result
    // is A.
    if (d.korrTimeC > t) {
        id = kWeightC;
        t = d.korrTimeC;
    }
    if (d.korrTimeZ > t)
        id = kWeightZ;
    return id;
}

QString TDaten::GetLastKorrText() const
{
    // The id and the text are read under two separate read locks, one after the other.
    return GetKorrText(GetLastKorrId());
}

qint32 TDaten::numDifLocUnlocked() const
{
    const TSaveData13& d = DatenLatch.theData;
    qint32 n = 1;
    // Counts distinct instants among the A, C and Z correction times: all equal give 1; A
    // differing from C with Z equal to A gives 2.
    if (!sameInstant(d.korrTimeC, d.korrTimeA))
        ++n;
    // Z adds one only when it differs from both A and C.
    if (!sameInstant(d.korrTimeZ, d.korrTimeA) && !sameInstant(d.korrTimeZ, d.korrTimeC))
        ++n;
    return n;
}

qint32 TDaten::GetNumDifLoc() const
{
    ReadLock lock(DataSync);
    return numDifLocUnlocked();
}

qint32 TDaten::GetKorrPattern(int pID) const
{
    ReadLock lock(DataSync);
    const TSaveData13& d = DatenLatch.theData;
    // Same time of day ignores the date, unlike sameInstant, which the count of instants uses.
    const bool cLikeA = sameTimeOfDay(d.korrTimeC, d.korrTimeA);
    const bool fLikeA = sameTimeOfDay(d.korrTimeZ, d.korrTimeA);
    const qint32 locations = numDifLocUnlocked();
    switch (pID) {
    // Bit 1 is always set, 2 when C shares A's time of day, and 4 when Z does: both give 7.
    case 1: return 1 + (cLikeA ? 2 : 0) + (fLikeA ? 4 : 0);
    case 2:
        // pID 2 gives 0 for a single instant; otherwise 2 if Z shares A's time of day, 4 if only C
        // does, else 6 for two instants and 2 for three.
        if (locations <= 1)
            return 0;
        if (fLikeA)
            return 2;
        if (cLikeA)
            return 4;
        return locations == 2 ? 6 : 2;
    // 4 only when three distinct instants exist.
    case 3: return locations == 3 ? 4 : 0;
    default: return 0;
    }
}

TFilterStatus TDaten::GetFilterStatus() const
{
    ReadLock lock(DataSync);
    const TSaveData13& d = DatenLatch.theData;
    TFilterStatus s;
    for (int m = kMessLeq; m <= kMessPeak; ++m) {
        const qint32 f = getFilterUnlocked(m);
        s.useA |= f == kWeightA;
        s.useC |= f == kWeightC;
        s.useF |= f == kWeightZ;
        // Forced weightings count only for measures whose forced bit is set in ProtokollStatus.
        if (d.ProtokollStatus & (1 << m)) {
            s.forceA |= f == kWeightA;
            s.forceC |= f == kWeightC;
            s.forceF |= f == kWeightZ;
        }
    }
    s.af = sameTimeOfDay(d.korrTimeA, d.korrTimeZ);
    s.ac = sameTimeOfDay(d.korrTimeA, d.korrTimeC);
    s.cf = sameTimeOfDay(d.korrTimeC, d.korrTimeZ);
    s.timeCount = 3;
    if (s.af)
        --s.timeCount;
    if (s.ac)
        --s.timeCount;
    // When all three share one time of day, af and ac bring 3 down to 1 and cf is not counted
    // again, so the count never drops below 1.
    if (s.cf && s.timeCount > 1)
        --s.timeCount;
    return s;
}
