#pragma once

class TUpdateTime;

// The life of the engine's threads and buffers as the hub steps through the start-up
// and the shutdown: the sample rings, the level meter's thread and the calculator.
// EngineServices implements it.
class IEngineRun {
public:
    virtual ~IEngineRun() = default;
    // Makes the sample rings the audio input writes and the threads read.
    virtual void AllocateSampleRings() = 0;
    // Off: the engine threads are made but never run (tests without system backends).
    virtual void SetEngineThreadsEnabled(bool on) = 0;
    // Starts the level meter's thread.
    virtual void StartVuThread() = 0;
    // Starts the calculator thread.
    virtual void StartCalcer() = 0;
    // The clock thread now running, or null before it stops.
    virtual void ClockThreadChanged(TUpdateTime* clock) = 0;
    // The audio input (re)started: the level meter starts anew.
    virtual void ResetLevelCalc() = 0;
    // The audio input (re)started: the engine's calculation starts anew.
    virtual void ResetEngineCalculation() = 0;
    // The level meter's peak hold is released.
    virtual void ResetVuPeakLatch() = 0;
    // An engine thread reported a problem of the given kind.
    virtual void ThreadProblem(int kind) = 0;
    // Stops the calculator thread.
    virtual void StopCalcer() = 0;
    // Stops the level meter's thread.
    virtual void StopVuThread() = 0;
    // Frees the engine control and the rings once no thread uses them.
    virtual void FreeEngineObjects() = 0;
};
