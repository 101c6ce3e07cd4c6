#include "support/Staircase.h"

#include "support/ToneWav.h"

#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "foundation/TDatenLists.h"

#include <utility>

bool Staircase::Write(const QString& path)
{
    std::vector<std::pair<double, double>> steps;
    for (int k = 0; k < kSteps; ++k)
        steps.emplace_back(kFirstDb + kStepDb * k, 0.125);
    return WriteToneSteps(path, steps);
}

std::vector<std::optional<double>> Staircase::StepsOfEachValue(const TDaten& d)
{
    const qint32 n = d.lists().GetWerteAnzahl();
    std::vector<qint64> at(size_t(std::max(n, 0)));
    std::vector<double> peak(at.size());
    for (qint32 i = 0; i < n; ++i) {
        at[size_t(i)] = TDateTimeToMs(d.lists().GetWert(i).TimeStamp);
        peak[size_t(i)] = d.lists().GetWert(i).Peak;
    }
    // A value of a whole second: its neighbours a second away on either side (the
    // first is the start's, the last the stop's).
    const auto whole = [&](qint32 i) {
        return i >= 1 && i + 1 < n && at[size_t(i)] - at[size_t(i - 1)] == 1000 && at[size_t(i + 1)] - at[size_t(i)] == 1000;
    };
    std::vector<std::optional<double>> steps(at.size());
    for (qint32 i = 2; i + 1 < n; ++i) {
        if (!whole(i - 1) || !whole(i))
            continue;
        const double rise = peak[size_t(i)] - peak[size_t(i - 1)];
        // Where the staircase starts again (far down), and the second before that.
        if (rise < -10.0 || peak[size_t(i + 1)] - peak[size_t(i)] < -10.0)
            continue;
        steps[size_t(i)] = rise / kStepDb;
    }
    return steps;
}
