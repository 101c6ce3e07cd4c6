/*
 * Builds the engine's set-up from the main window's regulation preset and default data, and serves
 * it to the engine threads through a mutex-guarded snapshot. BuildCalcerSetup runs on the main
 * thread and Publish replaces the whole set-up; each getter copies the snapshot under the lock, so
 * two getter calls may see different publications.
 */
#include "engine/CalcerSetup.h"

#include "foundation/TDaten.h"

namespace {

constexpr qint32 kStepsPerSecond = 8;
constexpr qint32 kWholeMeasurement = -2;
constexpr qint32 kUnweighted = 4;
constexpr qint32 kSaveIntervalWithoutData = 10;

bool ValidMeasure(int id) { return id >= 0 && id < 3; }

} // namespace

CalcerSetup BuildCalcerSetup(const CalcerSetupSource& s)
{
    CalcerSetup r;
    r.inputAssignment = s.inputAssignment;
    // The second input is used only with assignment 3 while finding the peak with the reference
    // used for LLF.
    r.useSecondIn = s.inputAssignment == 3 && s.isFindPeak && s.useRefForLLF;
    r.korr = s.fullScale;
    r.returnTime = s.returnTime;
    if (s.regulation) {
        const auto& m = s.regulation->messungen;
        for (int i = 0; i < 3; ++i)
            r.filter[i] = m[i].Filter;
        r.peakSamples = m[2].Dauer;
        // Durations in seconds become 125 ms steps: 2 s gives 16. The Leq keeps -2 as is for the
        // whole measurement instead of multiplying it.
        r.leqKSamples = m[1].Dauer * kStepsPerSecond;
        r.leqSamples = m[0].Dauer == kWholeMeasurement ? kWholeMeasurement : m[0].Dauer * kStepsPerSecond;
    }
    if (s.defaults) {
        const TDaten& d = *s.defaults;
        r.saveIntervalSec = d.limits().GetDrawInterval();
        r.messDauerMin = d.measures().GetMessDauer();
        r.limit = {d.limits().GetRealLeqLimit(), d.limits().GetRealLeqKLimit(), d.limits().GetRealPeakLimit()};
        r.warn = {d.limits().GetRealLeqWarn(), d.limits().GetRealLeqKWarn(), d.limits().GetRealPeakWarn()};
    } else {
        // Without default data the limits and warning levels stay 0 and the measurement duration
        // stays 0.
        r.saveIntervalSec = kSaveIntervalWithoutData;
    }
    return r;
}

void SetupSnapshotHost::Publish(const CalcerSetup& setup)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The whole struct is replaced under the lock, so no reader sees half of an old and half of a
    // new set-up.
    setup_ = setup;
}

CalcerSetup SetupSnapshotHost::Snapshot() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return setup_;
}

bool SetupSnapshotHost::UseSecondIn() const { return Snapshot().useSecondIn; }

double SetupSnapshotHost::GetKorr(int mode) const
{
    // An index outside 0 to 2 gives -1 here, the unweighted filter 4 for GetFilter and 0 for
    // limits and warnings.
    return ValidMeasure(mode) ? Snapshot().korr[mode] : -1.0;
}

qint32 SetupSnapshotHost::GetPeakSamples() const { return Snapshot().peakSamples; }

qint32 SetupSnapshotHost::GetFilter(int modus) const
{
    return ValidMeasure(modus) ? Snapshot().filter[modus] : kUnweighted;
}

qint32 SetupSnapshotHost::GetLeqSamples() const { return Snapshot().leqSamples; }
qint32 SetupSnapshotHost::GetSamplesLeqKurz() const { return Snapshot().leqKSamples; }

double SetupSnapshotHost::GetLimitCorrected(int mId) const
{
    return ValidMeasure(mId) ? Snapshot().limit[mId] : 0.0;
}

double SetupSnapshotHost::GetWarnCorrected(int mId) const
{
    return ValidMeasure(mId) ? Snapshot().warn[mId] : 0.0;
}

qint32 SetupSnapshotHost::GetSaveIntervalSec() const { return Snapshot().saveIntervalSec; }
qint32 SetupSnapshotHost::GetMessDauerMin() const { return Snapshot().messDauerMin; }
qint32 SetupSnapshotHost::InputAssignment() const { return Snapshot().inputAssignment; }
double SetupSnapshotHost::GetRLZ() const { return Snapshot().returnTime; }
