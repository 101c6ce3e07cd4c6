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

    bool PinkOptionShown() const { return pinkShown_; }
    bool PinkOptionEnabled() const { return pinkEnabled_ && !pinkLocked_; }
    bool PinkSelected() const { return pinkSelected_; }
    bool PinkLocked() const { return pinkLocked_; }
    QString PinkLockedText() const;
    bool LevelControlsShown() const { return levelShown_; }
    bool LevelControlsEnabled() const { return levelEnabled_; }
    int Level() const { return level_; }
    // The level moves towards its target (the window's ramp timer runs).
    bool LevelRampOn() const { return levelRamp_; }

private:
    friend class CorrectionWizardModel;

    const CorrectionModeChoice& mode_;
    bool pinkShown_ = false;
    bool pinkEnabled_ = false;
    bool pinkSelected_ = false;
    bool pinkLocked_ = false;
    bool levelShown_ = false;
    bool levelEnabled_ = false;
    int level_ = kMinLevel;
    int levelTarget_ = kMinLevel;
    bool levelRamp_ = false;
};
