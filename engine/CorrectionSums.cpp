/*
 * Keeps two sets of correction sums. The engine thread adds squared weighted samples into the korr
 * fields without taking a lock. At each publication under EngineLock, those fields are copied into
 * the k fields, which the main thread turns into RMS values. StartGetKorr marks a new request, so
 * the next publication clears the running sums before summing starts.
 */
#include "engine/CorrectionSums.h"

#include "engine/EngineGlobals.h"

#include <cmath>
#include <mutex>

namespace {

// Zero samples give 0 instead of dividing by zero; e.g. a sum of 2.0 over 8 samples gives
// sqrt(0.25) = 0.5.
double Rms(double sum, qint32 count) { return count > 0 ? std::sqrt(sum / count) : 0.0; }

void AddSquares(double& sum, const double* v, qint32 count)
{
    double s = sum;
    for (qint32 i = 0; i < count; ++i)
        s += v[i] * v[i];
    sum = s;
}

} // namespace

void CorrectionSums::StartGetKorr()
{
    std::lock_guard<std::mutex> lock(EngineLock);
    isK_ = true;
    newRequest_ = true;
    // No break of an earlier accumulation is told as this one's.
    kBroken_[0] = kBroken_[1] = 0;
}

void CorrectionSums::StopGetKorr(double& valA, double& valC, double& valF)
{
    std::lock_guard<std::mutex> lock(EngineLock);
    isK_ = false;
    valA = Rms(kLA_, kCount_);
    valC = Rms(kLC_, kCount_);
    valF = Rms(kLZ_, kCount_);
}

bool CorrectionSums::GetKorrVal(double& valA, double& valC, double& valZ)
{
    std::lock_guard<std::mutex> lock(EngineLock);
    valA = Rms(kLA_, kCount_);
    valC = Rms(kLC_, kCount_);
    valZ = Rms(kLZ_, kCount_);
    // The result is false before anything was summed, since all three values are then 0.
    return valA > 0.0 && valC > 0.0 && valZ > 0.0;
}

void CorrectionSums::GetKorrVgl(double& valA, double& valC, double& valF)
{
    std::lock_guard<std::mutex> lock(EngineLock);
    valA = Rms(kLVA_, kCount_);
    valC = Rms(kLVC_, kCount_);
    valF = Rms(kLVZ_, kCount_);
}

qint32 CorrectionSums::BrokenTurns(bool withSecond)
{
    std::lock_guard<std::mutex> lock(EngineLock);
    return kBroken_[0] + (withSecond ? kBroken_[1] : 0);
}

void CorrectionSums::Add(qint32 count, const double* a1, const double* c1, const double* z1, const double* a2,
                         const double* c2, const double* z2, bool broken1, bool broken2)
{
    korrBroken_[0] += broken1 ? 1 : 0;
    korrBroken_[1] += broken2 ? 1 : 0;
    AddSquares(korrLA_, a1, count);
    AddSquares(korrLC_, c1, count);
    AddSquares(korrLZ_, z1, count);
    // Input-2 sums grow only when a2 is given, and c2 and z2 are then read as well. The count
    // grows either way, so input-2 RMS values are taken over every summed sample.
    if (a2) {
        AddSquares(korrLVA_, a2, count);
        AddSquares(korrLVC_, c2, count);
        AddSquares(korrLVZ_, z2, count);
    }
    korrCount_ += count;
}

void CorrectionSums::Publish()
{
    // Sums are cleared when no request ran at the last publication, or when a new one was asked
    // for since. A request restarted before the engine saw its stop therefore starts from zero
    // too.
    if (isK_ && (!isKorr_ || newRequest_)) {
        korrLA_ = korrLC_ = korrLZ_ = 0.0;
        korrLVA_ = korrLVC_ = korrLVZ_ = 0.0;
        korrCount_ = 0;
        korrBroken_[0] = korrBroken_[1] = 0;
    }
    newRequest_ = false;
    // After a stop, the k copies are no longer updated, so later reads still see the last
    // published values.
    isKorr_ = isK_;
    if (isKorr_) {
        kLA_ = korrLA_;
        kLC_ = korrLC_;
        kLZ_ = korrLZ_;
        kLVA_ = korrLVA_;
        kLVC_ = korrLVC_;
        kLVZ_ = korrLVZ_;
        kCount_ = korrCount_;
        kBroken_[0] = korrBroken_[0];
        kBroken_[1] = korrBroken_[1];
    }
}

void CorrectionSums::Cancel()
{
    // Both flags drop, so the next publication neither clears nor copies, and Summing turns false.
    isK_ = false;
    isKorr_ = false;
}
