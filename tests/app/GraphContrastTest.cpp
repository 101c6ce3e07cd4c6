// Every curve and legend of the graphs stands out from what it is drawn on, in both
// layouts: the main window's graph on its panel, the viewer's graph on the form colour,
// the printed graph on paper; with the stored default colours and with colours a
// user may pick.
#include "app/display/MainGraph.h"
#include "app/settings/Settings.h"
#include "foundation/AntiAliasedGraphLayout.h"
#include "foundation/FakeTextMeasurer.h"
#include "foundation/GraphFixture.h"
#include "foundation/GraphTestTools.h"
#include "foundation/ScreenGraphLayout.h"
#include "foundation/TColorScheme.h"

#include <gtest/gtest.h>

namespace {

using namespace graphtest;

// Colours a user may pick in the colour dialog: the basic ones of both ends.
const TWinColor kPicked[] = {0x0000FF, 0x000080, 0xFFFFFF, 0x000000, 0x00FF00, 0x008000, 0xFFFF00, 0x808080, 0xC0C0C0,
    0x1F1F1F, 0xD3D3D3, 0xE6E6E6, 0xFF00FF, 0x800000};

struct Drawn {
    QList<TColor32> curves;  // pens of every curve
    QList<TColor32> legend;  // legend lines and texts
};

Drawn Colours(const GraphDisplayList& list, double legendRow)
{
    Drawn d;
    for (const GraphPolyline& p : ItemsOf<GraphPolyline>(list))
        d.curves << p.pen.color;
    for (const GraphLine& l : ItemsOf<GraphLine>(list))
        if (l.from.y() == legendRow && l.to.y() == legendRow && l.to.x() - l.from.x() <= 30 * 4.0)
            d.legend << l.pen.color;
    return d;
}

void SetCurves(TLeqGrafik& g, TWinColor leq, TWinColor leqK, TWinColor peak, TWinColor leqP)
{
    g.style().setLEQcolor(leq);
    g.style().setLEQKurzColor(leqK);
    g.style().setPeakColor(peak);
    g.style().setLeqPColor(leqP);
}

class GraphContrast : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { SetColorScheme(GetParam()); }
    void TearDown() override { SetColorScheme(kLayoutDark); }

    void ExpectReadable(const Drawn& d, TWinColor ground, const char* where)
    {
        EXPECT_EQ(d.curves.size(), expectedCurves) << where;
        EXPECT_EQ(d.legend.size(), expectedCurves) << where;
        for (const QList<TColor32>* l : {&d.curves, &d.legend})
            for (TColor32 c : *l)
                EXPECT_GE(ContrastRatio(ToWinColor(c), ground), kMinGraphContrast)
                    << where << " colour " << std::hex << ToWinColor(c) << " on " << ground << " layout " << GetParam();
    }

    // The main window's graph, every curve shown, on a plot of 700 x 200.
    void CheckScreen(TLeqGrafik& g, const char* where)
    {
        g.view().InitFontSettings(1.0, m);
        ScreenGraphOptions o;
        o.showLeqP = true;
        o.leqPercentReference = 1e9;
        expectedCurves = 4;
        const GraphDisplayList list = LayoutScreenGraph(g, data.get(), o, QRect(0, 0, 700, 200), QSize(700, 200),
            ColorScheme(), m, kStart);
        ASSERT_TRUE(list.drawn);
        ExpectReadable(Colours(list, 200 - 5), ToWinColor(ColorScheme().panelColor32), where);
    }

    // The viewer's graph (white background: outline only, on the form colour) and the
    // printed one (on paper).
    void CheckAntiAliased(TLeqGrafik& g, TWinColor surface, const char* where)
    {
        g.style().SetBackgroundColor(0x00FFFFFF);
        AntiAliasedGraphOptions o;
        o.surface = surface;
        expectedCurves = 3;
        const GraphDisplayList list = LayoutAntiAliasedGraph(g, data.get(), o, QRectF(0, 0, 800, 300), m, kStart);
        ASSERT_TRUE(list.drawn);
        ExpectReadable(Colours(list, 300 - 5), surface, where);
    }

    FakeTextMeasurer m{7, 12};
    std::unique_ptr<TDaten> data = SawToothData(3600);
    int expectedCurves = 0;
};

} // namespace

TEST_P(GraphContrast, StoredDefaultColoursStandOut)
{
    Settings s;
    MainGraph main(s);
    CheckScreen(main.graph(), "main graph");
    TLeqGrafik viewer;
    SetCurves(viewer, main.graph().style().getLEQColor(), main.graph().style().getLEQKurzColor(), main.graph().style().getPEAKColor(),
        main.graph().style().getLeqPColor());
    CheckAntiAliased(viewer, ColorScheme().formColor, "viewer");
    TLeqGrafik print;
    SetCurves(print, FromColorRef(quint32(s.printLeq)), FromColorRef(quint32(s.printLeqK)),
        FromColorRef(quint32(s.printPeak)), 0);
    CheckAntiAliased(print, 0xFFFFFF, "print");
}

TEST_P(GraphContrast, PickedColoursStandOut)
{
    for (TWinColor c : kPicked) {
        TLeqGrafik g;
        SetCurves(g, c, c, c, c);
        CheckScreen(g, "main graph");
        CheckAntiAliased(g, ColorScheme().formColor, "viewer");
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, GraphContrast, ::testing::Values(kLayoutLight, kLayoutDark));

// The rule itself: any colour on either layout's surfaces reaches the contrast, one
// that has it stays as it is, and the hue is kept (blue stays blue).
TEST(ReadableColour, ReachesTheContrastOnEverySurfaceAndKeepsWhatHasIt)
{
    for (int layout : {kLayoutLight, kLayoutDark}) {
        SetColorScheme(layout);
        const TColorScheme& s = ColorScheme();
        for (TWinColor ground : {ToWinColor(s.panelColor32), s.formColor, TWinColor(0xFFFFFF)}) {
            for (int r = 0; r < 256; r += 51)
                for (int gr = 0; gr < 256; gr += 51)
                    for (int b = 0; b < 256; b += 51) {
                        const TWinColor c = TWinColor((r << 16) | (gr << 8) | b);
                        const TWinColor shown = ReadableOn(c, ground);
                        EXPECT_GE(ContrastRatio(shown, ground), kMinGraphContrast) << std::hex << c << " on " << ground;
                        if (ContrastRatio(c, ground) >= kMinGraphContrast)
                            EXPECT_EQ(shown, c);
                    }
        }
    }
    SetColorScheme(kLayoutDark);
    const TWinColor blue = ReadableOn(0x0000FF, ToWinColor(ColorScheme().panelColor32));
    EXPECT_EQ(blue & 0xFF, 0xFFu);
    EXPECT_LT((blue >> 16) & 0xFF, 0xC0u);
    EXPECT_EQ(ReadableOn32(0x800000FFu, 0xFF000000u) >> 24, 0x80u);
}
