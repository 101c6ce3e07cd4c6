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

// Ten times the logarithm of the largest double, with room for a full-scale level
// added: no level the measurement computes lies beyond it.
constexpr double kLevelBeyondAnyMeasure = 10000.0;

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

ProtocolProblem CheckProtocolHeader(const TSaveData13& d)
{
    if (!allTimes({d.start, d.STOP, d.KALTIME, d.korrTimeA, d.korrTimeC, d.korrTimeZ, d.offTimeVor, d.offTimeNach,
                   d.korrEMess, d.LEQMaxTime, d.PEAKMaxTime, d.LEQKMaxTime, d.CalTimeVMic}))
        return ProtocolProblem::Time;
    if (!allLevels({d.kalVal, d.kalRefSpl, d.offValNach, d.offVRefSpl, d.offValVor, d.offNRefSpl, d.korrA, d.korrC,
                    d.KORRF, d.MAXVAL, d.LEQMaxVal, d.PEAKMaxVal, d.LEQKMaxVal, d.CalValVMic, d.LEQ120, d.LEQFull,
                    d.LimitLeqK}))
        return ProtocolProblem::Level;
    return ProtocolProblem::None;
}

ProtocolProblem CheckProtocolRecords(const QList<TBlockDaten7>& blocks, const QList<TSaveIT6>& values,
                                     const QList<TSMS>& messages)
{
    for (const TBlockDaten7& k : blocks) {
        if (!allTimes({k.PeakHighTime, k.start, k.ende, k.next, k.LeqHighTime, k.LeqKHighTime}))
            return ProtocolProblem::Time;
        if (!allLevels({k.dBCMax, k.leq, k.leqK}))
            return ProtocolProblem::Level;
    }
    for (const TSaveIT6& w : values) {
        if (!PlausibleProtocolTime(w.TimeStamp))
            return ProtocolProblem::Time;
        if (!allLevels({w.Peak, w.LeqK, w.leq}))
            return ProtocolProblem::Level;
    }
    for (const TSMS& m : messages)
        if (!PlausibleProtocolTime(m.zeitpunkt))
            return ProtocolProblem::Time;
    return ProtocolProblem::None;
}
