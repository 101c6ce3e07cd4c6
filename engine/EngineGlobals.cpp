/*
 * Defines the engine's shared locks, stop event, sample rate and clip counter.
 */
#include "engine/EngineGlobals.h"

std::mutex EngineLock;
std::mutex DisplayValuesLock;
std::mutex OutputLock;
AutoResetEvent CalcStopEvent;
std::atomic<int> CurrentSampleRate{kEngineSampleRate};
std::atomic<qint32> ClipCounter{0};
