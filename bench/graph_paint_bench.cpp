// What the level graph costs the window: the main window's redraw of its graph
// bitmap (1000 x 190, the plot full of a jagged signal) at each line width, and the
// protocol viewer's graph of a 12-hour protocol at 1280 x 800: a drawing after a
// change (the whole measurement) and a repaint without one (an expose). Wall time
// of the GUI thread; run pinned (taskset -c N) on a quiet machine.
#include "foundation/TDaten.h"
#include "foundation/TLeqGrafik.h"
#include "foundation/ui/GraphRenderer.h"
#include "foundation/ui/PaintBox.h"
#include "protocol/ui/TProtokoll.h"
#include "protocol/IOpenFileDialog.h"
#include "protocol/TAuswertung.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// A jagged signal: every value far from its neighbours, as loud music with
// pauses gives it, so that each curve zig-zags across the plot.
void FillJagged(TDaten& d, int n)
{
    d.lists().ClearWerte();
    d.limits().SetDrawInterval(1);
    d.measures().SetLEQDauer(1800);
    const TDateTime start = EncodeDateTime(2024, 6, 1, 20, 0, 0);
    d.run().SetStartTime(start);
    std::uint32_t s = 12345;
    const auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / double(1u << 24);
    };
    for (int i = 0; i < n; ++i) {
        TSaveIT6 v;
        v.id = i;
        v.TimeStamp = start + (i + 1) / kSecondsPerDay;
        v.leq = 80 + 20 * next();
        v.LeqK = 70 + 40 * next();
        v.Peak = 95 + 40 * next();
        d.lists().AddWert(v);
    }
}

void BM_MainGraphRedraw(benchmark::State& state)
{
    TDaten d;
    FillJagged(d, 3600);
    TLeqGrafik g;
    InitFontSettings(g, 1.0);
    g.style().setWidth(int(state.range(0)));
    QImage bitmap(1000, 190, QImage::Format_ARGB32_Premultiplied);
    ScreenGraphOptions o;
    o.showLeqP = true;
    for (auto _ : state) {
        // Each redraw of the running measurement has one value more.
        TSaveIT6 v = d.lists().GetWert(d.lists().GetWerteAnzahl() - 1);
        v.id += 1;
        v.TimeStamp += 1 / kSecondsPerDay;
        v.Peak = v.Peak > 115 ? 96 : 134;
        d.lists().AddWert(v);
        benchmark::DoNotOptimize(DrawDirect(g, bitmap, &d, o, bitmap.rect()).drawn);
    }
}
BENCHMARK(BM_MainGraphRedraw)->ArgName("width")->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

class ViewerHost : public IProtocolViewerHost {
public:
    bool GetMessungLaeuft() const override { return false; }
    bool NeedHighSpeed() const override { return false; }
    std::unique_ptr<TAuswertung> MakeReportWriter(QWidget*) override { return nullptr; }
    std::unique_ptr<IOpenFileDialog> MakeOpenFileDialog() override { return nullptr; }
};

struct Viewer {
    Viewer()
        : window(nullptr, host)
    {
        TDaten d;
        FillJagged(d, 12 * 3600);
        window.graph().style().setWidth(2); // the main window's default, handed on to the viewer
        window.LoadProt(d);
        window.resize(1280, 800);
        window.SetMode(1);
        window.show();
        QApplication::processEvents();
    }
    ViewerHost host;
    TProtokoll window;
};

// The whole 12-hour protocol drawn again (as after "FULL", a key or a resize).
void BM_ViewerGraphRender(benchmark::State& state)
{
    Viewer v;
    for (auto _ : state) {
        v.window.ShowAll();
        v.window.GraphBox()->repaint();
    }
}
BENCHMARK(BM_ViewerGraphRender)->Unit(benchmark::kMillisecond)->UseRealTime();

// A paint event without any change (another window moved away, an expose).
void BM_ViewerGraphRepaint(benchmark::State& state)
{
    Viewer v;
    v.window.ShowAll();
    v.window.GraphBox()->repaint();
    for (auto _ : state)
        v.window.GraphBox()->repaint();
}
BENCHMARK(BM_ViewerGraphRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
