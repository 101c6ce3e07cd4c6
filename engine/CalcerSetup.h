#pragma once

#include "engine/ICalcerHost.h"
#include "engine/IVuHost.h"
#include "foundation/TOBPreset.h"

#include <QtGlobal>

#include <array>
#include <mutex>

class TDaten;

// Everything the engine threads read from the main window when they set
// themselves up. The main window builds it on its own thread and hands it over
// whole; the engine never reads window data directly.
struct CalcerSetup {
    bool useSecondIn = false;
    std::array<double, 3> korr{};      // full-scale levels in dB: Leq, short Leq, peak
    qint32 peakSamples = 2;
    std::array<qint32, 3> filter{4, 4, 4};
    qint32 leqSamples = 0;             // steps of 125 ms; -2 the whole measurement
    qint32 leqKSamples = 0;
    std::array<double, 3> limit{};     // effective limits in dB
    std::array<double, 3> warn{};
    qint32 saveIntervalSec = 10;
    qint32 messDauerMin = 0;
    qint32 inputAssignment = 1;
    double returnTime = 0.0;           // level meter's peak return time in seconds

    bool operator==(const CalcerSetup&) const = default;
};

// What the main window knows that goes into a set-up.
struct CalcerSetupSource {
    const TOBPreset* regulation = nullptr;
    const TDaten* defaults = nullptr;
    std::array<double, 3> fullScale{};
    qint32 inputAssignment = 1;
    double returnTime = 0.0;
    bool isFindPeak = false;
    bool useRefForLLF = false;
};

CalcerSetup BuildCalcerSetup(const CalcerSetupSource& source);

// The engine threads' view of the window: the last published set-up. Publishing replaces
// it as a whole; the main window publishes before it asks for a new set-up, so
// every set-up reads one consistent snapshot.
class SetupSnapshotHost : public ICalcerHost, public IVuHost {
public:
    void Publish(const CalcerSetup& setup);
    CalcerSetup Snapshot() const;

    bool UseSecondIn() const override;
    double GetKorr(int mode) const override;
    qint32 GetPeakSamples() const override;
    qint32 GetFilter(int modus) const override;
    qint32 GetLeqSamples() const override;
    qint32 GetSamplesLeqKurz() const override;
    double GetLimitCorrected(int mId) const override;
    double GetWarnCorrected(int mId) const override;
    qint32 GetSaveIntervalSec() const override;
    qint32 GetMessDauerMin() const override;
    qint32 InputAssignment() const override;
    double GetRLZ() const override;

private:
    mutable std::mutex mutex_;
    CalcerSetup setup_;
};
