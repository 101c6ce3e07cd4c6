/*
 * Holds the non-template helpers of the shared protocol state and the time comparisons its parts
 * use. initValuesUnlocked resets the header, the texts and the three lists to the defaults of a
 * fresh protocol. The bit helpers pack three weightings into nibbles of GEWICHTUNG and the curve
 * flags plus range into GRANGE. Each Unlocked helper expects DataSync to be held already and takes
 * no lock, so a locked caller can combine several of them.
 */
#include "foundation/TDatenShared.h"

#include "foundation/Labels.h"
#include "foundation/ProtocolCheck.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/Version.h"

#include <cmath>

namespace {

// Header defaults of a fresh protocol.
constexpr qint32 kDefaultGrange = 1892; // range 100 dB, all three curves shown
constexpr int kDatenSharedTextNotDone = 739;

constexpr qint64 kMsDay = 86400000;

} // namespace

namespace TDatenTimes {

std::optional<qint64> msOf(TDateTime t)
{
    // NaN, infinities and magnitudes beyond 1.0e7 give nothing. This keeps the millisecond
    // conversion inside qint64 and makes every comparison with such a value false.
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
    // Shifts a negative remainder into 0..kMsDay-1. For example, -1 ms gives ((-1 % 86400000) +
    // 86400000) % 86400000 = 86399999, the last millisecond of the day before.
    auto tod = [](qint64 ms) { return ((ms % kMsDay) + kMsDay) % kMsDay; };
    return tod(*x) == tod(*y);
}

bool earlierByAMs(TDateTime a, TDateTime b)
{
    const auto x = msOf(a), y = msOf(b);
    return x && y && *y - *x >= 1;
}

} // namespace TDatenTimes

void TDatenShared::initValuesUnlocked()
{
    TSaveData13& d = DatenLatch.theData;
    d.Version = TSaveData13::kCurrentVersion;
    d.start = 0.0;
    // GEWICHTUNG is cleared first because setFilterUnlocked replaces only its own nibble and keeps
    // the rest.
    d.GEWICHTUNG = 0;
    setFilterUnlocked(TDaten::kMessPeak, TDaten::kWeightC);
    setFilterUnlocked(TDaten::kMessLeq, TDaten::kWeightA);
    setFilterUnlocked(TDaten::kMessLeqK, TDaten::kWeightA);
    d.LIMITLEQ = 99;
    d.LIMITPEAK = 134;
    d.STOP = 0.0;
    clearCalUnlocked();
    d.kalRefSpl = -1.0;
    d.offVRefSpl = -1.0;
    d.offNRefSpl = -1.0;
    d.korrTimeA = 0.0;
    d.korrTimeC = 0.0;
    d.korrTimeZ = 0.0;
    d.korrEMess = 0.0;
    d.korrA = 0.0;
    d.korrC = 0.0;
    d.KORRF = 0.0;
    d.KORRTYP = -1;
    d.MAXVAL = 100.0;
    d.WARNPEAK = 128;
    d.WARNLEQ = 94;
    d.INTERVAL = 60;
    d.MODUSID = 1;
    d.PRECISION = 2;
    d.LEQMaxVal = 0.0;
    d.PEAKMaxVal = 0.0;
    d.LEQKMaxVal = 0.0;
    d.GRANGE = kDefaultGrange;
    setShowBitUnlocked(8, true);
    setShowBitUnlocked(9, true);
    setShowBitUnlocked(10, true);
    d.GTOP = 140;
    d.DAUERLEQ = 1800;
    d.DAUERLEQKURZ = 10;
    d.PEAKWERTE = 1680;
    d.NumBlock = 0;
    d.NumWerte = 0;
    d.NumSMS = 0;
    d.COPYSTATE = 0;
    d.OBVERSION = static_cast<qint64>(ProgramVersionId());
    d.LEQ120 = 0.0;
    d.statusInfo = 0;
    d.minSPLKorr = -60;
    d.options = 0;

    TsaveItHeader13& h = DatenLatch;
    const QString none = GetNoValueText();
    h.Soundkarte = none;
    h.Ort = none;
    h.Veranstalter = none;
    h.Verantwortlicher = none;
    h.ZEITRAUM = none;
    h.PAFIRMA = none;
    h.PA = none;
    h.KALTEXT = GetTextById(kDatenSharedTextNotDone);
    h.KALOFF = GetTextById(kDatenSharedTextNotDone);
    // Texts without a default are emptied. Verordnung and LimitText are not in this list and keep
    // their content.
    for (QString* t : {&h.Plz, &h.LocationText, &h.Adresse, &h.Veranstaltung, &h.textKorrIA, &h.textKorrIC,
                       &h.textKorrIF, &h.KORRE, &h.KORRCALC, &h.KORMAXPos, &h.KORMESSPos, &h.UNTERSCHREIB,
                       &h.PAKONTAKT, &h.HINWEIS, &h.myOwnName, &h.COPYKALFROM, &h.COPYKORFROM, &h.COPYDATAFROM})
        t->clear();

    aW6.clear();
    aB7.clear();
    aSms.clear();
}

void TDatenShared::clearCalUnlocked()
{
    TSaveData13& d = DatenLatch.theData;
    d.KALTIME = -1.0;
    d.offTimeVor = -1.0;
    d.offTimeNach = -1.0;
    d.CalTimeVMic = -1.0;
    d.kalVal = 0.0;
    d.offValVor = 0.0;
    d.offValNach = 0.0;
    d.CalValVMic = 0.0;
}

void TDatenShared::sanitizeUnlocked()
{
    RepairProtocolHeader(DatenLatch.theData);
}

TSaveIT6 TDatenShared::getWertUnlocked(qint32 id) const
{
    // An id outside the list gives a record whose id and TimeStamp are -1, rather than failing.
    if (id < 0 || id >= aW6.size()) {
        TSaveIT6 none;
        none.id = -1;
        none.TimeStamp = -1.0;
        return none;
    }
    return aW6.at(id);
}

QString TDatenShared::getText(QString TsaveItHeader13::*field) const
{
    ReadLock lock(DataSync);
    return DatenLatch.*field;
}

void TDatenShared::setText(QString TsaveItHeader13::*field, const QString& t)
{
    WriteLock lock(DataSync);
    // Unlike writeField, this never sets saveDaten.
    DatenLatch.*field = t;
}

TDateTime TDatenShared::getStartTimeUnlocked() const
{
    const TDateTime t = DatenLatch.theData.start;
    return t > 0.0 ? t : NowCorrected();
}

void TDatenShared::getFlagsUnlocked(bool& leq, bool& LeqK, bool& Peak) const
{
    const qint32 g = DatenLatch.theData.GRANGE;
    leq = g & (1 << kShowLeqBit);
    LeqK = g & (1 << kShowLeqKBit);
    Peak = g & (1 << kShowPeakBit);
    // No flag set is read as all three shown. For example, GRANGE with bits 8 to 10 clear gives
    // leq, LeqK and Peak all true.
    if (!leq && !LeqK && !Peak)
        leq = LeqK = Peak = true;
}

void TDatenShared::setShowBitUnlocked(int bit, bool on)
{
    qint32& g = DatenLatch.theData.GRANGE;
    if (on)
        g |= (1 << bit);
    else
        g &= ~(1 << bit);
}

void TDatenShared::setGraRangeUnlocked(quint8 range)
{
    bool leq, leqK, peak;
    getFlagsUnlocked(leq, leqK, peak);
    // The flags come from getFlagsUnlocked, fallback included, and go above the low byte, which
    // holds range. A flags byte b with range 100 gives b*256 + 100.
    DatenLatch.theData.GRANGE = TDatenLimits::FlagsToByte(leq, leqK, peak) * 256 + range;
}

qint32 TDatenShared::getFilterUnlocked(int messId) const
{
    const qint32 g = DatenLatch.theData.GEWICHTUNG;
    switch (messId) {
    // Peak sits in bits 0-3, Leq in 4-7 and LeqK in 8-11; an unknown id reads as kWeightZ.
    case TDaten::kMessLeq: return (g >> 4) & 0xF;
    case TDaten::kMessLeqK: return (g >> 8) & 0xF;
    case TDaten::kMessPeak: return g & 0xF;
    default: return TDaten::kWeightZ;
    }
}

void TDatenShared::setFilterUnlocked(int messId, qint32 newFilter)
{
    int shift;
    switch (messId) {
    case TDaten::kMessLeq: shift = 4; break;
    case TDaten::kMessLeqK: shift = 8; break;
    case TDaten::kMessPeak: shift = 0; break;
    default: return;
    }
    // Only the low 16 bits of GEWICHTUNG survive a write, and newFilter is cut to 4 bits. For
    // example, Leq set to 0x12 stores 2 in bits 4-7.
    qint32 g = DatenLatch.theData.GEWICHTUNG & 0xFFFF;
    g = (g & ~(0xF << shift)) | ((newFilter & 0xF) << shift);
    DatenLatch.theData.GEWICHTUNG = g;
}

qint32 TDatenShared::getNksUnlocked() const
{
    return qBound(0, DatenLatch.theData.NachKomma, 3);
}

double TDatenShared::roundOffsetUnlocked() const
{
    // NachKomma is clamped to 0..3 first. Counts 1 and 2 give half a unit of the last decimal;
    // every other count gives 0.5.
    switch (getNksUnlocked()) {
    case 1: return 0.05;
    case 2: return 0.005;
    default: return 0.5;
    }
}

qint32 TDatenShared::numDifLocUnlocked() const
{
    const TSaveData13& d = DatenLatch.theData;
    // Counts distinct instants among the A, C and Z correction times. A always counts, C counts if
    // it differs from A, and Z counts if it differs from both; A equal to C with Z apart gives 2.
    // A time that msOf rejects equals nothing, so it counts as distinct.
    qint32 n = 1;
    if (!TDatenTimes::sameInstant(d.korrTimeC, d.korrTimeA))
        ++n;
    if (!TDatenTimes::sameInstant(d.korrTimeZ, d.korrTimeA) && !TDatenTimes::sameInstant(d.korrTimeZ, d.korrTimeC))
        ++n;
    return n;
}
