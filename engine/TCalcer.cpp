#include "engine/TCalcer.h"

#include "engine/EngineEventArg.h"
#include "engine/EngineGlobals.h"
#include "engine/EngineTime.h"
#include "engine/ICalcerHost.h"
#include "engine/IValueLayer.h"
#include "engine/RecordRing.h"
#include "engine/SampleRings.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/ExceptionText.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"

#include <QDebug>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include <sys/timerfd.h>
#include <unistd.h>

namespace {

constexpr int kArgDurationEnd = 3;
constexpr int kArgLeqOverLimit = 2;
// A block's step count may deviate by this share before its remark says so.
constexpr double kBlockDeltaShare = 0.025;
constexpr int kTurnMs = 25;
constexpr int kWaitTimeoutMs = 1000;
// The input's clock counts in samples: so many to a millisecond.
constexpr qint64 kSamplesPerMs = SampleClock::kRate / 1000;

double LimitEnergy(double db) { return db > 0.0 ? DbToEnergy(db) : 0.0; }

// "Delta: -3.3%": the share rounded to three significant digits, one decimal.
QString DeltaRemark(double percent)
{
    const int digits = static_cast<int>(std::floor(std::log10(std::fabs(percent)))) + 1;
    const double scale = std::pow(10.0, 3 - digits);
    const double rounded = std::nearbyint(percent * scale) / scale;
    return QStringLiteral("Delta: ") + FormatFixed(rounded, 1, QLatin1Char('.')) + QLatin1Char('%');
}

} // namespace

TCalcer::TCalcer(SampleRings& rings, EngineValues& values, RecordRing* recordRing)
    : rings_(rings)
    , values_(values)
    , recordRing_(recordRing)
    , utcToLocal_(&UtcToLocal)
{
    {
        std::lock_guard<std::mutex> lock(EngineLock);
        values_.dbFactor = kDbFactor;
    }
    PeakArray1_.assign(kPeakRing, 0.0);
    PeakArray2_.assign(kPeakRing, 0.0);
    aLeq1_.assign(kMaxLeqIndex + 1, 0.0);
    aLeq2_.assign(kMaxLeqIndex + 1, 0.0);
    aLeqK_.assign(kMaxLeqIndex + 1, 0.0);
    rmsDaten_.assign(kRmsRing, 0.0);
    rmsDatenV_.assign(kRmsRing, 0.0);
    rmsDatenP_.assign(kRmsRing, 0.0);
}

TCalcer::~TCalcer()
{
    Terminate();
    WaitFor();
}

const std::vector<double>& TCalcer::StepRing(int which) const
{
    switch (which) {
    case 1:
        return aLeq2_;
    case 2:
        return aLeqK_;
    default:
        return aLeq1_;
    }
}

// ---------------------------------------------------------------- thread

void TCalcer::Start()
{
    if (worker_.running())
        return;
    running_.store(true);
    worker_.start([this] {
        Execute();
        running_.store(false);
    });
}

void TCalcer::Terminate()
{
    worker_.requestStop();
}

void TCalcer::WaitFor()
{
    worker_.join();
}

void TCalcer::Execute()
{
    if (!host_)
        return;
    const int tfd = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (tfd < 0) {
        PostMainMessage(kMsgCommand, MainCmd::ThreadProblem, 0);
        return;
    }
    // First expiry on the next whole second of the corrected clock.
    const qint64 msNow = TDateTimeToMs(NowCorrected());
    qint64 firstMs = 1000 - ((msNow % 1000) + 1000) % 1000;
    itimerspec spec{};
    spec.it_value.tv_sec = firstMs / 1000;
    spec.it_value.tv_nsec = (firstMs % 1000) * 1000000;
    spec.it_interval.tv_sec = 0;
    spec.it_interval.tv_nsec = kTurnMs * 1000000;
    ::timerfd_settime(tfd, 0, &spec, nullptr);

    while (!worker_.stopRequested()) {
        const WorkerThread::Wait w = worker_.waitForTimer(tfd, kWaitTimeoutMs);
        if (w == WorkerThread::Wait::Stop)
            break;
        if (w != WorkerThread::Wait::Due)
            continue;
        try {
            turn(UtcNow(), SinceBootMs());
        } catch (...) {
            qWarning().noquote() << "the calculation thread stopped:" << CurrentExceptionText();
            PostMainMessage(kMsgCommand, MainCmd::ThreadProblem, 0);
            break;
        }
    }
    ::close(tfd);
}

// ---------------------------------------------------------------- main-window calls

void TCalcer::ResetCalculation(qint32 timeOffsetMs, quint32 generation)
{
    timeOffsetLatch_.store(timeOffsetMs);
    requestedGeneration_.store(generation);
    resetRequest_.store(true);
}

void TCalcer::NewOffset(qint32 timeOffsetMs)
{
    timeOffsetLatch_.exchange(timeOffsetMs);
}

void TCalcer::HoldClock(const ClockReading& start, const std::optional<ClockReading>& from)
{
    // Held first: from here on no turn publishes the system clock's time.
    clockHeld_.store(true);
    {
        std::lock_guard<std::mutex> lock(holdLock_);
        holdStart_ = start;
        published_ = from.value_or(start);
    }
    holdPending_.store(true);
}

void TCalcer::ReleaseClock()
{
    clockHeld_.store(false);
    holdPending_.store(false);
}

ClockReading TCalcer::ClockNow() const
{
    std::lock_guard<std::mutex> lock(holdLock_);
    return published_;
}

// ---------------------------------------------------------------- time

TDateTime TCalcer::UtcWithOffset() const
{
    return AddMs(now_, timeOffsetLatch_.load());
}

TDateTime TCalcer::NowCorrectedAt(TDateTime utcNow) const
{
    return CorrectedTime(utcToLocal_(utcNow));
}

void TCalcer::AdvanceClock()
{
    if (holdPending_.exchange(false)) {
        std::lock_guard<std::mutex> lock(holdLock_);
        anchor_ = holdStart_;
        onHeldClock_ = true;
    } else if (onHeldClock_ && !clockHeld_.load()) {
        // Let go: the grid goes on from the corrected clock where it stood on the
        // measured one, neither catching up nor waiting for the difference.
        const qint64 shift = TDateTimeToMs(UtcWithOffset()) - TDateTimeToMs(ClockUtc());
        onHeldClock_ = false;
        ShiftGrid(shift);
    }
    const ClockReading now{ClockUtc(), ClockLocal(), sinceBoot_};
    std::lock_guard<std::mutex> lock(holdLock_);
    if (onHeldClock_ || !clockHeld_.load())
        published_ = now;
}

qint64 TCalcer::HeldMs() const
{
    // A turn that read the time since boot just before the start took its reading
    // lies at the start, not before it.
    return std::max<qint64>(0, sinceBoot_ - anchor_.sinceBootMs);
}

void TCalcer::ShiftGrid(qint64 ms)
{
    if (ms == 0)
        return;
    nextSaveTime_ = AddMs(nextSaveTime_, ms);
    blockStartUtc_ = AddMs(blockStartUtc_, ms);
    if (stopZeit_ > 0.0)
        stopZeit_ = AddMs(stopZeit_, ms);
    std::lock_guard<std::mutex> lock(EngineLock);
    if (isLeqBlock_) {
        values_.nextBlockTimeUtc = AddMs(values_.nextBlockTimeUtc, ms);
        Saveblock_.next = LocalOf(values_.nextBlockTimeUtc);
    }
}

TDateTime TCalcer::ClockUtc() const
{
    return onHeldClock_ ? AddMs(anchor_.utc, HeldMs()) : UtcWithOffset();
}

TDateTime TCalcer::ClockLocal() const
{
    return onHeldClock_ ? AddMs(anchor_.local, HeldMs()) : NowCorrectedAt(now_);
}

qint64 TCalcer::ClockUtcMs() const
{
    return onHeldClock_ ? TDateTimeToMs(anchor_.utc) + HeldMs() : TDateTimeToMs(now_) + timeOffsetLatch_.load();
}

TDateTime TCalcer::LocalAtInputTime(qint64 time) const
{
    const double before = static_cast<double>(sinceBoot_ * kSamplesPerMs - time);
    return ClockLocal() - before / (SampleClock::kRate * kSecondsPerDay);
}

TDateTime TCalcer::TimeOfSample(qint32 position) const
{
    const qint64 index = writeIndex_ - SampleRings::Available(position, writePosSeen_);
    return LocalAtInputTime(sampleClock_.TimeOf(index - 1));
}

qint64 TCalcer::SaveTimeOnInputClock() const
{
    return (sinceBoot_ - (ClockUtcMs() - TDateTimeToMs(nextSaveTime_))) * kSamplesPerMs;
}

TDateTime TCalcer::LocalOf(TDateTime utcWithOffset) const
{
    if (!onHeldClock_)
        return utcToLocal_(utcWithOffset);
    // The zone's difference as it was at the start, to the millisecond: a record's
    // time lies on the whole second its grid gives.
    const qint64 zoneMs = TDateTimeToMs(anchor_.local) - TDateTimeToMs(anchor_.utc);
    return MsToTDateTime(TDateTimeToMs(utcWithOffset) + zoneMs);
}

// ---------------------------------------------------------------- turn

void TCalcer::turn(TDateTime utcNow, qint64 sinceBootMs)
{
    now_ = utcNow;
    sinceBoot_ = sinceBootMs;
    turned_.store(true);
    stepsInTurn_ = 0;
    w_ = 1.0 / leqBuffer_;
    // The stream first, then the write position: a new stream never begins beyond
    // the samples the turn sees. One reading of the write position for the whole
    // turn: the breaks are told for exactly the samples the turn takes.
    const quint32 stream = rings_.StreamCount();
    const qint32 writePos = rings_.WritePosition();
    AdvanceClock();
    bool newBreakNotes = false;
    const qint32 datedPos = DateSamples(stream, writePos, newBreakNotes);
    if (newBreakNotes)
        PostMainCommand(MainCmd::InputBreak, 0);
    if (resetRequest_.load()) {
        SetupCalculation();
        leqSamplesAktuell_ = 0;
        limits_.ResetStates();
        return;
    }
    if (!validSetup_)
        return;
    // The samples dated and not yet read; those a set-up skipped are not read.
    const qint64 unread = SampleRings::Available(lastReadPos_, writePos);
    const qint64 undated = SampleRings::Available(datedPos, writePos);
    if (unread <= undated)
        return;
    const qint32 available = static_cast<qint32>(unread - undated);

    // The unweighted samples: two inputs side by side, input 2 alone in place of
    // input 1, or input 1; read where they lie in the rings (only a turn across
    // the rings' end copies them together).
    turnZ1_ = rings_.Samples(useSecond_ && !doTwo_ ? 2 : 1, lastReadPos_, available, Z1Joined_);
    turnZ2_ = doTwo_ ? rings_.Samples(2, lastReadPos_, available, Z2Joined_) : nullptr;
    lastReadPos_ = (lastReadPos_ + available) % rings_.length();
    Z1_ = turnZ1_;
    CopyToRecordRing(available);

    // Each save interval ends at the sample its save time falls on: the one that
    // ends on it is the interval's last, one after it (the input was lost, the
    // machine slept) is the next interval's first.
    peakMax1_ = 0.0;
    peakMax2_ = 0.0;
    turnRecords_.clear();
    measuredInTurn_ = 0;
    const qint64 end = writeIndex_ - undated;
    const qint64 first = end - available;
    qint64 index = first;
    while (index < end) {
        const qint64 save = SaveTimeOnInputClock();
        const qint64 at = sampleClock_.FirstAtOrAfter(save, index, end);
        if (at >= end) {
            Take(static_cast<qint32>(index - first), static_cast<qint32>(end - index));
            break;
        }
        const qint64 last = sampleClock_.TimeOf(at) == save ? at + 1 : at;
        if (last > index) {
            Take(static_cast<qint32>(index - first), static_cast<qint32>(last - index));
            index = last;
            CloseInterval(false);
        } else if (intervalSamples_ > 0 && leqSamplesTotal_ > 0) {
            CloseInterval(false);
        } else {
            PassEmptyIntervals(at);
        }
    }
    // A turn that only settled the filters publishes nothing, unless an interval it
    // passed made its record.
    if (measuredInTurn_ > 0 || !turnRecords_.empty())
        Publish();
}

void TCalcer::Take(qint32 offset, qint32 count)
{
    Z1_ = turnZ1_ + offset;
    Z2_ = turnZ2_ ? turnZ2_ + offset : nullptr;
    // The start of a new input stream only settles the filters: how a filter starts
    // on a signal rings in its output, and that ringing is no sound to measure.
    const qint32 settling = std::min(settleLeft_, count);
    if (settling > 0) {
        FilterOnly(Z1_, Z2_, settling);
        settleLeft_ -= settling;
        Z1_ += settling;
        if (Z2_)
            Z2_ += settling;
    }
    if (count > settling)
        Measure(count - settling);
}

void TCalcer::Measure(qint32 count)
{
    Weight(count);
    if (korr_.Summing()) {
        // Each stream's own input: a break of the other one is no break of its sums.
        const bool broken1 = turnBreaks_.input[useSecond_ && !doTwo_ ? 1 : 0];
        korr_.Add(count, A1_.data(), C1_.data(), Z1_, doTwo_ ? A2_.data() : nullptr, C2_.data(), Z2_, broken1,
                  doTwo_ && turnBreaks_.input[1]);
    }
    // The peak of this stretch alone goes into its interval's record; the turn's
    // peaks take every stretch.
    const double turnPeak1 = peakMax1_, turnPeak2 = peakMax2_;
    peakMax1_ = 0.0;
    peakMax2_ = 0.0;
    // The Leq and the short Leq read one stream at one full-scale level in most
    // regulations: then one energy per sample serves both.
    const bool shared = L1_ == Q1_ && energyLeq_.fullScaleDb() == energyLeqK_.fullScaleDb();
    // The energies of the whole stretch first, four samples at a time where the
    // processor can; the sums below add them in sample order.
    E1_.resize(count);
    WeightedEnergies(energyLeq_, L1_, count, w_, E1_.data());
    E2_.resize(doTwo_ ? count : 0);
    if (doTwo_)
        WeightedEnergies(energyLeq_, L2_, count, w_, E2_.data());
    EK_.resize(shared ? 0 : count);
    if (!shared)
        WeightedEnergies(energyLeqK_, Q1_, count, w_, EK_.data());
    if (doTwo_) {
        if (shared)
            SampleLoop<true, true>(count);
        else
            SampleLoop<true, false>(count);
    } else {
        if (shared)
            SampleLoop<false, true>(count);
        else
            SampleLoop<false, false>(count);
    }
    saveData_.Peak = std::max(saveData_.Peak, peakMax1_);
    peakMax1_ = std::max(turnPeak1, peakMax1_);
    peakMax2_ = std::max(turnPeak2, peakMax2_);
    intervalSamples_ += count;
    measuredInTurn_ += count;
}

qint32 TCalcer::DateSamples(quint32 stream, qint32 writePos, bool& newBreakNotes)
{
    const qint32 fresh = SampleRings::Available(writePosSeen_, writePos);
    CollectLostReports(writePosSeen_, fresh);
    writeIndex_ += fresh;
    writePosSeen_ = writePos;
    NoteStreamStart(stream, writePos);
    const qint64 dated = sampleClock_.Turn(writeIndex_, sinceBoot_ * kSamplesPerMs, lostReports_, doTwo_);
    const qint32 datedPos = static_cast<qint32>(
        (writePos - (writeIndex_ - dated) % rings_.length() + rings_.length()) % rings_.length());
    turnBreaks_ = breakWatch_.Turn(
        rings_.breaks(), datedPos, [this](qint32 position) { return TimeOfSample(position); }, newBreakNotes);
    for (const SampleClock::Gap& g : sampleClock_.Gaps()) {
        breakWatch_.Lost(LocalAtInputTime(g.since), g.samples, g.twoInputs, newBreakNotes);
        turnBreaks_.input.fill(true);
    }
    return datedPos;
}

void TCalcer::CollectLostReports(qint32 from, qint32 fresh)
{
    lostReports_.clear();
    InputBreaks::Event e;
    for (quint32 n = 0; rings_.breaks().PeekAt(n, e); ++n) {
        if (e.kind != InputBreaks::Kind::Lost)
            continue;
        // Reports among samples seen before were taken then; one for the samples
        // that come next waits for them.
        const qint32 at = SampleRings::Available(from, e.position);
        if (at < fresh)
            lostReports_.push_back({writeIndex_ + at, e.samples, e.twoInputs});
    }
}

void TCalcer::NoteStreamStart(quint32 stream, qint32 writePos)
{
    if (stream == streamSeen_)
        return;
    streamSeen_ = stream;
    // The samples up to the stream's start are the old signal's; from there on the
    // filters need their settle time before anything counts.
    const qint32 pending = SampleRings::Available(lastReadPos_, writePos);
    const qint32 age = SampleRings::Available(rings_.StreamStart(), writePos);
    settleLeft_ = pending - std::min(age, pending) + kFilterSettle;
    sampleClock_.NewStream(writeIndex_ - age);
}

void TCalcer::FilterOnly(const double* z1, const double* z2, qint32 count)
{
    if (count <= 0)
        return;
    A1_.resize(count);
    if (z1)
        hDBFilter1_->DoACFilterNew(z1, A1_.data(), nullptr, count);
    if (z2) {
        C1_.resize(count);
        hDBFilter2_->DoACFilterDouble(z2, A1_.data(), C1_.data(), count);
    }
}

void TCalcer::SettleFilters(qint32 writePos)
{
    // The samples up to the set-up count towards nothing, but the filters see them
    // all the same: a filter that missed a stretch of the signal would ring over the
    // jump, and its ringing would stand as the first value's peak. Filters that did
    // not follow the signal (new, fed from another input, or idle while no set-up
    // held) run over its last samples instead, long enough to forget their state.
    const qint32 length = rings_.length();
    const qint32 gap = SampleRings::Available(lastReadPos_, writePos);
    const auto from = [&](bool goesOn) {
        return goesOn ? lastReadPos_ : (writePos - kFilterSettle + length) % length;
    };
    const int ring1 = useSecond_ && !doTwo_ ? 2 : 1;
    const bool on1 = filter1Ring_ == ring1 && gap <= kFilterSettle;
    const qint32 n1 = on1 ? gap : kFilterSettle;
    FilterOnly(rings_.Samples(ring1, from(on1), n1, Z1Joined_), nullptr, n1);
    if (doTwo_) {
        const bool on2 = filter2Fed_ && gap <= kFilterSettle;
        const qint32 n2 = on2 ? gap : kFilterSettle;
        FilterOnly(nullptr, rings_.Samples(2, from(on2), n2, Z2Joined_), n2);
    }
    settleLeft_ = std::max(0, settleLeft_ - gap);
    lastReadPos_ = writePos;
}

void TCalcer::CopyToRecordRing(qint32 count)
{
    if (!recordRing_)
        return;
    try {
        if (std::shared_ptr<RecordBuffer> buf = recordRing_->Acquire())
            buf->Append(Z1_, count);
    } catch (...) {
        qWarning().noquote() << "samples could not be kept for the recording:" << CurrentExceptionText();
        PostMainMessage(kMsgCommand, MainCmd::ThreadProblem, 1);
    }
}

void TCalcer::Weight(qint32 count)
{
    // Every filter runs on every turn, so that its state goes on; a C output of
    // input 1 is only kept when something reads it.
    const bool cRead = korr_.Summing() || std::find(filterId_.begin(), filterId_.end(), 2) != filterId_.end();
    A1_.resize(count);
    C1_.resize(cRead ? count : 0);
    hDBFilter1_->DoACFilterNew(Z1_, A1_.data(), cRead ? C1_.data() : nullptr, count);
    if (doTwo_) {
        A2_.resize(count);
        C2_.resize(count);
        hDBFilter2_->DoACFilterDouble(Z2_, A2_.data(), C2_.data(), count);
    }
    auto pick1 = [this](qint32 id) -> const double* {
        return id == 1 ? A1_.data() : id == 2 ? C1_.data() : Z1_;
    };
    auto pick2 = [this](qint32 id) -> const double* {
        return id == 1 ? A2_.data() : id == 2 ? C2_.data() : Z2_;
    };
    P1_ = pick1(filterId_[2]);
    L1_ = pick1(filterId_[0]);
    Q1_ = pick1(filterId_[1]);
    if (doTwo_) {
        P2_ = pick2(filterId_[2]);
        L2_ = pick2(filterId_[0]);
    } else {
        P2_ = nullptr;
        L2_ = nullptr;
    }
}

template <bool Two, bool Shared>
void TCalcer::SampleLoop(qint32 count)
{
    // Locals, so that nothing of the sums is read back from memory after each
    // store into a ring.
    double* const peak1 = PeakArray1_.data();
    double* const peak2 = PeakArray2_.data();
    double* const rmsD = rmsDaten_.data();
    double* const rmsV = rmsDatenV_.data();
    double* const rmsP = rmsDatenP_.data();
    const qint32 peakLength = maxpeakIndex_ + 1;
    const qint32 rmsLength = maxRMSDatenIndex_ + 1;

    double peakVal1 = peakVal1_, peakVal2 = peakVal2_;
    double peakMax1 = peakMax1_, peakMax2 = peakMax2_;
    double rmsSlow = rmsSlow_, rmsFast = rmsFast_, rmsSlowV = rmsSlowV_;
    double rmsPSlow = rmsPSlow_, rmsPFast = rmsPFast_;
    double leqLatch1 = leqLatch1_, leqLatch2 = leqLatch2_, leqKLatch1 = leqKLatch1_;
    qint32 peakIndex = peakIndex_, peakRemove = peakRemove_;
    qint32 rmsAdd = rmsAdd_, rmsRemove = rmsRemove_;
    qint32 leq125Index = leq125Index_;

    for (qint32 done = 0; done < count;) {
        // A stretch in which no ring index wraps and no step completes.
        const qint32 n = std::min({count - done, peakLength - peakIndex, peakLength - peakRemove,
                                   rmsLength - rmsAdd, rmsLength - rmsRemove, leqBuffer_ - leq125Index});
        const double* const P1 = P1_ + done;
        const double* const L1 = L1_ + done;
        const double* const P2 = Two ? P2_ + done : nullptr;
        const double* const L2 = Two ? L2_ + done : nullptr;
        // Weighted energies: 0.0 where the square is 0, and adding 0.0 to a sum
        // leaves its bits as they are.
        const double* const E1 = E1_.data() + done;
        const double* const E2 = Two ? E2_.data() + done : nullptr;
        const double* const EK = Shared ? nullptr : EK_.data() + done;
        // The short Leq sums the same energies as the Leq when they share a stream:
        // while both sums are equal one addition serves both.
        const bool together = Shared && std::bit_cast<quint64>(leqKLatch1) == std::bit_cast<quint64>(leqLatch1);
        double* const peak1In = peak1 + peakIndex;
        const double* const peak1Out = peak1 + peakRemove;
        double* const peak2In = peak2 + peakIndex;
        const double* const peak2Out = peak2 + peakRemove;
        // The slow sums lose the square at the write index, the fast ones the square
        // rmsOffset_ samples later.
        double* const rmsDIn = rmsD + rmsAdd;
        const double* const rmsDOut = rmsD + rmsRemove;
        double* const rmsVIn = rmsV + rmsAdd;
        double* const rmsPIn = rmsP + rmsAdd;
        const double* const rmsPOut = rmsP + rmsRemove;
        for (qint32 i = 0; i < n; ++i) {
            const double s = P1[i] * P1[i];
            peakVal1 = (peakVal1 + s) - peak1Out[i];
            peak1In[i] = s;
            peakMax1 = std::max(peakMax1, peakVal1);
            rmsPSlow = rmsPSlow - rmsPIn[i] + s;
            rmsPFast = rmsPFast - rmsPOut[i] + s;
            rmsPIn[i] = s;

            const double m = L1[i] * L1[i];
            leqLatch1 += E1[i];
            if constexpr (Shared) {
                if (!together)
                    leqKLatch1 += E1[i];
            }
            rmsSlow = rmsSlow - rmsDIn[i] + m;
            rmsFast = rmsFast - rmsDOut[i] + m;
            rmsDIn[i] = m;

            if constexpr (Two) {
                const double s2 = P2[i] * P2[i];
                peakVal2 = (peakVal2 + s2) - peak2Out[i];
                peak2In[i] = s2;
                peakMax2 = std::max(peakMax2, peakVal2);
                const double v = L2[i] * L2[i];
                rmsSlowV = rmsSlowV - rmsVIn[i] + v;
                rmsVIn[i] = v;
                leqLatch2 += E2[i];
            }

            if constexpr (!Shared)
                leqKLatch1 += EK[i];
        }
        if (together)
            leqKLatch1 = leqLatch1;
        done += n;
        peakIndex += n;
        if (peakIndex == peakLength)
            peakIndex = 0;
        peakRemove += n;
        if (peakRemove == peakLength)
            peakRemove = 0;
        rmsAdd += n;
        if (rmsAdd == rmsLength)
            rmsAdd = 0;
        rmsRemove += n;
        if (rmsRemove == rmsLength)
            rmsRemove = 0;
        leq125Index += n;
        if (leq125Index == leqBuffer_) {
            leqLatch1_ = leqLatch1;
            leqLatch2_ = leqLatch2;
            leqKLatch1_ = leqKLatch1;
            CompleteStep();
            leqLatch1 = leqLatch2 = leqKLatch1 = 0.0;
            leq125Index = 0;
        }
    }

    peakVal1_ = peakVal1;
    peakVal2_ = peakVal2;
    peakMax1_ = peakMax1;
    peakMax2_ = peakMax2;
    rmsSlow_ = rmsSlow;
    rmsFast_ = rmsFast;
    rmsSlowV_ = rmsSlowV;
    rmsPSlow_ = rmsPSlow;
    rmsPFast_ = rmsPFast;
    leqLatch1_ = leqLatch1;
    leqLatch2_ = leqLatch2;
    leqKLatch1_ = leqKLatch1;
    peakIndex_ = peakIndex;
    peakRemove_ = peakRemove;
    rmsAdd_ = rmsAdd;
    rmsRemove_ = rmsRemove;
    leq125Index_ = leq125Index;
}

void TCalcer::CompleteStep()
{
    aLeq1_[leqIndex_] = leqLatch1_;
    if (leqSamples_ < 0) {
        leqLatch_ = (leqLatch_ - aLeq1_[leqRemove_]) + leqLatch1_;
        if (++leqRemove_ > maxLeqIndex_)
            leqRemove_ = 0;
    } else {
        leqLatch_ += leqLatch1_;
    }
    if (leqSamplesAktuell_ < std::abs(leqSamples_))
        ++leqSamplesAktuell_;
    ++leqSamplesTotal_;
    if (doTwo_)
        aLeq2_[leqIndex_] = leqLatch2_;
    aLeqK_[leqIndex_] = leqKLatch1_;
    leqKLatch_ = leqKLatch_ + aLeqK_[leqIndex_] - aLeqK_[leqKRemove_];
    if (doTwo_)
        leqKLatch2_ = leqKLatch2_ + leqLatch2_ - aLeq2_[leqKRemove_];
    if (leqKSamplesAktuell_ < leqKSamples_)
        ++leqKSamplesAktuell_;
    if (++leqKRemove_ > maxLeqIndex_)
        leqKRemove_ = 0;
    if (++leqIndex_ > maxLeqIndex_) {
        leqIndex_ = 0;
        leqWrap_ = true;
    }
    leq120Latch_ += leqLatch1_;
    if (leqFullSamples_ == 0) {
        leqFullLatch_ = leqLatch1_;
    } else {
        const double n = leqFullSamples_;
        leqFullLatch_ = leqFullLatch_ / (n + 1.0) * n + leqLatch1_ / (n + 1.0);
    }
    ++leqFullSamples_;
    leqLatch1_ = 0.0;
    leqLatch2_ = 0.0;
    leqKLatch1_ = 0.0;
    leq125Index_ = 0;
    ++stepsInTurn_;
    // The record of the interval this step ends in holds the highest Leq and short
    // Leq of its own steps, computed as the publication computes them.
    const double leq = IsLeqFull_ ? leqFullLatch_ : (leqSamples_ != 0 ? leqLatch_ / std::abs(leqSamples_) : 0.0);
    const double leqK = leqKSamples_ >= 1 ? leqKLatch_ / leqKSamples_ : 0.0;
    saveData_.leq = std::max(saveData_.leq, leq);
    saveData_.LeqK = std::max(saveData_.LeqK, leqK);
    ++intervalSteps_;
}

void TCalcer::Defer(int code, qint32 arg, bool readyOnly)
{
    if (pendingCount_ < static_cast<int>(pending_.size()))
        pending_[pendingCount_++] = {code, arg, readyOnly};
}

void TCalcer::Publish()
{
    // One reading of the request for the whole publication: a stop asked for while
    // it runs is answered by the next turn.
    const bool stopping = stopRec_.load();
    pendingCount_ = 0;
    bool leqMaxRose = false;
    bool blockEnded = false;
    bool recordMade = false;
    qint32 recordId = 0;
    {
        std::lock_guard<std::mutex> lock(EngineLock);
        // Correction sums: cleared when a request starts them.
        korr_.Publish();
        PublishLevels(leqMaxRose);
        blockEnded = CheckBlockEnd(ClockLocal(), stopping);
        // The unfinished interval of a stop ends with the measurement.
        if (stopping)
            CloseInterval(true);
        for (const TSaveIT6& r : turnRecords_) {
            if (valueLayer_)
                valueLayer_->AddValue(r);
        }
        if (!turnRecords_.empty()) {
            values_.lastSaveRecord = turnRecords_.back();
            recordMade = true;
            recordId = values_.lastSaveRecord.id;
            if (stopZeit_ > 0.0 && ClockUtc() >= stopZeit_)
                Defer(MainCmd::Stop, kArgDurationEnd, false);
        }
        turnRecords_.clear();
    }
    if (stopping) {
        stopRec_.store(false);
        CalcStopEvent.Set();
    }
    for (int i = 0; i < pendingCount_; ++i) {
        const PendingEvent& e = pending_[i];
        if (e.readyOnly)
            PostMainCommand(e.code, e.arg);
        else
            PostMainMessage(kMsgCommand, e.code, e.arg);
    }
    if (blockEnded)
        PostMainCommand(MainCmd::LeqBlockFinished, EngineEventArg(generation_, Saveblock_.currentCount));
    if (recordMade)
        PostMainCommand(MainCmd::StoreValues, EngineEventArg(generation_, recordId));
    if (stepsInTurn_ > 0) {
        if (leqMaxRose)
            PostMainCommand(MainCmd::FetchMaxLeq, 0);
        PostMainCommand(MainCmd::RefreshValues, MainCmd::RefreshFetchArg);
    }
}

void TCalcer::PublishLevels(bool& leqMaxRose)
{
    EngineValues& v = values_;
    v.rmsSlow2 = rmsSlowV_ > 0.0 ? std::sqrt(rmsSlowV_ / kRmsRing) : 0.0;
    v.rmsSlow1 = rmsSlow_ > 0.0 ? std::sqrt(rmsSlow_ / kRmsRing) : 0.0;
    v.rmsSlowMax1 = std::max(v.rmsSlowMax1, v.rmsSlow1);
    v.rmsFast1 = rmsFast_ > 0.0 ? std::sqrt(rmsFast_ / rmsOffset_) : 0.0;
    v.rmsFastP = rmsPFast_ > 0.0 ? std::sqrt(rmsPFast_ / rmsOffset_) : 0.0;
    v.rmsSlowP = rmsPSlow_ > 0.0 ? std::sqrt(rmsPSlow_ / kRmsRing) : 0.0;
    v.rmsSlowMaxP = std::max(v.rmsSlowMaxP, v.rmsSlowP);
    v.peakSum1 = std::max(v.peakSum1, peakMax1_);
    v.peakSum2 = std::max(v.peakSum2, peakMax2_);
    v.peakPublished = true;
    UpdatePeakHold();
    if (leqKSamples_ >= 1) {
        v.leqKEnergy = leqKLatch_ / leqKSamples_;
        v.leqK2Energy = leqKLatch2_ / leqKSamples_;
    } else {
        v.leqKEnergy = 0.0;
        v.leqK2Energy = 0.0;
    }
    v.leqKSteps = leqKSamplesAktuell_;
    v.leq120Energy = leq120Latch_ / kLeq120Steps;
    if (leqFullSamples_ > 0)
        v.leqFullEnergy = leqFullLatch_;
    if (IsLeqFull_) {
        v.leqEnergy = v.leqFullEnergy;
        v.leqProgress = 1.0;
    } else {
        v.leqEnergy = leqSamples_ != 0 ? leqLatch_ / std::abs(leqSamples_) : 0.0;
        v.leqProgress = leqSamples_ != 0
            ? std::fabs(static_cast<double>(leqSamplesAktuell_) / leqSamples_)
            : 0.0;
    }
    v.leqSteps = leqSamplesAktuell_;

    // Maxima of the measurement (strictly greater).
    const TDateTime t = ClockLocal();
    if (v.peakSum1 > v.maxPeakSum) {
        v.maxPeakSum = v.peakSum1;
        v.maxPeakSumTime = t;
        Defer(MainCmd::FetchMaxPeak, 0, true);
    }
    if (v.leqKEnergy > v.maxLeqK) {
        v.maxLeqK = v.leqKEnergy;
        v.maxLeqKTime = t;
    }
    leqMaxRose = v.leqEnergy > v.maxLeq;
    if (leqMaxRose) {
        v.maxLeq = v.leqEnergy;
        v.maxLeqTime = t;
    }
    UpdateBlockMaxima(t);
    EvalLimitStates();
}

void TCalcer::UpdatePeakHold()
{
    // The peak and impulse weightings fall back smoothly after a loud peak, since
    // the value layer clears the peak sum at every read.
    EngineValues& v = values_;
    if (v.peakSamples != 1680 && v.peakSamples != 2)
        return;
    oldPeakVal_ *= peakFaktorImpulse_;
    if (oldPeakVal_ > v.peakSum1)
        v.peakSum1 = oldPeakVal_;
    else
        oldPeakVal_ = v.peakSum1;
}

void TCalcer::UpdateBlockMaxima(TDateTime t)
{
    EngineValues& v = values_;
    if (v.leqEnergy > Saveblock_.leq) {
        Saveblock_.leq = v.leqEnergy;
        if (Saveblock_.LeqHighTime < 10.0 && v.leqEnergy > limits_.LeqLimit()) {
            Saveblock_.LeqHighTime = t;
            limits_.SetLeqHighTime(t);
            Defer(MainCmd::LeqEvent, kArgLeqOverLimit, false);
        }
    }
    if (v.leqKEnergy > Saveblock_.leqK) {
        Saveblock_.leqK = v.leqKEnergy;
        Saveblock_.LeqKHighTime = t;
    }
    if (peakMax1_ > Saveblock_.dBCMax) {
        Saveblock_.dBCMax = peakMax1_;
        Saveblock_.PeakHighTime = t;
        v.blockPeakSum = peakMax1_;
        v.blockPeakTime = t;
    }
}

void TCalcer::EvalLimitStates()
{
    const EngineValues& v = values_;
    const std::array<double, 3> level = {v.leqEnergy, v.leqKEnergy, v.peakSum1};
    static constexpr int kCodes[3] = {MainCmd::StatusLeq, MainCmd::StatusLeqK, MainCmd::StatusPeak};
    for (int m = 0; m < 3; ++m) {
        qint32 state = 0;
        if (limits_.Evaluate(m, level[m], state))
            Defer(kCodes[m], state, false);
    }
}

bool TCalcer::CheckBlockEnd(TDateTime t, bool stopping)
{
    if (!isLeqBlock_)
        return false;
    const TDateTime utc = ClockUtc();
    if (!(values_.nextBlockTimeUtc < utc) && !stopping)
        return false;
    ++blockCount_;
    TBlockDaten7& b = values_.lastBlock;
    b = Saveblock_;
    b.ende = t;
    b.clipCount = 0;
    const qint64 ms = TDateTimeToMs(utc) - TDateTimeToMs(blockStartUtc_);
    const qint32 expected = static_cast<qint32>(std::nearbyint(static_cast<double>(ms) / 125.0));
    BlockCountSoll_ = expected;
    b.valDif = expected - leqSamplesAktuell_;
    b.id = blockCount_;
    const double share = expected > 0 ? static_cast<double>(b.valDif) / expected : 0.0;
    b.remark = expected > 0 && std::fabs(share) > kBlockDeltaShare ? DeltaRemark(share * 100.0)
                                                                    : GetNoValueText();
    if (stopping)
        return false;

    Saveblock_.currentCount += 1;
    Saveblock_.start = t;
    blockStartUtc_ = utc;
    Saveblock_.dBCMax = 1e-9;
    Saveblock_.leqK = 0.0;
    Saveblock_.leq = 0.0;
    Saveblock_.LeqHighTime = 0.0;
    Saveblock_.LeqKHighTime = 0.0;
    limits_.SetLeqHighTime(0.0);
    values_.nextBlockTimeUtc = AddMs(values_.nextBlockTimeUtc, static_cast<qint64>(blockStepMin_) * 60000);
    Saveblock_.next = LocalOf(values_.nextBlockTimeUtc);
    leqSamplesAktuell_ = 0;
    values_.leqEnergy = 0.0;
    values_.leqProgress = 0.0;
    leqLatch_ = 0.0;
    values_.blockPeakSum = 0.0;
    values_.blockPeakTime = -1.0;
    return true;
}

void TCalcer::AdvanceSaveTime()
{
    qint64 next = TDateTimeToMs(nextSaveTime_) + static_cast<qint64>(saveIntervalSec_) * 1000;
    next -= next % 1000;
    nextSaveTime_ = MsToTDateTime(next);
}

void TCalcer::CloseInterval(bool stopping)
{
    if (intervalSamples_ > 0 && (leqSamplesTotal_ > 0 || stopping)) {
        StoreValue(stopping);
        intervalSamples_ = 0;
        intervalSteps_ = 0;
    } else if (!stopping) {
        // Nothing measured in it: no value, never one of the sound before or after
        // it. Or not one step of this set-up is complete yet: its Leq and short Leq
        // have no level, and a record now would state 0 dB for a time in which sound
        // was measured; what was measured (the peak) stays in the running record, so
        // the first record covers the time from the set-up on.
        AdvanceSaveTime();
    }
}

void TCalcer::PassEmptyIntervals(qint64 index)
{
    // Every save time before the sample passes at once, however long the stretch
    // without samples was.
    const qint64 time = sampleClock_.TimeOf(index);
    const qint64 interval = static_cast<qint64>(saveIntervalSec_) * 1000 * kSamplesPerMs;
    const qint64 behind = time - SaveTimeOnInputClock();
    if (behind > 2 * interval)
        nextSaveTime_ = AddMs(nextSaveTime_, (behind / interval - 1) * saveIntervalSec_ * qint64(1000));
    while (SaveTimeOnInputClock() < time)
        AdvanceSaveTime();
}

void TCalcer::StoreValue(bool stopping)
{
    turnRecords_.push_back(saveData_);
    TSaveIT6& r = turnRecords_.back();
    r.TimeStamp = LocalOf(nextSaveTime_);
    // The unfinished interval of a stop ends with the measurement: its record never
    // carries a time after the measurement's end. Shorter than a step, it holds the
    // Leq and short Leq the measurement ends with (none before its first step).
    if (stopping) {
        r.TimeStamp = std::min(r.TimeStamp, ClockLocal());
        if (intervalSteps_ == 0) {
            r.leq = values_.leqEnergy;
            r.LeqK = values_.leqKEnergy;
        }
    }
    AdvanceSaveTime();
    saveData_.Peak = 0.0;
    saveData_.LeqK = 0.0;
    saveData_.leq = 0.0;
    ++saveCount_;
    r.id = saveCount_;
}

void TCalcer::ClearRunningBlock()
{
    Saveblock_.dBCMax = 0.0;
    Saveblock_.PeakHighTime = 0.0;
    Saveblock_.leq = 0.0;
    Saveblock_.leqK = 0.0;
    Saveblock_.LeqHighTime = 0.0;
    Saveblock_.LeqKHighTime = 0.0;
    Saveblock_.clipCount = 0;
    limits_.SetLeqHighTime(0.0);
    staged_.blockPeakSum = 0.0;
    staged_.blockPeakTime = -1.0;
}

// ---------------------------------------------------------------- set-up

void TCalcer::SetupCalculation()
{
    resetRequest_.store(false);
    generation_ = requestedGeneration_.load();
    // Before the scale changes: records the window has not taken yet keep the levels
    // of the set-up that made them.
    if (valueLayer_)
        valueLayer_->resetIt(generation_);
    // A stop asked for while no samples came was never answered; it must not end
    // the measurement this set-up starts, nor let its waiter pass at once.
    stopRec_.store(false);
    CalcStopEvent.Reset();
    if (!host_) {
        validSetup_ = false;
        filter1Ring_ = 0;
        filter2Fed_ = false;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(EngineLock);
        staged_ = values_;
    }
    InitInputs();
    ClearPeakArrays();
    InitPeak();
    InitRms();
    InitLeq();
    const TDateTime t = ClockUtc();
    // The measurement counts the samples from this turn on: what came between its
    // start and this turn (a thread the machine's load held back) is in none of its
    // values. Said, so that it can be told.
    if (onHeldClock_)
        qInfo().noquote() << "the calculation took up its set-up" << HeldMs() << "ms after the measurement's start";
    bool gridOk = true;
    if (leqSamples_ == 0) {
        validSetup_ = false;
    } else {
        Saveblock_.start = LocalOf(t);
        blockStartUtc_ = t;
        // The block maxima start anew with every set-up in both Leq modes: nothing
        // of an earlier measurement may stand in this one's blocks.
        ClearRunningBlock();
        if (leqSamples_ < 0)
            StartMovingWindow(t);
        else
            gridOk = StartBlockGrid(t);
    }
    if (leqSamples_ != 0 && gridOk) {
        saveCount_ = 0;
        leqSamplesAktuell_ = 0;
        leqSamplesTotal_ = 0;
        staged_.leqEnergy = 0.0;
        staged_.leqProgress = 0.0;
        CreateFilters();
        InitLeqK();
        InitLeqLimits();
        InitLeqKLimits();
        InitPeakLimits();
        leqKLatch2_ = 0.0;
        leq120Latch_ = 0.0;
        leqFullLatch_ = 0.0;
        leqFullSamples_ = 0;
        staged_.leqKEnergy = 0.0;
        staged_.leqK2Energy = 0.0;
        staged_.leq120Energy = 0.0;
        staged_.leqFullEnergy = 0.0;
        saveIntervalSec_ = host_->GetSaveIntervalSec();
        saveData_.clipCount = 0;
        saveData_.Peak = 0.0;
        saveData_.LeqK = 0.0;
        saveData_.leq = 0.0;
        staged_.lastSaveRecord.clipCount = 0;
        staged_.lastSaveRecord.Peak = 0.0;
        staged_.lastSaveRecord.LeqK = 0.0;
        staged_.lastSaveRecord.leq = 0.0;
        if (saveIntervalSec_ < 1)
            saveIntervalSec_ = 1;
        InitFirstSaveTime(t);
        intervalSamples_ = 0;
        intervalSteps_ = 0;
        SettleFilters(writePosSeen_);
        peakFaktorImpulse_ = std::exp(-1.0 / 12.0);
    }
    ResetMax();
    // The turns of this set-up feed the filters only while it holds.
    filter1Ring_ = validSetup_ ? (useSecond_ && !doTwo_ ? 2 : 1) : 0;
    filter2Fed_ = validSetup_ && doTwo_;
    {
        std::lock_guard<std::mutex> lock(EngineLock);
        values_ = staged_;
        if (leqSamples_ != 0 && gridOk)
            korr_.Cancel();
    }
    // The window shows the first block's end when it hears of the grid: only once the
    // values that hold it are published, or it reads the time of no block at all.
    if (leqSamples_ > 0 && gridOk)
        PostMainCommand(MainCmd::LeqBlockFinished, EngineEventArg(generation_, 0));
}

bool TCalcer::LeqWindowFits(qint32 leqSteps)
{
    if (leqSteps == 0)
        return false;
    // A grid step under one minute has no place on the minute grid.
    if (leqSteps > 0)
        return (leqSteps / 8) / 60 >= 1;
    // A moving window longer than the step rings cannot be summed.
    return std::abs(qint64(leqSteps)) <= kMaxLeqIndex;
}

bool TCalcer::ShortLeqWindowFits(qint32 leqKSteps)
{
    return leqKSteps > 0 && leqKSteps <= kMaxLeqIndex;
}

bool TCalcer::PeakWindowFits(qint32 peakSamples)
{
    // A window longer than the peak ring cannot be summed.
    return peakSamples >= 1 && peakSamples <= kPeakRing;
}

void TCalcer::InitInputs()
{
    validSetup_ = true;
    leqBuffer_ = kStep;
    useSecond_ = host_->UseSecondIn();
    doTwo_ = !useSecond_ && host_->InputAssignment() == 3;
}

void TCalcer::ClearPeakArrays()
{
    maxpeakIndex_ = static_cast<qint32>(PeakArray1_.size()) - 1;
    std::fill(PeakArray1_.begin(), PeakArray1_.end(), 0.0);
    std::fill(PeakArray2_.begin(), PeakArray2_.end(), 0.0);
    oldPeakVal_ = 0.0;
    blockCount_ = 0;
}

void TCalcer::InitPeak()
{
    const double k0 = host_->GetKorr(0);
    const double k1 = host_->GetKorr(1);
    energyLeq_ = SquareToEnergy(k0);
    energyLeqK_ = SquareToEnergy(k1);
    peakIndex_ = 0;
    const qint32 N = host_->GetPeakSamples();
    if (!PeakWindowFits(N))
        validSetup_ = false;
    peakVal1_ = peakVal2_ = 0.0;
    peakAdd_ = 0;
    peakRemove_ = maxpeakIndex_ - std::clamp(N, 1, kPeakRing) + 1;
    peakMax1_ = peakMax2_ = 0.0;
    for (int i = 0; i < 3; ++i)
        filterId_[i] = host_->GetFilter(i);
    staged_.fullScale[0] = k0;
    staged_.fullScale[1] = k1;
    staged_.peakSamples = N;
    staged_.peakSum1 = 0.0;
    staged_.peakSum2 = 0.0;
    staged_.peakPublished = true;
    staged_.blockPeakTime = -1.0;
}

void TCalcer::InitRms()
{
    rmsDaten_.assign(kRmsRing, 0.0);
    rmsDatenV_.assign(kRmsRing, 0.0);
    rmsDatenP_.assign(kRmsRing, 0.0);
    maxRMSDatenIndex_ = kRmsRing - 1;
    rmsAdd_ = 0;
    rmsOffset_ = kRmsFast;
    maxLeqIndex_ = kMaxLeqIndex;
    rmsRemove_ = maxRMSDatenIndex_ - rmsOffset_ + 1;
    rmsSlow_ = rmsSlowV_ = rmsFast_ = rmsPFast_ = rmsPSlow_ = 0.0;
    staged_.rmsSlow1 = staged_.rmsFast1 = staged_.rmsSlow2 = 0.0;
    staged_.rmsSlowP = staged_.rmsFastP = 0.0;
}

void TCalcer::InitLeq()
{
    std::fill(aLeq1_.begin(), aLeq1_.end(), 0.0);
    std::fill(aLeq2_.begin(), aLeq2_.end(), 0.0);
    std::fill(aLeqK_.begin(), aLeqK_.end(), 0.0);
    if (maxLeqIndex_ < 10)
        validSetup_ = false;
    leqIndex_ = 0;
    leqWrap_ = false;
    leq125Index_ = 0;
    leqLatch_ = 0.0;
    leqKLatch_ = 0.0;
    leqLatch1_ = leqLatch2_ = leqKLatch1_ = 0.0;
    leqSamples_ = host_->GetLeqSamples();
    IsLeqFull_ = leqSamples_ == -2;
    staged_.leqWindowSteps = std::abs(leqSamples_);
}

void TCalcer::StartMovingWindow(TDateTime t)
{
    if (!LeqWindowFits(leqSamples_))
        validSetup_ = false;
    leqRemove_ = maxLeqIndex_ - std::min(std::abs(leqSamples_), maxLeqIndex_) + 1;
    const qint32 D = host_->GetMessDauerMin();
    stopZeit_ = D > 0 ? AddMs(t, static_cast<qint64>(D) * 60000) : 0.0;
    isLeqBlock_ = false;
}

bool TCalcer::StartBlockGrid(TDateTime t)
{
    stopZeit_ = 0.0;
    Saveblock_.id = 1;
    Saveblock_.valDif = 0;
    Saveblock_.currentCount = 0;
    leqRemove_ = 0;
    leqKRemove_ = 0;
    blockStepMin_ = (leqSamples_ / 8) / 60;
    if (!LeqWindowFits(leqSamples_)) {
        validSetup_ = false;
        isLeqBlock_ = false;
        return false;
    }
    const qint64 ms = TDateTimeToMs(t);
    const qint64 minuteStart = ms - (ms % 60000);
    const qint64 M = (ms % 3600000) / 60000;
    const qint64 addMin = blockStepMin_ * (M / blockStepMin_ + 1) - M;
    const qint64 next = minuteStart + addMin * 60000;
    const TDateTime nextUtc = MsToTDateTime(next);
    Saveblock_.next = LocalOf(nextUtc);
    staged_.nextBlockTimeUtc = nextUtc;
    isLeqBlock_ = true;
    return true;
}

void TCalcer::CreateFilters()
{
    if (!hDBFilter1_) {
        hDBFilter1_ = std::make_unique<TdBFilter>();
        hDBFilter1_->clearFilter();
    }
    if (doTwo_ && !hDBFilter2_) {
        hDBFilter2_ = std::make_unique<TdBFilter>();
        hDBFilter2_->clearFilter();
    }
}

void TCalcer::InitLeqK()
{
    leqKLatch1_ = 0.0;
    leqKLatch2_ = 0.0;
    leqKSamples_ = host_->GetSamplesLeqKurz();
    if (!ShortLeqWindowFits(leqKSamples_))
        validSetup_ = false;
    leqKRemove_ = maxLeqIndex_ - std::clamp(leqKSamples_, 1, maxLeqIndex_) + 1;
    leqKSamplesAktuell_ = 0;
}

void TCalcer::InitLeqLimits()
{
    limits_.Set(0, LimitEnergy(host_->GetLimitCorrected(0)), LimitEnergy(host_->GetWarnCorrected(0)));
}

void TCalcer::InitLeqKLimits()
{
    limits_.Set(1, LimitEnergy(host_->GetLimitCorrected(1)), LimitEnergy(host_->GetWarnCorrected(1)));
}

void TCalcer::InitPeakLimits()
{
    const qint32 N = staged_.peakSamples;
    if (N < 1) {
        limits_.Set(2, 0.9, 0.8);
        return;
    }
    const double k2 = host_->GetKorr(2);
    staged_.fullScale[2] = k2;
    const double dl = host_->GetLimitCorrected(2) - k2;
    const double dw = host_->GetWarnCorrected(2) - k2;
    limits_.Set(2, dl < 0.0 ? N * std::pow(10.0, dl / 10.0) : N * 0.99, dw < 0.0 ? N * std::pow(10.0, dw / 10.0) : N * 0.8);
}

void TCalcer::InitFirstSaveTime(TDateTime t)
{
    const qint64 I = saveIntervalSec_;
    qint64 ms = TDateTimeToMs(t);
    ms -= ms % 1000;
    if (I < 60) {
        const qint64 S = (ms % 60000) / 1000;
        ms += (I * (S / I + 1) - S) * 1000;
    } else {
        ms -= ms % 60000;
        const qint64 m = I / 60;
        const qint64 M = (ms % 3600000) / 60000;
        ms += (m * (M / m + 1) - M) * 60000;
    }
    nextSaveTime_ = MsToTDateTime(ms);
}

void TCalcer::ResetMax()
{
    const TDateTime t = ClockLocal();
    staged_.maxPeakSum = 0.0;
    staged_.maxLeqK = 0.0;
    staged_.maxLeq = 0.0;
    staged_.maxPeakSumTime = t;
    staged_.maxLeqKTime = t;
    staged_.maxLeqTime = t;
}
