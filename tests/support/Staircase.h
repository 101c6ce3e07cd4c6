#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

class TDaten;

// A staircase for the virtual input (wav:PATH): a 1 kHz tone that rises kStepDb every
// step of 125 ms for kSteps steps, from kFirstDb full scale, and starts again. Its
// peak tells how many steps a stored value holds: one that holds exactly one second
// lies eight steps (2 dB) over the one before it.
struct Staircase {
    static constexpr double kFirstDb = -45.0;
    static constexpr double kStepDb = 0.25;
    static constexpr int kSteps = 140; // 17.5 s

    static bool Write(const QString& path);

    // For each stored value of a protocol: the steps it holds over the one before, when
    // both are values of whole seconds a second apart (a stretch without samples cuts
    // neither) and the staircase did not start again in them; none otherwise.
    static std::vector<std::optional<double>> StepsOfEachValue(const TDaten& d);
};
