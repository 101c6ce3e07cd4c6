#pragma once

#include "engine/CalcerSetup.h"
#include "engine/DisplayValues.h"
#include "engine/EngineValues.h"
#include "foundation/DateTime.h"
#include "foundation/TBlockDaten7.h"
#include "foundation/TOBPreset.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class IEngineNotices;
class IEngineRunHost;
class IEngineStatusView;
class RecordRing;
class SampleRings;
class TCalcer;
class TDaten;
class TVuThread;
class TWertCreate;

// The main window's control of the engine: it owns the calculation thread with its
// value layer and the level-meter thread, hands them their set-up, fetches the live
// values for the display, takes over the engine's records and blocks into the
// measurement data and reacts to the engine's limit and fault events. Main thread
// only, except where a method says otherwise. Tests run it with the threads off and
// drive the engine's turn() themselves.
class EngineControl {
public:
    // The parts the engine control reports to: the window's status and panels, the
    // operator's notices and recordings, the run's steps that other parts own.
    struct View {
        IEngineStatusView& status;
        IEngineNotices& notices;
        IEngineRunHost& run;
    };

    EngineControl(const std::atomic<bool>& measuring, View view);
    ~EngineControl();
    EngineControl(const EngineControl&) = delete;
    EngineControl& operator=(const EngineControl&) = delete;

    // ---- objects and set-up ------------------------------------------------------
    void SetRings(SampleRings* rings) { rings_ = rings; }
    void SetRecordRing(RecordRing* ring) { recordRing_ = ring; }
    // Default data, running measurement, display copy (any may be null).
    void SetData(TDaten* defaults, TDaten* running, TDaten* display);
    // Off: the engine objects are made but their threads never start (tests).
    void SetThreadsEnabled(bool on) { threadsEnabled_ = on; }
    // Corrected local time now (NowCorrected unless a test pins it).
    void SetClock(std::function<TDateTime()> now) { now_ = std::move(now); }
    // The value layer's UTC-to-local conversion (tests pin the time zone).
    void SetUtcToLocal(TDateTime (*fn)(TDateTime)) { utcToLocal_ = fn; }
    // How long the stop waits for the engine's last block, and what runs between
    // the stop request and that wait (tests run the engine's turn there).
    void SetStopWaitMs(int ms) { stopWaitMs_ = ms; }
    void SetStopHook(std::function<void()> hook) { stopHook_ = std::move(hook); }

    void SetRegulation(const TOBPreset& regulation) { regulation_ = regulation; }
    const TOBPreset& Regulation() const { return regulation_; }
    void SetFullScale(int measure, double dB);
    void SetInputAssignment(int assignment) { inputAssignment_ = assignment; }
    void SetReturnTime(double seconds) { returnTime_ = seconds; }
    void SetAeLimit(int dB) { aeLimit_ = dB; }

    // The set-up the window's data give now, and its hand-over to the engine.
    CalcerSetup BuildSetup() const;
    void PublishSetup();
    const SetupSnapshotHost& Host() const { return host_; }
    // A new set-up of the engine with the current network-time offset.
    void ResetCalculation();
    // A new network-time offset for the engine (no set-up).
    void NewOffset(qint32 offsetMs);

    // ---- threads -----------------------------------------------------------------
    // The engine and its value layer are always replaced together.
    void StartCalcer();
    void StopCalcer();
    void StartVuThread();
    void StopVuThread();
    TCalcer* Calcer() const { return calcer_.get(); }
    TWertCreate* ValueLayer() const { return werte_.get(); }
    TVuThread* VuThread() const { return vu_.get(); }
    EngineValues& Values() { return *values_; }

    // ---- live values ---------------------------------------------------------------
    void FetchLeq();
    void FetchLeqK();
    void FetchPeak();
    void FetchLeqKElapsed();
    void FetchLeq120();
    void FetchLeqFull();
    // The six fetches of the value refresh, in its order: Leq with its progress, peak,
    // short Leq for the limit approach, short Leq with its seconds, Leq 120, whole Leq.
    void FetchDisplayValues();
    void FetchMaxPeak();
    void FetchMaxLeq();
    void ResetLeqDisplayValues();
    void ResetVuPeakLatch();
    DisplayValues Display() const;
    double GetCPeak() const;
    double GetCPeakV() const;
    double GetLEQCal(bool isSecondChannel) const;
    double GetRMSSlow(bool isSecondChannel) const;
    // Calibration value of the second microphone minus that of the first.
    double GetKalDiv() const;
    bool GetMessungLaeuft() const { return Measuring(); }
    double MaxPeak() const { return maxPeak_; }
    TDateTime MaxPeakTime() const { return maxPeakTime_; }
    // Bits 0, 1, 2: Leq, short Leq, peak are near their limits.
    int LimitOverLatch() const { return limitOverLatch_; }
    void LimitApproach(int index, double distance);

    static QString FormatHMS(qint64 seconds);
    QString GetRunTimeText() const;
    QString GetRemainingTimeText() const;

    // ---- records and blocks ------------------------------------------------------
    // Command 47: every record up to upToId (-1: the value layer's newest).
    void StoreNewValues(qint32 upToId);
    void LeqBlockFinished();
    void StoreBlock();
    void ShowNextBlockTime();
    // Status slot 0 of a running measurement in the current language: the start for
    // a moving or whole-measurement Leq, the next interval end for a fixed grid.
    void ShowMeasuringStatusText();
    void ShowMeasuringStatus(qint32 index, const TBlockDaten7& block);
    void AddBlockSummary(qint32 index);
    void UpdateMaxValuesMemo();
    // At a measurement start, only for a non-empty protocol name: the running
    // measurement takes the default data's header and starts its backup set in
    // backupFolder; the default data's save name returns to defaultFile.
    void PrepareMeasurementData(const QString& baseName, int decimals, const QString& backupFolder,
                                const QString& defaultFile);
    void ApplyRegulationToData();
    // At the measurement start: the record counter, the clip latches and the level
    // meter's clip counter from zero.
    void ResetRecordLatches();
    // The end of the recording of values at a stop; returns the index of the last
    // block in the running measurement, or -1 when none was added.
    qint32 StopValueRecording();
    // The same in two steps for a caller that waits for the engine itself: the stop
    // request, then the take-over once the engine answered or the wait timed out.
    void RequestStop();
    qint32 TakeStopValues(bool engineAnswered);
    qint32 LastStoredValue() const { return lastStoredValue_; }
    const QStringList& MemoLines() const { return mMemoLines_; }
    void ClearMemo();
    // The start lines of the memo and the status line of a started measurement.
    void MarkMeasurementStarted(const QString& name, TDateTime start);
    // Whether a record or block event of the engine set-up of that generation may
    // still be taken over (EngineEventArg.h): not one older than the last set-up
    // asked for before the running measurement started.
    bool IsCurrentEvent(quint32 generation) const { return generation >= firstCurrentGeneration_; }
    void AddEndMemoLine();
    void SetStartLineIndex(int index) { startLineIndex_ = index; }
    void AppendMemoLine(const QString& line) { mMemoLines_ << line; }

    // ---- limit states, events, engine faults ---------------------------------
    void SetStatusLeq(int state);
    void SetStatusLeqK(int state);
    void SetStatusPeak(int state);
    void ResetStatusLatches();
    void LeqEvent(int type);
    void LeqKEvent(int type);
    void SpecialEvent(const QString& text, bool showIcon, bool showNoRun);
    void ThreadProblem(int kind);
    const QStringList& EventLines() const { return mEventLines_; }
    void ClearEventLines() { mEventLines_.clear(); }
    int StatusLeq() const { return statusLeq_; }
    int StatusLeqK() const { return statusLeqK_; }
    int StatusPeak() const { return statusPeak_; }

    // ---- loudest-spot search ------------------------------------------------------
    bool IsFindPeak() const { return isFindPeak_; }
    bool UseRefForLLF() const { return useRefForLLF_; }
    // The menu items for the measurement (false) and the reference microphone (true).
    void FindPeakClick(bool reference);
    void SetFindPeak(bool on);
    void ResetFindPeakHold();
    void StopFindPeak();

private:
    TDateTime Now() const;
    bool Measuring() const { return measuring_.load(); }
    void StoreRecord(qint32 id);
    void StoreRecordDisplay(qint32 id);
    int Decimals() const;
    QString FormatLevel(double dB) const;
    qint32 ReadClips() const;

    const std::atomic<bool>& measuring_;
    View view_;
    SampleRings* rings_ = nullptr;
    RecordRing* recordRing_ = nullptr;
    TDaten* defaults_ = nullptr;
    TDaten* running_ = nullptr;
    TDaten* display_ = nullptr;
    bool threadsEnabled_ = true;
    std::function<TDateTime()> now_;
    TDateTime (*utcToLocal_)(TDateTime) = nullptr;
    int stopWaitMs_ = 2500;
    std::function<void()> stopHook_;

    // Lives for the whole run: the engine writes it, the value layer reads it.
    std::unique_ptr<EngineValues> values_;
    SetupSnapshotHost host_;
    std::unique_ptr<TWertCreate> werte_;
    std::unique_ptr<TCalcer> calcer_;
    std::unique_ptr<TVuThread> vu_;

    TOBPreset regulation_;
    int inputAssignment_ = 1;
    double returnTime_ = 0.0;
    int aeLimit_ = 0;
    int limitOverLatch_ = 0;
    DisplayValues dv_;
    double maxPeak_ = 0.0;
    TDateTime maxPeakTime_ = 0.0;

    qint32 lastStoredValue_ = -1;
    quint32 setupGeneration_ = 0;        // of the last set-up asked of the engine
    quint32 firstCurrentGeneration_ = 0; // events of older set-ups are dropped
    qint32 werteClipLatch_ = 0;
    qint32 blockClipLatch_ = 0;
    // End of the last block taken over: the engine numbers its blocks anew with each
    // set-up, so only the end time tells a new block from one already stored.
    TDateTime lastBlockEnde_ = 0.0;
    QStringList mMemoLines_;
    int startLineIndex_ = 0;

    int statusLeq_ = -1;
    int statusLeqK_ = -1;
    int statusPeak_ = -1;
    QStringList mEventLines_;

    bool isFindPeak_ = false;
    bool useRefForLLF_ = false;
};
