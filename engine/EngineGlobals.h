#pragma once

#include "engine/AutoResetEvent.h"

#include <QtGlobal>

#include <atomic>
#include <mutex>

// Program-wide synchronisation of the engine. Lock order: DisplayValuesLock before
// EngineLock; EngineLock is the innermost lock; OutputLock is never held together
// with the other two.
extern std::mutex EngineLock;        // EngineValues and the engine's correction sums
extern std::mutex DisplayValuesLock; // the main window's copies of the live values
extern std::mutex OutputLock;        // the test-noise output gain

// Set by the calculation thread when it has answered a stop request.
extern AutoResetEvent CalcStopEvent;

// Clipped input samples of input 1, counted by the level-meter thread. Every access
// is atomic: the level thread increments and resets it, the main thread reads it
// when it stores records and blocks and resets it at a measurement start.
extern std::atomic<qint32> ClipCounter;

// Sample rate of the open audio device: 48000, or 96000 where a driver runs at that rate.
extern std::atomic<int> CurrentSampleRate;
constexpr int kEngineSampleRate = 48000;
