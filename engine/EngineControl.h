#pragma once

#include "engine/CalcerSetup.h"
#include "engine/EngineCore.h"
#include "engine/EngineEvents.h"
#include "engine/EngineLiveValues.h"
#include "engine/EngineRecords.h"
#include "engine/EngineTime.h"
#include "engine/EngineValues.h"
#include "engine/LoudestSpotSearch.h"
#include "foundation/DateTime.h"
#include "foundation/TOBPreset.h"

#include <atomic>
#include <functional>
#include <memory>

class RecordRing;
class RecordingControl;
class SampleRings;
class TCalcer;
class TDaten;
class TVuThread;
class TWertCreate;

// The main window's control of the engine: it owns the calculation thread with its
// value layer and the level-meter thread and hands them their set-up. Its parts
// fetch the live values for the display (live()), take over the engine's records
// and blocks into the measurement data (records()), react to the engine's limit
// events (events()) and run the loudest-spot search (spotSearch()). Main thread
// only, except where a method says otherwise. Tests run it with the threads off
// and drive the engine's turn() themselves.
class EngineControl {
public:
    using View = EngineCore::View;

    EngineControl(const std::atomic<bool>& measuring, View view);
    ~EngineControl();
    EngineControl(const EngineControl&) = delete;
    EngineControl& operator=(const EngineControl&) = delete;

    EngineLiveValues& live() { return live_; }
    const EngineLiveValues& live() const { return live_; }
    EngineRecords& records() { return records_; }
    EngineEvents& events() { return events_; }
    LoudestSpotSearch& spotSearch() { return spot_; }

    // ---- objects and set-up ------------------------------------------------------
    void SetRings(SampleRings* rings) { rings_ = rings; }
    void SetRecordRing(RecordRing* ring) { recordRing_ = ring; }
    // The recordings the limit events start and retrigger (null: none).
    void SetRecording(RecordingControl* recording) { core_.recording = recording; }
    // Default data, running measurement, display copy (any may be null).
    void SetData(TDaten* defaults, TDaten* running, TDaten* display);
    TDaten* DefaultData() const { return core_.defaults; }
    TDaten* RunningData() const { return core_.running; }
    TDaten* DisplayData() const { return core_.display; }
    // Off: the engine objects are made but their threads never start (tests).
    void SetThreadsEnabled(bool on) { threadsEnabled_ = on; }
    // Corrected local time now (NowCorrected unless a test pins it).
    void SetClock(std::function<TDateTime()> now) { core_.now = std::move(now); }
    // The value layer's UTC-to-local conversion (tests pin the time zone).
    void SetUtcToLocal(TDateTime (*fn)(TDateTime)) { utcToLocal_ = fn; }

    void SetRegulation(const TOBPreset& regulation) { core_.regulation = regulation; }
    const TOBPreset& Regulation() const { return core_.regulation; }
    void SetInputAssignment(int assignment) { inputAssignment_ = assignment; }
    void SetReturnTime(double seconds) { returnTime_ = seconds; }

    // The set-up the window's data give now, and its hand-over to the engine.
    CalcerSetup BuildSetup() const;
    void PublishSetup();
    const SetupSnapshotHost& Host() const { return host_; }
    // A new set-up of the engine with the current network-time offset.
    void ResetCalculation();
    // A new network-time offset for the engine (no set-up).
    void NewOffset(qint32 offsetMs);
    // The measurement's clock (TCalcer::HoldClock): from start on the engine's time
    // is the start plus the time since boot passed since, also across a restart of
    // the engine, until it is let go. The running measurement's event lines take
    // their times from it.
    void HoldClock(const ClockReading& start);
    void ReleaseClock();
    bool ClockHeld() const { return holding_; }
    // The reading the held clock started from.
    const ClockReading& HeldStart() const { return heldStart_; }
    // The engine's time now: the measurement's clock while it is held, else the
    // corrected local clock (as the event lines take it).
    TDateTime Now() const { return core_.Now(); }

    // ---- threads -----------------------------------------------------------------
    // The engine and its value layer are always replaced together.
    void StartCalcer();
    void StopCalcer();
    void StartVuThread();
    void StopVuThread();
    TCalcer* Calcer() const { return core_.calcer.get(); }
    // What the window shows of the engine's records, blocks and limit states.
    EngineStatusSignals& status() { return core_.status; }
    TWertCreate* ValueLayer() const { return core_.werte.get(); }
    // Whether a measurement's time may be taken now: the calculation turns (its
    // thread's first turn comes up to a second after it started), and the input's
    // current stream has delivered at least `samples` samples (a device just opened
    // or switched runs before its first sound arrives). Without rings or threads
    // (tests) there is nothing to wait for.
    bool ReadyToMeasure(qint32 samples) const;
    TVuThread* VuThread() const { return core_.vu.get(); }
    EngineValues& Values() { return *values_; }
    bool GetMessungLaeuft() const { return core_.Measuring(); }
    // A fault the engine reported (0: it ended and is restarted, 1 and 2: notices only).
    void ThreadProblem(int kind);

private:
    // Live for the whole run: the engine writes the values and reads the set-up.
    std::unique_ptr<EngineValues> values_;
    SetupSnapshotHost host_;
    EngineCore core_;
    SampleRings* rings_ = nullptr;
    RecordRing* recordRing_ = nullptr;
    bool threadsEnabled_ = true;
    // The measurement's clock is held (from HoldClock to ReleaseClock), and its start
    // for every engine made meanwhile.
    bool holding_ = false;
    ClockReading heldStart_;
    TDateTime (*utcToLocal_)(TDateTime) = nullptr;

    int inputAssignment_ = 1;
    double returnTime_ = 0.0;

    EngineLiveValues live_;
    EngineRecords records_;
    EngineEvents events_;
    LoudestSpotSearch spot_;
};
