#pragma once

#include "engine/IPeakHold.h"

#include <functional>

struct EngineCore;

// The search for the loudest spot of the audience area: the engine then holds the
// highest level of the measurement microphone or of the reference microphone until
// the operator resets it. Each change of the mode is a new engine set-up. Main
// thread only.
class LoudestSpotSearch : public IPeakHold {
public:
    // publishSetup hands the engine the set-up with the new mode.
    LoudestSpotSearch(EngineCore& core, std::function<void()> publishSetup)
        : core_(core), publishSetup_(std::move(publishSetup))
    {
    }

    bool IsFindPeak() const { return isFindPeak_; }
    bool UseRefForLLF() const { return useRefForLLF_; }
    // The menu items for the measurement (false) and the reference microphone (true).
    void FindPeakClick(bool reference);
    void SetFindPeak(bool on);
    void ResetFindPeakHold() override;
    void StopFindPeak();

private:
    EngineCore& core_;
    std::function<void()> publishSetup_;
    bool isFindPeak_ = false;
    bool useRefForLLF_ = false;
};
