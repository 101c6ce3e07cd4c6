#pragma once

#include <QString>

class ICorrectionHost;
class TKorrLocation;

// The kind of correction the user chooses (1 one microphone, 2 none, 3 two
// microphones, 4 copied from a protocol, 5 typed) and the measuring duration, with
// what the set-up offers of them. Part of the correction wizard's model.
class CorrectionModeChoice {
public:
    CorrectionModeChoice(ICorrectionHost& host, TKorrLocation* locations)
        : host_(host)
        , locations_(locations)
    {
    }
    CorrectionModeChoice(const CorrectionModeChoice&) = delete;
    CorrectionModeChoice& operator=(const CorrectionModeChoice&) = delete;

    int KorrMode() const { return korrMode_; }
    bool IsDualMeasurement() const { return canDual_ && korrMode_ == 3; }
    bool CanDual() const { return canDual_; }
    bool ModeOffered(int mode) const;
    // The corrections are copied from a protocol.
    bool DataLoaded() const { return korrMode_ == 4; }
    // Duration page.
    int Duration() const;
    bool DurationEnabled(int seconds) const { return !doMusic_ || seconds >= 60; }
    bool MusicLineShown() const { return doMusic_; }
    static QString DurationText(int seconds);

    // The model's choices: the kind chosen (-1 none yet), and what the set-up offers:
    // two microphones, and music as the test sound (durations of a minute and more).
    void SetKorrMode(int mode) { korrMode_ = mode; }
    void SetOffered(bool canDual, bool music)
    {
        canDual_ = canDual;
        doMusic_ = music;
    }

private:

    ICorrectionHost& host_;
    TKorrLocation* locations_;
    int korrMode_ = -1;
    bool canDual_ = false;
    bool doMusic_ = false;
};
