#pragma once

#include <QtGlobal>

// The correction measurement: sums of squares of the A-, C- and unweighted input
// (and of input 2 in two-input mode) that the engine thread adds up while a
// request runs. The main thread asks for them; both sides meet under EngineLock,
// where the engine's publication copies its running sums for the main thread.
class CorrectionSums {
public:
    // ---- main thread (each takes EngineLock) ----------------------------------
    // From the publication after this on (anew, also while one runs); the results are
    // RMS amplitudes (full scale 1.0) over the whole accumulation, zeros while nothing
    // was summed.
    void StartGetKorr();
    void StopGetKorr(double& valA, double& valC, double& valF);
    // The same without stopping; true when all three are above 0.
    bool GetKorrVal(double& valA, double& valC, double& valZ);
    // Input 2 in two-input mode.
    void GetKorrVgl(double& valA, double& valC, double& valF);
    // Turns of the accumulation so far whose samples held a break of the first input
    // (and, withSecond, of the second): sums with any are no measurement of the sound.
    qint32 BrokenTurns(bool withSecond);

    // ---- engine thread --------------------------------------------------------
    // Whether the turn's samples are to be summed.
    bool Summing() const { return isKorr_; }
    // The turn's weighted samples of input 1 and, when a2 is not null, input 2;
    // broken1, broken2: the turn's samples of that input held a break.
    void Add(qint32 count, const double* a1, const double* c1, const double* z1, const double* a2,
             const double* c2, const double* z2, bool broken1, bool broken2);
    // Under EngineLock at each publication: a new request clears the sums, a running
    // one hands them over.
    void Publish();
    // Under EngineLock: a new set-up ends the request.
    void Cancel();

private:
    double korrLA_ = 0.0, korrLC_ = 0.0, korrLZ_ = 0.0;
    double korrLVA_ = 0.0, korrLVC_ = 0.0, korrLVZ_ = 0.0;
    qint32 korrCount_ = 0;
    qint32 korrBroken_[2] = {0, 0};
    bool isKorr_ = false;
    // Copies of the sums taken at each publication (under EngineLock).
    double kLA_ = 0.0, kLC_ = 0.0, kLZ_ = 0.0, kLVA_ = 0.0, kLVC_ = 0.0, kLVZ_ = 0.0;
    qint32 kCount_ = 0;
    qint32 kBroken_[2] = {0, 0};
    bool isK_ = false; // under EngineLock
    // A request started since the last publication: its sums start from nothing, also
    // when it follows a stop the engine has not yet seen.
    bool newRequest_ = false; // under EngineLock
};
