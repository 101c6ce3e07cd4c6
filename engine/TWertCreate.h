#pragma once

#include "engine/IValueLayer.h"
#include "foundation/DateTime.h"
#include "foundation/TBlockDaten7.h"
#include "foundation/TSaveIT6.h"

#include <QtGlobal>

#include <array>
#include <deque>
#include <vector>

struct EngineValues;

// The read side of the engine: every reader of live values goes through it. It
// converts the energies, square sums and amplitudes of EngineValues into dB under
// EngineLock, and keeps the stored-value records the engine announced (event 47 with
// the record's id) until the main window has taken them over, however long that
// takes and across a new set-up of the engine, and the last 20 besides for the
// readers of the newest ones.
//
// Levels: an energy E reads dbFactor * log10(E); a peak square sum S reads
// 20 * log10(sqrt(S / N)) + K2. What cannot be converted (E or S not above 0, N not
// above 0) reads 0.
class TWertCreate : public IValueLayer {
public:
    // Records kept after the main window has taken them.
    static constexpr int kRingSize = 20;
    // Records kept at the most (a day of one a second): memory stays bounded even if
    // the main window never took a record again.
    static constexpr int kMaxKept = 86400;

    explicit TWertCreate(EngineValues& values);

    // IValueLayer (engine thread).
    void resetIt(quint32 generation) override;
    void AddValue(const TSaveIT6& record) override;

    // The ring record with that id (id < 0: the newest) with Peak, LeqK and leq in
    // dB and clipCount 0. A record no longer kept comes back with id -1 and -1.0 in
    // LeqK and leq.
    TSaveIT6 GetSaveData(qint32 id) const;
    // The main window has taken over every record up to that id: they need be kept
    // only among the last 20.
    void Taken(qint32 id);
    // The generation of the set-up whose records GetSaveData gives.
    quint32 Generation() const;
    // A record of an earlier set-up the main window had not taken, as GetSaveData
    // gave it then, with the generation of its set-up.
    struct Earlier {
        quint32 generation = 0;
        TSaveIT6 record;
    };
    // The records of earlier set-ups not yet taken, oldest first; they are taken.
    std::vector<Earlier> TakeEarlier();
    // Records given up untaken because kMaxKept were waiting, in all.
    qint64 Dropped() const;
    // The records given up since the last call: how many, and the times of the first
    // and the last of them.
    struct Losses {
        qint64 count = 0;
        TDateTime first = 0.0;
        TDateTime last = 0.0;
    };
    Losses TakeLosses();

    // RMS amplitudes (full scale 1.0), not dB.
    void GetRMS(double& rmsS, double& rmsF) const;  // Leq stream of input 1: slow, fast
    void GetRMSP(double& rmsS, double& rmsF) const; // peak stream of input 1
    double GetRmsSlow(bool isSecondChannel) const;
    double GetRMSPeak() const;  // highest slow RMS of the Leq stream since its reset
    double GetRMSPeakP() const; // the same of the peak stream
    void ResetRMSPeak();
    void ResetRMSPeakP();

    // The peaks since the last call as amplitudes sqrt(S / N) (the caller adds K2 in
    // dB); clears them. Only the main window's peak fetch may call it. False when the
    // engine published nothing since the last call: the peaks then read 0 for want of
    // a turn, not for silence.
    bool GetPeak(double& peak1, double& peak2);

    // Leq in dB and the share of its window that is filled; resetIt has no effect.
    void GetLeq(double& leqValue, double& leqFactor, bool resetIt = false) const;
    // Short Leq in dB (0 before its first step) and its completed steps.
    void GetLeqk(double& leqk, qint32& leqkCount) const;
    // Short-Leq energies for the calibration: input 1, input 2 (0 before the first step).
    double GetCalLeqK1() const;
    double GetCalLeqK2() const;
    double GetLeq120() const;
    double GetLeqFull() const;
    double GetMaxLeq() const;
    double GetMaxLeqK() const;
    TDateTime GetMaxLeqTime() const;
    TDateTime GetMaxLeqKTime() const;
    double GetMaxPeak() const;
    TDateTime GetMaxPeakTime() const;
    // The Leq expected at the end of the window if the rest went on at the average
    // so far, or (K) at the current short Leq; 0 while there is nothing to go by.
    double GetErwartungLeq() const;
    double GetErwartungLeqK() const;
    // The last finished block with dBCMax, leq and leqK in dB.
    TBlockDaten7 GetBlockData() const;
    // The highest peak of the running block in dB and its time (-1.0: none yet).
    double GetCurrentBlockPeak() const;
    TDateTime GetCurrentBlockPeakTime() const;
    TDateTime GetNextBlockTimeUTC() const;
    TDateTime GetNextBlockTimeLocal() const;

    // Replaces the UTC-to-local conversion (tests pin the time zone with it).
    using UtcToLocalFn = TDateTime (*)(TDateTime);
    void SetUtcToLocal(UtcToLocalFn fn) { utcToLocal_ = fn; }

private:
    double EnergyDb(double e) const;
    double PeakDb(double sum) const;
    // A kept record as readers get it: the levels in dB, clipCount 0.
    TSaveIT6 InDb(const TSaveIT6& s) const;
    void GiveUp(const TSaveIT6& record);

    EngineValues& values_;
    UtcToLocalFn utcToLocal_;
    // Forgets what need not be kept any more (under EngineLock).
    void Trim();

    // Under EngineLock: the records of the set-up, oldest first (their ids follow each
    // other), and up to which id the main window has taken them.
    std::deque<TSaveIT6> kept_;
    qint32 takenUpTo_ = 0;
    quint32 generation_ = 0;
    std::deque<Earlier> earlier_;
    qint64 dropped_ = 0;
    Losses losses_;
};
