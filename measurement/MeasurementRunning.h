#pragma once

#include <atomic>

// A measurement runs: set by the measurement's run at the very end of its start
// sequence and cleared first in its stop sequence (the run holds it by reference).
// The engine, the protocol and the calibration are handed it where they are made and
// read it there; the window reads it here. Read by worker threads, so it is atomic.
extern std::atomic<bool> MeasurementRunning;
