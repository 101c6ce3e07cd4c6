#pragma once

#include <atomic>

// A measurement runs: the measurement session's flag (measurement/MeasurementSession),
// which it alone writes, at the very end of a start and first in a stop. The engine,
// the protocol and the calibration are handed it where they are made and read it
// there; the window reads it here. Read by worker threads, so it is atomic.
extern std::atomic<bool> MeasurementRunning;
