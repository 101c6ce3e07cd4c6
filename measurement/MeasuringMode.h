#pragma once

#include <atomic>

// What the calibration's and the correction's procedures have told of themselves:
// the window, the browser display and the test noise read it. The measuring status
// is the measurement session's. Written on the main thread; the calibration's step is
// also read by the web server's threads, so it is atomic.
struct MeasuringMode {
    // The step the calibration wizard reported last.
    std::atomic<int> kalStatus = 0;
    bool korrOn = false; // the correction wizard runs
    bool calOn = false;  // the calibration window is open
};
