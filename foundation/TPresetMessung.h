#pragma once

// One measurement definition of a regulation.
struct TPresetMessung {
    int ART = 1;    // kind: 1 Leq, 2 level (peak or time-weighted)
    int Filter = 1; // weighting: 1 A, 2 C, any other Z (the data use 4)
    // Kind 1: Leq duration in seconds (> 0 fixed grid, <= 0 moving window, -2 the
    // whole measurement). Kind 2: time weighting as a window in samples (2 peak,
    // 1680 impulse, 6000 fast, 48000 slow).
    int Dauer = 1800;
    double Gelb = 95.0; // warning level in dB
    double Rot = 99.0;  // limit in dB
    int Status = 2;     // 0 not used, 1 shown for information, 2 monitored

    bool operator==(const TPresetMessung&) const = default;
};
