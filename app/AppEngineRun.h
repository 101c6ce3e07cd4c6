/*
 * Declares the hub's handle on the engine's life and its measurement events; every call is carried
 * out on the AppServices it is given. Those services hold the engine control, sample rings, audio,
 * recording objects and clock. AllocateSampleRings makes the rings before the audio services and
 * recording control that use them. FreeEngineObjects stops both threads before it frees those
 * objects in reverse order.
 */
#pragma once

#include "engine/IEngineRun.h"
#include "engine/IMeasurementEvents.h"

class AppServices;

// The engine's life and its measurement events as the hub calls them: the sample
// rings, the level and calculation threads and their data objects.
class AppEngineRun : public IEngineRun, public IMeasurementEvents {
public:
    // Only a reference is kept; the services must outlive this object.
    explicit AppEngineRun(AppServices& services) : s_(services) {}

    void InitEngineDefaults() override;
    void SetAudioStopFlags() override;
    void CreateSyncObjects() override;
    void SetEngineThreadsEnabled(bool on) override;
    void StartVuThread() override;
    void StartCalcer() override;
    void ClockThreadChanged(TUpdateTime* clock) override;
    void ResetLevelCalc() override;
    void ResetEngineCalculation() override;
    void ResetVuPeakLatch() override;
    void UpdateMaxValuesMemo() override;
    void AddBlockSummary(int block) override;
    void FetchMaxPeak() override;
    void StoreNewValues(int upToId) override;
    bool EngineEventCurrent(quint32 generation) const override;
    void FetchMaxLeq() override;
    void ShowNextBlockTime() override;
    void LeqBlockFinished(int block) override;
    void LeqEvent(int kind) override;
    void ThreadProblem(int kind) override;
    void StopCalcer() override;
    void StopVuThread() override;
    // Replaces any previous rings, audio services and recording control with new ones.
    void AllocateSampleRings() override;
    // Safe to call with the threads still running, since it stops the calculation and level
    // threads itself first.
    void FreeEngineObjects() override;

private:
    AppServices& s_;
};
