#pragma once

#include "protocol/SingleValueModel.h"

#include <optional>

// The repeat of a held row or page button: the first repeat after 500 ms, then every
// 125 ms, and every 65 ms from the 16th repeat on. The owner runs a timer with the
// intervals this schedule gives; the schedule itself keeps no time.
class KeyRepeat {
public:
    static constexpr int kFirstInterval = 500;
    static constexpr int kFastInterval = 125;
    static constexpr int kFastestInterval = 65;
    static constexpr int kFastestFrom = 16;

    // Repeat codes of the four buttons that repeat.
    static constexpr int kRowBack = 1;
    static constexpr int kRowForward = 2;
    static constexpr int kPageBack = 17;
    static constexpr int kPageForward = 18;

    // The step a repeat code stands for; nothing for another code.
    static std::optional<ListStep> StepOf(int code);

    // Starts repeating code; returns the first interval.
    int Start(int code);
    void Stop() { active_ = false; }

    struct Tick {
        int code;
        int nextInterval;
    };
    // One timer tick: the code to step and the interval until the next tick.
    Tick OnTick();

    bool Active() const { return active_; }
    int Code() const { return code_; }
    int SpeedCounter() const { return speedCounter_; }

private:
    bool active_ = false;
    int code_ = 0;
    int speedCounter_ = 0;
};
