#pragma once

#include <atomic>

// What the program does with its input right now: the measuring status the window,
// the browser display and the engine read, and the procedures that change it.
// Written on the main thread; the two status integers are also read by the engine's
// and the web server's threads, so they are atomic.
struct MeasuringMode {
    // 0 idle, 1 loudest-spot search, 2 measuring, 3 calibration, 4 loudest-spot
    // search with test noise, 5 correction, 6 idle with the logo shown.
    std::atomic<int> statusMessung = 0;
    // The step the calibration wizard reported last.
    std::atomic<int> kalStatus = 0;
    bool korrOn = false; // the correction wizard runs
    bool calOn = false;  // the calibration window is open
    // The input assignment before the measurement switched to one microphone; it
    // returns to it when the measurement is finished.
    int inputAssignLatch = 1;
};
