// The level graph's layout over long measurements: the live view (newest values,
// one per pixel) costs the same however long the measurement, the whole-measurement
// view grows with the number of values (one point per pixel column).
#include "foundation/AntiAliasedGraphLayout.h"
#include "foundation/ScreenGraphLayout.h"
#include "foundation/TDaten.h"
#include "foundation/TLeqGrafik.h"
#include "foundation/TextMeasurer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Fixed text metrics of 7 px per character and 12 px per line, with no wrapping, so layout time
// does not depend on fonts; for example, "Leq" is 21 px wide.
class FixedMeasurer : public ITextMeasurer {
public:
    int TextWidth(const QString& text, bool) const override { return int(text.size()) * 7; }
    int TextHeight(const QString&, bool) const override { return 12; }
    QSize WrappedSize(const QString& text, int, bool) const override { return QSize(TextWidth(text, false), 12); }
};

TDaten& Measurement(int n)
{
    // A single static measurement is shared by all three benchmarks and rebuilt only when the
    // requested count differs. Repeated runs with the same count reuse the values already built.
    static TDaten d;
    if (d.lists().GetWerteAnzahl() != n) {
        d.lists().ClearWerte();
        d.limits().SetDrawInterval(1);
        d.measures().SetLEQDauer(1800);
        const TDateTime start = EncodeDateTime(2024, 6, 1, 20, 0, 0);
        d.run().SetStartTime(start);
        for (int i = 0; i < n; ++i) {
            TSaveIT6 v;
            v.id = i;
            // One value per second: value i is stamped i+1 seconds after the start, in day
            // fractions.
            v.TimeStamp = start + (i + 1) / kSecondsPerDay;
            // leq climbs from 80 to just under 95 and falls back every 1800 values: (i % 1800) /
            // 120 runs from 0 to 14.99.
            v.leq = 80 + (i % 1800) / 120.0;
            v.LeqK = 85 + 5 * std::sin(i / 50.0);
            v.Peak = 110 + 8 * std::sin(i / 37.0);
            d.lists().AddWert(v);
        }
    }
    return d;
}

void BM_ScreenFollow(benchmark::State& state)
{
    TDaten& d = Measurement(int(state.range(0)));
    const FixedMeasurer m;
    TLeqGrafik g;
    g.view().InitFontSettings(1.0, m);
    const QRect target(0, 0, 1000, 190);
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutScreenGraph(g, &d, {}, target, target.size(), ColorScheme(), m, 45000.0));
}

void BM_ScreenWhole(benchmark::State& state)
{
    TDaten& d = Measurement(int(state.range(0)));
    const FixedMeasurer m;
    TLeqGrafik g;
    g.view().InitFontSettings(1.0, m);
    const QRect target(0, 0, 1000, 190);
    ScreenGraphOptions o;
    o.drawAll = true;
    // drawAll lays out the whole measurement, while the default options in BM_ScreenFollow give
    // the live view of the newest values.
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutScreenGraph(g, &d, o, target, target.size(), ColorScheme(), m, 45000.0));
}

void BM_PrintWhole(benchmark::State& state)
{
    TDaten& d = Measurement(int(state.range(0)));
    const FixedMeasurer m;
    TLeqGrafik g;
    for (auto _ : state)
        benchmark::DoNotOptimize(LayoutAntiAliasedGraph(g, &d, {}, QRectF(0, 0, 3000, 2000), m, 45000.0));
}

} // namespace

// 3600, 36000 and 360000 values are one, ten and a hundred hours at one value per second.
BENCHMARK(BM_ScreenFollow)->Arg(3600)->Arg(36000)->Arg(360000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenWhole)->Arg(3600)->Arg(36000)->Arg(360000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrintWhole)->Arg(3600)->Arg(36000)->Arg(360000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
