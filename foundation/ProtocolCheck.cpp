#include "foundation/ProtocolCheck.h"

#include "foundation/TextTable.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr int kTextNotAProtocol = 1606;
constexpr int kTextCut = 1630;
constexpr int kTextTime = 1631;
constexpr int kTextLevel = 1632;
constexpr int kTextGarbledText = 1633;
constexpr int kTextNoEndMark = 1634;
constexpr int kTextUnsupported = 1635;
constexpr int kTextSetting = 1644;

// Ten times the logarithm of the largest double, with room for a full-scale level
// added: no level the measurement computes lies beyond it.
constexpr double kLevelBeyondAnyMeasure = 10000.0;

// What the settings a protocol carries can be. Weighting ids: A, C and Z (flat).
constexpr int kWeightings[] = {1, 2, 4};
// Protocol roles: a limit bit and an information bit for each of the three measures.
constexpr qint32 kRoleBits = 0x77;
// Of the status bits only the hold-last flag; of the options only the music correction.
constexpr qint32 kStatusBits = 0x2;
constexpr quint32 kOptionBits = 0x1;
// Graph range in bits 0-7 and the three show flags.
constexpr qint32 kGraphRangeBits = 0x7FF;
// The highest level a regulation can set as a limit or warning.
constexpr quint32 kHighestRegulationLevel = 200;

bool knownWeighting(qint32 nibble)
{
    for (int w : kWeightings)
        if (nibble == w)
            return true;
    return false;
}

bool plausibleSettings(const TSaveData13& d)
{
    // One nibble per measure; a weighting is set with the bits from 16 on cleared.
    for (int shift : {0, 4, 8})
        if (!knownWeighting((d.GEWICHTUNG >> shift) & 0xF))
            return false;
    if ((d.GEWICHTUNG & ~0xFFFF) != 0)
        return false;
    return (d.ProtokollStatus & ~kRoleBits) == 0
        && (d.statusInfo & ~kStatusBits) == 0 && (d.options & ~kOptionBits) == 0
        && (d.GRANGE & ~kGraphRangeBits) == 0 && d.leqKWarn <= kHighestRegulationLevel && d.KORRTYP >= -1
        && d.KORRTYP <= 5 && d.PRECISION >= -1 && d.PRECISION <= 2;
}

template<typename Check> bool all(std::initializer_list<double> numbers, Check plausible)
{
    for (double n : numbers)
        if (!plausible(n))
            return false;
    return true;
}

bool allTimes(std::initializer_list<TDateTime> times)
{
    return all(times, PlausibleProtocolTime);
}

bool allLevels(std::initializer_list<double> levels)
{
    return all(levels, PlausibleProtocolLevel);
}

} // namespace

QString ProtocolProblemText(ProtocolProblem problem)
{
    switch (problem) {
    case ProtocolProblem::None:
        return {};
    case ProtocolProblem::Unreadable:
    case ProtocolProblem::Damaged:
        return GetTextById(kTextNotAProtocol);
    case ProtocolProblem::Unsupported:
        return GetTextById(kTextUnsupported);
    case ProtocolProblem::Cut:
        return GetTextById(kTextCut);
    case ProtocolProblem::Time:
        return GetTextById(kTextTime);
    case ProtocolProblem::Level:
        return GetTextById(kTextLevel);
    case ProtocolProblem::Text:
        return GetTextById(kTextGarbledText);
    case ProtocolProblem::Setting:
        return GetTextById(kTextSetting);
    case ProtocolProblem::NoEndMark:
        return GetTextById(kTextNoEndMark);
    }
    return GetTextById(kTextNotAProtocol);
}

bool PlausibleProtocolTime(TDateTime t)
{
    return IsTDateTimeInRange(t);
}

bool PlausibleProtocolLevel(double dB)
{
    return !std::isfinite(dB) || std::fabs(dB) < kLevelBeyondAnyMeasure;
}

void RepairProtocolHeader(TSaveData13& d)
{
    auto keep = [](qint32 v, qint32 lo, qint32 hi, qint32 dflt) { return v >= lo && v <= hi ? v : dflt; };
    d.WARNPEAK = keep(d.WARNPEAK, 50, 160, 130);
    d.WARNLEQ = keep(d.WARNLEQ, 60, 150, 95);
    d.LIMITLEQ = keep(d.LIMITLEQ, 60, 150, 100);
    if (!(std::isfinite(d.LimitLeqK) && d.LimitLeqK >= 60.0 && d.LimitLeqK <= 150.0))
        d.LimitLeqK = 100.0;
    d.LIMITPEAK = keep(d.LIMITPEAK, 60, 150, 135);
    d.GTOP = keep(d.GTOP, 80, 160, 120);
    const int range = d.GRANGE & 0xFF;
    if (range < 60 || range > 100) {
        // A range of 100 dB with the curves shown as they were (all when none was).
        const int shown = (d.GRANGE >> 8) & 0x7;
        d.GRANGE = (shown != 0 ? shown : 0x7) * 256 + 100;
    }
    d.PEAKWERTE = keep(d.PEAKWERTE, 2, 48000, 1680);
    // A moving window shorter than a minute is no setting this program ever wrote.
    if (!(d.DAUERLEQ == -2 || d.DAUERLEQ >= 60 || d.DAUERLEQ <= -60))
        d.DAUERLEQ = 1800;
    d.DAUERLEQKURZ = keep(d.DAUERLEQKURZ, 2, 1800, 10);
    // Times before 1900 mean "not done".
    auto checkPair = [](TDateTime& t, double& v) {
        if (!(std::isfinite(t) && t >= 2.0 && std::isfinite(v))) {
            t = 0.0;
            v = 0.0;
        }
    };
    checkPair(d.KALTIME, d.kalVal);
    checkPair(d.offTimeNach, d.offValNach);
    checkPair(d.offTimeVor, d.offValVor);
}

ProtocolProblem CheckProtocolHeader(const TSaveData13& d)
{
    if (!allTimes({d.start, d.STOP, d.KALTIME, d.korrTimeA, d.korrTimeC, d.korrTimeZ, d.offTimeVor, d.offTimeNach,
                   d.korrEMess, d.LEQMaxTime, d.PEAKMaxTime, d.LEQKMaxTime, d.CalTimeVMic}))
        return ProtocolProblem::Time;
    if (!allLevels({d.kalVal, d.kalRefSpl, d.offValNach, d.offVRefSpl, d.offValVor, d.offNRefSpl, d.korrA, d.korrC,
                    d.KORRF, d.MAXVAL, d.LEQMaxVal, d.PEAKMaxVal, d.LEQKMaxVal, d.CalValVMic, d.LEQ120, d.LEQFull,
                    d.LimitLeqK}))
        return ProtocolProblem::Level;
    if (!plausibleSettings(d))
        return ProtocolProblem::Setting;
    return ProtocolProblem::None;
}

ProtocolProblem CheckValueRecord(const TSaveIT6& w)
{
    if (!PlausibleProtocolTime(w.TimeStamp))
        return ProtocolProblem::Time;
    if (!allLevels({w.Peak, w.LeqK, w.leq}))
        return ProtocolProblem::Level;
    return ProtocolProblem::None;
}

ProtocolProblem CheckBlockRecord(const TBlockDaten7& k)
{
    if (!allTimes({k.PeakHighTime, k.start, k.ende, k.next, k.LeqHighTime, k.LeqKHighTime}))
        return ProtocolProblem::Time;
    if (!allLevels({k.dBCMax, k.leq, k.leqK}))
        return ProtocolProblem::Level;
    return ProtocolProblem::None;
}

ProtocolProblem CheckMessageRecord(const TSMS& m)
{
    return PlausibleProtocolTime(m.zeitpunkt) ? ProtocolProblem::None : ProtocolProblem::Time;
}

ProtocolProblem CheckProtocolRecords(const QList<TBlockDaten7>& blocks, const QList<TSaveIT6>& values,
                                     const QList<TSMS>& messages)
{
    for (const TBlockDaten7& k : blocks)
        if (const ProtocolProblem p = CheckBlockRecord(k); p != ProtocolProblem::None)
            return p;
    for (const TSaveIT6& w : values)
        if (const ProtocolProblem p = CheckValueRecord(w); p != ProtocolProblem::None)
            return p;
    for (const TSMS& m : messages)
        if (const ProtocolProblem p = CheckMessageRecord(m); p != ProtocolProblem::None)
            return p;
    return ProtocolProblem::None;
}
