#pragma once

#include <QString>

class CorrectionModeChoice;

// The test noise of the loudest-place page: whether the built-in pink noise is
// offered, chosen and locked by the stored locations, and its level with the ramp
// towards a target. Part of the correction wizard's model.
class CorrectionTestNoise {
public:
    static constexpr int kMinLevel = -60;
    static constexpr int kMaxLevel = 0;

    explicit CorrectionTestNoise(const CorrectionModeChoice& mode)
        : mode_(mode)
    {
    }
    CorrectionTestNoise(const CorrectionTestNoise&) = delete;
    CorrectionTestNoise& operator=(const CorrectionTestNoise&) = delete;

    bool PinkOptionShown() const { return pinkShown; }
    bool PinkOptionEnabled() const { return pinkEnabled && !pinkLocked; }
    bool PinkSelected() const { return pinkSelected; }
    bool PinkLocked() const { return pinkLocked; }
    QString PinkLockedText() const;
    bool LevelControlsShown() const { return levelShown; }
    bool LevelControlsEnabled() const { return levelEnabled; }
    int Level() const { return level; }
    // The level moves towards its target (the window's ramp timer runs).
    bool LevelRampOn() const { return levelRamp; }

    // What the model sets as the operator and the ramp change it; the window reads it
    // through the functions above.
    bool pinkShown = false;
    bool pinkEnabled = false;
    bool pinkSelected = false;
    bool pinkLocked = false;
    bool levelShown = false;
    bool levelEnabled = false;
    int level = kMinLevel;
    int levelTarget = kMinLevel;
    bool levelRamp = false;

private:
    const CorrectionModeChoice& mode_;
};
