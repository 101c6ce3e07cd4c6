#pragma once

#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "foundation/TSaveIT6.h"

#include <vector>

// Small protocols for the single-value list, made in code: the Leq (limit 99 dB) and
// the Peak (limit 135 dB) monitored, the short Leq (limit 105 dB) for information
// only, one decimal, values every `interval` seconds from `start`.
struct SvValue {
    double leq = 90.0;
    double leqK = 92.0;
    double peak = 120.0;
    qint32 clip = 0;
};

inline void SetUpSvHeader(TDaten& d, TDateTime start, int interval, int count)
{
    d.run().SetStartTime(start);
    d.run().SetStopTime(start + double(std::max(count, 1) * std::max(interval, 1)) / kSecondsPerDay);
    d.limits().SetDrawInterval(interval);
    d.limits().SetNKS(1);
    d.limits().SetMaxLEQ(99);
    d.limits().SetMaxLeqK(105);
    d.limits().SetMaxPeak(135);
    d.measures().SetProtStatus(2, 1, 2);
    d.eventTexts().SetVeranstaltung(QStringLiteral("Open air"));
}

// The measures' labels of the report fixture: LAeq30min (Fixed), LAeq10s, LCpeak.
inline void SetUpSvLabels(TDaten& d)
{
    d.measures().SetFilter(TDaten::kMessLeq, TDaten::kWeightA);
    d.measures().SetFilter(TDaten::kMessLeqK, TDaten::kWeightA);
    d.measures().SetFilter(TDaten::kMessPeak, TDaten::kWeightC);
    d.measures().SetLEQDauer(1800);
    d.measures().SetLEQKurzDauer(10);
    d.measures().SetPeakWerte(2);
}

inline TSaveIT6 SvRecord(int i, TDateTime stamp, const SvValue& v)
{
    TSaveIT6 r;
    r.id = i + 1;
    r.TimeStamp = stamp;
    r.leq = v.leq;
    r.LeqK = v.leqK;
    r.Peak = v.peak;
    r.clipCount = v.clip;
    return r;
}

inline void FillSv(TDaten& d, TDateTime start, int interval, const std::vector<SvValue>& values)
{
    SetUpSvHeader(d, start, interval, int(values.size()));
    d.lists().ClearWerte();
    for (int i = 0; i < int(values.size()); ++i)
        d.lists().AddWert(SvRecord(i, start + double(i + 1) * interval / kSecondsPerDay, values[i]));
}

// n quiet values with the given rows marked by an Leq over the limit.
inline std::vector<SvValue> SvMarkedRows(int n, std::initializer_list<int> marked)
{
    std::vector<SvValue> v(n);
    for (int r : marked)
        v[r].leq = 101.0;
    return v;
}
