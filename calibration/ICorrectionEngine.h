#pragma once

#include <QtGlobal>

// What the correction wizard needs of the measurement engine: the accumulation of
// the weighted inputs, the slow RMS levels and the calibration difference of the
// two microphones. Amplitudes are linear RMS values with full scale 1.0.
class ICorrectionEngine {
public:
    virtual ~ICorrectionEngine() = default;
    // False while the program has no engine object (the measurement cannot run).
    virtual bool HasEngine() const = 0;
    virtual void StartGetKorr() = 0;
    // The amplitudes summed so far; true when all three are above 0.
    virtual bool GetKorrVal(double& valA, double& valC, double& valZ) = 0;
    // Input 2 (the reference microphone) summed so far.
    virtual void GetKorrVgl(double& valA, double& valC, double& valZ) = 0;
    virtual void StopGetKorr(double& valA, double& valC, double& valZ) = 0;
    // Turns of the accumulation whose samples held a break of the measurement
    // microphone's input (and, withReference, of the reference microphone's): a
    // silence no converter gives, samples the sound system lost; after StopGetKorr, of
    // the accumulation it ended. Sums with any are no measurement of the sound.
    virtual int KorrBrokenTurns(bool withReference) = 0;
    // Breaks of the measurement microphone's input (and, withReference, of the
    // reference microphone's) found since the program started (only ever grows), and
    // whether a break of one of them runs now.
    virtual quint32 InputBreaks(bool withReference) const = 0;
    virtual bool InputSilent(bool withReference) const = 0;
    // Slow RMS amplitude of input 0 (measurement microphone) or 1 (reference).
    virtual double GetRMSSlow(int input) const = 0;
    // The slow RMS is of a whole second measured since the engine's last set-up, which
    // starts it from nothing (an input restarted for the test noise sets the engine up).
    virtual bool SlowLevelsWhole() const = 0;
    // Reference calibration minus measurement calibration, dB.
    virtual double GetKalDiv() const = 0;
};

// What the correction wizard needs of the main window and the audio set-up.
class ICorrectionHost {
public:
    virtual ~ICorrectionHost() = default;
    // The main window is there and ready for commands.
    virtual bool MainReady() const = 0;
    // An output path for the built-in test noise exists.
    virtual bool HasOutput() const = 0;
    // HasOutput and a usable wave output id: the built-in noise can be used.
    virtual bool CanOut() const = 0;
    // The input runs through the PulseAudio layer (I/O mode 2), where capture and
    // render volumes are known and checked.
    virtual bool IsWASAudio() const = 0;
    // Capture and render volume in tenths of dB.
    virtual int GetInVol() const = 0;
    virtual int GetOutVol() const = 0;
    // Number of active local addresses for remote control.
    virtual int ActiveAddressCount() const = 0;
    // The setting "AllowKorrCalc": direct entry of factors is offered.
    virtual bool AllowKorrCalc() const = 0;
};
