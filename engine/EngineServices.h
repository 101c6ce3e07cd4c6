#pragma once

#include "engine/AudioDeviceControl.h"
#include "engine/AudioDeviceSignals.h"
#include "engine/ClockWatch.h"
#include "engine/EngineControl.h"
#include "engine/IEngineRun.h"
#include "engine/IMeasurementEvents.h"
#include "engine/WebTimeSync.h"

#include <QTimer>

#include <atomic>
#include <memory>

class IAudioDeviceProgram;
class IAudioPathProgram;
class IAudioServicesHost;
class IEngineProgram;
class IMeasurementRun;
class IRecordingHost;
class RecordRing;
class RecordingControl;
class SampleRings;
class TUpdateTime;

// The engine as the program keeps it: the engine control with its threads, the
// sample rings and the record ring, the sound card with the test noise, the
// recordings around limit violations, the network time and the clock thread's
// alignment. It steps through the engine's life as the hub calls it and takes a
// running measurement's engine events into the data.
class EngineServices : public IEngineRun, public IMeasurementEvents {
public:
    // The program's sides the engine and the audio device call back into.
    struct Program {
        IEngineProgram& program;
        IAudioDeviceProgram& device;
        IAudioServicesHost& audioHost;
        IAudioPathProgram& audioPaths;
        IRecordingHost& recordings;
        // The measurement's run above the engine, as the sound card's failures stop it.
        IMeasurementRun& measurement;
    };

    // measuring: the program-wide flag of a running measurement; view: the parts
    // the engine control reports to.
    EngineServices(Program program, std::atomic<bool>& measuring, EngineControl::View view);
    ~EngineServices() override;
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    EngineControl& engine() { return *engine_; }
    // What the window shows of the engine's records, blocks and limit states.
    EngineStatusSignals& status() { return engine_->status(); }
    AudioDeviceControl& audioDevice() { return device_; }
    // What the sound card's changes tell the window and the calibration.
    AudioDeviceSignals& deviceSignals() { return deviceSignals_; }
    // The audio services, the rings and the recordings: from the allocation of the
    // rings to the freeing of the engine's objects, null outside that time.
    AudioServices* audio() const { return device_.audio(); }
    SampleRings* sampleRings() const { return rings_.get(); }
    RecordRing* recordRing() const { return recordRing_.get(); }
    RecordingControl* recording() const { return recording_.get(); }
    WebTimeSync& timeSync() { return timeSync_; }

    // A measurement's clock, from its start (the corrected clock, settled) to the end
    // of its stop: the engine's time is the start plus the time since boot passed
    // since, and what the system clock and the network time do meanwhile is told in
    // the event lines with its size. Let go, the corrected clock (with a new offset)
    // applies again.
    void HoldMeasurementClock(const ClockReading& start);
    void ReleaseMeasurementClock();
    // Looks at the system clock once (every second while the clock is held).
    void WatchClock();

    // The engine's copies of the rings, the data objects and the settings it reads.
    void SyncEngine();

    // IEngineRun
    void AllocateSampleRings() override;
    void SetEngineThreadsEnabled(bool on) override;
    void StartVuThread() override;
    void StartCalcer() override;
    void ClockThreadChanged(TUpdateTime* clock) override;
    void ResetLevelCalc() override;
    void ResetEngineCalculation() override;
    void ResetVuPeakLatch() override;
    void ThreadProblem(int kind) override;
    void StopCalcer() override;
    void StopVuThread() override;
    void FreeEngineObjects() override;

    // IMeasurementEvents
    bool EngineEventCurrent(quint32 generation) const override;
    void StoreNewValues(int upToId) override;
    void FetchMaxPeak() override;
    void FetchMaxLeq() override;
    void UpdateMaxValuesMemo() override;
    void AddBlockSummary(int block) override;
    void ShowNextBlockTime() override;
    void LeqBlockFinished(int block) override;
    void LeqEvent(int kind) override;
    void TakeInputBreaks() override;
    void RecordingEnded(int track) override;

private:
    Program program_;
    // Made before and freed after the audio services that emit them.
    AudioDeviceSignals deviceSignals_;
    // Made before the sound card's control, which refers to it; its threads are
    // stopped before anything below goes.
    const std::atomic<bool>& measuring_;
    std::unique_ptr<EngineControl> engine_;
    std::unique_ptr<SampleRings> rings_;
    std::unique_ptr<RecordRing> recordRing_;
    AudioDeviceControl device_; // its audio services use the rings: freed before them
    WebTimeSync timeSync_;
    std::unique_ptr<RecordingControl> recording_; // freed before the ring
    TUpdateTime* clock_ = nullptr;
    ClockWatch clockWatch_;
    QTimer clockWatchTimer_;
};
