/*
 * Turns the raw sums in EngineValues into the dB levels the readers get, and keeps the engine's
 * stored-value records until the main window takes them. Records come in through AddValue into
 * kept_. Taken raises takenUpTo_, so that Trim may drop taken records beyond the ring. resetIt
 * moves the untaken ones into earlier_, already in dB, where TakeEarlier drains them. Whenever a
 * queue goes past kMaxKept, GiveUp counts the oldest record as lost in both dropped_ and losses_.
 * Every public reader takes EngineLock itself.
 */
#include "engine/TWertCreate.h"

#include "engine/EngineGlobals.h"
#include "engine/EngineTime.h"
#include "engine/EngineValues.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

using Guard = std::lock_guard<std::mutex>;

TWertCreate::TWertCreate(EngineValues& values)
    : values_(values)
    , utcToLocal_(&UtcToLocal)
{
}

double TWertCreate::EnergyDb(double e) const
{
    // For example, with a dbFactor of 10, an energy of 100 reads 20.
    return e > 0.0 ? values_.dbFactor * std::log10(e) : 0.0;
}

double TWertCreate::PeakDb(double sum) const
{
    const qint32 n = values_.peakSamples;
    // The negated test also turns a NaN sum into 0.
    if (!(sum > 0.0) || n <= 0)
        return 0.0;
    // For example, sum 0.04 over n 4 gives sqrt(0.01) = 0.1, which reads -20 plus fullScale[2].
    return 20.0 * std::log10(std::sqrt(sum / n)) + values_.fullScale[2];
}

void TWertCreate::resetIt(quint32 generation)
{
    Guard lock(EngineLock);
    // Read as their own set-up had them: the next one may change the scale.
    for (const TSaveIT6& r : kept_)
        if (r.id > takenUpTo_)
            earlier_.push_back({generation_, InDb(r)});
    kept_.clear();
    takenUpTo_ = 0;
    generation_ = generation;
    // The oldest earlier records are lost first, so earlier_ never holds more than kMaxKept.
    while (earlier_.size() > size_t(kMaxKept)) {
        GiveUp(earlier_.front().record);
        earlier_.pop_front();
    }
}

quint32 TWertCreate::Generation() const
{
    Guard lock(EngineLock);
    return generation_;
}

std::vector<TWertCreate::Earlier> TWertCreate::TakeEarlier()
{
    Guard lock(EngineLock);
    std::vector<Earlier> taken(earlier_.begin(), earlier_.end());
    earlier_.clear();
    return taken;
}

void TWertCreate::GiveUp(const TSaveIT6& record)
{
    ++dropped_;
    // The post-increment tests the old count, so only the first loss since the last TakeLosses
    // sets first.
    if (losses_.count++ == 0)
        losses_.first = record.TimeStamp;
    losses_.last = record.TimeStamp;
}

TWertCreate::Losses TWertCreate::TakeLosses()
{
    Guard lock(EngineLock);
    // Returns the totals and starts new ones in one step under the lock, so no loss falls between
    // reading and clearing.
    return std::exchange(losses_, Losses());
}

void TWertCreate::AddValue(const TSaveIT6& record)
{
    kept_.push_back(record);
    Trim();
}

void TWertCreate::Taken(qint32 id)
{
    Guard lock(EngineLock);
    // max keeps the mark from falling when an older or repeated id is reported.
    takenUpTo_ = std::max(takenUpTo_, id);
    Trim();
}

qint64 TWertCreate::Dropped() const
{
    Guard lock(EngineLock);
    return dropped_;
}

void TWertCreate::Trim()
{
    // Only taken records go here, from the front. For example, with ids 1 to 25 kept and
    // takenUpTo_ 22, ids 1 to 5 go and 20 remain. An untaken front record stops the loop.
    while (kept_.size() > size_t(kRingSize) && kept_.front().id <= takenUpTo_)
        kept_.pop_front();
    // Past kMaxKept even untaken records are given up and counted as losses.
    while (kept_.size() > size_t(kMaxKept)) {
        GiveUp(kept_.front());
        kept_.pop_front();
    }
}

TSaveIT6 TWertCreate::GetSaveData(qint32 id) const
{
    // Under the lock: the engine adds and forgets records while a reader asks.
    Guard lock(EngineLock);
    const TSaveIT6* found = nullptr;
    if (!kept_.empty()) {
        if (id < 0) {
            found = &kept_.back();
        } else {
            // The ids of one set-up follow each other.
            const qint64 index = qint64(id) - kept_.front().id;
            if (index >= 0 && index < qint64(kept_.size()) && kept_[size_t(index)].id == id)
                found = &kept_[size_t(index)];
        }
    }
    if (!found) {
        // The sentinel a reader recognises for a record that is no longer kept.
        TSaveIT6 r;
        r.id = -1;
        r.LeqK = -1.0;
        r.leq = -1.0;
        return r;
    }
    return InDb(*found);
}

TSaveIT6 TWertCreate::InDb(const TSaveIT6& s) const
{
    TSaveIT6 r;
    r.id = s.id;
    r.valDif = s.valDif;
    r.TimeStamp = s.TimeStamp;
    r.clipCount = 0;
    r.Peak = PeakDb(s.Peak);
    r.LeqK = EnergyDb(s.LeqK);
    r.leq = EnergyDb(s.leq);
    return r;
}

void TWertCreate::GetRMS(double& rmsS, double& rmsF) const
{
    Guard lock(EngineLock);
    rmsS = values_.rmsSlow1;
    rmsF = values_.rmsFast1;
}

void TWertCreate::GetRMSP(double& rmsS, double& rmsF) const
{
    Guard lock(EngineLock);
    rmsS = values_.rmsSlowP;
    rmsF = values_.rmsFastP;
}

double TWertCreate::GetRmsSlow(bool isSecondChannel) const
{
    Guard lock(EngineLock);
    return isSecondChannel ? values_.rmsSlow2 : values_.rmsSlow1;
}

double TWertCreate::GetRMSPeak() const
{
    Guard lock(EngineLock);
    return values_.rmsSlowMax1;
}

double TWertCreate::GetRMSPeakP() const
{
    Guard lock(EngineLock);
    return values_.rmsSlowMaxP;
}

void TWertCreate::ResetRMSPeak()
{
    Guard lock(EngineLock);
    values_.rmsSlowMax1 = 0.0;
}

void TWertCreate::ResetRMSPeakP()
{
    Guard lock(EngineLock);
    values_.rmsSlowMaxP = 0.0;
}

bool TWertCreate::GetPeak(double& peak1, double& peak2)
{
    Guard lock(EngineLock);
    // The flag and both sums are cleared, so the next call sees only what the engine publishes
    // afterwards. peakSamples stays as it is.
    const bool published = values_.peakPublished;
    values_.peakPublished = false;
    const qint32 n = values_.peakSamples;
    if (n > 0) {
        peak1 = std::sqrt(values_.peakSum1 / n);
        peak2 = std::sqrt(values_.peakSum2 / n);
    } else {
        peak1 = 0.0;
        peak2 = 0.0;
    }
    values_.peakSum1 = 0.0;
    values_.peakSum2 = 0.0;
    return published;
}

void TWertCreate::GetLeq(double& leqValue, double& leqFactor, bool) const
{
    Guard lock(EngineLock);
    leqValue = EnergyDb(values_.leqEnergy);
    leqFactor = values_.leqProgress;
}

void TWertCreate::GetLeqk(double& leqk, qint32& leqkCount) const
{
    Guard lock(EngineLock);
    leqk = values_.leqKSteps > 0 ? EnergyDb(values_.leqKEnergy) : 0.0;
    leqkCount = values_.leqKSteps;
}

double TWertCreate::GetCalLeqK1() const
{
    Guard lock(EngineLock);
    return values_.leqKEnergy;
}

double TWertCreate::GetCalLeqK2() const
{
    Guard lock(EngineLock);
    return values_.leqKSteps > 0 ? values_.leqK2Energy : 0.0;
}

double TWertCreate::GetLeq120() const
{
    Guard lock(EngineLock);
    return EnergyDb(values_.leq120Energy);
}

double TWertCreate::GetLeqFull() const
{
    Guard lock(EngineLock);
    return EnergyDb(values_.leqFullEnergy);
}

double TWertCreate::GetMaxLeq() const
{
    Guard lock(EngineLock);
    return EnergyDb(values_.maxLeq);
}

double TWertCreate::GetMaxLeqK() const
{
    Guard lock(EngineLock);
    return EnergyDb(values_.maxLeqK);
}

TDateTime TWertCreate::GetMaxLeqTime() const
{
    Guard lock(EngineLock);
    return values_.maxLeqTime;
}

TDateTime TWertCreate::GetMaxLeqKTime() const
{
    Guard lock(EngineLock);
    return values_.maxLeqKTime;
}

double TWertCreate::GetMaxPeak() const
{
    Guard lock(EngineLock);
    return PeakDb(values_.maxPeakSum);
}

TDateTime TWertCreate::GetMaxPeakTime() const
{
    Guard lock(EngineLock);
    return values_.maxPeakSumTime;
}

double TWertCreate::GetErwartungLeq() const
{
    Guard lock(EngineLock);
    const double e = values_.leqEnergy;
    const double p = values_.leqProgress;
    // The average energy per share of the window. For example, e = 50 at p = 0.5 gives dbFactor
    // times log10(100). The thresholds keep a tiny share from inflating the result.
    if (e > 1e-6 && p > 1e-10)
        return values_.dbFactor * std::log10(e / p);
    return 0.0;
}

double TWertCreate::GetErwartungLeqK() const
{
    Guard lock(EngineLock);
    const double e = values_.leqEnergy;
    const double k = values_.leqKEnergy;
    const qint32 W = values_.leqWindowSteps;
    const qint32 s = values_.leqSteps;
    if (e > 0.0 && s > 0 && k > 0.0 && W > 0)
        return values_.dbFactor * std::log10(e + k * static_cast<double>(W - s) / W);
    return 0.0;
}

TBlockDaten7 TWertCreate::GetBlockData() const
{
    Guard lock(EngineLock);
    // Converts a copy of the block, so lastBlock keeps its raw sums.
    TBlockDaten7 b = values_.lastBlock;
    b.dBCMax = PeakDb(b.dBCMax);
    b.leq = EnergyDb(b.leq);
    b.leqK = EnergyDb(b.leqK);
    return b;
}

double TWertCreate::GetCurrentBlockPeak() const
{
    Guard lock(EngineLock);
    return PeakDb(values_.blockPeakSum);
}

TDateTime TWertCreate::GetCurrentBlockPeakTime() const
{
    Guard lock(EngineLock);
    return values_.blockPeakTime;
}

TDateTime TWertCreate::GetNextBlockTimeUTC() const
{
    Guard lock(EngineLock);
    return values_.nextBlockTimeUtc;
}

TDateTime TWertCreate::GetNextBlockTimeLocal() const
{
    // GetNextBlockTimeUTC takes EngineLock itself, so the conversion runs outside the lock.
    // Locking here as well would lock the non-recursive mutex twice.
    return utcToLocal_(GetNextBlockTimeUTC());
}
