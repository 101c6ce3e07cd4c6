#pragma once

#include "platform/base/WorkerThread.h"

#include "engine/CalcerLimits.h"
#include "engine/CorrectionSums.h"
#include "engine/EngineTime.h"
#include "engine/EngineValues.h"
#include "engine/InputBreakWatch.h"
#include "engine/LevelEnergy.h"
#include "engine/SampleClock.h"
#include "engine/TdBFilter.h"
#include "foundation/DateTime.h"
#include "foundation/TBlockDaten7.h"
#include "foundation/TSaveIT6.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class ICalcerHost;
class IValueLayer;
class RecordRing;
class SampleRings;

// The measurement engine: one worker thread that turns the samples of the rings
// into levels. Each turn (every 25 ms) takes the new samples, copies them into the
// recording ring, weights them, runs the per-sample and per-step sums and publishes
// into EngineValues under EngineLock: levels, maxima, limit states, the fixed-grid
// blocks and the stored-value records, and posts the events of the turn to the main
// window. Each sample has the time at which it was measured (SampleClock), and a
// record closes at the sample its save time falls on: it holds the peak of exactly
// its interval's samples and the Leq and short Leq of the steps completed in them,
// however the samples were delivered and however long the turns. A save interval in
// which nothing was measured (the input lost, the machine asleep) has no record;
// one measured in part has its record of what was measured (the first once a step
// of 125 ms is complete: a record never states a Leq that was not measured). A set-up counts only the samples that come after it,
// but the weighting filters follow the signal across it, so that a measurement's
// first values are weighted as its later ones. turn() is the whole work of one
// turn; the thread only adds the timer, so tests drive turn() with their own clock.
class TCalcer {
public:
    static constexpr qint32 kStep = 6000;           // samples per step (125 ms)
    static constexpr qint32 kMaxLeqIndex = 30000;   // step rings hold 30001 steps
    static constexpr qint32 kPeakRing = 262144;     // squares in the peak rings
    static constexpr qint32 kRmsRing = 48000;       // slow RMS window
    static constexpr qint32 kRmsFast = 6000;        // fast RMS window
    static constexpr double kLeq120Steps = 57600.0; // steps of 120 minutes
    // Samples after which the weighting filters have forgotten how they started
    // (250 ms: their slowest pole leaves less than 1e-12 of a start behind). The
    // first samples of a new input stream only pass the filters for this long, and
    // filters that did not follow the signal up to a set-up run over this much of it.
    static constexpr qint32 kFilterSettle = 12000;

    // Whether the engine can set up these windows (in steps of 125 ms, as the host
    // gives them): the Leq as a fixed grid of at least one minute, as a moving window
    // within the step rings or over the whole measurement (-2); the short Leq within
    // the step rings; the peak window within its ring. A set-up that fails any of
    // them measures nothing.
    static bool LeqWindowFits(qint32 leqSteps);
    static bool ShortLeqWindowFits(qint32 leqKSteps);
    static bool PeakWindowFits(qint32 peakSamples);

    // values receives the publication; recordRing may be null (no recording).
    TCalcer(SampleRings& rings, EngineValues& values, RecordRing* recordRing = nullptr);
    ~TCalcer();
    TCalcer(const TCalcer&) = delete;
    TCalcer& operator=(const TCalcer&) = delete;

    // The main window (null: there is none, and set-ups fail) and the value layer.
    void SetHost(ICalcerHost* host) { host_ = host; }
    void SetValueLayer(IValueLayer* layer) { valueLayer_ = layer; }
    // Replaces the UTC-to-local conversion (tests pin the time zone with it).
    using UtcToLocalFn = TDateTime (*)(TDateTime);
    void SetUtcToLocal(UtcToLocalFn fn) { utcToLocal_ = fn; }

    // Thread: first turn on the next whole second of NowCorrected, then every
    // 25 ms; a wait longer than 1000 ms just checks for the end again. Without a
    // host the thread ends at once.
    void Start();
    void Terminate();
    void WaitFor();
    bool IsRunning() const { return running_.load(); }

    // Called by the main window from its own thread. The set-up that follows
    // carries generation on its record and block events (EngineEventArg.h).
    // Whether the thread has turned: its first turn comes on the next whole second
    // after it started.
    bool Turning() const { return turned_.load(); }
    void ResetCalculation(qint32 timeOffsetMs, quint32 generation = 0);
    // A new network-time offset for the grid and save times outside a measurement;
    // a measurement's clock (HoldClock) does not follow it.
    void NewOffset(qint32 timeOffsetMs);

    // The clock of a measurement (main thread). From the next turn on the engine's
    // time is start (the corrected clock, settled before) plus the time since boot
    // that passed since start.sinceBootMs, whatever the system clock, the time zone
    // or the network-time offset do meanwhile, and whatever the input delivers (a
    // sound card's clock that runs fast or slow, samples the sound system lost, a
    // stretch without samples): the save grid keeps its cadence on the time that
    // passed, and records, blocks, maxima and the times of input breaks never go
    // back. Set-ups while it is held go on with it. Released, the engine follows the
    // corrected system clock again (its offset included).
    // Until its first turn the engine's time is from (an engine that replaces another
    // in a measurement goes on where that one stood), or start.
    void HoldClock(const ClockReading& start, const std::optional<ClockReading>& from = std::nullopt);
    void ReleaseClock();
    bool ClockHeld() const { return clockHeld_.load(); }
    // The engine's time at its last turn (any thread): while held the measured time,
    // from HoldClock on; otherwise the corrected clock of the turn.
    ClockReading ClockNow() const;
    // The next turn with samples closes the running block, stores a record of the
    // partial interval and then sets CalcStopEvent. A set-up drops an unanswered stop.
    // A stop before the set-up's first complete step stores the measured peak with
    // the Leq and short Leq as not measured (energy 0).
    void StopIt() { stopRec_.store(true); }
    // The limits in the energy domain, the limit states and the moment the running
    // block's Leq rose above its limit (GetLeqHighTime, readable from any thread).
    const CalcerLimits& limits() const { return limits_; }
    // The correction measurement's sums (its requests come from the main thread).
    CorrectionSums& correction() { return korr_; }
    // The breaks of the input found turn by turn (each is posted as an input-break
    // command; the main window takes their notes).
    InputBreakWatch& breaks() { return breakWatch_; }
    const InputBreakWatch& breaks() const { return breakWatch_; }
    // Engine thread: the engine's time (corrected local time; while the clock is held,
    // the measurement's) at which the sample at this position of the rings began to be
    // measured, that is, where the sample before it ended. For the samples the last
    // turn saw; samples not yet dated are placed on the input's clock as it stands.
    TDateTime TimeOfSample(qint32 position) const;
    // The input's clock (the time of each sample, the stretches it found missing).
    const SampleClock& sampleClock() const { return sampleClock_; }

    // One turn at the given system time in UTC (no offset applied) and time since
    // boot in ms (SinceBootMs; a held clock advances with it).
    void turn(TDateTime utcNow, qint64 sinceBootMs);

    // --- state for the results half of the turn, tests and developer tools ---
    bool ValidSetup() const { return validSetup_; }
    bool IsLeqBlock() const { return isLeqBlock_; }
    bool IsLeqFull() const { return IsLeqFull_; }
    bool DoTwo() const { return doTwo_; }
    bool UseSecond() const { return useSecond_; }
    qint32 LeqSamples() const { return leqSamples_; }
    qint32 LeqKSamples() const { return leqKSamples_; }
    qint32 LeqSamplesAktuell() const { return leqSamplesAktuell_; }
    qint32 LeqSamplesTotal() const { return leqSamplesTotal_; }
    qint32 LeqIndex() const { return leqIndex_; }
    qint32 BlockStepMin() const { return blockStepMin_; }
    qint32 SaveIntervalSec() const { return saveIntervalSec_; }
    TDateTime NextSaveTime() const { return nextSaveTime_; }
    TDateTime StopZeit() const { return stopZeit_; }
    TDateTime BlockStartLocal() const { return Saveblock_.start; }
    TDateTime BlockNextLocal() const { return Saveblock_.next; }
    // The running block (energy domain) and the blocks finished since set-up.
    const TBlockDaten7& RunningBlock() const { return Saveblock_; }
    qint32 BlockCount() const { return blockCount_; }
    // Expected steps of the last finished block.
    qint32 BlockCountSoll() const { return BlockCountSoll_; }
    qint32 SaveCount() const { return saveCount_; }
    qint32 TimeOffsetLatch() const { return timeOffsetLatch_.load(); }
    std::array<qint32, 3> FilterId() const { return filterId_; }
    // Step energies (0: input 1 Leq weighting, 1: input 2 Leq weighting, 2: input 1
    // short-Leq weighting), indexed by the step rings' position.
    const std::vector<double>& StepRing(int which) const;
    // Steps completed by the last turn.
    qint32 StepsInLastTurn() const { return stepsInTurn_; }

private:
    void Execute();
    void SetupCalculation();
    void InitInputs();
    void ClearPeakArrays();
    void InitPeak();
    void InitRms();
    void InitLeq();
    void StartMovingWindow(TDateTime t);
    bool StartBlockGrid(TDateTime t);
    void CreateFilters();
    void InitLeqK();
    void InitLeqLimits();
    void InitLeqKLimits();
    void InitPeakLimits();
    void InitFirstSaveTime(TDateTime t);
    void ResetMax();

    void NoteStreamStart(quint32 stream, qint32 writePos);
    // The sound system's reports of losses among the fresh samples from position from on.
    void CollectLostReports(qint32 from, qint32 fresh);
    // Dates the new samples and tells the stretches found missing.
    qint32 DateSamples(quint32 stream, qint32 writePos, bool& newBreakNotes);
    void SettleFilters(qint32 writePos);
    // Runs input 1's filters over z1 and input 2's over z2 (either may be null),
    // keeping nothing of their output.
    void FilterOnly(const double* z1, const double* z2, qint32 count);
    void CopyToRecordRing(qint32 count);
    // The turn's samples from offset on, count of them: the filters' settling first,
    // then what is measured. All in one save interval.
    void Take(qint32 offset, qint32 count);
    void Measure(qint32 count);
    void Weight(qint32 count);
    template <bool Two, bool Shared>
    void SampleLoop(qint32 count);
    void CompleteStep();
    // The running save interval ends: its record when it holds measured samples.
    void CloseInterval(bool stopping);
    // The save times before the sample of this index (whose interval is empty) pass.
    void PassEmptyIntervals(qint64 index);
    // The next save time on the input's clock, in samples since boot.
    qint64 SaveTimeOnInputClock() const;
    // The second half of a turn with samples.
    void Publish();
    void PublishLevels(bool& leqMaxRose);
    void UpdatePeakHold();
    void UpdateBlockMaxima(TDateTime t);
    void EvalLimitStates();
    bool CheckBlockEnd(TDateTime t, bool stopping);
    void StoreValue(bool stopping);
    void AdvanceSaveTime();
    void ClearRunningBlock();

    // Events found under EngineLock are posted after it is released, in order.
    struct PendingEvent {
        int code;
        qint32 arg;
        bool readyOnly;
    };
    void Defer(int code, qint32 arg, bool readyOnly);

    TDateTime NowCorrectedAt(TDateTime utcNow) const;
    TDateTime UtcWithOffset() const;
    // The engine's time: a held clock's measured time, else the corrected clock of
    // the turn (UTC plus offset, and local), and a UTC-plus-offset time in local time.
    void AdvanceClock();
    // Moves the save, block and duration times by ms (a clock let go).
    void ShiftGrid(qint64 ms);
    // The time since the held clock's start, ms.
    qint64 HeldMs() const;
    TDateTime ClockUtc() const;
    TDateTime ClockLocal() const;
    // The engine's time (UTC plus offset) of the turn, ms.
    qint64 ClockUtcMs() const;
    // The engine's local time at a time since boot (in samples) near the turn's.
    TDateTime LocalAtInputTime(qint64 time) const;
    TDateTime LocalOf(TDateTime utcWithOffset) const;

    SampleRings& rings_;
    EngineValues& values_;
    RecordRing* recordRing_;
    ICalcerHost* host_ = nullptr;
    IValueLayer* valueLayer_ = nullptr;
    UtcToLocalFn utcToLocal_;

    WorkerThread worker_;
    std::atomic<bool> running_{false};

    TDateTime now_ = 0.0;  // UTC of the current turn
    qint64 sinceBoot_ = 0; // time since boot of the current turn, ms
    qint32 stepsInTurn_ = 0;

    // Set-up and sample path.
    bool IsLeqFull_ = false;
    std::atomic<bool> resetRequest_{true};
    std::atomic<bool> turned_{false};
    std::atomic<quint32> requestedGeneration_{0};
    quint32 generation_ = 0; // of the set-up in use
    // A set-up writes here; its end publishes the whole of it at once, so no reader
    // sees values of two set-ups side by side.
    EngineValues staged_;
    std::unique_ptr<TdBFilter> hDBFilter1_;
    std::unique_ptr<TdBFilter> hDBFilter2_;
    bool useSecond_ = false;
    std::array<qint32, 3> filterId_{};
    bool doTwo_ = false;
    std::vector<double> aLeq1_, aLeq2_, aLeqK_;
    qint32 maxLeqIndex_ = kMaxLeqIndex;
    std::vector<double> PeakArray1_, PeakArray2_;
    qint32 peakIndex_ = 0;
    qint32 maxpeakIndex_ = kPeakRing - 1;
    double leqLatch1_ = 0.0, leqLatch2_ = 0.0;
    double leqKLatch_ = 0.0;
    double rmsSlow_ = 0.0, rmsSlowV_ = 0.0, rmsFast_ = 0.0;
    double rmsPFast_ = 0.0, rmsPSlow_ = 0.0;
    std::atomic<qint32> timeOffsetLatch_{0};
    // The measurement's clock: asked for and let go by the main thread, followed by
    // the engine thread, its last reading published for every thread.
    std::atomic<bool> clockHeld_{false};
    std::atomic<bool> holdPending_{false};
    mutable std::mutex holdLock_; // the start of a pending hold and the published reading
    ClockReading holdStart_;
    ClockReading published_;
    bool onHeldClock_ = false;    // the engine's time is the held clock's
    ClockReading anchor_;         // the held clock's start
    std::vector<double> rmsDaten_, rmsDatenV_, rmsDatenP_;
    qint32 maxRMSDatenIndex_ = kRmsRing - 1;
    qint32 rmsAdd_ = 0, rmsRemove_ = 0;
    qint32 rmsOffset_ = kRmsFast;
    qint32 lastReadPos_ = 0;
    // The input's clock: every sample delivered since the engine began is counted
    // (writeIndex_ up to writePosSeen_), and dated.
    SampleClock sampleClock_;
    qint64 writeIndex_ = 0;
    qint32 writePosSeen_ = 0;
    std::vector<SampleClock::Report> lostReports_;
    // Measured samples in the running save interval, and the records the turn made.
    qint64 intervalSamples_ = 0;
    qint32 intervalSteps_ = 0; // steps completed in it
    qint64 measuredInTurn_ = 0;
    std::vector<TSaveIT6> turnRecords_;
    // What the turns since the last set-up fed to the weighting filters: the ring of
    // input 1's filters (0: none) and whether input 2's filters ran.
    int filter1Ring_ = 0;
    bool filter2Fed_ = false;
    // The input stream last seen in the rings, and how many samples from
    // lastReadPos_ on belong to its start and only settle the filters. An engine
    // made while a stream runs takes it as new: a young stream's start must not
    // count, and an old one's has long passed.
    quint32 streamSeen_ = 0;
    qint32 settleLeft_ = 0;
    qint32 leqIndex_ = 0;
    bool leqWrap_ = false;
    qint32 leq125Index_ = 0;
    double peakVal1_ = 0.0, peakVal2_ = 0.0;
    quint32 peakAdd_ = 0;
    qint32 peakRemove_ = 0;
    double peakMax1_ = 0.0, peakMax2_ = 0.0;
    double leqKLatch1_ = 0.0, leqKLatch2_ = 0.0;
    qint32 leqKSamples_ = 0, leqKSamplesAktuell_ = 0, leqKRemove_ = 0;
    double leq120Latch_ = 0.0;
    double leqFullLatch_ = 0.0;
    qint32 leqFullSamples_ = 0;
    qint32 leqRemove_ = 0;
    qint32 leqSamples_ = 0;
    qint32 leqSamplesAktuell_ = 0, leqSamplesTotal_ = 0;
    double leqLatch_ = 0.0;
    bool validSetup_ = false;
    bool isLeqBlock_ = false;
    qint32 saveIntervalSec_ = 1;
    TDateTime nextSaveTime_ = 0.0;
    TSaveIT6 saveData_;
    qint32 saveCount_ = 0;
    TBlockDaten7 Saveblock_;
    // The running block's start in UTC plus offset: its expected step count comes
    // from UTC, so a change of daylight-saving time inside a block is no deviation.
    TDateTime blockStartUtc_ = 0.0;
    qint32 blockStepMin_ = 0;
    std::atomic<bool> stopRec_{false};
    CalcerLimits limits_;
    TDateTime stopZeit_ = 0.0;
    double oldPeakVal_ = 0.0;
    double peakFaktorImpulse_ = 0.0;
    qint32 blockCount_ = 0;
    qint32 BlockCountSoll_ = 0;
    CorrectionSums korr_;
    InputBreakWatch breakWatch_;
    InputBreakWatch::TurnBreaks turnBreaks_; // which inputs broke in the turn's samples
    qint32 leqBuffer_ = kStep;
    std::array<PendingEvent, 8> pending_{};
    int pendingCount_ = 0;

    // Energy of one sample's square for the Leq (K0) and short-Leq (K1) full scale.
    SquareToEnergy energyLeq_;
    SquareToEnergy energyLeqK_;
    double w_ = 1.0 / kStep;

    // The turn's unweighted samples (in the rings, or joined when they lie across
    // the rings' end) and the per-turn buffers, kept between turns.
    const double* turnZ1_ = nullptr;
    const double* turnZ2_ = nullptr;
    const double* Z1_ = nullptr; // the stretch being measured
    const double* Z2_ = nullptr;
    std::vector<double> Z1Joined_, Z2Joined_, A1_, C1_, A2_, C2_;
    // The turn's weighted energies of L1_, L2_ and Q1_ (Q1_ only when it is not
    // the same stream at the same level as L1_).
    std::vector<double> E1_, E2_, EK_;
    const double* P1_ = nullptr;
    const double* L1_ = nullptr;
    const double* Q1_ = nullptr;
    const double* P2_ = nullptr;
    const double* L2_ = nullptr;
};
